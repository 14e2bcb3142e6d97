// The RTTY tab: the engine switch, its modulation, transceiver modes and
// offsets, FSK keying, speed, shift, reversal, keyboard and auto format, and
// the decoder. The engine's module applies and saves each change.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/DoubleClick.h"
#include "config/NumberRanges.h"
#include "config/KeyFilters.h"
#include "rtty/settings/RttyTab.h"
#include "rtty/settings/RTTYModulationGrid.h"
#include "rtty/settings/RttyModulation.h"
#include "rtty/settings/ModemTab.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/TabWidgets.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/Numbers.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/ProfileEditor.h"
#include "rtty/RTTYXcvr.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace config {

namespace {

namespace MMTTYModule = rtty::MMTTYModule;
namespace RTTYXcvr = rtty::RTTYXcvr;

// The shift in hertz used when the text of the shift box cannot be read as a number.
constexpr qint16 kDefaultShiftHz = 170;

// Stacks the widgets from the top, with a stretch at the end that takes up spare height. The
// stretch counts as a layout item, which page() relies on when it inserts more widgets in front of
// it.
QVBoxLayout *rttyColumn(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout;
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return layout;
}

// Runs the handler for the button an option group sets.
template <typename Handler> void rttyOnSet(QButtonGroup *group, QObject *context, Handler handler)
{
    // One change in an exclusive group emits idToggled twice, once for the button that goes off
    // and once for the one that comes on. Passing on only the second runs the handler once, with
    // the new id. Buttons checked from code arrive here as well as clicks.
    QObject::connect(group, &QButtonGroup::idToggled, context, [handler](int id, bool checked) {
        if (checked)
            handler(qint16(id));
    });
}

// Creates one radio button per caption and gives it its array position as group id, so the id that
// rttyOnSet passes on is also the array index. There must be no more captions than array slots,
// since the loop does not check; slots beyond the captions are left untouched.
template <std::size_t N>
QButtonGroup *rttyGroup(std::array<QRadioButton *, N> &buttons,
                        std::initializer_list<const char *> captions, QWidget *window)
{
    auto *group = new QButtonGroup(window);
    int i = 0;
    for (const char *caption : captions) {
        buttons[std::size_t(i)] = new QRadioButton(QString::fromLatin1(caption), window);
        group->addButton(buttons[std::size_t(i)], i);
        ++i;
    }
    return group;
}

} // namespace

// Only the controls exist after construction. page() lays them out and connectSignals() attaches
// their handlers.
RttyTab::RttyTab(MorvaneSetup &setup) : SetupPage(setup)
{
    createControls();
}

// Creates the controls and fills their fixed captions. It has to run before page() and
// connectSignals(), which dereference these pointers without testing them. The controls made here
// directly belong to window() at first and are moved to their frames when a layout takes them.
void RttyTab::createControls()
{
    MMTTYEnabled = check("enabled");
    MMTTYEngineWindowEnabled = check("enabled");
    MMTTYAutoMinimizeCheck = check("auto-minimize");
    MMTTYAutoFormatEnableCheck = check("enabled");
    for (QLineEdit *&box : MMTTYAutoFormatChars)
        box = new QLineEdit(window());
    SorrelinEnabled = check("enabled");
    // Buttons 0 and 2 form the AFSK row, 1 and 3 the FSK row.
    m_engineModeGroup = optionGroup(MMTTYModeButton, {"LSB", "LSB", "USB", "USB"});
    FSKPortCombo = new QComboBox(window());
    for (QLineEdit *&box : RTTYMarkerFreq)
        box = new QLineEdit(window());
    SoundCard = new QLabel(QStringLiteral("none"), window());
    static const char *const commands[] = {"MMTTY Setup", "MMTTY Profiles", "Sorrelin Setup"};
    // The captions are matched to the buttons by position, so the table needs an entry for each
    // button. MMTTYConfigCmd_Click tells the buttons apart by the same positions.
    for (std::size_t i = 0; i < MMTTYConfigCmd.size(); ++i)
        MMTTYConfigCmd[i] = new QPushButton(QString::fromLatin1(commands[i]), window());
    MMTTYSpeed = new QLineEdit(window());
    MMTTYShift = new QLineEdit(window());
    MMTTYReverseRcvCheck = new QCheckBox(QStringLiteral("receive"), window());
    MMTTYReverseXmitCheck = new QCheckBox(QStringLiteral("transmit"), window());
    MMTTYUSOSCheck = new QCheckBox(QStringLiteral("unshift on space"), window());
    m_mmttyKeyboardGroup = rttyGroup(MMTTYKeyboardButton, {"character", "word"}, window());
    MMTTYAutoStopCheck = new QCheckBox(QStringLiteral("auto stop"), window());
    for (QComboBox *&list : MMTTYXcvrModeCombo)
        list = new QComboBox(window());
    // Offset 2 gets no box, so a loop over these boxes has to use the same three indexes. The
    // optimal offsets below have a box in each slot.
    for (int i : {0, 1, 3})
        RTTYModeOffset[std::size_t(i)] = new QLineEdit(window());
    for (QLineEdit *&box : RTTYOptimalOffset)
        box = new QLineEdit(window());
    UpdateFSKControlCmd = new QPushButton(QStringLiteral("Update"), window());
    SorrelinSelector = new QComboBox(window());

    MMTTYOnTopCheck = new QCheckBox(QStringLiteral("always on top"), window());
    MMTTYEngineXYSize = new QCheckBox(QStringLiteral("large size"), window());
    // The order of the captions is significant here and in the groups below: the position becomes
    // the id handed to the click handler and the index that the live settings load and read.
    m_xyQualityGroup =
        rttyGroup(MMTTY_XYQuality,
                  {"low quality", "medium quality", "high quality", "exceptional quality"}, window());
    m_fftWidthGroup = rttyGroup(
        MMTTYEngineFFTWidth, {"Auto", "500 Hz", "1000 Hz", "1500 Hz", "2000 Hz", "3000 Hz"}, window());
    m_mmttyRcvDisplayGroup = rttyGroup(MMTTYRcvDisplayButton, {"waterfall", "spectrum"}, window());
    MMTTYRcvIntensitySlider = new QSlider(Qt::Horizontal, window());
    MMTTYRcvIntensityDisplay = new QLabel(QStringLiteral("5"), window());
    MMTTYWaterfallTraceWidthSlider = new QSlider(Qt::Horizontal, window());
    MMTTYWaterfallTraceWidth = new QLabel(QStringLiteral("1"), window());
    for (QSlider *slider : {MMTTYRcvIntensitySlider, MMTTYWaterfallTraceWidthSlider})
        slider->setTickPosition(QSlider::TicksBelow);
    m_mmttyColorGroup = rttyGroup(MMTTYWaterfallColorButton, {"mono", "synthetic"}, window());
    MMTTYXYDisplayEnabled = new QCheckBox(QStringLiteral("enabled"), window());
    MMTTYXYDisplayReversed = new QCheckBox(QStringLiteral("reverse rotation"), window());
}

// Builds the tab's layout from the controls made earlier and returns it without a parent, so the
// caller must take it over. The outer grid has three columns, and most sections span all of them.
QWidget *RttyTab::page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(MMTTYEnabled);
    top->addWidget(tabCaption("soundcard:"));
    top->addWidget(SoundCard, 1);
    top->addWidget(MMTTYConfigCmd[0]);
    top->addWidget(MMTTYConfigCmd[1]);
    grid->addLayout(top, 0, 0, 1, 3);

    QGridLayout *modulation =
        rttyModulationGrid(MMTTYModeButton, MMTTYXcvrModeCombo, RTTYModeOffset, RTTYOptimalOffset);
    // The FSK controls go into row 3 of the shared modulation grid, so they depend on
    // rttyModulationGrid leaving that row free.
    modulation->addWidget(tabCaption("FSK Control"), 3, 0, 1, 2);
    modulation->addWidget(FSKPortCombo, 3, 2, 1, 2);
    modulation->addWidget(UpdateFSKControlCmd, 3, 4);
    grid->addWidget(tabFrame("Modulation and transceiver mode", modulation), 1, 0, 1, 3);

    MMTTYSpeed->setMaximumWidth(70);
    MMTTYShift->setMaximumWidth(70);
    auto *options = new QHBoxLayout;
    options->addWidget(tabFrame("Speed", rttyColumn({MMTTYSpeed})));
    options->addWidget(tabFrame("Shift", rttyColumn({MMTTYShift})));
    auto *reverse = new QVBoxLayout;
    reverse->addWidget(
        tabFrame("Reverse", rttyColumn({MMTTYReverseRcvCheck, MMTTYReverseXmitCheck})));
    reverse->addWidget(MMTTYUSOSCheck);
    options->addLayout(reverse);
    options->addWidget(tabFrame(
        "Keyboard mode",
        rttyColumn({MMTTYKeyboardButton[0], MMTTYKeyboardButton[1], MMTTYAutoStopCheck})));
    auto *format = new QFormLayout;
    format->addRow(MMTTYAutoFormatEnableCheck);
    format->addRow(tabCaption("initial"), MMTTYAutoFormatChars[0]);
    format->addRow(tabCaption("final"), MMTTYAutoFormatChars[1]);
    options->addWidget(tabFrame("Auto format", format));
    grid->addLayout(options, 2, 0, 1, 3);

    auto *engine = new QGridLayout;
    engine->addWidget(MMTTYEngineWindowEnabled, 0, 0);
    engine->addWidget(MMTTYOnTopCheck, 1, 0);
    engine->addWidget(MMTTYAutoMinimizeCheck, 2, 0);
    auto *xy = rttyColumn({MMTTYEngineXYSize});
    // Inserting at count() - 1 puts each button just before the stretch. The column starts with
    // the size box and the stretch, a count of 2, so the first button goes to position 1, the next
    // to 2, and the qualities end up in order below the box.
    for (QRadioButton *b : MMTTY_XYQuality)
        xy->insertWidget(xy->count() - 1, b);
    engine->addWidget(tabFrame("XY display", xy), 0, 1, 4, 1);
    auto *width = new QGridLayout;
    // Fills the two columns downwards, three buttons each. Button 4, 2000 Hz, goes to row 4 % 3 =
    // 1 and column 4 / 3 = 1, beside the 500 Hz button.
    for (int i = 0; i < 6; ++i)
        width->addWidget(MMTTYEngineFFTWidth[std::size_t(i)], i % 3, i / 3);
    engine->addWidget(tabFrame("Width", width), 0, 2, 4, 1);
    grid->addWidget(tabFrame("MMTTY Engine window", engine), 3, 0, 1, 2);
    auto *sorrelin = new QFormLayout;
    sorrelin->addRow(tabCaption("Sorrelin filename"), SorrelinSelector);
    sorrelin->addRow(SorrelinEnabled);
    // The third command button belongs to the Sorrelin frame, while the first two sit in the top
    // row.
    sorrelin->addRow(MMTTYConfigCmd[2]);
    grid->addWidget(tabFrame("Sorrelin", sorrelin), 3, 2);

    auto *tuning = new QGridLayout;
    tuning->addWidget(MMTTYRcvDisplayButton[0], 0, 0);
    tuning->addWidget(MMTTYRcvDisplayButton[1], 1, 0);
    auto *sliders = new QGridLayout;
    sliders->addWidget(tabCaption("gain"), 0, 0);
    sliders->addWidget(MMTTYRcvIntensitySlider, 0, 1);
    sliders->addWidget(MMTTYRcvIntensityDisplay, 0, 2);
    sliders->addWidget(tabCaption("trace width"), 1, 0);
    sliders->addWidget(MMTTYWaterfallTraceWidthSlider, 1, 1);
    sliders->addWidget(MMTTYWaterfallTraceWidth, 1, 2);
    tuning->addLayout(sliders, 0, 1, 2, 1);
    tuning->addWidget(tabFrame("Waterfall display", rttyColumn({MMTTYWaterfallColorButton[0],
                                                                 MMTTYWaterfallColorButton[1]})),
                      0, 2, 2, 1);
    tuning->addWidget(
        tabFrame("XY display", rttyColumn({MMTTYXYDisplayEnabled, MMTTYXYDisplayReversed})), 0, 3,
        2, 1);
    auto *markers = new QFormLayout;
    markers->addRow(tabCaption("frequency 1"), RTTYMarkerFreq[0]);
    markers->addRow(tabCaption("frequency 2"), RTTYMarkerFreq[1]);
    for (QLineEdit *box : RTTYMarkerFreq)
        box->setMaximumWidth(60);
    tuning->addWidget(tabFrame("Audio Frequency Markers", markers), 0, 4, 2, 1);
    grid->addWidget(tabFrame("Tuning display", tuning), 4, 0, 1, 3);

    auto *power = new QHBoxLayout;
    power->addWidget(tabCaption("Default TxPwr"));
    // The power box belongs to the setup window and is only placed here, so it must exist before
    // page() is called.
    setup().ModeTransmitPower[1]->setMaximumWidth(60);
    power->addWidget(setup().ModeTransmitPower[1]);
    power->addStretch(1);
    grid->addLayout(power, 5, 0, 1, 3);
    return page;
}

// Attaches the handlers to the controls. Call it once, after createControls, because a second call
// would connect the signals again and run the handlers twice. Most of the signals used also fire
// on changes made from code, so several handlers test for themselves whether the engine module is
// the one changing the control.
void RttyTab::connectSignals()
{
    connect(MMTTYEnabled, &QCheckBox::toggled, this, &RttyTab::MMTTYEnabled_Click);
    // Group 5 of createOptionGroups is the engine's modulation.
    rttyOnSet(m_engineModeGroup, this, [this](qint16 i) { MMTTYModeButton_Click(i); });
    // Each connection keeps its own copy of i. Clearing a combo box reports index -1, and the test
    // keeps that from being taken for a choice while a list is being refilled.
    for (qint16 i = 0; i < 4; ++i)
        connect(MMTTYXcvrModeCombo[std::size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i](int index) {
                    if (index >= 0)
                        MMTTYXcvrModeCombo_Click(i);
                });
    // Without the test, emptying the list for a refill would run the handler and save a blank port
    // name.
    connect(FSKPortCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            FSKPortCombo_Click();
    });
    connect(UpdateFSKControlCmd, &QPushButton::clicked, this,
            &RttyTab::UpdateFSKControlCmd_Click);
    // textChanged also reports text set from code, not only typing. A speed loaded into the box
    // therefore reaches the handler too, where the ignore test can drop it.
    connect(MMTTYSpeed, &QLineEdit::textChanged, this, &RttyTab::MMTTYSpeed_Change);
    attachKeyFilter(MMTTYSpeed, KeyFilter::Decimal);
    keepInRange(MMTTYSpeed, ranges::kRttySpeed);
    connect(MMTTYShift, &QLineEdit::textChanged, this, &RttyTab::MMTTYShift_Change);
    attachKeyFilter(MMTTYShift, KeyFilter::Digits);
    keepInRange(MMTTYShift, ranges::kRttyShift);
    connect(MMTTYReverseRcvCheck, &QCheckBox::toggled, this,
            [this] { MMTTYReverseCheck_Click(false); });
    connect(MMTTYReverseXmitCheck, &QCheckBox::toggled, this,
            [this] { MMTTYReverseCheck_Click(true); });
    connect(MMTTYUSOSCheck, &QCheckBox::toggled, this, &RttyTab::MMTTYUSOSCheck_Click);
    rttyOnSet(m_mmttyKeyboardGroup, this,
              [this](qint16) { MMTTYParameter_Click("MMTTYKeyboardButton_Click"); });
    connect(MMTTYAutoStopCheck, &QCheckBox::toggled, this,
            [this] { MMTTYParameter_Click("MMTTYAutoStopCheck_Click"); });
    connect(MMTTYAutoFormatEnableCheck, &QCheckBox::toggled, this,
            [this] { MMTTYParameter_Click("MMTTYAutoFormatEnableCheck_Click"); });
    for (QLineEdit *box : MMTTYAutoFormatChars)
        connect(box, &QLineEdit::textChanged, this,
                [this] { MMTTYParameter_Click("MMTTYAutoFormatChars_Change"); });
    // The same handler goes to the key hook and to the range check. No textChanged connection is
    // made here for these boxes, unlike the speed and shift boxes above.
    for (int i : {0, 1, 3}) {
        tabKeys(RTTYModeOffset[std::size_t(i)], KeyFilter::SignedDigits,
                 [this] { RTTYModeOffset_KeyUp(); });
        keepInRange(RTTYModeOffset[std::size_t(i)], ranges::kDisplayOffset,
                    [this] { RTTYModeOffset_KeyUp(); });
    }
    // These are audio tones, so the filter takes digits without a sign, where the mode offsets
    // above accept one.
    for (QLineEdit *box : RTTYOptimalOffset) {
        tabKeys(box, KeyFilter::Digits, [this] { RTTYOptimalOffset_KeyUp(); });
        keepInRange(box, ranges::kAudioTone, [this] { RTTYOptimalOffset_KeyUp(); });
    }
    connect(SorrelinEnabled, &QCheckBox::toggled, this, &RttyTab::SorrelinEnabled_Click);
    // An index of -1 means the list was cleared. Letting it through would save an empty choice and
    // switch the decoder off.
    connect(SorrelinSelector, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            SorrelinSelector_Click();
    });
    for (qint16 i = 0; i < 3; ++i)
        connect(MMTTYConfigCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { MMTTYConfigCmd_Click(i); });

    // The engine's window and the tuning display.
    connect(MMTTYEngineWindowEnabled, &QCheckBox::toggled, this,
            &RttyTab::MMTTYEngineWindowEnabled_Click);
    connect(MMTTYOnTopCheck, &QCheckBox::toggled, this, &RttyTab::MMTTYOnTopCheck_Click);
    connect(MMTTYAutoMinimizeCheck, &QCheckBox::toggled, this,
            &RttyTab::MMTTYAutoMinimizeCheck_Click);
    connect(MMTTYEngineXYSize, &QCheckBox::toggled, this, &RttyTab::MMTTYEngineXYSize_Click);
    rttyOnSet(m_xyQualityGroup, this, [this](qint16 i) { MMTTY_XYQuality_Click(i); });
    rttyOnSet(m_fftWidthGroup, this, [this](qint16 i) { MMTTYEngineFFTWidth_Click(i); });
    rttyOnSet(m_mmttyRcvDisplayGroup, this, [this](qint16 i) { MMTTYRcvDisplayButton_Click(i); });
    rttyOnSet(m_mmttyColorGroup, this, [this](qint16 i) { MMTTYWaterfallColorButton_Click(i); });
    const std::pair<QSlider *, RttySlider> sliders[] = {
        {MMTTYRcvIntensitySlider, RttySlider::Gain},
        {MMTTYWaterfallTraceWidthSlider, RttySlider::TraceWidth}};
    // Each slider gets three connections: one for a changed value, one for a movement in progress
    // and one for the release. The lambdas copy the loop's names into their own captures, so
    // nothing refers to the local table after this function returns.
    for (const auto &[slider, which] : sliders) {
        connect(slider, &QSlider::valueChanged, this, [this, w = which] { RttySlider_Change(w); });
        connect(slider, &QSlider::actionTriggered, this, [this, s = slider, w = which] {
            // Qt emits actionTriggered after moving the slider position but before updating the
            // value. Copying the position across first lets the scroll handler read the new value
            // instead of the previous one.
            s->setValue(s->sliderPosition());
            RttySlider_Scroll(w);
        });
        connect(slider, &QSlider::sliderReleased, this, [this, w = which] { RttySlider_Click(w); });
    }
    connect(MMTTYXYDisplayEnabled, &QCheckBox::toggled, this,
            &RttyTab::MMTTYXYDisplayEnabled_Click);
    connect(MMTTYXYDisplayReversed, &QCheckBox::toggled, this,
            &RttyTab::MMTTYXYDisplayReversed_Click);
    for (qint16 i = 0; i < 2; ++i) {
        attachKeyFilter(RTTYMarkerFreq[std::size_t(i)], KeyFilter::PlainDecimal);
        keepInRange(RTTYMarkerFreq[std::size_t(i)], ranges::kMarker);
        // The loop index is captured by value so that a double click tells the handler which of
        // the two markers was used.
        onDoubleClick(RTTYMarkerFreq[std::size_t(i)], [this, i] { RTTYMarkerFreq_DblClick(i); });
    }
    for (qint16 i = 0; i < 2; ++i) {
        connect(RTTYMarkerFreq[std::size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { RTTYMarkerFreq_Change(i); });
    }
}

// The engine module acts on the change first, so the PTT caption and the tune controls are then
// refreshed from the resulting state.
void RttyTab::MMTTYEnabled_Click()
{
    common::trapErrors(tabHandler("MMTTYEnabled_Click"), [this] {
        MMTTYModule::EnableClick();
        setup().ptt().UpdatePTTPortFrameCaption();
        RTTYXcvr::UpdateTuneVisibility();
    });
}

void RttyTab::MMTTYModeButton_Click(qint16 index)
{
    RttyModulation::ModeButton_Click(setup(), RttyPath::Engine, index);
}

// The list number is not needed, because the shared handler treats a change in any of the four
// lists alike.
void RttyTab::MMTTYXcvrModeCombo_Click(qint16)
{
    RttyModulation::XcvrModeCombo_Click(RttyPath::Engine);
}

// Saves the chosen port by name and then brings the PTT setting into line with it. An entry whose
// data is 1 leaves the PTT list alone and only refreshes the setting.
void RttyTab::FSKPortCombo_Click()
{
    common::trapErrors(tabHandler("FSKPortCombo_Click"), [this] {
        // Selections made while the engine is still initializing are not the user's, so they must
        // not overwrite the saved port.
        if (MMTTYModule::GetInitializingMMTTY())
            return;
        // A failed save leaves through the throw, so neither the PTT setting nor the PTT list is
        // touched for a port that was not stored.
        if (!common::Common::SaveSetting(common::RTTYTabKeys::FSKPortName,
                                         FSKPortCombo->currentText()))
            throw int(platform::Err::PathFileAccessError);
        if (FSKPortCombo->currentData().toInt() == 1) {
            MMTTYModule::UpdatePTTSetting();
            return;
        }
        // FSK on a serial port is keyed on the PTT port: the two lists name
        // the same port, and the PTT list's handler tells every transmitter.
        if (setup().ptt().XmitPTTPortSel->currentIndex() == FSKPortCombo->currentIndex())
            MMTTYModule::UpdatePTTSetting();
        else
            setup().ptt().XmitPTTPortSel->setCurrentIndex(FSKPortCombo->currentIndex());
    });
}

// Refills this tab's port list first and then the other FSK selectors through the shell.
void RttyTab::UpdateFSKControlCmd_Click()
{
    common::trapErrors(tabHandler("UpdateFSKControlCmd_Click"), [this] {
        MMTTYModule::PopulateFSKSelector(FSKPortCombo);
        rtty::shellLinks().populateFskSelectors();
    });
}

// Changes that the engine module makes to the box itself are dropped, since applying them would
// send the engine a speed it already set.
void RttyTab::MMTTYSpeed_Change()
{
    common::trapErrors(tabHandler("MMTTYSpeed_Change"), [] {
        if (!ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick())) {
            MMTTYModule::NewSpeed();
            // Kept at once: a speed typed and then a restart would lose it.
            MMTTYModule::SaveMMTTYParameters();
        }
    });
}

// Keeps the box to a plain whole number and applies it. Because this runs on each text change,
// unreadable input is replaced by 170 at once.
void RttyTab::MMTTYShift_Change()
{
    common::trapErrors(tabHandler("MMTTYShift_Change"), [this] {
        const platform::Result<qint16> value = platform::textToInt16(MMTTYShift->text());
        // An unreadable text gives an empty result, which is replaced here instead of being
        // reported as an error.
        const qint16 shift = value ? *value : kDefaultShiftHz;
        const QString text = QString::number(shift);
        // Compares the text with the number as QString writes it. Typing 0170 gives 170, the texts
        // differ, and the box is rewritten; the second pass finds them equal and goes on to
        // NewShift. Returning after the rewrite keeps the shift from being applied twice.
        if (MMTTYShift->text() != text) {
            // The rewrite raises this handler again, which applies it.
            MMTTYShift->setText(text);
            return;
        }
        MMTTYModule::NewShift(shift);
    });
}

// Serves both reverse boxes; transmit says which one changed and also which name an error is
// reported under.
void RttyTab::MMTTYReverseCheck_Click(bool transmit)
{
    const char *name = transmit ? "MMTTYReverseXmitCheck_Click" : "MMTTYReverseRcvCheck_Click";
    common::trapErrors(tabHandler(name), [this, transmit] {
        QCheckBox *box = transmit ? MMTTYReverseXmitCheck : MMTTYReverseRcvCheck;
        // The panel is updated before the ignore test, so its copy of the box follows changes made
        // by the engine module as well. There may be no panel, in which case only the engine's
        // part remains.
        if (rtty::RttyPanel *panel = rtty::shellLinks().panel())
            panel->MirrorRTTYReverse(0, transmit, box->isChecked());
        if (ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick()))
            return;
        // The engine's one reverse switch follows the receive box while it
        // receives and the transmit box while it transmits.
        if (MMTTYModule::Transmitting() == transmit)
            MMTTYModule::SetSwitch(rtty::EngineWord::ReverseBit, box->isChecked());
        // The setting is saved even when the switch was left alone. Ticking the transmit box while
        // receiving compares false with true, so the engine keeps its current state and only the
        // stored parameters change.
        MMTTYModule::SaveMMTTYParameters();
    });
}

// Applies the switch to the engine and then saves. Changes made by the engine module itself are
// ignored, so they are neither sent back nor saved again.
void RttyTab::MMTTYUSOSCheck_Click()
{
    common::trapErrors(tabHandler("MMTTYUSOSCheck_Click"), [this] {
        if (ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick()))
            return;
        MMTTYModule::SetSwitch(rtty::EngineWord::USOSBit, MMTTYUSOSCheck->isChecked());
        MMTTYModule::SaveMMTTYParameters();
    });
}

// Shared by the controls that need no action beyond saving: keyboard mode, auto stop and auto
// format. All the parameters are saved together, so the handler name serves only to label an
// error.
void RttyTab::MMTTYParameter_Click(const char *handler)
{
    common::trapErrors(tabHandler(handler), [] { MMTTYModule::SaveMMTTYParameters(); });
}

void RttyTab::RTTYModeOffset_KeyUp()
{
    RttyModulation::ModeOffset_KeyUp(RttyPath::Engine);
}

void RttyTab::RTTYOptimalOffset_KeyUp()
{
    RttyModulation::OptimalOffset_KeyUp(RttyPath::Engine);
}

// Saves only the switch; the file name is saved separately by SorrelinSelector_Click.
void RttyTab::SorrelinEnabled_Click()
{
    common::trapErrors(tabHandler("SorrelinEnabled_Click"),
                           [] { rtty::SorrelinModule::SaveSorrelinEnabled(); });
}

// Saves the chosen file name before switching the decoder off.
void RttyTab::SorrelinSelector_Click()
{
    common::trapErrors(tabHandler("SorrelinSelector_Click"), [this] {
        rtty::SorrelinModule::SaveSorrelinFilename();
        // A newly chosen decoder is switched on again by the operator.
        SorrelinEnabled->setChecked(false);
    });
}

// The index is the button's position in MMTTYConfigCmd; any other value does nothing.
void RttyTab::MMTTYConfigCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("MMTTYConfigCmd_Click"), [index] {
        if (index == 0) {
            MMTTYModule::ShowConfigWindow();
        } else if (index == 1) {
            // The editor is a single shared instance, so pressing the button again shows the same
            // one and does not open another.
            rtty::ProfileEditor &editor = rtty::ProfileEditor::instance();
            editor.show();
        } else if (index == 2) {
            rtty::SorrelinModule::ShowSetup();
        }
    });
}

// Redraws the scale so that it reflects the edited markers, but only in an RTTY mode. Both boxes
// redraw the same scale, so the index is not used, and nothing is saved here.
void RttyTab::RTTYMarkerFreq_Change(qint16)
{
    common::trapErrors(tabHandler("RTTYMarkerFreq_Change"), [] {
        if (rtty::shellLinks().modeIsRtty())
            rtty::MMTTYModule::DrawFrequencyScale();
    });
}

// Hands each of the four transceiver mode lists to the common renaming routine. The callback
// carries the list's own index, so the routine can run the same handler that a user's choice
// would.
void RttyTab::nameDataModes(const QString &lower, const QString &upper)
{
    for (qint16 i = 0; i < 4; ++i)
        MorvaneSetup::renameDataModes(MMTTYXcvrModeCombo[std::size_t(i)], lower, upper,
                                      [this, i] { MMTTYXcvrModeCombo_Click(i); });
}

// Null tells the caller that the requested text is not held on this tab, so the result must be
// tested before use.
QLineEdit *RttyTab::setupTextBox(SetupText which) const
{
    switch (which) {
    case SetupText::RTTYMarker0:
        return RTTYMarkerFreq[0];
    case SetupText::RTTYMarker1:
        return RTTYMarkerFreq[1];
    default:
        return nullptr;
    }
}

// Neither argument is used: the tune controls' visibility is worked out afresh by the transceiver
// module.
void RttyTab::showPttMode(qint16, bool)
{
    rtty::RTTYXcvr::UpdateTuneVisibility();
}

} // namespace config

namespace rtty {

// Registers the means of building the tab, not the tab itself. The lambda creates it when it is
// given the setup window and returns it as a plain pointer, so whoever calls the lambda has to
// take ownership.
void registerRttySetupPage()
{
    config::registerSetupPage(
        {7, "RTTY", "SoundcardRTTYSettings.htm",
         [](config::MorvaneSetup &setup) -> config::SetupPage * { return new config::RttyTab(setup); }});
}

} // namespace rtty
