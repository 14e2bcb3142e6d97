// The CW tab: keying path and port, PTT during CW, element weights, keyboard
// sending, cut numbers, offset and transceiver mode. The CW transceiver loads
// the controls and applies and saves each change; its flag guards them.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "config/KeyFilters.h"
#include "config/NumberRanges.h"
#include "config/LiveSettings.h"
#include "cw/settings/CwTab.h"
#include "config/tabs/TabWidgets.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/WinKeyModule.h"
#include "cw/CwShellLinks.h"
#include "platform/ErrorNumbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace config {

namespace {

namespace CWXcvr = cw::CWXcvr;

// The position of the word space in CWWeight, the last of the five weights. It is the one weight
// that has a narrower range under WinKey keying.
constexpr qint16 kCwWordSpace = 4;
// The largest value a signed 16-bit integer holds.
constexpr int kMaxPttOffsetMs = 32767;

void cwDebug(const QString &text)
{
    common::Common::DebugLog(QStringLiteral("MorvaneSetup.") + text);
}

// Reads the option buttons themselves, so a handler that runs after a click already sees the new
// choice.
bool cwWinKeyKeying()
{
    return cwKeyingMode() == CWKeyingMode::WinKey;
}

bool cwModeCurrent()
{
    return cw::shellLinks().isMode(common::OperatingMode::CW);
}

QPushButton *cwStepButton(const char *caption, const QString &tip, QWidget *window)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), window);
    b->setToolTip(tip);
    b->setFixedWidth(24);
    return b;
}

// A box's text as a whole number, or `otherwise` when it does not convert.
int cwNumber(const QLineEdit *box, int otherwise)
{
    // Spaces around the number are allowed. Empty text, a lone minus sign or a number too large
    // for an int gives the fallback, so a half-typed box never counts as 0.
    bool converts = false;
    const int value = box->text().trimmed().toInt(&converts);
    return converts ? value : otherwise;
}

// A whole number of digits only that is above `bound` (or too long for any
// integer).
bool cwBeyond(const QString &text, int bound)
{
    const QString digits = text.trimmed();
    // all_of is true for an empty range, so empty text needs its own test. A sign or a letter also
    // gives false: "-5" is not beyond anything.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(),
                                         [](QChar c) { return c.isDigit(); }))
        return false;
    bool converts = false;
    const qlonglong value = digits.toLongLong(&converts);
    // Only digits are left at this point, so a failed conversion is taken to mean too many of
    // them. With a bound of 32767, "32767" is within it, while "40000" and a number of 25 digits
    // are beyond.
    return !converts || value > bound;
}

// Rebuilds the signal list and leaves nothing chosen, so the caller has to restore or pick an item
// afterwards.
void cwFillSignals(QComboBox *list, bool radioPTT)
{
    // Clearing the list and adding the first item both move the current index. Without the blocker
    // each move could run CWKeyerParallelPortSignal_Click and pass on an index nobody chose.
    const QSignalBlocker quiet(list);
    list->clear();
    // Data bits sit two pins above their number: bit 0 is pin 2 and bit 7 is pin 9. The item's
    // index is therefore the bit number.
    for (int bit = 0; bit < 8; ++bit)
        list->addItem(QStringLiteral("Data %1 (pin %2)").arg(bit).arg(bit + 2));
    // Radio selection and PTT use pins 14, 16 and 17 themselves, so the two signals on pins 16 and
    // 17 are not offered for keying then. They come last, so leaving them out does not shift the
    // data bits.
    if (!radioPTT) {
        list->addItem(QStringLiteral("Init   (pin 16)"));
        list->addItem(QStringLiteral("Select (pin 17)"));
    }
    list->setCurrentIndex(-1);
}

} // namespace

// Only creates the controls. page() arranges them and connectSignals() attaches the handlers, so
// the starting values set here run no handler.
CwTab::CwTab(MorvaneSetup &setup) : SetupPage(setup)
{
    createControls();
}

// Most controls start as children of the window; the layouts built in page() move them into their
// frames. The order of each array made here is relied on elsewhere, because the live settings and
// the handlers address controls by position.
void CwTab::createControls()
{
    CWAutoStartCheck = check("auto start");
    CWAutoStopCheck = check("auto stop");
    CWDisplayTransmittedCharactersCheck = check("display xmit/rcv characters");
    CWSendSlashCheck = check("send \xd8 as 0");
    CWKeyerParallelPortRadioPTT = check("select radio && key PTT");
    // The position in this list is the value of the keying mode: the button's index is cast to
    // CWKeyingMode and back. Inserting or reordering captions would change what each mode selects.
    m_keyingModeGroup =
        optionGroup(CWKeyingMode, {"serial port RTS", "serial port DTR", "parallel port",
                                   "Xcvr Ctrl App", "WinKey", "unused", "external modem",
                                   "PTT port RTS", "PTT port DTR"});
    m_keyboardGroup = optionGroup(CWKeyboardButton, {"character", "word"});
    CWPTTEnableCheck = check("assert PTT during CW");
    // Runs parallel to the captions above, with null for the unused option, so both lists need the
    // same nine places.
    static const char *const keyingTips[] = {
        "key the transceiver via the specified serial port's RTS modem control signal",
        "key the transceiver via the specified serial port's DTR modem control signal",
        "key the transceiver via the specified parallel port's bit 0",
        "key the transceiver via tranceiver control application (e.g. Tunewright)",
        "key the transceiver via an external WinKey keyer connected to the serial port",
        nullptr,
        "key the transceiver via the external multimode modem",
        "key the transceiver via the PTT serial port's RTS modem control signal",
        "key the transceiver via the PTT serial port's DTR modem control signal"};
    for (std::size_t i = 0; i < CWKeyingMode.size(); ++i) {
        if (keyingTips[i])
            CWKeyingMode[i]->setToolTip(QString::fromLatin1(keyingTips[i]));
    }
    // The unused option keeps its place so that the modes after it keep their numbers. It is
    // hidden and disabled so that it cannot be chosen.
    CWKeyingMode[5]->setEnabled(false);
    CWKeyingMode[5]->setVisible(false);
    // The two PTT port options stay off until showPttMode finds a port and a PTT mode that leave
    // them usable.
    CWKeyingMode[7]->setEnabled(false);
    CWKeyingMode[8]->setEnabled(false);
    // A single ampersand would mark a keyboard shortcut; the doubled one is shown as one
    // character.
    CWKeyerParallelPortRadioPTT->setText(QStringLiteral("Radio selection && PTT"));
    CWKeyerParallelPortRadioPTT->setToolTip(QStringLiteral(
        "when enabled, Morvane encodes the currently-selected radio on pins 16 and 14 of the "
        "parallel port, and asserts parallel port pin 17 when Morvane is directing the "
        "transceiver to transmit."));

    // The style hint makes Qt pick another fixed-width font where Courier New is missing, so the
    // padded pin numbers in the signal list still line up.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    CWKeyerSerialPort = new QComboBox(window());
    CWKeyerSerialPort->setToolTip(QStringLiteral("Serial port to be used for CW keying"));
    CWKeyerParallelPortCombo = new QComboBox(window());
    CWKeyerParallelPortCombo->setToolTip(
        QStringLiteral("Standard parallel port to be used for CW keying"));
    CWKeyerParallelPortSignal = new QComboBox(window());
    CWKeyerParallelPortSignal->setToolTip(
        QStringLiteral("Parallel port signal to be used for CW keying"));
    for (QComboBox *list : {CWKeyerSerialPort, CWKeyerParallelPortCombo, CWKeyerParallelPortSignal})
        list->setFont(fixed);
    // The blank first item makes the list index equal to the port number, which
    // CWKeyerSerialPort_Click passes on as it stands.
    CWKeyerSerialPort->addItem(QString());
    for (int port = 1; port <= 64; ++port)
        CWKeyerSerialPort->addItem(QStringLiteral("COM") + QString::number(port));
    // Adding the first item to an empty list selects it, so the choice is cleared again to show
    // that nothing has been loaded yet.
    CWKeyerSerialPort->setCurrentIndex(-1);
    // Positions 1 to 4 are the standard ports and 5 is the custom address; callers work with these
    // indexes, not with the text.
    for (const char *item : {"", "lpt1", "lpt2", "lpt3", "lpt4", "custom"})
        CWKeyerParallelPortCombo->addItem(QString::fromLatin1(item));
    CWKeyerParallelPortCombo->setCurrentIndex(-1);
    cwFillSignals(CWKeyerParallelPortSignal, false);
    CWKeyerParallelPortAddress = new QLineEdit(window());
    CWKeyerParallelPortAddress->setToolTip(
        QStringLiteral("hexadecimal address of parallel port to be used for CW Keying"));
    CWKeyerParallelPortAddress->setEnabled(false);

    CWPTTEnableCheck->setToolTip(QStringLiteral("check to assert PTT during CW transmission"));
    static const char *const offsetTips[] = {
        "CW PTT lead time (milliseconds) -- assert PTT for this interval before sending CW",
        "CW PTT lag time (milliseconds) - maintain PTT for this duration after CW transmission"};
    static const char *const offsetNames[] = {"lead", "lag"};
    // Place 0 is the lead time and place 1 the lag time, for the boxes, the step buttons and the
    // tips alike.
    for (std::size_t i = 0; i < CWPTTOffsets.size(); ++i) {
        CWPTTOffsets[i] = new QLineEdit(window());
        CWPTTOffsets[i]->setToolTip(QString::fromLatin1(offsetTips[i]));
        const QString name = QString::fromLatin1(offsetNames[i]);
        CWPTTOffsetsUpCmd[i] =
            cwStepButton("+", QStringLiteral("increase PTT %1 time").arg(name), window());
        CWPTTOffsetsDownCmd[i] =
            cwStepButton("-", QStringLiteral("decrease PTT %1 time").arg(name), window());
    }

    // The order is dot, dash, element space, character space, word space. kCwWordSpace and
    // ranges::kWeight depend on it.
    static const char *const weightTips[] = {
        "time units per CW dot", "time units per CW dash", "time units per CW element space",
        "time units per CW character space", "time units per CW word space"};
    for (std::size_t i = 0; i < CWWeight.size(); ++i) {
        const QString tip = QString::fromLatin1(weightTips[i]);
        CWWeight[i] = new QLineEdit(window());
        CWWeight[i]->setToolTip(tip);
        WeightUpCmd[i] = cwStepButton("+", QStringLiteral("increase ") + tip, window());
        WeightDownCmd[i] = cwStepButton("-", QStringLiteral("decrease ") + tip, window());
    }

    CWKeyboardButton[0]->setToolTip(
        QStringLiteral("transmit each character as its entered in the transmit pane"));
    CWKeyboardButton[1]->setToolTip(
        QStringLiteral("wait to transmit until a word is entered, as signified by a space, "
                       "punctuation, or pro-sign character"));
    CWAutoStartCheck->setToolTip(
        QStringLiteral("check to automatically start CW transmission when characters are "
                       "entered into the Transmit pane by keystroke or macro"));
    CWAutoStopCheck->setToolTip(QStringLiteral(
        "check to automatically stop CW transmission if there are no more characters to "
        "transmit"));

    // The group makes the two options exclude each other, and its ids match the 0 and 1 of
    // cwCutZero.
    m_cutZeroGroup = new QButtonGroup(this);
    static const char *const cutZero[][2] = {
        {"    send T for zero",
         "when selected, the letter T is transmitted in place of the digit zero"},
        {"    send O for zero",
         "when selected, the letter O is transmitted in place of the digit zero"}};
    for (std::size_t i = 0; i < CutZero.size(); ++i) {
        CutZero[i] = new QRadioButton(QString::fromLatin1(cutZero[i][0]), window());
        CutZero[i]->setToolTip(QString::fromLatin1(cutZero[i][1]));
        // The options open only while cut numbers in macros are ticked; CutCWMacrosCheck_Click
        // switches them.
        CutZero[i]->setEnabled(false);
        m_cutZeroGroup->addButton(CutZero[i], int(i));
    }
    CutCWMacrosCheck = new QCheckBox(QStringLiteral("use cut #s in macros"), window());
    CutCWMacrosCheck->setToolTip(
        QStringLiteral("when checked and in CW mode, send T or O for 0 and N for 9 in RSTsent, "
                       "RSTrcvd, tranmit_power, rx_serial_number, and tx_serial_number macros"));
    CWSendSlashCheck->setToolTip(QStringLiteral("if checked, sends \u00d8 as the number 0"));
    CWNoSidebandChangeCheck = new QCheckBox(QStringLiteral("don't change Xcvr sideband"), window());
    CWNoSidebandChangeCheck->setToolTip(
        QStringLiteral("when checked, Morvane will not change the transceiver's mode from CW to "
                       "CW-R or from CW-R to CW"));
    CWDisplayTransmittedCharactersCheck->setToolTip(
        QStringLiteral("check to present a receive pane in which transmitted and received "
                       "characters are displayed"));
    CWOffset = new QLineEdit(window());
    CWOffset->setToolTip(QStringLiteral(
        "an offset in Hertz that aligns the displayed CW receive frequency with a known CW "
        "frequency"));
    CWXcvrModeCombo = new QComboBox(window());
    CWXcvrModeCombo->setToolTip(QStringLiteral("Transceiver mode for CW operation"));
    CWXcvrModeCombo->addItems({QStringLiteral("CW"), QStringLiteral("CW-R")});
    // Starts with no mode chosen, although adding the items has selected the first.
    CWXcvrModeCombo->setCurrentIndex(-1);
    createWinKeyControls();
}

// Arranges the controls that createControls() made and creates the frames around them. The
// returned widget has no parent, so the caller takes it over. This has to run before anything
// touches CWEngineConfigFrame, as CWKeyingMode_Click and the live frame settings do.
QWidget *CwTab::page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);

    // The captions of the parallel port's second and third rows stand under
    // its option, so that the frame stays narrow.
    auto *keying = new QGridLayout;
    auto rightCaption = [](const char *text) {
        QLabel *caption = tabCaption(text);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return caption;
    };
    // The rows follow the layout wanted on screen, not the mode numbers: the two serial port
    // options and WinKey come first, beside the port list.
    keying->addWidget(CWKeyingMode[0], 0, 0);
    keying->addWidget(CWKeyingMode[1], 1, 0);
    keying->addWidget(CWKeyingMode[4], 2, 0);
    keying->addWidget(tabCaption("port"), 0, 1);
    keying->addWidget(CWKeyerSerialPort, 0, 2);
    keying->addWidget(CWKeyingMode[7], 3, 0, 1, 3);
    keying->addWidget(CWKeyingMode[8], 4, 0, 1, 3);
    keying->addWidget(CWKeyingMode[2], 5, 0);
    keying->addWidget(tabCaption("port"), 5, 1);
    keying->addWidget(CWKeyerParallelPortCombo, 5, 2);
    keying->addWidget(rightCaption("addr"), 6, 0);
    keying->addWidget(CWKeyerParallelPortAddress, 6, 1, 1, 2);
    keying->addWidget(rightCaption("signal"), 7, 0);
    keying->addWidget(CWKeyerParallelPortSignal, 7, 1, 1, 2);
    keying->addWidget(CWKeyerParallelPortRadioPTT, 8, 0, 1, 3, Qt::AlignRight);
    keying->addWidget(CWKeyingMode[6], 9, 0, 1, 3);
    keying->addWidget(CWKeyingMode[3], 10, 0, 1, 3);
    // Being hidden explicitly, the unused option takes no room and stays hidden when the page is
    // shown.
    keying->addWidget(CWKeyingMode[5], 11, 0);
    // An empty row below the last one takes the spare height, which keeps the options together at
    // the top.
    keying->setRowStretch(12, 1);
    CWKeyerParallelPortAddress->setMaximumWidth(70);
    auto *keyingFrame = new QGroupBox(QStringLiteral("Keying"));
    keyingFrame->setLayout(keying);

    auto *keyboard = new QVBoxLayout;
    for (QRadioButton *b : CWKeyboardButton)
        keyboard->addWidget(b);
    keyboard->addWidget(CWAutoStartCheck);
    keyboard->addWidget(CWAutoStopCheck);
    keyboard->addStretch(1);
    // Frames 0, 1 and 2 are the ones the live settings reach as KeyboardMode, Weight and PTT, so
    // these numbers must agree with cwFrame.
    CWEngineConfigFrame[0] = new QGroupBox(QStringLiteral("Keyboard mode"));
    CWEngineConfigFrame[0]->setLayout(keyboard);

    auto *weights = new QGridLayout;
    static const char *const weightNames[] = {"dot", "dash", "element space", "character space",
                                              "word space"};
    for (std::size_t i = 0; i < CWWeight.size(); ++i) {
        const int row = int(i);
        CWWeight[i]->setMaximumWidth(40);
        weights->addWidget(tabCaption(weightNames[i]), row, 0);
        weights->addWidget(CWWeight[i], row, 1);
        weights->addWidget(WeightDownCmd[i], row, 2);
        weights->addWidget(WeightUpCmd[i], row, 3);
    }
    CWEngineConfigFrame[1] = new QGroupBox(QStringLiteral("Weight"));
    CWEngineConfigFrame[1]->setLayout(weights);

    auto *ptt = new QGridLayout;
    ptt->addWidget(CWPTTEnableCheck, 0, 0, 1, 4);
    static const char *const offsetNames[] = {"lead time", "lag time"};
    for (std::size_t i = 0; i < CWPTTOffsets.size(); ++i) {
        const int row = int(i) + 1;
        QLabel *caption = tabCaption(offsetNames[i]);
        // The caption shows the same explanation as its box, taken from the box so that the two
        // cannot differ.
        caption->setToolTip(CWPTTOffsets[i]->toolTip());
        CWPTTOffsets[i]->setMaximumWidth(50);
        ptt->addWidget(caption, row, 0);
        ptt->addWidget(CWPTTOffsets[i], row, 1);
        ptt->addWidget(CWPTTOffsetsDownCmd[i], row, 2);
        ptt->addWidget(CWPTTOffsetsUpCmd[i], row, 3);
    }
    CWEngineConfigFrame[2] = new QGroupBox(QStringLiteral("PTT"));
    CWEngineConfigFrame[2]->setLayout(ptt);

    auto *cut = new QVBoxLayout;
    cut->addWidget(CutCWMacrosCheck);
    for (QRadioButton *b : CutZero)
        cut->addWidget(b);
    CWEngineConfigFrame[7] = new QGroupBox(QStringLiteral("Cut numbers"));
    CWEngineConfigFrame[7]->setLayout(cut);

    auto *loose = new QFormLayout;
    // Keeps the fields at their natural width; by default some styles would stretch them across
    // the column.
    loose->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    CWOffset->setMaximumWidth(70);
    // This box belongs to the setup object and is only placed here, so its loading and its
    // handlers are not part of this tab's code.
    setup().ModeTransmitPower[3]->setMaximumWidth(60);
    loose->addRow(CWSendSlashCheck);
    loose->addRow(CWNoSidebandChangeCheck);
    loose->addRow(CWDisplayTransmittedCharactersCheck);
    loose->addRow(tabCaption("CW offset (hz)"), CWOffset);
    loose->addRow(tabCaption("Xcvr mode"), CWXcvrModeCombo);
    loose->addRow(tabCaption("Default TxPwr"), setup().ModeTransmitPower[3]);
    auto *looseHolder = new QWidget;
    looseHolder->setLayout(loose);

    QGroupBox *winKey = winKeyFrame();

    // Left the keying path with the loose boxes; right the engine's frames
    // above the WinKey frame.
    auto *left = new QVBoxLayout;
    left->addWidget(keyingFrame);
    left->addWidget(CWEngineConfigFrame[7]);
    left->addWidget(looseHolder);
    left->addStretch(1);
    auto *keyboardAndPtt = new QVBoxLayout;
    keyboardAndPtt->addWidget(CWEngineConfigFrame[0]);
    keyboardAndPtt->addWidget(CWEngineConfigFrame[2]);
    auto *engine = new QHBoxLayout;
    engine->addLayout(keyboardAndPtt);
    // Aligned to the top so that the weight frame keeps its own height beside the two stacked
    // frames instead of being stretched to match them.
    engine->addWidget(CWEngineConfigFrame[1], 0, Qt::AlignTop);
    auto *right = new QVBoxLayout;
    right->addLayout(engine);
    right->addWidget(winKey);
    right->addStretch(1);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    return page;
}

// Needs the controls to exist. From here on a change made by code runs the same handlers as one
// made by the user, since the signals used report changes of state and not clicks. The step
// buttons are the exception.
void CwTab::connectSignals()
{
    // Groups 6 and 7 of createOptionGroups are the keying and keyboard modes.
    connect(m_keyingModeGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Moving from one option to another toggles two buttons, the old one off and the new one
        // on. Only the one being set is handled, so a change of mode runs the handler once.
        if (checked)
            CWKeyingMode_Click(qint16(id));
    });
    connectWinKeySignals();
    connect(m_keyboardGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            CWKeyboardButton_Click(qint16(id));
    });
    connect(CWKeyerSerialPort, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 comes from clearing the list and is no choice, so nothing is saved or
        // applied for it. The other lists follow the same rule.
        if (index >= 0)
            CWKeyerSerialPort_Click();
    });
    connect(CWKeyerParallelPortCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            CWKeyerParallelPortCombo_Click();
    });
    connect(CWKeyerParallelPortSignal, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            CWKeyerParallelPortSignal_Click();
    });
    connect(CWKeyerParallelPortAddress, &QLineEdit::textChanged, this,
            &CwTab::CWKeyerParallelPortAddress_Change);
    connect(CWKeyerParallelPortRadioPTT, &QCheckBox::toggled, this,
            &CwTab::CWKeyerParallelPortRadioPTT_Click);
    connect(CWPTTEnableCheck, &QCheckBox::toggled, this, &CwTab::CWPTTEnableCheck_Click);
    // The index is captured by value, because the lambdas run long after the loop variable has
    // gone.
    for (qint16 i = 0; i < qint16(CWPTTOffsets.size()); ++i) {
        const auto n = std::size_t(i);
        connect(CWPTTOffsets[n], &QLineEdit::textChanged, this,
                [this, i] { CWPTTOffsets_Change(i); });
        attachKeyFilter(CWPTTOffsets[n], KeyFilter::Digits);
        keepInRange(CWPTTOffsets[n], ranges::kPttTime);
        connect(CWPTTOffsetsUpCmd[n], &QPushButton::clicked, this,
                [this, i] { CWPTTOffsetsUpCmd_Click(i); });
        connect(CWPTTOffsetsDownCmd[n], &QPushButton::clicked, this,
                [this, i] { CWPTTOffsetsDownCmd_Click(i); });
    }
    for (qint16 i = 0; i < qint16(CWWeight.size()); ++i) {
        const auto n = std::size_t(i);
        connect(CWWeight[n], &QLineEdit::textChanged, this, [this, i] { CWWeight_Change(i); });
        attachKeyFilter(CWWeight[n], KeyFilter::Digits);
        // Each weight has a range of its own, found at the same position as the box.
        keepInRange(CWWeight[n], ranges::kWeight[n]);
        connect(WeightUpCmd[n], &QPushButton::clicked, this, [this, i] { WeightUpCmd_Click(i); });
        connect(WeightDownCmd[n], &QPushButton::clicked, this,
                [this, i] { WeightDownCmd_Click(i); });
    }
    // These boxes need nothing beyond saving, so they share one handler; the text passed along
    // tells trapErrors which control it was.
    connect(CWSendSlashCheck, &QCheckBox::toggled, this,
            [this] { CWSettingsCheck_Click("CWSendSlashCheck_Click"); });
    connect(CWNoSidebandChangeCheck, &QCheckBox::toggled, this,
            [this] { CWSettingsCheck_Click("CWNoSidebandChangeCheck_Click"); });
    connect(CWAutoStartCheck, &QCheckBox::toggled, this,
            [this] { CWSettingsCheck_Click("CWAutoStartCheck_Click"); });
    connect(CWAutoStopCheck, &QCheckBox::toggled, this,
            [this] { CWSettingsCheck_Click("CWAutoStopCheck_Click"); });
    connect(m_cutZeroGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // Changing from T to O toggles both options, and the test keeps that to a single save.
        if (checked)
            CWSettingsCheck_Click("CutZero_Click");
    });
    connect(CutCWMacrosCheck, &QCheckBox::toggled, this, &CwTab::CutCWMacrosCheck_Click);
    connect(CWDisplayTransmittedCharactersCheck, &QCheckBox::toggled, this,
            &CwTab::CWDisplayTransmittedCharactersCheck_Click);
    connect(CWOffset, &QLineEdit::textChanged, this, &CwTab::CWOffset_Change);
    attachKeyFilter(CWOffset, KeyFilter::SignedDigits);
    keepInRange(CWOffset, ranges::kDisplayOffset);
    connect(CWXcvrModeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            CWXcvrModeCombo_Click();
    });
}

// Has two paths. Normally the CW transceiver does the whole change of keying mode. While its
// ignore flag is in force only the PTT controls are brought into line with the new option.
void CwTab::CWKeyingMode_Click(qint16 index)
{
    common::trapErrors(tabHandler("CWKeyingMode_Click"), [this, index] {
        cwDebug(QStringLiteral("CWKeyingMode_Click"));
        if (!ownerIgnores(CWXcvr::GetIgnoreCWSettingChange())) {
            cwDebug(QStringLiteral("CWKeyingMode_Click: initiating CWXcvr.UpdateCWKeyingMode"));
            CWXcvr::UpdateCWKeyingMode();
            cwDebug(QStringLiteral("CWKeyingMode_Click: complete"));
            return;
        }
        cwDebug(
            QStringLiteral("CWKeyingMode_Click: terminating with IgnoreCWSettingChange = true"));
        // These two modes do not use the PTT frame, so it is disabled and PTT is unticked. If the
        // box was ticked, that runs CWPTTEnableCheck_Click, so the cleared state is saved as well.
        if (index == qint16(CWKeyingMode::XcvrCtrlApp) ||
            index == qint16(CWKeyingMode::ExternalModem)) {
            CWEngineConfigFrame[2]->setEnabled(false);
            CWPTTEnableCheck->setChecked(false);
        } else {
            // Coming back to another mode opens the frame again but does not tick PTT; the earlier
            // tick is not remembered here.
            CWEngineConfigFrame[2]->setEnabled(true);
        }
        // The panel may not exist, so it is tested first. Its PTT box then follows the enabled
        // state of the frame.
        if (cw::CwPanel *panel = cw::shellLinks().panel())
            panel->MainCWPTTCheck->setEnabled(CWEngineConfigFrame[2]->isEnabled());
    });
}

void CwTab::CWKeyerSerialPort_Click()
{
    common::trapErrors(tabHandler("CWKeyerSerialPort_Click"), [this] {
        const int index = CWKeyerSerialPort->currentIndex();
        cwDebug(QStringLiteral("CWKeyerSerialPort_Click, ListIndex = ") + QString::number(index));
        // The index is stored before WinKey is told to switch, because the switch is given no port
        // of its own.
        CWXcvr::SetCWSerialPortIndex(qint16(index));
        if (cwWinKeyKeying())
            cw::WinKeyModule::SwitchWinKeySerialPort();
    });
}

void CwTab::CWKeyerParallelPortCombo_Click()
{
    common::trapErrors(tabHandler("CWKeyerParallelPortCombo_Click"),
                           [] { CWXcvr::SetCWParallelPort(); });
}

void CwTab::CWKeyerParallelPortAddress_Change()
{
    common::trapErrors(tabHandler("CWKeyerParallelPortAddress_Change"),
                           [] { CWXcvr::SetCWParallelPortFromAddress(); });
}

void CwTab::CWKeyerParallelPortSignal_Click()
{
    common::trapErrors(tabHandler("CWKeyerParallelPortSignal_Click"), [this] {
        cwDebug(QStringLiteral("CWKeyerParallelPortSignal_click"));
        CWXcvr::SetCWParallelPortSignalIndex(qint16(CWKeyerParallelPortSignal->currentIndex()));
    });
}

// Ticking the box takes two signals out of the list and unticking brings them back, so the list is
// rebuilt, the former choice is looked up again and the resulting index is passed on.
void CwTab::CWKeyerParallelPortRadioPTT_Click()
{
    common::trapErrors(tabHandler("CWKeyerParallelPortRadioPTT_Click"), [this] {
        const bool on = CWKeyerParallelPortRadioPTT->isChecked();
        cwDebug(
            QStringLiteral("CWKeyerParallelPortRadioPTT_Click, CWKeyerParallelPortRadioPTT = ") +
            (on ? QStringLiteral("1") : QStringLiteral("0")));
        // The text has to be read before the refill, which empties the list. Data 3 (pin 5) is
        // found again, while Select (pin 17) is gone once the box is ticked.
        const QString remembered = CWKeyerParallelPortSignal->currentText();
        cwFillSignals(CWKeyerParallelPortSignal, on);
        {
            // A pin no longer offered falls back to data bit 0.
            const QSignalBlocker quiet(CWKeyerParallelPortSignal);
            if (!common::Common::SetCombo(CWKeyerParallelPortSignal, remembered))
                CWKeyerParallelPortSignal->setCurrentIndex(0);
        }
        // Passed on directly, since the blockers have kept the list's own handler quiet. It
        // happens once, with the final index.
        CWXcvr::SetCWParallelPortSignalIndex(qint16(CWKeyerParallelPortSignal->currentIndex()));
        if (!common::Common::SaveSetting(common::CWKeys::ParallelPortRadioPTT,
                                         on ? QStringLiteral("1") : QStringLiteral("0")))
            throw int(platform::Err::PathFileAccessError);
    });
}

// Saves the setting first, then copies it to the main panel's box and passes it on to WinKey. The
// WinKey calls are made whatever the keying mode is.
void CwTab::CWPTTEnableCheck_Click()
{
    common::trapErrors(tabHandler("CWPTTEnableCheck_Click"), [this] {
        const bool on = CWPTTEnableCheck->isChecked();
        cwDebug(QStringLiteral("CWPTTEnableCheck_Click, MorvaneSetup.CWPTTEnableCheck.Value = ") +
                (on ? QStringLiteral("1") : QStringLiteral("0")));
        CWXcvr::SaveCWPTTEnabled();
        cw::CwPanel *panel = cw::shellLinks().panel();
        QCheckBox *mirror = panel ? panel->MainCWPTTCheck : nullptr;
        // Touches the panel's box only if it differs, so two boxes that follow each other come to
        // rest after one round.
        if (mirror && mirror->isChecked() != on) {
            mirror->setChecked(on);
            // The setup window is brought to the front only if it is already showing; a change
            // made while it is hidden leaves the active window alone.
            if (window()->isVisible())
                window()->activateWindow();
        }
        cw::WinKeyModule::ApplySidetoneRules();
        cw::WinKeyModule::SetPTTParams();
        cw::WinKeyModule::UpdatePinConfigRegister();
    });
}

void CwTab::CWPTTOffsets_Change(qint16 index)
{
    // Lead and lag are 0 to 32767 ms: a longer number is rewritten to the
    // bound, whose own change then saves it, so that what is stored loads back.
    QLineEdit *box = CWPTTOffsets.at(std::size_t(index));
    // With 40000 in the box, setText runs this method again inside the call. The inner run sees
    // 32767, which is not above the bound, and saves it; the outer one then returns without saving
    // a second time.
    if (cwBeyond(box->text(), kMaxPttOffsetMs)) {
        box->setText(QString::number(kMaxPttOffsetMs));
        return;
    }
    common::trapErrors(tabHandler("CWPTTOffsets_Change"), [] {
        // WinKey is sent the new times only while it is keying and CW is the current mode, but the
        // settings are saved in every case.
        if (cwModeCurrent() && cwWinKeyKeying())
            cw::WinKeyModule::SetPTTParams();
        CWXcvr::SaveCWSettings();
    });
}

void CwTab::CWPTTOffsetsUpCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("CWPTTOffsetsUpCmd_Click"), [this, index] {
        QLineEdit *box = CWPTTOffsets.at(std::size_t(index));
        // A box that holds no number counts as 1, so the first click gives 2. At 32767 the step
        // writes 32768, which CWPTTOffsets_Change turns back into 32767.
        box->setText(QString::number(cwNumber(box, 1) + 1));
        box->setFocus();
    });
}

void CwTab::CWPTTOffsetsDownCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("CWPTTOffsetsDownCmd_Click"), [this, index] {
        QLineEdit *box = CWPTTOffsets.at(std::size_t(index));
        const int value = cwNumber(box, 1);
        // Stops at 0, as the times cannot be negative. An empty box counts as 1 and becomes 0.
        if (value > 0)
            box->setText(QString::number(value - 1));
        box->setFocus();
    });
}

void CwTab::CWWeight_Change(qint16 index)
{
    common::trapErrors(tabHandler("CWWeight_Change"), [this, index] {
        // Under WinKey keying the word space may only be 6 or 7, so 3 becomes 6 and 9 becomes 7.
        // The other weights, and the word space in other modes, are not limited here.
        if (index == kCwWordSpace && cwWinKeyKeying()) {
            QLineEdit *box = CWWeight[std::size_t(index)];
            // A box being retyped counts as the default word space.
            const int value = cwNumber(box, CWXcvr::SGetDefaultCWWeight(kCwWordSpace));
            // Rewriting the text runs this handler again inside the call. The inner run finds a
            // value within the limits and changes nothing more, so the nesting ends there.
            if (value < 6)
                box->setText(QStringLiteral("6"));
            else if (value > 7)
                box->setText(QStringLiteral("7"));
        }
        CWXcvr::SaveCWSettings();
        // The weights are saved before the transceiver is told that they have changed.
        CWXcvr::CWWeightChange();
    });
}

void CwTab::WeightUpCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("WeightUpCmd_Click"), [this, index] {
        QLineEdit *box = CWWeight.at(std::size_t(index));
        const int value = cwNumber(box, CWXcvr::SGetDefaultCWWeight(index));
        // With only 6 and 7 allowed under WinKey, stepping up always means 7. Otherwise the number
        // goes up by one, counting from the default weight if the box holds none.
        box->setText(index == kCwWordSpace && cwWinKeyKeying() ? QStringLiteral("7")
                                                               : QString::number(value + 1));
        box->setFocus();
    });
}

void CwTab::WeightDownCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("WeightDownCmd_Click"), [this, index] {
        QLineEdit *box = CWWeight.at(std::size_t(index));
        const int value = cwNumber(box, CWXcvr::SGetDefaultCWWeight(index));
        // The counterpart of the step up: 6 under WinKey, otherwise one less than the number or
        // the default. Saving is left to CWWeight_Change, which the new text runs.
        box->setText(index == kCwWordSpace && cwWinKeyKeying() ? QStringLiteral("6")
                                                               : QString::number(value - 1));
        box->setFocus();
    });
}

// Saves all the CW settings at once, so it needs no word on which box changed. The handler name
// serves only the error trap.
void CwTab::CWSettingsCheck_Click(const char *handler)
{
    common::trapErrors(tabHandler(handler), [] { CWXcvr::SaveCWSettings(); });
}

void CwTab::CutCWMacrosCheck_Click()
{
    common::trapErrors(tabHandler("CutCWMacrosCheck_Click"), [this] {
        // The options keep their choice while disabled, so ticking the box again brings back the
        // former T or O.
        for (QRadioButton *option : CutZero)
            option->setEnabled(CutCWMacrosCheck->isChecked());
        CWXcvr::SaveCWSettings();
    });
}

void CwTab::CWDisplayTransmittedCharactersCheck_Click()
{
    common::trapErrors(tabHandler("CWDisplayTransmittedCharactersCheck_Click"), [this] {
        CWXcvr::SaveCWSettings();
        // The choice is saved in any mode, but the display is shown or hidden only when CW is the
        // current one.
        if (!cwModeCurrent())
            return;
        cw::shellLinks().showCwDisplay(CWDisplayTransmittedCharactersCheck->isChecked());
    });
}

// The index is the button's position, 0 for character and 1 for word, and is saved as it is.
void CwTab::CWKeyboardButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("CWKeyboardButton_Click"),
                           [index] { CWXcvr::SaveCWKeyboardMode(index); });
}

// Runs for every edit of the text, so the receive frequency follows while the offset is still
// being typed. The offset is saved first.
void CwTab::CWOffset_Change()
{
    common::trapErrors(tabHandler("CWOffset_Change"), [] {
        CWXcvr::SaveCWOffset();
        CWXcvr::UpdateReceiveFrequency();
    });
}

void CwTab::CWXcvrModeCombo_Click()
{
    common::trapErrors(tabHandler("CWXcvrModeCombo_Click"), [] { CWXcvr::NewXcvrMode(); });
}

// Opens the controls that the PTT mode allows. Mode 0 disables the PTT box without unticking it.
// With a port, mode 1 opens the PTT port DTR option, mode 2 the RTS option and mode 3 both;
// without a port neither is open. A disabled option that was chosen stays chosen. The captions are
// updated last.
void CwTab::showPttMode(qint16 mode, bool port)
{
    CWPTTEnableCheck->setEnabled(mode != 0);
    CWKeyingMode[7]->setEnabled(port && (mode == 2 || mode == 3));
    CWKeyingMode[8]->setEnabled(port && (mode == 1 || mode == 3));
    cw::CWXcvr::UpdatePTTPortKeyingCaptions();
}

} // namespace config

namespace cw {

void registerSetupPage()
{
    // The namespace has to be written out, because the plain name would find this function itself.
    // Registering creates no tab: CwTab is made when the function in the entry is called, and the
    // pointer it returns is then the caller's.
    config::registerSetupPage(
        {9, "CW", "CWSettings.htm",
         [](config::MorvaneSetup &setup) -> config::SetupPage * { return new config::CwTab(setup); }});
}

} // namespace cw
