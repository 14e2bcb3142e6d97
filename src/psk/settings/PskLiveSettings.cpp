// The PSK tab's controls as their owners load, apply and save them.
#include "config/LiveSettings.h"
#include "config/SetupPage.h"
#include "psk/settings/PskTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace config {

namespace {

// Range and step sizes that loadPskSlider gives a slider. The limits repeat those in PskTab.cpp,
// which createControls sets first, so a changed limit has to be changed in both tables.
struct liveSliderSteps
{
    int minimum, maximum, smallStep, pageStep, tickStep;
};

// By PskSlider.
constexpr liveSliderSteps liveKSteps[kPskSliders] = {
    {0, 3000, 25, 100, 100}, {0, 50, 1, 10, 10}, {1, 10, 1, 2, 2}, {1, 10, 1, 2, 2},
    {0, 9, 1, 2, 2},         {1, 10, 1, 2, 2},   {1, 8, 1, 4, 2},  {10, 200, 1, 40, 40},
};

// Returns the array position of the set button, or -1 when none is set. Null entries are skipped
// but still counted, so the receive button "BPSK LSB" gives 5 although only three buttons stand
// before it.
template <std::size_t N> qint16 liveSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

// Leaves the selection as it is when the index is negative, too large or falls on a null entry,
// such as 3 in the receive modulation group. Setting a button that was not set runs its click
// handler; setting one that already is does nothing.
template <std::size_t N> void liveSetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

QLineEdit *livePskBox(PskText box)
{
    switch (box) {
    case PskText::OptimalOffset:
        return registeredPage<PskTab>().OptimalOffset;
    case PskText::XmitOffset:
        return registeredPage<PskTab>().XmitOffset;
    case PskText::XmitCWID:
        return registeredPage<PskTab>().XmitCWID;
    case PskText::PSKOffset:
        return registeredPage<PskTab>().PSKOffset;
    case PskText::ClockAdjust:
        return registeredPage<PskTab>().ClockAdjust;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return registeredPage<PskTab>().OptimalOffset;
}

} // namespace

qint16 pskSlider(PskSlider slider)
{
    // The narrowing loses nothing: the largest slider limit is 3000.
    return qint16(registeredPage<PskTab>().pskSlider(int(slider))->value());
}

void loadPskSlider(PskSlider slider, qint16 value)
{
    QSlider *control = registeredPage<PskTab>().pskSlider(int(slider));
    const liveSliderSteps &steps = liveKSteps[int(slider)];
    // The range goes in before the value, because setValue clamps to the range in force. An AFC
    // limit of 4000 would end up as 3000.
    control->setRange(steps.minimum, steps.maximum);
    control->setSingleStep(steps.smallStep);
    control->setPageStep(steps.pageStep);
    control->setTickInterval(steps.tickStep);
    control->setValue(value);
    // Called directly because valueChanged is not emitted when the loaded value equals the present
    // one; the value label, and for the AFC limit the colour, would then stay unwritten.
    registeredPage<PskTab>().PskSlider_Change(int(slider));
}

QSlider *pskSliderControl(PskSlider slider)
{
    return registeredPage<PskTab>().pskSlider(int(slider));
}

// Runs `use` on the option group's buttons.
template <typename Use> void liveOnGroup(PskOption group, Use &&use)
{
    // The button arrays differ in length and so in type, which is why `use` has to be a generic
    // callable, compiled once for each array size.
    switch (group) {
    case PskOption::RcvModulation:
        return use(registeredPage<PskTab>().RcvModeButton);
    case PskOption::SquelchSpeed:
        return use(registeredPage<PskTab>().RcvSquelchSpeedButton);
    case PskOption::RcvDisplay:
        return use(registeredPage<PskTab>().RcvDisplayButton);
    case PskOption::WaterfallColor:
        return use(registeredPage<PskTab>().WaterfallColorButton);
    case PskOption::ChannelId:
        return use(registeredPage<PskTab>().WaterfallChannelIDButton);
    case PskOption::XmitModulation:
        return use(registeredPage<PskTab>().XmitModeButton);
    case PskOption::CWIDSpeed:
        return use(registeredPage<PskTab>().XmitCWIDButton);
    case PskOption::PSKMode:
        return use(registeredPage<PskTab>().PSKModeButton);
    }
}

// Leaves the group with no button set, so that pskOption returns -1 for it.
void clearPskOption(PskOption group)
{
    liveOnGroup(group, [](auto &buttons) {
        QButtonGroup *exclusive = nullptr;
        for (QRadioButton *button : buttons) {
            if (button && button->group())
                exclusive = button->group();
        }
        // An exclusive group does not let its set button be cleared, so exclusivity is lifted
        // while the buttons are switched off.
        if (exclusive)
            exclusive->setExclusive(false);
        for (QRadioButton *button : buttons) {
            if (button) {
                // Clearing must not look like a choice by the operator. Handlers connected through
                // pskOnSet also pass over a button that reports itself cleared.
                const QSignalBlocker quiet(button);
                button->setChecked(false);
            }
        }
        // Without this step a later selection would leave the earlier button set beside the new
        // one.
        if (exclusive) {
            const QSignalBlocker quiet(exclusive);
            exclusive->setExclusive(true);
        }
    });
}

qint16 pskOption(PskOption group)
{
    switch (group) {
    case PskOption::RcvModulation:
        return liveSetIndex(registeredPage<PskTab>().RcvModeButton);
    case PskOption::SquelchSpeed:
        return liveSetIndex(registeredPage<PskTab>().RcvSquelchSpeedButton);
    case PskOption::RcvDisplay:
        return liveSetIndex(registeredPage<PskTab>().RcvDisplayButton);
    case PskOption::WaterfallColor:
        return liveSetIndex(registeredPage<PskTab>().WaterfallColorButton);
    case PskOption::ChannelId:
        return liveSetIndex(registeredPage<PskTab>().WaterfallChannelIDButton);
    case PskOption::XmitModulation:
        return liveSetIndex(registeredPage<PskTab>().XmitModeButton);
    case PskOption::CWIDSpeed:
        return liveSetIndex(registeredPage<PskTab>().XmitCWIDButton);
    case PskOption::PSKMode:
        return liveSetIndex(registeredPage<PskTab>().PSKModeButton);
    }
    return -1;
}

// Selects through setChecked, so the tab's click handler runs as if the operator had chosen the
// button, subject to that handler's own check for ignored changes.
void selectPskOption(PskOption group, qint16 index)
{
    switch (group) {
    case PskOption::RcvModulation:
        return liveSetButton(registeredPage<PskTab>().RcvModeButton, index);
    case PskOption::SquelchSpeed:
        return liveSetButton(registeredPage<PskTab>().RcvSquelchSpeedButton, index);
    case PskOption::RcvDisplay:
        return liveSetButton(registeredPage<PskTab>().RcvDisplayButton, index);
    case PskOption::WaterfallColor:
        return liveSetButton(registeredPage<PskTab>().WaterfallColorButton, index);
    case PskOption::ChannelId:
        return liveSetButton(registeredPage<PskTab>().WaterfallChannelIDButton, index);
    case PskOption::XmitModulation:
        return liveSetButton(registeredPage<PskTab>().XmitModeButton, index);
    case PskOption::CWIDSpeed:
        return liveSetButton(registeredPage<PskTab>().XmitCWIDButton, index);
    case PskOption::PSKMode:
        return liveSetButton(registeredPage<PskTab>().PSKModeButton, index);
    }
}

QString pskText(PskText box)
{
    return livePskBox(box)->text();
}

void setPskText(PskText box, const QString &text)
{
    // A text that differs from the present one raises textChanged, so the change handlers of
    // OptimalOffset, XmitOffset, XmitCWID and ClockAdjust run as they do for typing.
    livePskBox(box)->setText(text);
}

qint16 GetReceiveSquelchSpeed()
{
    return registeredPage<PskTab>().GetReceiveSquelchSpeed();
}

void DisplayAppropriateSquelchControls()
{
    registeredPage<PskTab>().DisplayAppropriateSquelchControls();
}

void RcvModeButton_Click(qint16 index)
{
    // Runs the handler without selecting a receive button, so its work is done even where
    // setChecked would emit nothing.
    registeredPage<PskTab>().RcvModeButton_Click(index);
}

void setXmitModulation(PskModulation modulation)
{
    liveSetButton(registeredPage<PskTab>().XmitModeButton, int(modulation));
}

bool qpskSelected()
{
    return registeredPage<PskTab>().qpskSelected();
}

WaterfallChannelId waterfallChannelId()
{
    // With neither button set, the cast carries -1.
    return WaterfallChannelId(liveSetIndex(registeredPage<PskTab>().WaterfallChannelIDButton));
}

void setWaterfallChannelId(WaterfallChannelId id)
{
    liveSetButton(registeredPage<PskTab>().WaterfallChannelIDButton, int(id));
}

} // namespace config
