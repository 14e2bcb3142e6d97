// The PSK, PTT, Soundcard and Broadband Decode tabs' controls as their
// owners load, apply and save them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/BroadbandTab.h"
#include "config/tabs/PskTab.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/SoundcardTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace config {

namespace {

// Lets the owners of the PSK, PTT, Soundcard and Broadband Decode settings load, apply and save
// them through free functions instead of widgets. An enum value or index is first resolved to a
// control of the MorvaneSetup singleton, then that control is read or set, so the widgets are the
// only store. Radio groups go through liveSetIndex and liveSetButton, which share -1 as the sign
// for no choice. Sliders must be loaded through loadPskSlider, since that is where they get their
// ranges.
MorvaneSetup &pskWindow()
{
    return MorvaneSetup::instance();
}

// Limits and step sizes of one slider, in the order loadPskSlider applies them. The row {0, 3000,
// 25, 100, 100} gives values 0 to 3000, 25 for a single step, 100 for a page step and a tick at
// each 100.
struct liveSliderSteps
{
    int minimum, maximum, smallStep, pageStep, tickStep;
};

// By PskSlider.
constexpr liveSliderSteps liveKSteps[kPskSliders] = {
    {0, 3000, 25, 100, 100}, {0, 50, 1, 10, 10}, {1, 10, 1, 2, 2}, {1, 10, 1, 2, 2},
    {0, 9, 1, 2, 2},         {1, 10, 1, 2, 2},   {1, 8, 1, 4, 2},  {10, 200, 1, 40, 40},
};

// Scans upward and returns the first checked position, so with only the third button checked the
// result is 2. Empty slots are passed over but still count, which keeps the index equal to the
// array position. The result is -1 when nothing is checked.
template <std::size_t N> qint16 liveSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

// An index outside the array, or one whose slot is empty, leaves the present choice alone. Passing
// on the -1 from liveSetIndex therefore changes nothing; it does not clear the group.
template <std::size_t N> void liveSetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    // The slot is looked up last, once both bounds have held.
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

QLineEdit *livePskBox(PskText box)
{
    MorvaneSetup &s = pskWindow();
    switch (box) {
    case PskText::OptimalOffset:
        return s.psk().OptimalOffset;
    case PskText::XmitOffset:
        return s.psk().XmitOffset;
    case PskText::XmitCWID:
        return s.psk().XmitCWID;
    case PskText::PSKOffset:
        return s.psk().PSKOffset;
    case PskText::ClockAdjust:
        return s.psk().ClockAdjust;
    }
    // Reached just for a value outside the enumerators, so that callers, which use the pointer
    // without a test, still get a field.
    return s.psk().OptimalOffset;
}

QLineEdit *liveMonitorLine(MonitorBox box)
{
    MorvaneSetup &s = pskWindow();
    switch (box) {
    case MonitorBox::AFC:
        return s.broadband().MonitorChannelAFC;
    case MonitorBox::SquelchLevel:
        return s.broadband().MonitorSquelchLevel;
    case MonitorBox::StartTrigger:
        return s.broadband().MonitorDecodingStartTrigger;
    case MonitorBox::StopTrigger:
        return s.broadband().MonitorDecodingStopTrigger;
    case MonitorBox::Timeout:
        return s.broadband().MonitorTimeout;
    case MonitorBox::HeardOnceAge:
        return s.broadband().HeardOnceAge;
    case MonitorBox::HeardMultipleAge:
        return s.broadband().HeardMultipleAge;
    }
    // A value outside the enumerators ends at the AFC field, because monitorBox and setMonitorBox
    // use the result without testing it.
    return s.broadband().MonitorChannelAFC;
}

QCheckBox *liveMonitorCheckBox(MonitorCheck box)
{
    MorvaneSetup &s = pskWindow();
    switch (box) {
    case MonitorCheck::AutoSpot:
        return s.broadband().AutoSpotCheck;
    case MonitorCheck::DisplayHeardText:
        return s.broadband().DisplayHeardTextCheck;
    case MonitorCheck::DisplayHeardQualityStrength:
        return s.broadband().DisplayHeardQualityStrengthCheck;
    case MonitorCheck::DisplayDXCCPrefix:
        return s.broadband().DisplayDXCCPrefixCheck;
    case MonitorCheck::AlwaysShowChannelMarkers:
        return s.broadband().AlwaysShowChannelMarkersCheck;
    }
    // Same arrangement as the line boxes: an unlisted value resolves to the AutoSpot box.
    return s.broadband().AutoSpotCheck;
}

} // namespace

qint16 pskSlider(PskSlider slider)
{
    // The narrowing loses nothing once loadPskSlider has run, as the largest maximum in liveKSteps
    // is 3000.
    return qint16(pskWindow().psk().pskSlider(int(slider))->value());
}

// Configures the slider from its row in liveKSteps and then sets the value. The enum value is used
// directly as the row number, so the order of PskSlider and of the table must stay the same.
void loadPskSlider(PskSlider slider, qint16 value)
{
    MorvaneSetup &s = pskWindow();
    QSlider *control = s.psk().pskSlider(int(slider));
    const liveSliderSteps &steps = liveKSteps[int(slider)];
    // The range has to come before the value, because QSlider clamps to the range in force. With
    // Qt's default of 0 to 99, a stored 1500 would end up as 99.
    control->setRange(steps.minimum, steps.maximum);
    control->setSingleStep(steps.smallStep);
    control->setPageStep(steps.pageStep);
    control->setTickInterval(steps.tickStep);
    // A value outside the row's limits is pulled to the nearest one: for the last row, 10 to 200,
    // a stored 5 becomes 10.
    control->setValue(value);
    // Called directly because setValue emits no signal when the value is unchanged, and the tab's
    // handler has to run in that case too.
    s.psk().PskSlider_Change(int(slider));
}

QSlider *pskSliderControl(PskSlider slider)
{
    return pskWindow().psk().pskSlider(int(slider));
}

// Runs `use` on the option group's buttons.
template <typename Use> void liveOnGroup(PskOption group, Use &&use)
{
    // The groups may be arrays of different lengths, hence different types, so `use` must be a
    // generic callable that is compiled for each. A group outside the enumerators returns without
    // running it.
    MorvaneSetup &s = pskWindow();
    switch (group) {
    case PskOption::RcvModulation:
        return use(s.psk().RcvModeButton);
    case PskOption::SquelchSpeed:
        return use(s.psk().RcvSquelchSpeedButton);
    case PskOption::RcvDisplay:
        return use(s.psk().RcvDisplayButton);
    case PskOption::WaterfallColor:
        return use(s.psk().WaterfallColorButton);
    case PskOption::ChannelId:
        return use(s.psk().WaterfallChannelIDButton);
    case PskOption::XmitModulation:
        return use(s.psk().XmitModeButton);
    case PskOption::CWIDSpeed:
        return use(s.psk().XmitCWIDButton);
    case PskOption::PSKMode:
        return use(s.psk().PSKModeButton);
    }
}

// Unchecks a whole option group without sending the buttons' signals. For buttons held in a
// QButtonGroup, pskOption then returns -1 until another choice is made. selectPskOption cannot do
// this, since it ignores an index of -1.
void clearPskOption(PskOption group)
{
    liveOnGroup(group, [](auto &buttons) {
        QButtonGroup *exclusive = nullptr;
        for (QRadioButton *button : buttons) {
            // The group object is found through its members; if they belonged to several, the last
            // one met would be used.
            if (button && button->group())
                exclusive = button->group();
        }
        if (exclusive)
            exclusive->setExclusive(false);
        for (QRadioButton *button : buttons) {
            if (button) {
                // Keeps handlers tied to the button from taking the clearing for an operator's
                // choice. The blocker ends with each pass, so signals work again afterwards.
                const QSignalBlocker quiet(button);
                button->setChecked(false);
            }
        }
        if (exclusive) {
            const QSignalBlocker quiet(exclusive);
            // Turned back on whatever its earlier state, so that the next selection again unchecks
            // the rest.
            exclusive->setExclusive(true);
        }
    });
}

// A result of -1 means either that no button of the group is checked or that the group value is
// not listed.
qint16 pskOption(PskOption group)
{
    MorvaneSetup &s = pskWindow();
    switch (group) {
    case PskOption::RcvModulation:
        return liveSetIndex(s.psk().RcvModeButton);
    case PskOption::SquelchSpeed:
        return liveSetIndex(s.psk().RcvSquelchSpeedButton);
    case PskOption::RcvDisplay:
        return liveSetIndex(s.psk().RcvDisplayButton);
    case PskOption::WaterfallColor:
        return liveSetIndex(s.psk().WaterfallColorButton);
    case PskOption::ChannelId:
        return liveSetIndex(s.psk().WaterfallChannelIDButton);
    case PskOption::XmitModulation:
        return liveSetIndex(s.psk().XmitModeButton);
    case PskOption::CWIDSpeed:
        return liveSetIndex(s.psk().XmitCWIDButton);
    case PskOption::PSKMode:
        return liveSetIndex(s.psk().PSKModeButton);
    }
    return -1;
}

// The cases must name the same arrays as pskOption, or a saved index would be loaded into a
// different group.
void selectPskOption(PskOption group, qint16 index)
{
    MorvaneSetup &s = pskWindow();
    switch (group) {
    case PskOption::RcvModulation:
        return liveSetButton(s.psk().RcvModeButton, index);
    case PskOption::SquelchSpeed:
        return liveSetButton(s.psk().RcvSquelchSpeedButton, index);
    case PskOption::RcvDisplay:
        return liveSetButton(s.psk().RcvDisplayButton, index);
    case PskOption::WaterfallColor:
        return liveSetButton(s.psk().WaterfallColorButton, index);
    case PskOption::ChannelId:
        return liveSetButton(s.psk().WaterfallChannelIDButton, index);
    case PskOption::XmitModulation:
        return liveSetButton(s.psk().XmitModeButton, index);
    case PskOption::CWIDSpeed:
        return liveSetButton(s.psk().XmitCWIDButton, index);
    case PskOption::PSKMode:
        return liveSetButton(s.psk().PSKModeButton, index);
    }
}

QString pskText(PskText box)
{
    return livePskBox(box)->text();
}

void setPskText(PskText box, const QString &text)
{
    livePskBox(box)->setText(text);
}

qint16 GetReceiveSquelchSpeed()
{
    return pskWindow().psk().GetReceiveSquelchSpeed();
}

void DisplayAppropriateSquelchControls()
{
    pskWindow().psk().DisplayAppropriateSquelchControls();
}

qint16 RcvSquelchSpeedMaxButtonIndex()
{
    return pskWindow().RcvSquelchSpeedMaxButtonIndex();
}

// The mode is the position of the checked button in XmitPTTButton, the same numbering that
// setPttMode and the availability functions use.
qint16 pttMode()
{
    return liveSetIndex(pskWindow().ptt().XmitPTTButton);
}

void setPttMode(qint16 mode)
{
    liveSetButton(pskWindow().ptt().XmitPTTButton, mode);
}

bool pttModeAvailable(qint16 mode)
{
    const auto &buttons = pskWindow().ptt().XmitPTTButton;
    // A mode outside the array counts as unavailable. Qt also reports a button as disabled while a
    // parent widget is disabled, so the answer can be false without a call to setPttModeAvailable.
    return mode >= 0 && std::size_t(mode) < buttons.size() && buttons[std::size_t(mode)]->isEnabled();
}

void setPttModeAvailable(qint16 mode, bool available)
{
    const auto &buttons = pskWindow().ptt().XmitPTTButton;
    // Disabling a button does not uncheck it, so pttMode can still return a mode that is
    // unavailable.
    if (mode >= 0 && std::size_t(mode) < buttons.size())
        buttons[std::size_t(mode)]->setEnabled(available);
}

qint16 pttPort()
{
    // This is the position in the list, not a port number read from the entry, and it is -1 when
    // no entry is current.
    return qint16(pskWindow().ptt().XmitPTTPortSel->currentIndex());
}

void setPttPort(qint16 port)
{
    QComboBox *list = pskWindow().ptt().XmitPTTPortSel;
    // Without this test a port of -1 would clear the selection, as QComboBox takes -1 for no
    // entry. With it, a port that is not in the list keeps the current one.
    if (port >= 0 && port < list->count())
        list->setCurrentIndex(port);
}

QString rttyChannelCaption(qint16 channel)
{
    const auto &options = pskWindow().soundcard().RTTYChannel;
    // A channel outside the array gives an empty caption instead of an indexing error.
    return channel >= 0 && std::size_t(channel) < options.size()
               ? options[std::size_t(channel)]->text()
               : QString();
}

void selectRttyChannel(qint16 channel)
{
    const auto &options = pskWindow().soundcard().RTTYChannel;
    if (channel >= 0 && std::size_t(channel) < options.size())
        options[std::size_t(channel)]->setChecked(true);
}

qint16 rttyChannel()
{
    const auto &options = pskWindow().soundcard().RTTYChannel;
    // Returns the lowest checked channel, in the numbering selectRttyChannel accepts.
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

QComboBox *soundList(SoundList which)
{
    MorvaneSetup &s = pskWindow();
    // The phone output combo is the answer for whatever is neither of the two PSK and RTTY lists.
    return which == SoundList::PskRttyInput    ? s.soundcard().InputSoundcardCombo
           : which == SoundList::PskRttyOutput ? s.soundcard().PSKRTTYOutputSoundcardCombo
                                               : s.soundcard().PhoneOutputSoundcardCombo;
}

// Looks for the device by name first and by number second, so a device whose number has changed is
// still found. Returns false, with the selection untouched, when neither matches.
bool selectSoundDevice(SoundList which, qint16 device, const QString &name)
{
    QComboBox *list = soundList(which);
    // MatchFixedString compares the whole text without regard to case, so "usb codec" finds "USB
    // Codec" but "usb" does not. An empty name skips the search, which could otherwise match a
    // blank entry.
    int entry = name.isEmpty() ? -1 : list->findText(name, Qt::MatchFixedString);
    // The number is compared with the data stored in the entries, not with their positions.
    if (entry < 0)
        entry = list->findData(int(device));
    if (entry < 0)
        return false;
    list->setCurrentIndex(entry);
    return true;
}

qint16 selectedSoundDevice(SoundList which)
{
    const QComboBox *list = soundList(which);
    // The test is needed because the data of a missing entry converts to 0, which would look like
    // device number 0. The number returned is the one selectSoundDevice searches for.
    return list->currentIndex() < 0 ? -1 : qint16(list->currentData().toInt());
}

QString selectedSoundDeviceText(SoundList which)
{
    return soundList(which)->currentText();
}

bool channelMonitorChecked()
{
    return pskWindow().broadband().ChannelMonitorCheck->isChecked();
}

void setChannelMonitorChecked(bool on)
{
    pskWindow().broadband().ChannelMonitorCheck->setChecked(on);
}

QString monitorBox(MonitorBox box)
{
    return liveMonitorLine(box)->text();
}

void setMonitorBox(MonitorBox box, const QString &text)
{
    liveMonitorLine(box)->setText(text);
}

bool monitorCheck(MonitorCheck box)
{
    return liveMonitorCheckBox(box)->isChecked();
}

void setMonitorCheck(MonitorCheck box, bool on)
{
    liveMonitorCheckBox(box)->setChecked(on);
}

qint16 monitorSquelchSpeed()
{
    // Gives -1 while no speed button is checked, and setMonitorSquelchSpeed ignores that value.
    return liveSetIndex(pskWindow().broadband().MonitorSquelchSpeed);
}

void setMonitorSquelchSpeed(qint16 speed)
{
    liveSetButton(pskWindow().broadband().MonitorSquelchSpeed, speed);
}

qint16 textDisplayMode()
{
    return liveSetIndex(pskWindow().broadband().TextDisplayModeButton);
}

void setTextDisplayMode(qint16 mode)
{
    liveSetButton(pskWindow().broadband().TextDisplayModeButton, mode);
}

void MonitorEnable_Click()
{
    // Runs the tab's own click handler without a mouse click and without changing a check state
    // here.
    pskWindow().broadband().MonitorEnable_Click();
}

void ChannelMonitorCheck_Click()
{
    pskWindow().broadband().ChannelMonitorCheck_Click();
}

void RcvModeButton_Click(qint16 index)
{
    pskWindow().psk().RcvModeButton_Click(index);
}

} // namespace config
