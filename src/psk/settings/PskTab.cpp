// The PSK tab: the receiver's demodulation, squelch, tracking and tuning
// display, the transmitter's modulation and CW identification, the offsets,
// the transceiver mode for PSK and the sound card's clock correction. The
// PSK transceiver applies and saves each change.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/KeyFilters.h"
#include "config/NumberRanges.h"
#include "config/LiveSettings.h"
#include "config/DoubleClick.h"
#include "platform/Services.h"
#include "psk/settings/PskTab.h"
#include "config/tabs/TabWidgets.h"
#include "config/XcvrModeTable.h"
#include "display/PSKDisplay.h"
#include "platform/KeyAdapter.h"
#include "psk/PSKXcvr.h"
#include "platform/PromptService.h"
#include "psk/PSKTabValues.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdlib>

namespace config {

namespace {

namespace PSKXcvr = psk::PSKXcvr;
using common::OperatingMode::Index;

// The PSK31, PSK63 or PSK125 mode button that is set, in that order; -1 none.
qint16 pskPskVariant()
{
    // The result is the operating mode's own index and not a position from 0 to 2: 0 is PSK31, 2
    // is PSK63 and 5 is PSK125. The rate table in RcvModeButton_Click is indexed by it.
    const qint16 mode = psk::shellLinks().currentMode();
    return common::isPskMode(mode) ? mode : qint16(-1);
}

// Tooltips and limits for one slider and the label beside it. createControls reads the entries by
// position, so their order must follow the PskSlider enumerators. loadPskSlider later sets the
// range again from its own table, so the limits in both have to agree.
struct pskSliderDesign
{
    const char *tip;
    const char *labelTip;
    int minimum, maximum, smallStep, pageStep, tickStep;
};

// By config::PskSlider.
constexpr pskSliderDesign pskKSliders[kPskSliders] = {
    {"set Automatic Frequency Control limit (Hz)", "Automatic Frequency Control limit (Hz)", 0,
     3000, 25, 100, 100},
    {"set search range (Hz)", "search range (Hz)", 0, 50, 1, 10, 10},
    {"set waterfall display gain", "waterfall display gain", 1, 10, 1, 2, 2},
    {"set spectrum display gain", "", 1, 10, 1, 2, 2},
    {"set waterfall display baseline clipping", "waterfall display baseline clipping", 0, 9, 1,
     2, 2},
    {"set waterfall display smoothing", "waterfall display smoothing", 1, 10, 1, 2, 2},
    {"set waterfall frequency trace width (in pixels)", "waterfall trace width (in pixels)", 1,
     8, 1, 4, 2},
    {"set squelch speed", "squelch speed", 10, 200, 1, 40, 40},
};

QRadioButton *pskOption(const char *pskCaption, const char *tip, QWidget *parent)
{
    auto *b = new QRadioButton(QString::fromLatin1(pskCaption), parent);
    b->setToolTip(QString::fromLatin1(tip));
    return b;
}

QLineEdit *pskTextBox(const char *tip, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setToolTip(QString::fromLatin1(tip));
    return box;
}

template <std::size_t N>
QButtonGroup *pskGroupOf(const std::array<QRadioButton *, N> &buttons, QObject *owner)
{
    // Gives each button its array position as id, skipping null entries without closing the gap:
    // "37 wpm" stands at position 1 and keeps id 1. The id must be given, because a button group
    // otherwise hands out negative ids, and the click handlers use the id as the option's index.
    auto *group = new QButtonGroup(owner);
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i])
            group->addButton(buttons[i], int(i));
    }
    return group;
}

// Runs the handler for the button set; the cleared one raises nothing.
void pskOnSet(QButtonGroup *group, QObject *context, std::function<void(qint16)> handler)
{
    // idToggled also fires when a button is set from code, which is how loading and the
    // receive/transmit pairing reach the handlers. One selection reports twice, once for the
    // button that goes off and once for the one that goes on; the check lets the second through.
    // The connection ends when `context` is destroyed.
    QObject::connect(group, &QButtonGroup::idToggled, context, [handler](int id, bool checked) {
        if (checked)
            handler(qint16(id));
    });
}

// Frames nest three deep on this tab: narrow margins keep it within the window.
QGroupBox *pskFrame(const char *title, QLayout *content)
{
    // The box has no parent yet; it gets one when the caller adds it to a layout. setLayout hands
    // the box the content layout and the widgets in it.
    auto *box = new QGroupBox(QString::fromLatin1(title));
    content->setContentsMargins(5, 5, 5, 5);
    content->setSpacing(4);
    box->setLayout(content);
    return box;
}

// A slider with its value label beside it, under its pskCaption.
void pskSliderRow(QGridLayout *grid, int row, const char *text, QSlider *slider, QLabel *value)
{
    // A null text leaves the first column empty, as for the squelch speed slider, whose frame
    // title already names it.
    if (text)
        grid->addWidget(tabCaption(text), row, 0);
    grid->addWidget(slider, row, 1);
    // Room for four digits keeps the slider from changing width as the number grows, for example
    // from 975 to 1000.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    grid->addWidget(value, row, 2);
}

} // namespace

PskTab::PskTab(MorvaneSetup &setup) : SetupPage(setup)
{
    // The controls exist from construction on, because page() and connectSignals() both use them
    // without checking for null.
    createControls();
}

// Builds the controls with the window as parent and leaves placing them to page() and connecting
// them to connectSignals(). Nothing is connected yet, so the ranges and texts set here run no
// handler of this tab.
void PskTab::createControls()
{
    m_pskModeGroup = optionGroup(PSKModeButton, {"SSB", "RTTY", "RTTY-R", "PKT", "PKT-R"});
    // Positions 3 and 4 stay empty so that one index means the same modulation on both sides:
    // "BPSK LSB" is 5 here and in the transmit group, where 3 and 4 are Tune and Tune/ID. The
    // pairing of the two groups rests on this.
    m_rcvModeGroup = optionGroup(RcvModeButton,
                                 {"BPSK USB", "QPSK USB", "QPSK LSB", nullptr, nullptr, "BPSK LSB"});
    m_xmitModeGroup = optionGroup(
        XmitModeButton, {"BPSK USB", "QPSK USB", "QPSK LSB", "Tune", "Tune/ID", "BPSK LSB"});
    m_channelIdGroup = optionGroup(WaterfallChannelIDButton, {"traces", "markers"});
    // In the order of PskSlider. The object names also go into the handler names that
    // sliderHandler builds for the error trap, so renaming one changes those too.
    static const char *const sliderNames[kPskSliders] = {
        "RcvAFCLimitSlider",   "RcvSearchLimitSlider", "RcvIntensitySlider0",
        "RcvIntensitySlider1", "RcvClippingSlider",    "RcvSmoothingSlider",
        "WaterfallTraceWidthSlider", "RcvSquelchSpeedSettingSlider"};
    for (int i = 0; i < kPskSliders; ++i) {
        auto *slider = new QSlider(Qt::Horizontal, window());
        slider->setObjectName(QString::fromLatin1(sliderNames[i]));
        slider->setToolTip(QString::fromLatin1(pskKSliders[i].tip));
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setRange(pskKSliders[i].minimum, pskKSliders[i].maximum);
        // The label starts with the minimum because a new slider's value of 0 is raised to its
        // minimum by setRange: the squelch speed slider starts at 10.
        auto *label = new QLabel(QString::number(pskKSliders[i].minimum), window());
        label->setToolTip(QString::fromLatin1(pskKSliders[i].labelTip));
        m_pskSliders[std::size_t(i)] = slider;
        m_pskSliderLabels[std::size_t(i)] = label;
    }
    // The named members point to the same widgets as the two arrays. Loops and signal handlers go
    // by the array index, while code that means one particular slider uses the name.
    RcvAFCLimitSlider = m_pskSliders[int(PskSlider::AFCLimit)];
    RcvAFCLimitDisplay = m_pskSliderLabels[int(PskSlider::AFCLimit)];
    RcvSearchLimitSlider = m_pskSliders[int(PskSlider::SearchLimit)];
    RcvSearchLimitDisplay = m_pskSliderLabels[int(PskSlider::SearchLimit)];
    for (int i = 0; i < 2; ++i) {
        // Adding i relies on SpectrumGain coming directly after WaterfallGain in PskSlider. Entry
        // 0 is then the waterfall gain and entry 1 the spectrum gain, the same order as in
        // RcvDisplayButton.
        RcvIntensitySlider[std::size_t(i)] = m_pskSliders[int(PskSlider::WaterfallGain) + i];
        RcvIntensityDisplay[std::size_t(i)] = m_pskSliderLabels[int(PskSlider::WaterfallGain) + i];
    }
    RcvClippingSlider = m_pskSliders[int(PskSlider::Clipping)];
    RcvClippingDisplay = m_pskSliderLabels[int(PskSlider::Clipping)];
    RcvSmoothingSlider = m_pskSliders[int(PskSlider::Smoothing)];
    RcvSmoothingDisplay = m_pskSliderLabels[int(PskSlider::Smoothing)];
    WaterfallTraceWidthSlider = m_pskSliders[int(PskSlider::TraceWidth)];
    WaterfallTraceWidth = m_pskSliderLabels[int(PskSlider::TraceWidth)];
    RcvSquelchSpeedSettingSlider = m_pskSliders[int(PskSlider::SquelchSpeedSetting)];
    RcvSquelchSpeedSettingDisplay = m_pskSliderLabels[int(PskSlider::SquelchSpeedSetting)];

    RcvSquelchSpeedButton = {pskOption("fast", "select fast squelch", window()),
                             pskOption("slow", "select slow squelch", window()),
                             pskOption("slider", "select slider-controlled squelch speed", window())};
    m_squelchSpeedGroup = pskGroupOf(RcvSquelchSpeedButton, window());
    DopplerAFCCmd = new QPushButton(QStringLiteral("Doppler AFC"), window());
    DopplerAFCCmd->setToolTip(QStringLiteral("click to set the AFC to a value optimized for "
                                             "tracking doppler-shifting signals"));
    OptimalOffset = pskTextBox("specify the optimal audio frequency within your transceiver's "
                            "passband for PSK operation (Hz)",
                            window());
    RcvDisplayButton = {pskOption("waterfall", "click to use a waterfall tuning display", window()),
                        pskOption("spectrum", "click to use a spectrum tuning display", window())};
    m_rcvDisplayGroup = pskGroupOf(RcvDisplayButton, window());
    PSKMarkerFreq = {pskTextBox("set the red audio frequency marker; double-click to clear", window()),
                     pskTextBox("set the blue audio frequency marker; double-click to clear", window())};
    WaterfallColorButton = {pskOption("mono", "click to select a monochrome waterfall ", window()),
                            pskOption("synthetic", "click to select a synthesized color waterfall ",
                                   window())};
    m_waterfallColorGroup = pskGroupOf(WaterfallColorButton, window());
    // Position 0 has no button, so the stored and sent speed index runs from 1 for 37 wpm to 4 for
    // 9 wpm.
    XmitCWIDButton = {nullptr,
                      pskOption("37 wpm", "send the CW identification at 37 words per minute", window()),
                      pskOption("19 wpm", "send the CW identification at 19 words per minute", window()),
                      pskOption("12 wpm", "send the CW identification at 12 words per minute", window()),
                      pskOption("  9 wpm", "send the CW identification at 9 words per minute", window())};
    m_cwidGroup = pskGroupOf(XmitCWIDButton, window());
    XmitCWID = pskTextBox("for prosign characters, '*' is SK, '+' is AR, and '=' is BT", window());
    XmitOffset = pskTextBox("specify compensation for a frequency offset between transmitter and "
                         "receiver",
                         window());
    PSKOffset = pskTextBox("an offset in Hertz that aligns the displayed PSK receive frequency with "
                        "a known PSK frequency",
                        window());
    ClockAdjust = pskTextBox("soundcard clock compensation (in ppm; a positive number makes the "
                          "clock faster)",
                          window());

    static const char *const rcvTips[] = {"decode BPSK modulation",
                                          "decode QPSK modulation on the upper sideband",
                                          "decode QPSK modulation on the lower sideband", nullptr,
                                          nullptr, "decode BPSK modulation"};
    static const char *const xmitTips[] = {
        "transmit with BPSK modulation using the upper sideband",
        "transmit with QPSK modulation for the upper sideband",
        "transmit with QPSK modulation for the lower sideband", "transmit a tuning signal",
        "transmit a tuning signal, and identify in CW as transmission terminates",
        "transmit with BPSK modulation using the lower sideband"};
    static const char *const modeTips[] = {
        "set transceiver to USB or LSB mode as specified by modulation setting",
        "set transceiver to RTTY mode", "set transceiver to RTTY-R mode",
        "set transceiver to PKT mode", "set transceiver to PKT-R mode"};
    for (std::size_t i = 0; i < 6; ++i) {
        // The receive group has null entries at 3 and 4, which also have no tip; the transmit
        // group has a button at all six positions, so it needs no check.
        if (RcvModeButton[i])
            RcvModeButton[i]->setToolTip(QString::fromLatin1(rcvTips[i]));
        XmitModeButton[i]->setToolTip(QString::fromLatin1(xmitTips[i]));
    }
    for (std::size_t i = 0; i < PSKModeButton.size(); ++i)
        PSKModeButton[i]->setToolTip(QString::fromLatin1(modeTips[i]));
    WaterfallChannelIDButton[0]->setToolTip(
        QStringLiteral("click to identify channels via traces in the waterfall"));
    WaterfallChannelIDButton[1]->setToolTip(
        QStringLiteral("click to identify channels via markers above the waterfall"));
}

// Arranges the existing controls in nested frames and returns a widget without a parent, which the
// caller has to take over. Adding a control to these layouts moves it from the window to its
// frame, so a second call would take the controls away from the first page.
QWidget *PskTab::page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    // Numbers are short; the tab's width goes to the sliders.
    for (QLineEdit *box : {OptimalOffset, PSKMarkerFreq[0], PSKMarkerFreq[1], XmitOffset,
                           PSKOffset, ClockAdjust})
        box->setMaximumWidth(80);
    for (QSlider *slider : m_pskSliders)
        slider->setMaximumWidth(90);
    // These power boxes belong to the setup window and not to this tab; 0, 2 and 5 are the mode
    // indexes of PSK31, PSK63 and PSK125. They are placed in the "Default TxPwr" frame below.
    for (const int mode : {0, 2, 5})
        setup().ModeTransmitPower[std::size_t(mode)]->setMaximumWidth(60);

    auto *receiver = new QGridLayout;
    receiver->addWidget(pskFrame("modulation", [this] {
                            auto *l = new QVBoxLayout;
                            // Lists the positions that have a button; 3 and 4 are null in this
                            // group.
                            for (std::size_t i : {0, 1, 2, 5})
                                l->addWidget(RcvModeButton[i]);
                            return l;
                        }()),
                        0, 0);
    auto *squelch = new QGridLayout;
    // The three buttons span the columns that the slider row underneath uses for caption, slider
    // and value.
    for (int i = 0; i < 3; ++i)
        squelch->addWidget(RcvSquelchSpeedButton[std::size_t(i)], i, 0, 1, 3);
    pskSliderRow(squelch, 3, nullptr, RcvSquelchSpeedSettingSlider, RcvSquelchSpeedSettingDisplay);
    receiver->addWidget(pskFrame("squelch speed", squelch), 0, 1);
    auto *tuning = new QGridLayout;
    pskSliderRow(tuning, 0, "AFC limit", RcvAFCLimitSlider, RcvAFCLimitDisplay);
    pskSliderRow(tuning, 1, "search range", RcvSearchLimitSlider, RcvSearchLimitDisplay);
    tuning->addWidget(DopplerAFCCmd, 2, 1);
    receiver->addWidget(pskFrame("tuning", tuning), 1, 0, 1, 2);
    auto *optimal = new QVBoxLayout;
    optimal->addWidget(OptimalOffset);
    receiver->addWidget(pskFrame("optimal offset", optimal), 2, 0);
    auto *channelId = new QVBoxLayout;
    channelId->addWidget(WaterfallChannelIDButton[0]);
    channelId->addWidget(WaterfallChannelIDButton[1]);
    receiver->addWidget(pskFrame("channel ID", channelId), 2, 1);
    auto *display = new QGridLayout;
    display->addWidget(RcvDisplayButton[0], 0, 0);
    display->addWidget(RcvDisplayButton[1], 0, 1);
    pskSliderRow(display, 1, "waterfall gain", RcvIntensitySlider[0], RcvIntensityDisplay[0]);
    pskSliderRow(display, 2, "spectrum gain", RcvIntensitySlider[1], RcvIntensityDisplay[1]);
    pskSliderRow(display, 3, "baseline clipping", RcvClippingSlider, RcvClippingDisplay);
    pskSliderRow(display, 4, "FFT averaging", RcvSmoothingSlider, RcvSmoothingDisplay);
    pskSliderRow(display, 5, "frequency trace width", WaterfallTraceWidthSlider,
              WaterfallTraceWidth);
    auto *markers = new QGridLayout;
    markers->addWidget(tabCaption("frequency 1"), 0, 0);
    markers->addWidget(PSKMarkerFreq[0], 0, 1);
    markers->addWidget(tabCaption("frequency 2"), 1, 0);
    markers->addWidget(PSKMarkerFreq[1], 1, 1);
    display->addWidget(pskFrame("audio frequency markers", markers), 6, 0, 1, 3);
    auto *colours = new QHBoxLayout;
    colours->addWidget(WaterfallColorButton[0]);
    colours->addWidget(WaterfallColorButton[1]);
    display->addWidget(pskFrame("waterfall display", colours), 7, 0, 1, 3);
    receiver->addWidget(pskFrame("tuning display", display), 0, 2, 3, 1);
    grid->addWidget(pskFrame("Receiver", receiver), 0, 0, 2, 1);

    auto *transmitter = new QGridLayout;
    auto *modulation = new QVBoxLayout;
    for (QRadioButton *b : XmitModeButton)
        modulation->addWidget(b);
    transmitter->addWidget(pskFrame("modulation", modulation), 0, 0, 2, 1);
    auto *speeds = new QVBoxLayout;
    // Starts at 1 because entry 0 of the speed buttons is null.
    for (std::size_t i = 1; i < XmitCWIDButton.size(); ++i)
        speeds->addWidget(XmitCWIDButton[i]);
    transmitter->addWidget(pskFrame("CW ID speed", speeds), 0, 1);
    auto *offset = new QVBoxLayout;
    offset->addWidget(XmitOffset);
    transmitter->addWidget(pskFrame("RX-TX Offset (Hz)", offset), 1, 1);
    auto *cwid = new QVBoxLayout;
    cwid->addWidget(XmitCWID);
    transmitter->addWidget(pskFrame("CW  ID string", cwid), 2, 0, 1, 2);
    grid->addWidget(pskFrame("Transmitter", transmitter), 0, 1);

    auto *transceiver = new QGridLayout;
    auto *powers = new QGridLayout;
    int row = 0;
    for (const auto &[text, mode] : {std::pair{"PSK31", 0}, {"PSK63", 2}, {"PSK125", 5}}) {
        powers->addWidget(tabCaption(text), row, 0);
        powers->addWidget(setup().ModeTransmitPower[std::size_t(mode)], row, 1);
        ++row;
    }
    transceiver->addWidget(pskFrame("Default TxPwr", powers), 0, 0, 2, 1);
    auto *pskOffset = new QVBoxLayout;
    pskOffset->addWidget(PSKOffset);
    transceiver->addWidget(pskFrame("PSK Offset (Hz)", pskOffset), 0, 1);
    auto *modes = new QGridLayout;
    for (int i = 0; i < int(PSKModeButton.size()); ++i)
        modes->addWidget(PSKModeButton[std::size_t(i)], i, 0);
    transceiver->addWidget(pskFrame("transceiver mode", modes), 1, 1);
    grid->addWidget(pskFrame("Transceiver", transceiver), 1, 1);

    auto *clock = new QVBoxLayout;
    clock->addWidget(ClockAdjust);
    grid->addWidget(pskFrame("Soundcard clock adjust", clock), 2, 1);
    return page;
}

// Joins the controls to their handlers. Option groups report through idToggled and most text boxes
// through textChanged, so values set from code run the same handlers as the operator's input.
// Handlers that must stay quiet while the window loads therefore check ignoringChanges()
// themselves.
void PskTab::connectSignals()
{
    for (int i = 0; i < kPskSliders; ++i) {
        QSlider *slider = m_pskSliders[std::size_t(i)];
        // Covers changes of value from any source, including loading and the Doppler button. This
        // path rewrites the label and, for the AFC limit, colours and saves; applying to the
        // receiver is left to the two connections below.
        connect(slider, &QSlider::valueChanged, this, [this, i] { PskSlider_Change(i); });
        // The value follows the thumb first, so that the step applies and
        // saves the value the operator sees.
        connect(slider, &QSlider::actionTriggered, this, [this, slider, i] {
            // Qt emits actionTriggered while value() still holds the old number. When the thumb
            // goes from 2950 to 2975, applySlider would read 2950 without this line. It also runs
            // PskSlider_Change first, so the label is up to date before the step is applied.
            slider->setValue(slider->sliderPosition());
            PskSlider_Scroll(i);
        });
        // Applies and saves once more when the thumb is let go, through the same applySlider as
        // the steps during the drag.
        connect(slider, &QSlider::sliderReleased, this, [this, i] { PskSlider_Click(i); });
    }
    connect(DopplerAFCCmd, &QPushButton::clicked, this, &PskTab::DopplerAFCCmd_Click);
    pskOnSet(m_squelchSpeedGroup, this, [this](qint16 i) { RcvSquelchSpeedButton_Click(i); });
    pskOnSet(m_rcvDisplayGroup, this, [this](qint16 i) { RcvDisplayButton_Click(i); });
    pskOnSet(m_waterfallColorGroup, this, [this](qint16 i) { WaterfallColorButton_Click(i); });
    pskOnSet(m_cwidGroup, this, [this](qint16 i) { XmitCWIDButton_Click(i); });
    // The pskOption groups of createOptionGroups: 0 transceiver mode, 1 receive
    // and 2 transmit modulation, 3 channel ID.
    pskOnSet(m_pskModeGroup, this, [this](qint16 i) { PSKModeButton_Click(i); });
    pskOnSet(m_rcvModeGroup, this, [this](qint16 i) { RcvModeButton_Click(i); });
    pskOnSet(m_xmitModeGroup, this, [this](qint16 i) { XmitModeButton_Click(i); });
    pskOnSet(m_channelIdGroup, this, [this](qint16 i) { WaterfallChannelIDButton_Click(i); });
    connect(XmitCWID, &QLineEdit::textChanged, this, &PskTab::XmitCWID_Change);
    connect(OptimalOffset, &QLineEdit::textChanged, this, &PskTab::OptimalOffset_Change);
    connect(XmitOffset, &QLineEdit::textChanged, this, &PskTab::XmitOffset_Change);
    connect(ClockAdjust, &QLineEdit::textChanged, this, &PskTab::ClockAdjust_Change);
    attachKeyFilter(OptimalOffset, KeyFilter::Decimal);
    attachKeyFilter(XmitOffset, KeyFilter::SignedDecimal);
    keepInRange(OptimalOffset, NumberRange{ranges::kAudioTone.low, ranges::kAudioTone.high, false});
    keepInRange(XmitOffset, ranges::kXmitOffset);
    attachKeyFilter(ClockAdjust, KeyFilter::SignedDigitsWithPlus);
    // PSKOffset takes its own key handlers because its change is applied when a key is released,
    // when the box already holds the new text. A character that the filter turns down is replaced
    // by 0 in KeyPress.
    platform::KeyHandlers offsetKeys;
    offsetKeys.KeyPress = [this](qint16 &KeyAscii) {
        if (!keyPassesIn(KeyFilter::SignedDigits, KeyAscii, PSKOffset))
            KeyAscii = 0;
    };
    offsetKeys.KeyUp = [this](qint16 &, qint16) { PSKOffset_KeyUp(); };
    platform::KeyAdapter::attach(PSKOffset, std::move(offsetKeys),
                                 platform::KeyAdapter::PasteOrder::KeyPressFirst);
    // The same apply step is handed to the range keeper, so that both go through one method.
    keepInRange(PSKOffset, ranges::kPskOffset, [this] { PSKOffset_KeyUp(); });
    for (qint16 i = 0; i < 2; ++i) {
        QLineEdit *box = PSKMarkerFreq[std::size_t(i)];
        attachKeyFilter(box, KeyFilter::PlainDecimal);
        keepInRange(box, ranges::kMarker);
        // The index is captured by value because the handler runs long after the loop has ended.
        connect(box, &QLineEdit::textChanged, this, [this, i] { PSKMarkerFreq_Change(i); });
        onDoubleClick(box, [this, i] { PSKMarkerFreq_DblClick(i); });
    }
}

QSlider *PskTab::pskSlider(int which) const
{
    // at() throws for an index outside the array, so callers have to pass a PskSlider value.
    return m_pskSliders.at(std::size_t(which));
}

// Folds the three buttons and the slider into one number: 0 for fast, 1 for slow, otherwise the
// slider's value. The slider begins at 10, so its values cannot be mistaken for the two fixed
// speeds. With no button set, or after a trapped error, the result stays 0 unless a value was
// already read.
qint16 PskTab::GetReceiveSquelchSpeed()
{
    qint16 speed = 0;
    common::trapErrors(tabHandler("GetReceiveSquelchSpeed"), [&] {
        if (RcvSquelchSpeedButton[0]->isChecked())
            speed = 0;
        else if (RcvSquelchSpeedButton[1]->isChecked())
            speed = 1;
        else if (RcvSquelchSpeedButton[2]->isChecked())
            speed = qint16(RcvSquelchSpeedSettingSlider->value());
    });
    return speed;
}

void PskTab::DisplayAppropriateSquelchControls()
{
    common::trapErrors(tabHandler("DisplayAppropriateSquelchControls"), [this] {
        const bool slider = RcvSquelchSpeedButton[2]->isChecked();
        // With no button set, as after clearPskOption, the slider and its label keep the
        // visibility they had.
        if (!slider && !RcvSquelchSpeedButton[0]->isChecked() &&
            !RcvSquelchSpeedButton[1]->isChecked())
            return;
        RcvSquelchSpeedSettingSlider->setVisible(slider);
        RcvSquelchSpeedSettingDisplay->setVisible(slider);
    });
}

namespace {

// "MorvaneSetup.RcvAFCLimitSlider_Change" and the like.
QString sliderHandler(const QSlider *slider, const char *event)
{
    return QStringLiteral("MorvaneSetup.") + slider->objectName() + QLatin1Char('_') +
           QLatin1String(event);
}

} // namespace

// Keeps the value label in step with the slider; the AFC limit has more to do. Colouring comes
// before the check for ignored changes, so a stored limit at the Doppler value turns red while
// loading, but loading does not write the limit back.
void PskTab::PskSlider_Change(int which)
{
    common::trapErrors(sliderHandler(pskSlider(which), "Change"), [this, which] {
        const int value = pskSlider(which)->value();
        m_pskSliderLabels[std::size_t(which)]->setText(QString::number(value));
        if (which != int(PskSlider::AFCLimit))
            return;
        // Red at the Doppler limit, however the slider got there.
        if (psk::PskPanel *panel = psk::shellLinks().panel()) {
            QPalette palette = panel->PSKAFCLabel->palette();
            palette.setColor(QPalette::WindowText, value == PSKXcvr::GetAFCDopplerValue()
                                                       ? QColor(255, 0, 0)
                                                       : QColor(0, 0, 0));
            // palette() hands out a read-only palette, so a copy is changed and then set on the
            // label. The panel pointer is tested because there may be no panel yet.
            panel->PSKAFCLabel->setPalette(palette);
        }
        // The value can change without applySlider running, as when the Doppler button moves the
        // slider, so the limit is saved here too.
        unlessIgnoringChanges([] { PSKXcvr::SaveRcvAFCLimitParameter(); });
    });
}

void PskTab::PskSlider_Click(int which)
{
    applySlider(which, "Click");
}

// Applies a slider to the receiver and saves it, for steps during a drag and for the release
// alike. `event` serves only to name the handler to the error trap. While changes are ignored,
// neither part happens.
void PskTab::applySlider(int which, const char *event)
{
    common::trapErrors(sliderHandler(pskSlider(which), event), [this, which] {
        if (ignoringChanges())
            return;
        switch (PskSlider(which)) {
        case PskSlider::AFCLimit:
            // The AFC limit is applied together with the search range, read afresh from its own
            // slider. SetNonDopplerAFC then remembers the limit, so a drag replaces what was
            // remembered before, even when it ends at the Doppler value.
            PSKXcvr::SetReceiveAFCLimit(qint16(RcvAFCLimitSlider->value()));
            PSKXcvr::SetReceiveSearchLimits(qint16(RcvSearchLimitSlider->value()));
            PSKXcvr::SetNonDopplerAFC(qint16(RcvAFCLimitSlider->value()));
            PSKXcvr::SaveRcvAFCLimitParameter();
            break;
        case PskSlider::SearchLimit:
            PSKXcvr::SetReceiveSearchLimits(qint16(RcvSearchLimitSlider->value()));
            PSKXcvr::SaveRcvSearchLimitParameter();
            break;
        case PskSlider::WaterfallGain:
        case PskSlider::SpectrumGain:
            // Gain, clipping and smoothing go out in one call, so moving one of these sliders
            // sends the present value of the others as well. The gain sent belongs to the display
            // in use: moving the spectrum gain while the waterfall is shown saves the new position
            // but sends the waterfall gain.
            applyReceiveDisplayParameters();
            PSKXcvr::SaveRcvIntensityParameter();
            break;
        case PskSlider::Clipping:
            applyReceiveDisplayParameters();
            PSKXcvr::SaveRcvClippingParameter();
            break;
        case PskSlider::Smoothing:
            applyReceiveDisplayParameters();
            PSKXcvr::SaveRcvSmoothingParameter();
            break;
        case PskSlider::TraceWidth:
            // The waterfall reads the slider at each line it draws.
            PSKXcvr::SaveTraceWidthParameter();
            break;
        case PskSlider::SquelchSpeedSetting:
            // Asks for the effective speed and not the slider's value. With "fast" or "slow" set,
            // moving the slider sends 0 or 1 again, while its new position is still saved for
            // later.
            PSKXcvr::SetReceiveSquelch(GetReceiveSquelchSpeed());
            PSKXcvr::SaveRcvSquelchSpeedSettingParameter();
            break;
        }
    });
}

void PskTab::applyReceiveDisplayParameters()
{
    // Takes the spectrum gain whenever the waterfall button is not set, which includes the case
    // where neither button is.
    const QSlider *gain = RcvDisplayButton[0]->isChecked() ? RcvIntensitySlider[0]
                                                           : RcvIntensitySlider[1];
    PSKXcvr::SetReceiveDisplayParameters(qint16(RcvSmoothingSlider->value()),
                                         qint16(gain->value()),
                                         qint16(RcvClippingSlider->value()));
}

void PskTab::PskSlider_Scroll(int which)
{
    // Change has written the label (and coloured the AFC label) already;
    // the apply-and-save half is Click's.
    applySlider(which, "Scroll");
}

// Remembers the present limit and then moves the slider to the Doppler value. The order matters:
// with the slider at 200, 200 has to be remembered before the slider reads 3000.
void PskTab::DopplerAFCCmd_Click()
{
    common::trapErrors(tabHandler("DopplerAFCCmd_Click"), [this] {
        PSKXcvr::SetNonDopplerAFC(qint16(RcvAFCLimitSlider->value()));
        RcvAFCLimitSlider->setValue(PSKXcvr::GetAFCDopplerValue());
        // Moving the slider saves through PskSlider_Change, but if it already stands at the
        // Doppler value no signal comes. This call saves the limit in that case too.
        PSKXcvr::SaveRcvAFCLimitParameter();
    });
}

// The index goes unused because GetReceiveSquelchSpeed reads the buttons, which already show the
// new choice when the signal arrives. While changes are ignored the slider is not shown or hidden
// either, so a load has to call DisplayAppropriateSquelchControls separately.
void PskTab::RcvSquelchSpeedButton_Click(qint16)
{
    common::trapErrors(tabHandler("RcvSquelchSpeedButton_Click"), [this] {
        if (ignoringChanges())
            return;
        PSKXcvr::SetReceiveSquelch(GetReceiveSquelchSpeed());
        PSKXcvr::SaveRcvSquelchSpeedParameter();
        DisplayAppropriateSquelchControls();
    });
}

void PskTab::RcvDisplayButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("RcvDisplayButton_Click"), [this, index] {
        if (ignoringChanges())
            return;
        display::PSKDisplay::UpdateFreqmarkerDisplay();
        // Waterfall and spectrum have separate gains, so switching the display means sending the
        // parameters again with the gain of the one now chosen.
        applyReceiveDisplayParameters();
        PSKXcvr::SaveRcvDisplayParameter(index);
        PSKXcvr::InitializeWaterfallSpectrum();
    });
}

void PskTab::WaterfallColorButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("WaterfallColorButton_Click"), [this, index] {
        if (ignoringChanges())
            return;
        // Takes the index from the signal and uses the same one for the stored setting and the
        // colour table, so the two cannot differ.
        PSKXcvr::SaveWaterfallColorParameter(index);
        PSKXcvr::InitializePSKWaterfallColorTable(index);
    });
}

void PskTab::WaterfallChannelIDButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("WaterfallChannelIDButton_Click"), [this, index] {
        if (ignoringChanges())
            return;
        display::PSKDisplay::UpdateFreqmarkerDisplay();
        PSKXcvr::SaveWaterfallChannelIDParameter(index);
    });
}

namespace {

// Sets the ignore-changes flag for a paired selection and clears it on
// every way out, so that a failing selection cannot leave the window's
// handlers switched off.
class pskPairingBracket
{
public:
    explicit pskPairingBracket(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Clears the flag outright and does not restore an earlier value. A bracket may therefore open
    // only where the flag is not yet set; both users return beforehand when ignoringChanges() is
    // true.
    ~pskPairingBracket() { m_flag = false; }
    // A copy would clear the flag when it ended, while the first bracket was still meant to hold
    // it.
    pskPairingBracket(const pskPairingBracket &) = delete;
    pskPairingBracket &operator=(const pskPairingBracket &) = delete;

private:
    // Held by reference, so the flag has to outlive the bracket; here it belongs to the setup
    // window.
    bool &m_flag;
};

} // namespace

// The check for ignored changes stands in the middle on purpose. Sideband, tooltip, mode label and
// receive modulation are brought up to date for a selection made while loading or by the transmit
// side as well. Pairing the transmit button, setting the demodulator and reporting the new
// frequencies follow only for a direct choice.
void PskTab::RcvModeButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("RcvModeButton_Click"), [this, index] {
        const bool qpsk = index == 1 || index == 2;
        // Modulations 2 and 5 use the lower sideband and pass 0; the others pass 1.
        PSKXcvr::UpdateXCVRMode(index == 2 || index == 5 ? 0 : 1);
        if (psk::PskPanel *panel = psk::shellLinks().panel())
            panel->SwitchModulationCmd->setToolTip(
                qpsk ? QStringLiteral("click to select BPSK modulation")
                     : QStringLiteral("click to select QPSK modulation"));
        const qint16 variant = pskPskVariant();
        if (variant >= 0) {
            // Indexed by operating mode, with null at positions that are not PSK modes. In PSK63
            // the variant is 2, so a QPSK choice gives "QPSK63" and a BPSK choice "PSK63". Outside
            // PSK the variant is -1 and the label is left alone.
            static const char *const rates[] = {"31", nullptr, "63", nullptr, nullptr, "125"};
            psk::shellLinks().setModeLabel(
                (qpsk ? QStringLiteral("QPSK") : QStringLiteral("PSK")) +
                QLatin1String(rates[variant]));
        }
        PSKXcvr::UpdateReceiveModulation(index);
        PSKXcvr::SaveRcvModulationParameter();
        if (ignoringChanges())
            return;
        {
            pskPairingBracket bracket(setup().IgnoreChangesFlag);
            // This runs XmitModeButton_Click, which records and saves the transmit modulation and
            // then returns at its own check because the flag is set. Without the flag it would go
            // on to the receive button and do the follow-up work a second time.
            XmitModeButton[std::size_t(index)]->setChecked(true);
            // Pending events are handled before the bracket closes, so handlers they start still
            // find the flag set.
            QCoreApplication::processEvents();
        }
        // Runs after the bracket has closed, when both button groups already agree on the
        // modulation.
        PSKXcvr::SetReceiveModulation();
        if (monitorEnabled())
            PSKXcvr::UpdateMonitorModulation();
        psk::shellLinks().frequenciesChanged();
    });
}

// The counterpart of RcvModeButton_Click. The transmit modulation is updated and saved even while
// changes are ignored, because loading and the receive side's pairing depend on that; the receiver
// is touched only when the operator chose the button.
void PskTab::XmitModeButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("XmitModeButton_Click"), [this, index] {
        PSKXcvr::UpdateTransmitModulation(index);
        PSKXcvr::SaveXmitModulationParameter();
        if (ignoringChanges())
            return;
        // Tune and Tune/ID are transmit signals without a receive button: those entries are null
        // and must not be used. With the receiver on 2, choosing 3 stores 3 for the transmitter
        // and leaves the receiver on 2.
        if (index != 3 && index != 4) {
            {
                pskPairingBracket bracket(setup().IgnoreChangesFlag);
                // If the receive button was not set already, this runs RcvModeButton_Click up to
                // its check, which updates the sideband, the tooltip and the label and saves the
                // receive modulation. The set flag stops it before it would select the transmit
                // button in turn.
                RcvModeButton[std::size_t(index)]->setChecked(true);
                QCoreApplication::processEvents();
            }
            // The receive side follows at once, not at the next enable:
            // the demodulator must not stay on the old modulation.
            PSKXcvr::SetReceiveModulation();
            if (monitorEnabled())
                PSKXcvr::UpdateMonitorModulation();
        }
        // Redrawn for the tuning signals as well, so it stands outside the pairing block.
        PSKXcvr::DrawFrequencyScale();
    });
}

void PskTab::XmitCWIDButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("XmitCWIDButton_Click"), [this, index] {
        if (ignoringChanges())
            return;
        // The index is the button's position, 1 to 4, since position 0 has no button.
        PSKXcvr::UpdateTransmitCWIDSpeed(index);
        PSKXcvr::SaveXmitCWIDSpeedParameter();
    });
}

void PskTab::XmitCWID_Change()
{
    common::trapErrors(tabHandler("XmitCWID_Change"), [this] {
        if (ignoringChanges())
            return;
        // Runs on each change of the text, so the identification is sent and saved whole after
        // every character typed.
        PSKXcvr::SetTransmitCWID(XmitCWID->text());
        PSKXcvr::SaveXmitCWIDStringParameter();
    });
}

void PskTab::PSKModeButton_Click(qint16 index)
{
    // No guard: the loader's selection re-sends the transceiver mode.
    common::trapErrors(tabHandler("PSKModeButton_Click"), [index] {
        // The setting is saved in any operating mode, but the transceiver is addressed only while
        // a PSK mode is in use, with the sideband already in force.
        if (pskPskVariant() >= 0)
            PSKXcvr::UpdateXCVRMode(PSKXcvr::GetSideband());
        PSKXcvr::SavePSKModeSetting(index);
    });
}

// There is no check for ignored changes here or in XmitOffset_Change, so a text set from code
// while loading is saved just like a typed one.
void PskTab::OptimalOffset_Change()
{
    common::trapErrors(tabHandler("OptimalOffset_Change"),
                           [] { PSKXcvr::SaveOptimalOffsetParameter(); });
}

void PskTab::XmitOffset_Change()
{
    common::trapErrors(tabHandler("XmitOffset_Change"),
                           [] { PSKXcvr::SaveXmitOffsetParameter(); });
}

// Brings the scale and both frequencies into line with the new offset before saving it. It hangs
// on the key release and not on a change of text, so it can run when the text is still the same,
// and it does not check for ignored changes.
void PskTab::PSKOffset_KeyUp()
{
    common::trapErrors(tabHandler("PSKOffset_KeyUp"), [] {
        PSKXcvr::DrawFrequencyScale();
        PSKXcvr::UpdateReceiveFrequency();
        PSKXcvr::RecomputeTransmitFrequency();
        PSKXcvr::SavePSKOffset();
    });
}

// Handles a new clock correction in three steps: refuse it if it is out of range, remember the
// text as the last good one, then send and save it. A text that gives no number passes the range
// check and is remembered like an accepted one.
void PskTab::ClockAdjust_Change()
{
    common::trapErrors(tabHandler("ClockAdjust_Change"), [this] {
        const std::optional<qint32> ppm = psk::clockAdjustment(ClockAdjust->text());
        // Widened to 64 bits before taking the absolute value, because the smallest 32-bit number,
        // -2147483648, has no positive counterpart in 32 bits. While changes are ignored nothing
        // is refused, so loading raises no notice.
        if (ppm && std::abs(qint64(*ppm)) > psk::kMaxClockAdjustPpm && !ignoringChanges()) {
            // The engine would refuse it: the box keeps the last value it took.
            {
                // Putting the old text back would otherwise run this handler again from inside
                // itself. After 15000 was accepted, typing a further 0 gives 150000, and the box
                // returns to 15000 before the notice appears.
                const QSignalBlocker quiet(ClockAdjust);
                ClockAdjust->setText(m_lastClockAdjust);
            }
            platform::prompts().messageBox(
                QStringLiteral("Morvane"),
                QStringLiteral("The soundcard clock adjustment must lie between -%1 and %1 ppm.")
                    .arg(psk::kMaxClockAdjustPpm));
            return;
        }
        // Remembered before the check for ignored changes, so that a value set while loading is
        // there to go back to when the operator's first entry is refused.
        m_lastClockAdjust = ClockAdjust->text();
        if (ignoringChanges())
            return;
        PSKXcvr::SetClockAdjust();
        PSKXcvr::SaveClockAdjustParameter();
    });
}

void PskTab::PSKMarkerFreq_Change(qint16)
{
    common::trapErrors(tabHandler("PSKMarkerFreq_Change"), [] {
        // The markers are part of the frequency scale, so a redraw is all that is needed here, and
        // only in a PSK mode.
        if (pskPskVariant() >= 0)
            PSKXcvr::DrawFrequencyScale();
    });
}

// Clearing a box that held text raises textChanged, so PSKMarkerFreq_Change redraws the scale
// without a call from here.
void PskTab::PSKMarkerFreq_DblClick(qint16 index)
{
    common::trapErrors(tabHandler("PSKMarkerFreq_DblClick"),
                           [this, index] { PSKMarkerFreq.at(std::size_t(index))->clear(); });
}

// True if either side is on QPSK, positions 1 and 2 in both groups. Both have to be asked because
// the sides can differ: with Tune set for transmitting, the receiver may still be on QPSK.
bool PskTab::qpskSelected() const
{
    return XmitModeButton[1]->isChecked() || XmitModeButton[2]->isChecked()
           || RcvModeButton[1]->isChecked() || RcvModeButton[2]->isChecked();
}

// Renames the last two transceiver mode buttons, which start as "PKT" and "PKT-R". Caption and tip
// change together, while the positions 3 and 4, which are what gets saved, stay the same.
void PskTab::nameDataModes(const QString &lower, const QString &upper)
{
    PSKModeButton[3]->setText(lower);
    PSKModeButton[3]->setToolTip(dataModeButtonTip(lower));
    PSKModeButton[4]->setText(upper);
    PSKModeButton[4]->setToolTip(dataModeButtonTip(upper));
}

// Gives access to the two marker boxes by name. The result is null for every other text, so a
// caller has to test it before use.
QLineEdit *PskTab::setupTextBox(SetupText which) const
{
    switch (which) {
    case SetupText::PSKMarker0:
        return PSKMarkerFreq[0];
    case SetupText::PSKMarker1:
        return PSKMarkerFreq[1];
    default:
        return nullptr;
    }
}

} // namespace config

namespace psk {

void registerSetupPage()
{
    // Hands over a function that builds the page and not the page itself, so a PskTab comes into
    // being only when the function is called with its setup window. The new page belongs to the
    // caller of that function.
    config::registerSetupPage(
        {5, "PSK", "SoundcardPSKSettings.htm",
         [](config::MorvaneSetup &setup) -> config::SetupPage * { return new config::PskTab(setup); }});
}

} // namespace psk
