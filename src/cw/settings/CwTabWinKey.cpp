// The CW tab's WinKey frame: each change goes to a connected keyer chip as
// one command, then everything is saved by the CW transceiver.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/KeyFilters.h"
#include "config/NumberRanges.h"
#include "config/LiveSettings.h"
#include "cw/settings/CwTab.h"
#include "config/tabs/TabWidgets.h"
#include "cw/CWXcvr.h"
#include "cw/WinKeyModule.h"
#include "cw/CwShellLinks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace config {

namespace {

namespace WinKeyModule = cw::WinKeyModule;

// Gives a check state as the "1" or "0" that the handlers append to their debug log lines; it is
// not used for what is sent or saved.
QString winKeyValue(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The key filter keeps typed input to digits, and the range of each box is set separately at the
// end of createWinKeyControls. The box is owned by the window from the start; once winKeyFrame
// lays it out, the group box around it becomes its parent.
QLineEdit *winKeyNumberBox(const char *tip, QWidget *window)
{
    auto *box = new QLineEdit(window);
    box->setToolTip(QString::fromLatin1(tip));
    box->setMaximumWidth(50);
    attachKeyFilter(box, KeyFilter::Digits);
    return box;
}

QCheckBox *winKeyCheckBox(const char *caption, const char *tip, QWidget *window)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), window);
    box->setToolTip(QString::fromLatin1(tip));
    return box;
}

// Items keep the order of the list, so an item's place in it is the combo box index. Reordering a
// list at its call therefore changes what a given index means.
QComboBox *winKeyList(std::initializer_list<const char *> items, const char *tip, QWidget *window)
{
    auto *list = new QComboBox(window);
    for (const char *item : items)
        list->addItem(QString::fromLatin1(item));
    // Qt selects item 0 by itself when the first item is added to an empty combo box. Going back
    // to -1 leaves the list with no choice, so a later selection of item 0 is still a change and
    // emits currentIndexChanged.
    list->setCurrentIndex(-1);
    list->setToolTip(QString::fromLatin1(tip));
    return list;
}

// The box is made without a parent and gets one when it is placed in an outer layout that belongs
// to a widget. setLayout hands the layout to the box and makes the controls in it children of the
// box.
QGroupBox *winKeyGroup(const char *caption, QLayout *content)
{
    auto *box = new QGroupBox(QString::fromLatin1(caption));
    box->setLayout(content);
    return box;
}

} // namespace

// Creates the controls and sets their limits, but neither places nor connects them. It has to run
// before winKeyFrame and connectWinKeySignals, since both use the member pointers, which are null
// until then.
void CwTab::createWinKeyControls()
{
    WinKeyOutputPort1Check = winKeyCheckBox("1", "check to enable port 1 Key and PTT output", window());
    WinKeyOutputPort2Check = winKeyCheckBox("2", "check to enable port 2 Key and PTT output", window());

    // The group makes the two buttons exclusive whatever their parent is, and is the one source of
    // idToggled for both. Without it, radio buttons that are still direct children of the window
    // would exclude each other across unrelated choices.
    m_speedPotGroup = new QButtonGroup(this);
    static const char *const wiring[][2] = {
        {"2-wire", "select if speed pot is connected via 2-wires"},
        {"3-wire", "select if speed pot is connected via 3-wires (default)"}};
    // The loop is bounded by the member array, not by the table, so the table needs a row for each
    // button. The button id equals the array index: 0 is 2-wire, 1 is 3-wire.
    for (std::size_t i = 0; i < SpeedPotConnection.size(); ++i) {
        SpeedPotConnection[i] = new QRadioButton(QString::fromLatin1(wiring[i][0]), window());
        SpeedPotConnection[i]->setToolTip(QString::fromLatin1(wiring[i][1]));
        m_speedPotGroup->addButton(SpeedPotConnection[i], int(i));
    }
    SpeedPotBound[0] =
        winKeyNumberBox("speed potentiometer minimum value in words per minute", window());
    SpeedPotBound[1] =
        winKeyNumberBox("speed potentiometer maximum value in words per minute", window());

    m_winKeyPaddleGroup = new QButtonGroup(this);
    const QString ultimaticTip =
        QStringLiteral("when both paddles are closed, the \"the ultimatic priority\" selector "
                       "determines whether a continuous stream of whichever paddle was last "
                       "pressed, dah, or dit will be sent");
    const QString paddleModes[][2] = {
        {QStringLiteral("iambic B"),
         QStringLiteral("Accu-keyer style: sends alternating dots and dashes when both paddles "
                        "are closed, and sends an extra alternate dot or dash when the paddles "
                        "are released")},
        {QStringLiteral("iambic A"),
         QStringLiteral(
             "Curtis-style: when both paddles are closed, alternating dots and dashs are sent")},
        {QStringLiteral("ultimatic"), ultimaticTip},
        {QStringLiteral("bug/straight"),
         QStringLiteral("WinKey makes the dots, you make the dashs; alternatively, connect a "
                        "straight key to the dash paddle input")}};
    // Ids follow the table rows, so iambic B is 0, iambic A 1, ultimatic 2 and bug/straight 3. The
    // rows must stay in the order the header gives for WinKeyPaddleMode.
    for (std::size_t i = 0; i < WinKeyPaddleMode.size(); ++i) {
        WinKeyPaddleMode[i] = new QRadioButton(paddleModes[i][0], window());
        WinKeyPaddleMode[i]->setToolTip(paddleModes[i][1]);
        m_winKeyPaddleGroup->addButton(WinKeyPaddleMode[i], int(i));
    }
    WinKeyPaddleSwapCheck = winKeyCheckBox(
        "swap", "when checked, the left paddle generates dashs and the right paddle generates dots",
        window());
    WinKeyPaddleEchoBackCheck = winKeyCheckBox(
        "echo back",
        "when checked, characters entered via the paddles will be displayed if 'display xmit/rcv "
        "characters' is enabled",
        window());
    WinKeyAutoSpaceCheck = winKeyCheckBox(
        "autospace", "when checked, autospacing is enabled (see online documentation)", window());
    WinKeyPaddleSwitchPoint = winKeyNumberBox(
        "paddle switchpoint delay, as percentage of dot time; the default value 50 means 1 dot "
        "time",
        window());
    // Each entry doubles the one before, so index n stands for 2 to the power n dits: index 3 is 8
    // dits, added to the one word space named in the tip.
    WinKeyHangTimeSelector = winKeyList({"1", "2", "4", "8"},
                                        "paddle hang time: wait 1 wordspace plus selected number "
                                        "of dits before ending paddle insertion",
                                        window());
    WinKeyUltimaticPrioritySelector = winKeyList(
        {"norm", "dah", "dit"},
        "ultimatic dit/dah priority: norm => normal ultimatic, dah => send dahs when both paddles "
        "are pressed in ultimatic mode, dit => send dits when both paddles are pressed in "
        "ultimatic mode",
        window());

    CWWinKeySideTone = winKeyCheckBox(
        "enabled",
        "when checked, WinKey1 pin 5 emits a signal that can be used to generate a sidetone "
        "rather than PTT, WinKey2 pin 8 emits sidetone",
        window());
    CWWinKeyPaddleOnlySideTone = winKeyCheckBox(
        "paddle-only", "when checked, sidetone is only generated by paddle closures", window());
    // Starts greyed out, in step with the sidetone check box above, which starts unchecked; this
    // option only narrows when a sidetone is made.
    CWWinKeyPaddleOnlySideTone->setEnabled(false);
    // The entries fall roughly as 3759 divided by index + 1: index 3 gives 3759 / 4, about 940,
    // and index 9 gives about 375. The steps are thus wide at the top of the list and narrow at
    // the bottom.
    CWWinkKeySidetoneSelector =
        winKeyList({"3759", "1879", "1252", "940", "752", "625", "535", "469", "417", "375"},
                   "sidetone frequency, in hertz", window());

    FarnsworthWPM = winKeyNumberBox(
        "if the transmission speed is less than this rate (in words per minute), use Farnsworth "
        "spacing at this rate; enter 0 to disable",
        window());
    WinKeyCompensation = winKeyNumberBox(
        "number of milliseconds by which to lengthen each dot and dash, reducing spacing to "
        "maintain the specified speed",
        window());
    WinKeyFirstExtension = winKeyNumberBox(
        "increases the duration a transmission's first dot or dash by the specified number of "
        "milliseconds to a maximum of 250;",
        window());
    WinKeyDotDashRatio = winKeyNumberBox(
        "controls the dot/dash ratio; the default value 50 produces a standard 1:3 ratio", window());
    // The chip's own limits; each box saves on change.
    keepInRange(SpeedPotBound[0], ranges::kSpeedPot);
    // Minimum and maximum share one range, and each box is limited by itself.
    keepInRange(SpeedPotBound[1], ranges::kSpeedPot);
    keepInRange(WinKeyPaddleSwitchPoint, ranges::kSwitchPoint);
    keepInRange(FarnsworthWPM, ranges::kFarnsworth);
    // Compensation and first extension are both in milliseconds and share this range, so changing
    // the constant moves the limit of both boxes.
    keepInRange(WinKeyCompensation, ranges::kWinKeyMs);
    keepInRange(WinKeyFirstExtension, ranges::kWinKeyMs);
    keepInRange(WinKeyDotDashRatio, ranges::kDotDashRatio);
}

// Builds from the inside out: the controls go into layouts, each layout into a captioned box, and
// the boxes into one grid. Besides returning the outer box, it fills WinKeyOutputPortFrame,
// WinKeyConfigFrame and entries 3 to 6 of CWEngineConfigFrame, which are null before this call.
// The returned box has no parent yet, so the caller must place it in a layout or otherwise own it.
QGroupBox *CwTab::winKeyFrame()
{
    auto *ports = new QHBoxLayout;
    ports->addWidget(WinKeyOutputPort1Check);
    ports->addWidget(WinKeyOutputPort2Check);
    // Kept in its own member rather than in CWEngineConfigFrame, so that the port choice can be
    // handled apart from the other groups for chips that lack it.
    WinKeyOutputPortFrame = winKeyGroup("output port", ports);

    auto *pot = new QFormLayout;
    auto *wiring = new QHBoxLayout;
    for (QRadioButton *b : SpeedPotConnection)
        wiring->addWidget(b);
    // A row made of a layout alone spans both form columns, which puts the two wiring buttons side
    // by side above the labelled boxes.
    pot->addRow(wiring);
    pot->addRow(new QLabel(QStringLiteral("minimum speed")), SpeedPotBound[0]);
    pot->addRow(new QLabel(QStringLiteral("maximum speed")), SpeedPotBound[1]);
    CWEngineConfigFrame[3] = winKeyGroup("speed potentiometer", pot);

    auto *paddle = new QGridLayout;
    for (std::size_t i = 0; i < WinKeyPaddleMode.size(); ++i)
        paddle->addWidget(WinKeyPaddleMode[i], int(i), 0);
    paddle->addWidget(WinKeyPaddleSwapCheck, 0, 1);
    paddle->addWidget(WinKeyPaddleEchoBackCheck, 1, 1);
    paddle->addWidget(WinKeyAutoSpaceCheck, 2, 1);
    auto *paddleBoxes = new QFormLayout;
    paddleBoxes->addRow(new QLabel(QStringLiteral("switchpoint delay")), WinKeyPaddleSwitchPoint);
    paddleBoxes->addRow(new QLabel(QStringLiteral("hang time dits")), WinKeyHangTimeSelector);
    paddleBoxes->addRow(new QLabel(QStringLiteral("ultimatic priority")),
                        WinKeyUltimaticPrioritySelector);
    // The four mode buttons fill rows 0 to 3, so the labelled boxes start at row 4 and span both
    // columns. A fifth mode would need this row moved down.
    paddle->addLayout(paddleBoxes, 4, 0, 1, 2);
    CWEngineConfigFrame[4] = winKeyGroup("paddle", paddle);

    auto *sidetone = new QFormLayout;
    auto *sidetoneChecks = new QHBoxLayout;
    sidetoneChecks->addWidget(CWWinKeySideTone);
    sidetoneChecks->addWidget(CWWinKeyPaddleOnlySideTone);
    sidetone->addRow(sidetoneChecks);
    sidetone->addRow(new QLabel(QStringLiteral("frequency (hz)")), CWWinkKeySidetoneSelector);
    CWEngineConfigFrame[5] = winKeyGroup("sidetone", sidetone);

    auto *timing = new QFormLayout;
    timing->addRow(new QLabel(QStringLiteral("Farnsworth speed")), FarnsworthWPM);
    timing->addRow(new QLabel(QStringLiteral("compensation")), WinKeyCompensation);
    timing->addRow(new QLabel(QStringLiteral("first extension")), WinKeyFirstExtension);
    timing->addRow(new QLabel(QStringLiteral("dot/dash ratio")), WinKeyDotDashRatio);
    CWEngineConfigFrame[6] = winKeyGroup("timing", timing);

    auto *frame = new QGridLayout;
    frame->addWidget(WinKeyOutputPortFrame, 0, 0);
    frame->addWidget(CWEngineConfigFrame[3], 1, 0);
    frame->addWidget(CWEngineConfigFrame[5], 2, 0);
    // The paddle group is the tallest, so it spans rows 0 and 1 beside the output port and speed
    // potentiometer groups; timing then sits in row 2 beside sidetone.
    frame->addWidget(CWEngineConfigFrame[4], 0, 1, 2, 1);
    frame->addWidget(CWEngineConfigFrame[6], 2, 1);
    WinKeyConfigFrame = winKeyGroup("WinKey", frame);
    return WinKeyConfigFrame;
}

// Ties each control to its handler. These signals report a change of state, not a click, so
// setting a control from code also runs its handler, with its command and its save, once this has
// been called.
void CwTab::connectWinKeySignals()
{
    connect(WinKeyOutputPort1Check, &QCheckBox::toggled, this,
            [this] { WinKeyOutputPortCheck_Click(1); });
    connect(WinKeyOutputPort2Check, &QCheckBox::toggled, this,
            [this] { WinKeyOutputPortCheck_Click(2); });
    // Index -1 means that nothing is selected, as after the list is created or cleared. There is
    // no hang time to send then, so neither a command nor a save follows; the other two lists are
    // treated alike.
    connect(WinKeyHangTimeSelector, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            WinKeyPinConfig_Click("WinKeyHangTimeSelector_Click");
    });
    connect(WinKeyUltimaticPrioritySelector, &QComboBox::currentIndexChanged, this,
            [this](int index) {
                if (index >= 0)
                    WinKeyPinConfig_Click("WinKeyUltimaticPrioritySelector_Click");
            });
    // Moving from one mode to another emits idToggled twice, once for the button that goes off and
    // once for the one that comes on. Acting only on the latter gives one command and one save per
    // change.
    connect(m_winKeyPaddleGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            WinKeyPaddle_Click("WinKeyPaddleMode_Click");
    });
    connect(WinKeyPaddleSwapCheck, &QCheckBox::toggled, this,
            [this] { WinKeyPaddle_Click("WinKeyPaddleSwapCheck_Click"); });
    connect(WinKeyPaddleEchoBackCheck, &QCheckBox::toggled, this,
            [this] { WinKeyPaddle_Click("WinKeyPaddleEchoBackCheck_Click"); });
    connect(WinKeyAutoSpaceCheck, &QCheckBox::toggled, this,
            [this] { WinKeyPaddle_Click("WinKeyAutoSpaceCheck_Click"); });
    // Both bounds and the wiring buttons end in SpeedPot_Change, because the potentiometer
    // settings are sent together by one call.
    for (QLineEdit *bound : SpeedPotBound)
        connect(bound, &QLineEdit::textChanged, this,
                [this] { SpeedPot_Change("SpeedPotBound_Change"); });
    connect(m_speedPotGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            SpeedPot_Change("SpeedPotConnection_Click");
    });
    connect(CWWinkKeySidetoneSelector, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            CWWinkKeySidetoneSelector_Click();
    });
    connect(CWWinKeyPaddleOnlySideTone, &QCheckBox::toggled, this,
            &CwTab::CWWinKeyPaddleOnlySideTone_Click);
    connect(CWWinKeySideTone, &QCheckBox::toggled, this, &CwTab::CWWinKeySideTone_Click);
    // The switch point box is shown in the paddle group but handled with the timing boxes, so it
    // too is sent only in CW with WinKey keying.
    const std::pair<QLineEdit *, WinKeyTiming> timing[] = {
        {FarnsworthWPM, WinKeyTiming::Farnsworth},
        {WinKeyCompensation, WinKeyTiming::Compensation},
        {WinKeyFirstExtension, WinKeyTiming::FirstExtension},
        {WinKeyDotDashRatio, WinKeyTiming::DotDashRatio},
        {WinKeyPaddleSwitchPoint, WinKeyTiming::PaddleSwitchPoint}};
    // textChanged fires on each edit, not on leaving the box, so entering two digits can run the
    // handler twice. The init-capture copies the enumerator into the lambda, which outlives both
    // the loop and the local table.
    for (const auto &[box, which] : timing)
        connect(box, &QLineEdit::textChanged, this,
                [this, which = which] { WinKeyTiming_Change(which); });
}

// The port number selects the box and also forms the name in the trap and the log: port 2 gives
// "MorvaneSetup.WinKeyOutputPort2Check_Click". Any value other than 1 is taken as port 2. The name
// is captured by reference, so the body has to run before this function returns.
void CwTab::WinKeyOutputPortCheck_Click(qint16 port)
{
    const QString name = QStringLiteral("WinKeyOutputPort%1Check").arg(port);
    common::trapErrors(
        QStringLiteral("MorvaneSetup.") + name + QStringLiteral("_Click"), [this, port, &name] {
            QCheckBox *box = port == 1 ? WinKeyOutputPort1Check : WinKeyOutputPort2Check;
            common::Common::DebugLog(QStringLiteral("MorvaneSetup.") + name +
                                     QStringLiteral("_Click, MorvaneSetup.") + name +
                                     QStringLiteral(".value = ") + winKeyValue(box));
            WinKeyModule::UpdatePinConfigRegister();
            cw::CWXcvr::SaveCWSettings();
        });
}

// The ports, hang time, ultimatic priority and sidetone switch all go through
// UpdatePinConfigRegister, which is why no value is passed here. The handler text only tells the
// error trap which control was changed. The save comes last, so it is not reached if the command
// throws.
void CwTab::WinKeyPinConfig_Click(const char *handler)
{
    common::trapErrors(tabHandler(handler), [] {
        WinKeyModule::UpdatePinConfigRegister();
        cw::CWXcvr::SaveCWSettings();
    });
}

// Mode, swap, echo back and autospace share this one call, so the handler need not know which of
// them changed.
void CwTab::WinKeyPaddle_Click(const char *handler)
{
    common::trapErrors(tabHandler(handler), [] {
        WinKeyModule::UpdateWinkeyPaddleMode();
        cw::CWXcvr::SaveCWSettings();
    });
}

void CwTab::SpeedPot_Change(const char *handler)
{
    common::trapErrors(tabHandler(handler), [] {
        WinKeyModule::UpdateSpeedPotParameters();
        cw::CWXcvr::SaveCWSettings();
    });
}

void CwTab::CWWinkKeySidetoneSelector_Click()
{
    common::trapErrors(tabHandler("CWWinkKeySidetoneSelector_Click"), [] {
        WinKeyModule::UpdateSidetoneParams();
        cw::CWXcvr::SaveCWSettings();
    });
}

// Unlike the sidetone switch itself, this option leaves the pin configuration alone and sends only
// the sidetone parameters.
void CwTab::CWWinKeyPaddleOnlySideTone_Click()
{
    common::trapErrors(tabHandler("CWWinKeyPaddleOnlySideTone_Click"), [this] {
        common::Common::DebugLog(
            QStringLiteral("CWWinKeyPaddleOnlySideTone_Click, "
                           "MorvaneSetup.CWWinKeyPaddleOnlySideTone.Value = ") +
            winKeyValue(CWWinKeyPaddleOnlySideTone));
        WinKeyModule::UpdateSidetoneParams();
        cw::CWXcvr::SaveCWSettings();
    });
}

void CwTab::CWWinKeySideTone_Click()
{
    common::trapErrors(tabHandler("CWWinKeySideTone_Click"), [this] {
        common::Common::DebugLog(
            QStringLiteral(
                "MorvaneSetup.CWWinKeySideTone_Click, MorvaneSetup.CWWinKeySideTone.Value = ") +
            winKeyValue(CWWinKeySideTone));
        // The rules are applied first so that the isEnabled test below sees the state they leave
        // behind, not the one from before the click.
        WinKeyModule::ApplySidetoneRules();
        WinKeyModule::UpdatePinConfigRegister();
        // The parameters are sent only while the frequency list is usable. In Qt, isEnabled is
        // also false when an enclosing box is disabled, so a disabled frame skips this command as
        // well; the save below still takes place.
        if (CWWinkKeySidetoneSelector->isEnabled())
            WinKeyModule::UpdateSidetoneParams();
        cw::CWXcvr::SaveCWSettings();
    });
}

void CwTab::WinKeyTiming_Change(WinKeyTiming box)
{
    // Indexed by the enumerator's value, so the order must match WinKeyTiming: DotDashRatio is 3
    // and picks "WinKeyDotDashRatio_Change". A new enumerator needs an entry here, a case below
    // and a row in connectWinKeySignals.
    static const char *const handlers[] = {
        "FarnsworthWPM_Change", "WinKeyCompensation_Change", "WinKeyFirstExtension_Change",
        "WinKeyDotDashRatio_Change", "WinKeyPaddleSwitchPoint_Change"};
    common::trapErrors(tabHandler(handlers[int(box)]), [box] {
        const bool cwCurrent = cw::shellLinks().isMode(common::OperatingMode::CW);
        // Both conditions must hold before the chip is sent anything. In another operating mode,
        // or with another keying mode, the edit is only saved.
        if (cwCurrent && cwKeyingMode() == CWKeyingMode::WinKey) {
            switch (box) {
            case WinKeyTiming::Farnsworth:
                WinKeyModule::SetFarnsworthWPM();
                break;
            case WinKeyTiming::Compensation:
                WinKeyModule::SetCompensation();
                break;
            case WinKeyTiming::FirstExtension:
                WinKeyModule::SetFirstExtension();
                break;
            case WinKeyTiming::DotDashRatio:
                WinKeyModule::SetDotDashRatio();
                break;
            case WinKeyTiming::PaddleSwitchPoint:
                WinKeyModule::SetPaddleSwitchpoint();
                break;
            }
        }
        // Outside the condition on purpose of order: a value entered while the command is held
        // back is still stored.
        cw::CWXcvr::SaveCWSettings();
    });
}

} // namespace config
