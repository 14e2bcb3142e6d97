// The Broadband Decode tab: the 47-channel monitor, the Channel Monitor and
// the Stations Heard windows. No handler here tests the ignore-changes flag:
// a value the start-up puts into a box is saved back unchanged.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/KeyFilters.h"
#include "config/NumberRanges.h"
#include "monitor/BroadbandTab.h"
#include "config/tabs/TabWidgets.h"
#include "monitor/HeardForm.h"
#include "monitor/ListFont.h"
#include "monitor/MonitorForm.h"
#include "monitor/MonitorShellLinks.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace config {

namespace {

namespace PSKXcvr = psk::PSKXcvr;

// Upper limits that monitorNumber applies on each text change. They also stand in for a pasted
// number too large for 16 bits.
constexpr qint16 kMonitorAFCBoundHz = 1000;
constexpr qint16 kSquelchLevelBound = 99;

QCheckBox *broadbandCheck(const char *broadbandCaption, const char *tip, QWidget *parent)
{
    auto *box = new QCheckBox(QString::fromLatin1(broadbandCaption), parent);
    box->setToolTip(QString::fromLatin1(tip));
    return box;
}

QPushButton *broadbandCommand(const char *broadbandCaption, const char *tip, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromLatin1(broadbandCaption), parent);
    b->setToolTip(QString::fromLatin1(tip));
    return b;
}

// The key filter deals with typed characters. Pasted text can still reach the change handlers,
// which is why monitorNumber copes with text that does not read as a 16-bit number.
QLineEdit *broadbandNumberBox(const char *tip, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setToolTip(QString::fromLatin1(tip));
    attachKeyFilter(box, KeyFilter::Digits);
    return box;
}

// Showing a minimised window does not restore it, so the state is reset as well, and raise() then
// brings it above its siblings. Qt::WindowNoState also ends a maximised or full-screen state.
void broadbandShowRestored(QWidget &window)
{
    window.show();
    window.setWindowState(Qt::WindowNoState);
    window.raise();
}

// Reads the font the dialog starts from. pointSizeF() is -1 for a font set in pixels, and that
// value is passed on as it is; broadbandFontOf deals with it on the way back.
platform::FontChoice broadbandChoiceOf(const QFont &font)
{
    return {font.family(), font.pointSizeF(), font.bold(), font.italic()};
}

// The reverse of broadbandChoiceOf. Qt needs a point size above 0, so a size of 0 or -1 becomes 8
// points. Only name, size, bold and italic make the trip; an underline, for example, is lost.
QFont broadbandFontOf(const platform::FontChoice &choice)
{
    QFont font(choice.name);
    font.setPointSizeF(choice.sizePoints > 0 ? choice.sizePoints : 8);
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    return font;
}

} // namespace

// Only the controls are built here. page() and connectSignals() use their pointers without a
// check, so createControls() has to have run before either of them.
BroadbandTab::BroadbandTab(MorvaneSetup &setup) : SetupPage(setup)
{
    createControls();
}

// Creates the controls as children of window(), with no layout and no signals yet; page() later
// moves them into its frames. A control added here also needs a place in page() and, if it acts on
// a change, a connection in connectSignals().
void BroadbandTab::createControls()
{
    MonitorEnable = new QCheckBox(QStringLiteral("enable"), window());
    MonitorEnable->setToolTip(QStringLiteral(
        "broadbandCheck to enable simultaneous decoding of all PSK signals within the tuning display"));
    MonitorChannelAFC = broadbandNumberBox("AFC level for all monitor channels (0 to disable)", window());
    MonitorTimeout = broadbandNumberBox("after the specifed duration (minutes) of inactivity, clear a "
                               "monitor channel's callsigns",
                               window());
    MonitorSquelchLevel = broadbandNumberBox("squelch level for all monitor channels (0 to 99)", window());
    // The array index, the button group id and the number given to UpdateMonitorSquelch are the
    // same value, 0 for fast and 1 for slow, so the three must be changed together.
    MonitorSquelchSpeed[0] = new QRadioButton(QStringLiteral("fast"), window());
    MonitorSquelchSpeed[0]->setToolTip(
        QStringLiteral("use fast squelch action on all monitor channels"));
    MonitorSquelchSpeed[1] = new QRadioButton(QStringLiteral("slow"), window());
    MonitorSquelchSpeed[1]->setToolTip(
        QStringLiteral("use slow squelch action on all monitor channels"));
    // The squelch and text display buttons start out under the same parent, where Qt would treat
    // all four radio buttons as one exclusive set. A group for each pair keeps the two choices
    // independent.
    m_monitorSquelchGroup = new QButtonGroup(this);
    m_monitorSquelchGroup->addButton(MonitorSquelchSpeed[0], 0);
    m_monitorSquelchGroup->addButton(MonitorSquelchSpeed[1], 1);
    // Counts are in steps of 200 ms, so a value of 5 means one second of signal before decoding
    // starts.
    MonitorDecodingStartTrigger =
        broadbandNumberBox("# unsquelched intervals to start decoding (each interval is 200 ms)", window());
    MonitorDecodingStopTrigger =
        broadbandNumberBox("# squelched intervals to stop decoding (intervals are 200 ms)", window());
    SelectHeardFontCmd = broadbandCommand(
        "Select Font", "click to select the font used in the Stations Heard window", window());
    DisplayDXCCPrefixCheck =
        broadbandCheck("display DXCC prefix",
              "if checked, Globerin (if running) is used to determine the DXCC Prefix for each "
              "Heard station for display in the Stations Heard window",
              window());
    DisplayStationsHeardCmd = broadbandCommand("Display Stations Heard",
                                      "click to display the Stations Heard window", window());
    HeardOnceAge = broadbandNumberBox("if the age of a callsign heard only once reaches this value (in "
                             "minutes), remove it from the Heard window",
                             window());
    HeardMultipleAge = broadbandNumberBox("if the age of a callsign heard more than once reaches this "
                                 "value (in minutes), remove it from the Heard window",
                                 window());
    // These ranges come on top of the bounds in monitorNumber, which works on each text change.
    // The five boxes in the loop share one range, and for them monitorNumber has no bound at all
    // when it reads them.
    keepInRange(MonitorChannelAFC, ranges::kMonitorAfc);
    keepInRange(MonitorSquelchLevel, ranges::kMonitorSquelch);
    for (QLineEdit *box : {MonitorTimeout, MonitorDecodingStartTrigger, MonitorDecodingStopTrigger,
                           HeardOnceAge, HeardMultipleAge})
        keepInRange(box, ranges::kMonitorCount);
    AutoSpotCheck = broadbandCheck("create local spots in Sightrell",
                          "if checked, local spots are generated when a station is subsequently "
                          "heard after the first time its heard",
                          window());
    DisplayHeardQualityStrengthCheck =
        broadbandCheck("display quality and strength",
              "if checked, each heard station's quality and strength is displayed", window());
    DisplayHeardTextCheck = broadbandCheck("display decoded text",
                                  "if checked, decoded text is displayed from the channel "
                                  "associated with each heard station",
                                  window());
    SelectMonitorFontCmd = broadbandCommand(
        "Select Font", "click to select the font used in the Channel Monitor window", window());
    DisplayChannelMonitorCmd = broadbandCommand("Display Channel Monitor",
                                       "click to display the Channel Monitor window", window());
    ChannelMonitorCheck = broadbandCheck("enable", "broadbandCheck to display decoded channels", window());
    AlwaysShowChannelMarkersCheck =
        broadbandCheck("always show monitor channel markers",
              "if not checked, channel monitor markers only appear if the Channel Monitor is "
              "enabled",
              window());
    TextDisplayModeButton[0] =
        new QRadioButton(QStringLiteral("continuously scroll right-to-left"), window());
    TextDisplayModeButton[0]->setToolTip(QStringLiteral(
        "when selected, decoded characters appear on the right, scroll to the left, and then "
        "disappear"));
    TextDisplayModeButton[1] =
        new QRadioButton(QStringLiteral("paint single line from left to right"), window());
    TextDisplayModeButton[1]->setToolTip(
        QStringLiteral("when selected, decoded characters are painted in the left-most free "
                       "position; when the line fills, it is cleared"));
    // The ids reach UpdateTextDisplayMode through TextDisplayModeButton_Click: 0 scrolls, 1 paints
    // a line and clears it when full.
    m_textDisplayGroup = new QButtonGroup(this);
    m_textDisplayGroup->addButton(TextDisplayModeButton[0], 0);
    m_textDisplayGroup->addButton(TextDisplayModeButton[1], 1);
    // Matches the unchecked state of a new MonitorEnable box. toggled fires only on a change, so
    // if the box is never checked, no handler would come along to disable this button.
    DisplayStationsHeardCmd->setEnabled(false);
}

// Builds the page around the controls that already exist. The page is returned without a parent,
// so the caller has to take ownership. Putting the controls into its layouts makes them children
// of the page or its frames; a second call would therefore take them away from the first page.
QWidget *BroadbandTab::page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto boxWidth = [](QLineEdit *box) { box->setMaximumWidth(60); };
    for (QLineEdit *box : {MonitorChannelAFC, MonitorTimeout, MonitorSquelchLevel,
                           MonitorDecodingStartTrigger, MonitorDecodingStopTrigger, HeardOnceAge,
                           HeardMultipleAge})
        boxWidth(box);

    auto *top = new QGridLayout;
    top->addWidget(MonitorEnable, 0, 0);
    top->addWidget(tabCaption("AFC"), 0, 1);
    top->addWidget(MonitorChannelAFC, 0, 2);
    top->addWidget(tabCaption("QSO inactivity timeout (mins)"), 1, 1);
    top->addWidget(MonitorTimeout, 1, 2);
    // The empty fourth column takes up the spare width, which keeps the captions and their boxes
    // together on the left.
    top->setColumnStretch(3, 1);
    // The row spans both columns, above the two-by-two block of frames. The widgets put into the
    // nested layout so far have the page as their parent from this call on.
    grid->addLayout(top, 0, 0, 1, 2);

    auto *squelch = new QGridLayout;
    squelch->addWidget(tabCaption("level"), 0, 0);
    squelch->addWidget(MonitorSquelchLevel, 0, 1);
    squelch->addWidget(MonitorSquelchSpeed[0], 1, 0);
    squelch->addWidget(MonitorSquelchSpeed[1], 1, 1);
    // The layout has no parent of its own while it is filled. setLayout() hands it to the frame
    // and moves its widgets there, so the frame then owns both.
    auto *squelchFrame = new QGroupBox(QStringLiteral("Squelch"));
    squelchFrame->setLayout(squelch);
    grid->addWidget(squelchFrame, 1, 0);

    auto *triggers = new QGridLayout;
    triggers->addWidget(tabCaption("start (# 200 ms. intervals)"), 0, 0);
    triggers->addWidget(MonitorDecodingStartTrigger, 0, 1);
    triggers->addWidget(tabCaption("stop  (# 200 ms. intervals)"), 1, 0);
    triggers->addWidget(MonitorDecodingStopTrigger, 1, 1);
    auto *triggerFrame = new QGroupBox(QStringLiteral("Decoding triggers"));
    triggerFrame->setLayout(triggers);
    grid->addWidget(triggerFrame, 1, 1);

    auto *heard = new QGridLayout;
    heard->addWidget(SelectHeardFontCmd, 0, 0);
    heard->addWidget(DisplayStationsHeardCmd, 0, 1);
    heard->addWidget(tabCaption("delete calls heard only once at age"), 1, 0);
    heard->addWidget(HeardOnceAge, 1, 1);
    heard->addWidget(tabCaption("delete calls heard more than once at age"), 2, 0);
    heard->addWidget(HeardMultipleAge, 2, 1);
    heard->addWidget(DisplayDXCCPrefixCheck, 3, 0, 1, 2);
    heard->addWidget(AutoSpotCheck, 4, 0, 1, 2);
    heard->addWidget(DisplayHeardQualityStrengthCheck, 5, 0, 1, 2);
    heard->addWidget(DisplayHeardTextCheck, 6, 0, 1, 2);
    auto *heardFrame = new QGroupBox(QStringLiteral("Stations Heard"));
    heardFrame->setLayout(heard);
    grid->addWidget(heardFrame, 2, 0);

    auto *monitor = new QGridLayout;
    monitor->addWidget(ChannelMonitorCheck, 0, 0);
    monitor->addWidget(SelectMonitorFontCmd, 1, 0);
    monitor->addWidget(DisplayChannelMonitorCmd, 1, 1);
    monitor->addWidget(AlwaysShowChannelMarkersCheck, 2, 0, 1, 2);
    auto *text = new QVBoxLayout;
    text->addWidget(TextDisplayModeButton[0]);
    text->addWidget(TextDisplayModeButton[1]);
    auto *textFrame = new QGroupBox(QStringLiteral("Decoded text"));
    textFrame->setLayout(text);
    monitor->addWidget(textFrame, 3, 0, 1, 2);
    auto *monitorFrame = new QGroupBox(QStringLiteral("Channel Monitor"));
    monitorFrame->setLayout(monitor);
    grid->addWidget(monitorFrame, 2, 1);
    return page;
}

// Check boxes and number boxes use toggled and textChanged, which also fire when code sets a
// value, not just when the user does. Values restored after this call therefore run the handlers
// too, provided they differ from what the control already holds. The push buttons use clicked.
void BroadbandTab::connectSignals()
{
    connect(MonitorEnable, &QCheckBox::toggled, this, &BroadbandTab::MonitorEnable_Click);
    connect(ChannelMonitorCheck, &QCheckBox::toggled, this,
            &BroadbandTab::ChannelMonitorCheck_Click);
    connect(DisplayStationsHeardCmd, &QPushButton::clicked, this,
            &BroadbandTab::DisplayStationsHeardCmd_Click);
    connect(DisplayChannelMonitorCmd, &QPushButton::clicked, this,
            &BroadbandTab::DisplayChannelMonitorCmd_Click);
    connect(DisplayDXCCPrefixCheck, &QCheckBox::toggled, this,
            &BroadbandTab::DisplayDXCCPrefixCheck_Click);
    connect(DisplayHeardQualityStrengthCheck, &QCheckBox::toggled, this,
            &BroadbandTab::DisplayHeardQualityStrengthCheck_Click);
    connect(DisplayHeardTextCheck, &QCheckBox::toggled, this,
            &BroadbandTab::DisplayHeardTextCheck_Click);
    connect(AutoSpotCheck, &QCheckBox::toggled, this, &BroadbandTab::AutoSpotCheck_Click);
    connect(AlwaysShowChannelMarkersCheck, &QCheckBox::toggled, this,
            &BroadbandTab::AlwaysShowChannelMarkersCheck_Click);
    // Changing the choice emits idToggled twice, once for the button going off and once for the
    // one coming on. From 0 to 1 that is (0, false) and (1, true), and the test on checked leaves
    // one call, with 1. The squelch group below works the same way.
    connect(m_textDisplayGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            TextDisplayModeButton_Click(qint16(id));
    });
    connect(m_monitorSquelchGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            MonitorSquelchSpeed_Click(qint16(id));
    });
    connect(HeardOnceAge, &QLineEdit::textChanged, this, &BroadbandTab::HeardOnceAge_Change);
    connect(HeardMultipleAge, &QLineEdit::textChanged, this,
            &BroadbandTab::HeardMultipleAge_Change);
    // Pairs a box with the case that MonitorNumber_Change handles for it. A new bounded or counted
    // number needs an entry here, an enum value and a case in the switch.
    const std::pair<QLineEdit *, MonitorNumber> numbers[] = {
        {MonitorChannelAFC, MonitorNumber::AFC},
        {MonitorSquelchLevel, MonitorNumber::SquelchLevel},
        {MonitorDecodingStartTrigger, MonitorNumber::StartTrigger},
        {MonitorDecodingStopTrigger, MonitorNumber::StopTrigger},
        {MonitorTimeout, MonitorNumber::Timeout}};
    // The table is gone once this method returns, so the lambda must hold its own copy of the enum
    // value. The form which = which is needed because C++17 does not allow a structured binding to
    // be captured by name alone.
    for (const auto &[box, which] : numbers)
        connect(box, &QLineEdit::textChanged, this,
                [this, which = which] { MonitorNumber_Change(which); });
    connect(SelectHeardFontCmd, &QPushButton::clicked, this,
            &BroadbandTab::SelectHeardFontCmd_Click);
    connect(SelectMonitorFontCmd, &QPushButton::clicked, this,
            &BroadbandTab::SelectMonitorFontCmd_Click);
}

// Passes the new state to PSKXcvr first, then brings the main window's box, the Stations Heard
// window, the hint and the display button into line with it. When switching off, loaded() is asked
// and may give null, in which case there is no window to hide.
void BroadbandTab::MonitorEnable_Click()
{
    common::trapErrors(tabHandler("MonitorEnable_Click"), [this] {
        const bool on = MonitorEnable->isChecked();
        PSKXcvr::UpdateMonitorEnable(on);
        // The main box's own handler sets this box back only when they differ,
        // so one click runs this handler once.
        monitor::shellLinks().setBroadbandDecode(on);
        if (on)
            monitor::HeardForm::instance().show();
        else if (monitor::HeardForm *heard = monitor::HeardForm::loaded())
            heard->hide();
        // Off passes an empty hint, so the main window does not go on offering a window that this
        // handler has just hidden.
        monitor::shellLinks().setBroadbandHint(
            on ? QStringLiteral("double-click to display the Stations Heard window") : QString());
        DisplayStationsHeardCmd->setEnabled(on);
    });
}

// The toggle is logged in either case, but SetChannelMonitor is called only while the monitor is
// enabled.
void BroadbandTab::ChannelMonitorCheck_Click()
{
    common::trapErrors(tabHandler("ChannelMonitorCheck_Click"), [this] {
        const bool on = ChannelMonitorCheck->isChecked();
        common::Common::DebugLog(
            QStringLiteral("MorvaneSetup.ChannelMonitorCheck_Click, ChannelMonitorCheck = ") +
            (on ? QStringLiteral("1") : QStringLiteral("0")));
        if (MonitorEnable->isChecked())
            PSKXcvr::SetChannelMonitor(on);
    });
}

// MonitorEnable_Click already disables this button while the monitor is off; the test here repeats
// that condition for a click that arrives by another route.
void BroadbandTab::DisplayStationsHeardCmd_Click()
{
    common::trapErrors(tabHandler("DisplayStationsHeardCmd_Click"), [this] {
        if (MonitorEnable->isChecked())
            broadbandShowRestored(monitor::HeardForm::instance());
    });
}

// The button for this window is not disabled along with the monitor, so the test is what makes a
// click do nothing while the monitor is off.
void BroadbandTab::DisplayChannelMonitorCmd_Click()
{
    common::trapErrors(tabHandler("DisplayChannelMonitorCmd_Click"), [this] {
        if (MonitorEnable->isChecked())
            broadbandShowRestored(monitor::MonitorForm::instance());
    });
}

namespace {

// Shared by the handlers whose settings affect the optional columns. It uses loaded() and not
// instance(), and does nothing when there is no window or the window is disabled, so a value
// restored at start-up does not depend on the window.
void broadbandRefitHeardColumns()
{
    monitor::HeardForm *heard = monitor::HeardForm::loaded();
    if (heard && heard->isEnabled())
        heard->SetOptionalHeardListColumns();
}

} // namespace

// Takes the same two steps as the quality and strength handler: PSKXcvr updates its setting first,
// and only then are the columns refitted, so that the refit does not run ahead of the change.
void BroadbandTab::DisplayDXCCPrefixCheck_Click()
{
    common::trapErrors(tabHandler("DisplayDXCCPrefixCheck_Click"), [] {
        PSKXcvr::UpdateDisplayHeardDXCCPrefix();
        broadbandRefitHeardColumns();
    });
}

void BroadbandTab::DisplayHeardQualityStrengthCheck_Click()
{
    common::trapErrors(tabHandler("DisplayHeardQualityStrengthCheck_Click"), [] {
        PSKXcvr::UpdateDisplayHeardQualityStrength();
        broadbandRefitHeardColumns();
    });
}

// Needs the window itself, through instance(), because the search box and its label are shown or
// hidden together with the decoded text. The highlight is redone last, after the setting and the
// columns have changed.
void BroadbandTab::DisplayHeardTextCheck_Click()
{
    common::trapErrors(tabHandler("DisplayHeardTextCheck_Click"), [this] {
        const bool on = DisplayHeardTextCheck->isChecked();
        monitor::HeardForm &heard = monitor::HeardForm::instance();
        heard.DataSearchCheck->setVisible(on);
        heard.DataSearchLabel->setVisible(on);
        PSKXcvr::UpdateDisplayHeardText();
        broadbandRefitHeardColumns();
        heard.UpdateHighlight();
    });
}

void BroadbandTab::AutoSpotCheck_Click()
{
    common::trapErrors(tabHandler("AutoSpotCheck_Click"),
                           [] { PSKXcvr::UpdateAutoSpot(); });
}

void BroadbandTab::AlwaysShowChannelMarkersCheck_Click()
{
    common::trapErrors(tabHandler("AlwaysShowChannelMarkersCheck_Click"),
                           [] { PSKXcvr::UpdateAlwaysShowChannelMarkers(); });
}

// The index is the button group id, 0 to scroll and 1 to paint from left to right. It is passed on
// by value, so the handler need not ask the buttons again.
void BroadbandTab::TextDisplayModeButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("TextDisplayModeButton_Click"),
                           [index] { PSKXcvr::UpdateTextDisplayMode(index); });
}

// Passes no value, unlike MonitorNumber_Change, so this box's text does not go through
// monitorNumber and gets none of its bounds. HeardMultipleAge_Change follows the same pattern.
void BroadbandTab::HeardOnceAge_Change()
{
    common::trapErrors(tabHandler("HeardOnceAge_Change"),
                           [] { PSKXcvr::UpdateHeardSingleAgeLimit(); });
}

void BroadbandTab::HeardMultipleAge_Change()
{
    common::trapErrors(tabHandler("HeardMultipleAge_Change"),
                           [] { PSKXcvr::UpdateHeardMultipleAgeLimit(); });
}

// Turns a box's text into a number and corrects the box if it exceeds the bound. With a bound of
// 1000, "1500" and "70000" both give 1000 and rewrite the box. With no bound, "70000" gives 32767
// and the text stays. Text that cannot be read for another reason gives 0, also without touching
// the box.
qint16 BroadbandTab::monitorNumber(QLineEdit *box, std::optional<qint16> bound)
{
    const platform::Result<qint16> read = platform::textToInt16(box->text());
    qint16 value = 0;
    const bool overflow = !read && read.error() == platform::Err::Overflow;
    if (read)
        value = *read;
    else if (overflow)
        // A pasted number beyond 16 bits is the box's most, not 0: 0 would
        // open the squelch or switch AFC off on every monitor channel.
        value = bound.value_or(std::numeric_limits<qint16>::max());
    // After an overflow the value already equals the bound, so the comparison alone would return
    // 1000 but leave 70000 standing in the box. The flag makes sure that the text is replaced as
    // well.
    if (bound && (value > *bound || overflow)) {
        value = *bound;
        // Raises this box's change handler once more, with the bound.
        box->setText(QString::number(value));
    }
    return value;
}

// Reads the box that changed and hands its number to PSKXcvr. When monitorNumber corrects the
// text, this handler runs again inside the call: for an AFC of 1500 the inner run passes 1000,
// then the outer one passes 1000 too. The inner text is within the bound, so it goes no deeper.
void BroadbandTab::MonitorNumber_Change(MonitorNumber which)
{
    common::trapErrors(tabHandler("MonitorNumber_Change"), [this, which] {
        switch (which) {
        case MonitorNumber::AFC: {
            qint16 limit = monitorNumber(MonitorChannelAFC, kMonitorAFCBoundHz);
            PSKXcvr::UpdateMonitorAFC(limit);
            break;
        }
        // Level and speed travel in one call, so a change of level has to send the current speed
        // along. If neither button is checked yet, the speed is 0, fast.
        case MonitorNumber::SquelchLevel:
            PSKXcvr::UpdateMonitorSquelch(monitorNumber(MonitorSquelchLevel, kSquelchLevelBound),
                                          MonitorSquelchSpeed[1]->isChecked() ? 1 : 0);
            break;
        // The two triggers and the timeout have no bound here. A pasted number beyond 16 bits is
        // passed on as 32767, and the box keeps its text.
        case MonitorNumber::StartTrigger:
            PSKXcvr::UpdateMonitorDecodingStartTrigger(
                monitorNumber(MonitorDecodingStartTrigger, std::nullopt));
            break;
        case MonitorNumber::StopTrigger:
            PSKXcvr::UpdateMonitorDecodingStopTrigger(
                monitorNumber(MonitorDecodingStopTrigger, std::nullopt));
            break;
        case MonitorNumber::Timeout:
            PSKXcvr::UpdateMonitorTimeout(monitorNumber(MonitorTimeout, std::nullopt));
            break;
        }
    });
}

// The counterpart of the squelch level case: the speed comes from the signal and the level is read
// again from its box, with the same bound, since both are sent together.
void BroadbandTab::MonitorSquelchSpeed_Click(qint16 index)
{
    common::trapErrors(tabHandler("MonitorSquelchSpeed_Click"), [this, index] {
        PSKXcvr::UpdateMonitorSquelch(monitorNumber(MonitorSquelchLevel, kSquelchLevelBound),
                                      index);
    });
}

// The font is set on the list before it is saved, and what is saved is the font the list then
// reports. If saving fails, the error number is thrown as an int and the list keeps the new font
// on screen.
void BroadbandTab::SelectHeardFontCmd_Click()
{
    monitor::HeardForm &heard = monitor::HeardForm::instance();
    runFontDialog(QStringLiteral("SelectHeardFontCmd_Click"), broadbandChoiceOf(heard.HeardList->font()),
                  [&heard](const platform::FontChoice &chosen) {
                      heard.HeardList->setFont(broadbandFontOf(chosen));
                      if (!monitor::saveListFont(common::BroadbandKeys::StationsHeardFont,
                                                 heard.HeardList->font()))
                          throw int(platform::Err::PathFileAccessError);
                  });
}

void BroadbandTab::SelectMonitorFontCmd_Click()
{
    monitor::MonitorForm &channels = monitor::MonitorForm::instance();
    // Records whether the callback ran, since a dialog closed without a choice must not cause an
    // update. It is captured by reference and read right after runFontDialog, so the callback has
    // to be finished by the time that call returns.
    bool chosen = false;
    runFontDialog(QStringLiteral("SelectMonitorFontCmd_Click"), broadbandChoiceOf(channels.font()),
                  [&channels, &chosen](const platform::FontChoice &choice) {
                      channels.setFont(broadbandFontOf(choice));
                      // Set before the save, so an error thrown below does not take back the fact
                      // that the window already has a new font.
                      chosen = true;
                      if (!monitor::saveListFont(common::BroadbandKeys::MonitorChannelFont,
                                                 channels.font()))
                          throw int(platform::Err::PathFileAccessError);
                  });
    // Runs after the dialog call and outside its callback, so it needs an error trap of its own,
    // under the same handler name.
    if (chosen)
        common::trapErrors(tabHandler("SelectMonitorFontCmd_Click"),
                               [] { PSKXcvr::UpdateChannelMonitorFont(); });
}

} // namespace config

namespace monitor {

// Registers the tab's title, its help page and a factory, so no BroadbandTab exists until the
// factory is called with a setup window. The factory returns a plain new object, which its caller
// has to take over. The config:: prefix is needed: without it the name would find this function,
// which takes no arguments.
void registerSetupPage()
{
    config::registerSetupPage(
        {6, "Broadband Decode", "BroadbandDecodeSettings.htm",
         [](config::MorvaneSetup &setup) -> config::SetupPage * { return new config::BroadbandTab(setup); }});
}

} // namespace monitor
