// The PSK tab's controls as their owners load, apply and save them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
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

MorvaneSetup &pskWindow()
{
    return MorvaneSetup::instance();
}


struct liveSliderSteps
{
    int minimum, maximum, smallStep, pageStep, tickStep;
};

// By PskSlider.
constexpr liveSliderSteps liveKSteps[kPskSliders] = {
    {0, 3000, 25, 100, 100}, {0, 50, 1, 10, 10}, {1, 10, 1, 2, 2}, {1, 10, 1, 2, 2},
    {0, 9, 1, 2, 2},         {1, 10, 1, 2, 2},   {1, 8, 1, 4, 2},  {10, 200, 1, 40, 40},
};

template <std::size_t N> qint16 liveSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

template <std::size_t N> void liveSetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

QLineEdit *livePskBox(PskText box)
{
    MorvaneSetup &s = pskWindow();
    switch (box) {
    case PskText::OptimalOffset:
        return s.page<PskTab>().OptimalOffset;
    case PskText::XmitOffset:
        return s.page<PskTab>().XmitOffset;
    case PskText::XmitCWID:
        return s.page<PskTab>().XmitCWID;
    case PskText::PSKOffset:
        return s.page<PskTab>().PSKOffset;
    case PskText::ClockAdjust:
        return s.page<PskTab>().ClockAdjust;
    }
    return s.page<PskTab>().OptimalOffset;
}

} // namespace

qint16 pskSlider(PskSlider slider)
{
    return qint16(pskWindow().page<PskTab>().pskSlider(int(slider))->value());
}

void loadPskSlider(PskSlider slider, qint16 value)
{
    MorvaneSetup &s = pskWindow();
    QSlider *control = s.page<PskTab>().pskSlider(int(slider));
    const liveSliderSteps &steps = liveKSteps[int(slider)];
    control->setRange(steps.minimum, steps.maximum);
    control->setSingleStep(steps.smallStep);
    control->setPageStep(steps.pageStep);
    control->setTickInterval(steps.tickStep);
    control->setValue(value);
    s.page<PskTab>().PskSlider_Change(int(slider));
}

QSlider *pskSliderControl(PskSlider slider)
{
    return pskWindow().page<PskTab>().pskSlider(int(slider));
}

// Runs `use` on the option group's buttons.
template <typename Use> void liveOnGroup(PskOption group, Use &&use)
{
    MorvaneSetup &s = pskWindow();
    switch (group) {
    case PskOption::RcvModulation:
        return use(s.page<PskTab>().RcvModeButton);
    case PskOption::SquelchSpeed:
        return use(s.page<PskTab>().RcvSquelchSpeedButton);
    case PskOption::RcvDisplay:
        return use(s.page<PskTab>().RcvDisplayButton);
    case PskOption::WaterfallColor:
        return use(s.page<PskTab>().WaterfallColorButton);
    case PskOption::ChannelId:
        return use(s.page<PskTab>().WaterfallChannelIDButton);
    case PskOption::XmitModulation:
        return use(s.page<PskTab>().XmitModeButton);
    case PskOption::CWIDSpeed:
        return use(s.page<PskTab>().XmitCWIDButton);
    case PskOption::PSKMode:
        return use(s.page<PskTab>().PSKModeButton);
    }
}

void clearPskOption(PskOption group)
{
    liveOnGroup(group, [](auto &buttons) {
        QButtonGroup *exclusive = nullptr;
        for (QRadioButton *button : buttons) {
            if (button && button->group())
                exclusive = button->group();
        }
        if (exclusive)
            exclusive->setExclusive(false);
        for (QRadioButton *button : buttons) {
            if (button) {
                const QSignalBlocker quiet(button);
                button->setChecked(false);
            }
        }
        if (exclusive) {
            const QSignalBlocker quiet(exclusive);
            exclusive->setExclusive(true);
        }
    });
}

qint16 pskOption(PskOption group)
{
    MorvaneSetup &s = pskWindow();
    switch (group) {
    case PskOption::RcvModulation:
        return liveSetIndex(s.page<PskTab>().RcvModeButton);
    case PskOption::SquelchSpeed:
        return liveSetIndex(s.page<PskTab>().RcvSquelchSpeedButton);
    case PskOption::RcvDisplay:
        return liveSetIndex(s.page<PskTab>().RcvDisplayButton);
    case PskOption::WaterfallColor:
        return liveSetIndex(s.page<PskTab>().WaterfallColorButton);
    case PskOption::ChannelId:
        return liveSetIndex(s.page<PskTab>().WaterfallChannelIDButton);
    case PskOption::XmitModulation:
        return liveSetIndex(s.page<PskTab>().XmitModeButton);
    case PskOption::CWIDSpeed:
        return liveSetIndex(s.page<PskTab>().XmitCWIDButton);
    case PskOption::PSKMode:
        return liveSetIndex(s.page<PskTab>().PSKModeButton);
    }
    return -1;
}

void selectPskOption(PskOption group, qint16 index)
{
    MorvaneSetup &s = pskWindow();
    switch (group) {
    case PskOption::RcvModulation:
        return liveSetButton(s.page<PskTab>().RcvModeButton, index);
    case PskOption::SquelchSpeed:
        return liveSetButton(s.page<PskTab>().RcvSquelchSpeedButton, index);
    case PskOption::RcvDisplay:
        return liveSetButton(s.page<PskTab>().RcvDisplayButton, index);
    case PskOption::WaterfallColor:
        return liveSetButton(s.page<PskTab>().WaterfallColorButton, index);
    case PskOption::ChannelId:
        return liveSetButton(s.page<PskTab>().WaterfallChannelIDButton, index);
    case PskOption::XmitModulation:
        return liveSetButton(s.page<PskTab>().XmitModeButton, index);
    case PskOption::CWIDSpeed:
        return liveSetButton(s.page<PskTab>().XmitCWIDButton, index);
    case PskOption::PSKMode:
        return liveSetButton(s.page<PskTab>().PSKModeButton, index);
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
    return pskWindow().page<PskTab>().GetReceiveSquelchSpeed();
}

void DisplayAppropriateSquelchControls()
{
    pskWindow().page<PskTab>().DisplayAppropriateSquelchControls();
}

void RcvModeButton_Click(qint16 index)
{
    pskWindow().page<PskTab>().RcvModeButton_Click(index);
}

void setXmitModulation(PskModulation modulation)
{
    liveSetButton(pskWindow().page<PskTab>().XmitModeButton, int(modulation));
}

bool qpskSelected()
{
    return pskWindow().page<PskTab>().qpskSelected();
}

WaterfallChannelId waterfallChannelId()
{
    return WaterfallChannelId(liveSetIndex(pskWindow().page<PskTab>().WaterfallChannelIDButton));
}

void setWaterfallChannelId(WaterfallChannelId id)
{
    liveSetButton(pskWindow().page<PskTab>().WaterfallChannelIDButton, int(id));
}

} // namespace config
