/*
 * Drives the PSK settings page through its own controls and checks what follows in the recorded
 * engine calls, the stored "Morvane" settings and the widgets themselves. A test first writes the
 * settings it depends on, then calls load(), because the page takes its starting state from the
 * store. Clearing engine.calls just before a step makes the recorded calls belong to that step
 * alone. Tests with a table of start-up cases call restart() between cases, so that one case's
 * state does not decide the next.
 */
#include "config/SetupFixture.h"
#include "psk/settings/PskTab.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using config::MorvaneSetup;

QString stored(const char *section, const char *key)
{
    // The fallback text keeps an absent key apart from a key stored with an empty value.
    return platform::settingsFor("Morvane").value(section, key).value_or("(missing)");
}

QColor afcLabelColour()
{
    // Reads the same palette role that PskSlider_Change writes, so the test sees the colour
    // without painting anything.
    return mainwindow::MorvaneMain::instance().psk().PSKAFCLabel->palette().color(QPalette::WindowText);
}

// The engine refuses 100000 ppm or more: such an entry is refused with a
// notice and the box goes back to the last value the engine took.
TEST_F(SetupTest, AClockAdjustmentBeyondTheEnginesRangeIsRefusedVisibly)
{
    MorvaneSetup &setup = load();
    // An accepted value comes first, because the refusal below needs a last good text to go back
    // to.
    setup.page<config::PskTab>().ClockAdjust->setText("15000");
    const qsizetype asked = prompts.asked().size();
    engine.calls.clear();
    // The answer is queued before the text is set: the notice is raised inside setText, through
    // the textChanged handler.
    prompts.answerNext(platform::Msg::Ok);
    setup.page<config::PskTab>().ClockAdjust->setText("150000");
    EXPECT_EQ(setup.page<config::PskTab>().ClockAdjust->text(), "15000");
    EXPECT_TRUE(engine.calls.filter("fnSetClockErrorAdjustment").isEmpty());
    EXPECT_EQ(stored("SoundCard", "ClockAdjust"), "15000");
    ASSERT_EQ(prompts.asked().size(), asked + 1);
    EXPECT_TRUE(prompts.asked().last().text.contains("-99999 and 99999 ppm"));
    // The limit itself is still accepted. -99999 is stored in two parts, the magnitude "99999" and
    // the sign "1", and raises no second notice.
    setup.page<config::PskTab>().ClockAdjust->setText("-99999");
    EXPECT_EQ(stored("SoundCard", "ClockAdjust"), "99999");
    EXPECT_EQ(stored("SoundCard", "ClockAdjustSign"), "1");
    EXPECT_EQ(prompts.asked().size(), asked + 1);
}

TEST_F(SetupTest, ClockAdjustmentIsSentStoredAndShownInPlainForm)
{
    struct Case
    {
        const char *typed;
        const char *sent; // nullptr: nothing reaches the engine
        const char *magnitude, *sign, *box;
    };
    // "-0" counts as unfinished typing: nothing is sent, the box is left alone and the 5 from
    // before stays stored. A lone "+" is taken as 0, and "007" is rewritten to "7".
    const Case cases[] = {
        {"-0", nullptr, "5", "0", "-0"},
        {"+", "0", "0", "0", "0"},
        {"007", "7", "7", "0", "7"},
        {"-12", "-12", "12", "1", "-12"},
    };
    MorvaneSetup &setup = load();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Starting each case from 5 shows whether a case left the stored value alone or replaced
        // it.
        setup.page<config::PskTab>().ClockAdjust->setText("5");
        engine.calls.clear();
        setup.page<config::PskTab>().ClockAdjust->setText(c.typed);
        const QStringList sent = engine.calls.filter("fnSetClockErrorAdjustment");
        if (c.sent) {
            ASSERT_FALSE(sent.isEmpty());
            // The rewrite to plain form runs the handler again with the same number.
            for (const QString &call : sent)
                EXPECT_EQ(call, QStringLiteral("fnSetClockErrorAdjustment ") + c.sent);
        } else {
            EXPECT_TRUE(sent.isEmpty());
        }
        EXPECT_EQ(stored("SoundCard", "ClockAdjust"), c.magnitude);
        EXPECT_EQ(stored("SoundCard", "ClockAdjustSign"), c.sign);
        EXPECT_EQ(setup.page<config::PskTab>().ClockAdjust->text(), c.box);
    }

    setup.page<config::PskTab>().ClockAdjust->setText("5");
    // Between these two calls the handler returns before it sends or saves, so the box shows -12
    // while the store keeps 5 and sign 0.
    setup.IgnoreParameterChanges();
    engine.calls.clear();
    setup.page<config::PskTab>().ClockAdjust->setText("-12");
    setup.SaveParameterChanges();
    EXPECT_TRUE(engine.calls.filter("fnSetClockErrorAdjustment").isEmpty());
    EXPECT_EQ(stored("SoundCard", "ClockAdjust"), "5");
    EXPECT_EQ(stored("SoundCard", "ClockAdjustSign"), "0");
}

TEST_F(SetupTest, TransmitModulationTakesTheReceiverAlongExceptForTune)
{
    setGeneral("Mode", "0");
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    engine.calls.clear();

    // One click on a transmit button has to move the receive button, both stored modulations, the
    // tooltip and the sideband. The flag check further down proves that the pairing switched the
    // handlers on again.
    setup.page<config::PskTab>().XmitModeButton[2]->setChecked(true);
    EXPECT_TRUE(setup.page<config::PskTab>().RcvModeButton[2]->isChecked());
    EXPECT_EQ(stored("Transmitter", "Modulation"), "2");
    EXPECT_EQ(stored("Receiver", "Modulation"), "2");
    EXPECT_EQ(main.psk().SwitchModulationCmd->toolTip(), "click to select BPSK modulation");
    EXPECT_FALSE(setup.IgnoreChangesFlag);
    EXPECT_EQ(psk::PSKXcvr::GetSideband(), 0);
    // The demodulator follows at once.
    EXPECT_EQ(engine.calls.filter("fnSetRXPSKMode"),
              QStringList({"fnSetRXPSKMode 2 0", "fnSetRXPSKMode 2 1", "fnSetRXPSKMode 2 2"}));

    // Index 3 is Tune, which has no receive button, so the receiver stays on modulation 2 while
    // the transmitter stores 3.
    setup.page<config::PskTab>().XmitModeButton[3]->setChecked(true);
    EXPECT_EQ(stored("Transmitter", "Modulation"), "3");
    EXPECT_EQ(stored("Receiver", "Modulation"), "2");
    EXPECT_TRUE(setup.page<config::PskTab>().RcvModeButton[2]->isChecked());
}

TEST_F(SetupTest, ReceiveModulationNamesThePskModeOnlyInPsk)
{
    struct Case
    {
        const char *mode;
        const char *label; // nullptr: left as it was
    };
    const Case cases[] = {{"2", "PSK63"}, {"3", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The first case uses the fixture as it starts; the later one needs a new start before its
        // mode is stored.
        if (&c != cases)
            restart();
        setGeneral("Mode", c.mode);
        MorvaneSetup &setup = load();
        QLabel *label = mainwindow::MorvaneMain::instance().modes.ModeLabel;
        // Button 1 is set first so that setting button 0 is a real change: a radio button that is
        // already set emits nothing. The label text is planted after this step, since this
        // selection may write the label too.
        setup.page<config::PskTab>().RcvModeButton[1]->setChecked(true);
        label->setText("before");
        setup.page<config::PskTab>().RcvModeButton[0]->setChecked(true);
        EXPECT_EQ(label->text(), c.label ? c.label : "before");
        EXPECT_EQ(stored("Receiver", "Modulation"), "0");
    }
}

TEST_F(SetupTest, TheStoredModulationGivesTheSidebandAtStartUp)
{
    struct Case
    {
        const char *stored; // nullptr: missing
        qint16 sideband;
    };
    // The receive handler gives sideband 0 for modulations 2 and 5 and sideband 1 for the others,
    // which is also the result when nothing is stored.
    const Case cases[] = {{nullptr, 1}, {"2", 0}, {"5", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (&c != cases)
            restart();
        if (c.stored)
            platform::settingsFor("Morvane").setValue("Receiver", "Modulation", c.stored);
        load();
        EXPECT_EQ(psk::PSKXcvr::GetSideband(), c.sideband);
    }
}

TEST_F(SetupTest, SquelchSpeedComesFromTheButtonsOrTheSlider)
{
    MorvaneSetup &setup = load();
    // "fast" is the stored default.
    EXPECT_TRUE(setup.page<config::PskTab>().RcvSquelchSpeedButton[0]->isChecked());
    EXPECT_EQ(setup.page<config::PskTab>().GetReceiveSquelchSpeed(), 0);
    // isHidden() reports the widget's own state, so the check does not depend on the window being
    // on screen.
    EXPECT_TRUE(setup.page<config::PskTab>().RcvSquelchSpeedSettingSlider->isHidden());
    EXPECT_TRUE(setup.page<config::PskTab>().RcvSquelchSpeedSettingDisplay->isHidden());

    engine.calls.clear();
    // Moving the slider by setValue only rewrites its label, so the three threshold calls expected
    // below come from the button alone.
    setup.page<config::PskTab>().RcvSquelchSpeedSettingSlider->setValue(10);
    setup.page<config::PskTab>().RcvSquelchSpeedButton[2]->setChecked(true);
    EXPECT_EQ(setup.page<config::PskTab>().GetReceiveSquelchSpeed(), 10);
    EXPECT_FALSE(setup.page<config::PskTab>().RcvSquelchSpeedSettingSlider->isHidden());
    EXPECT_FALSE(setup.page<config::PskTab>().RcvSquelchSpeedSettingDisplay->isHidden());
    EXPECT_EQ(stored("Receiver", "SquelchSpeed"), "2");
    EXPECT_EQ(engine.calls.filter("fnSetSquelchThreshold"),
              QStringList({"fnSetSquelchThreshold 50 10 0", "fnSetSquelchThreshold 50 10 1",
                           "fnSetSquelchThreshold 50 10 2"}));

    // The slider keeps 150, but with "slow" set the speed is 1: the position counts only under the
    // third button.
    setup.page<config::PskTab>().RcvSquelchSpeedSettingSlider->setValue(150);
    setup.page<config::PskTab>().RcvSquelchSpeedButton[1]->setChecked(true);
    EXPECT_EQ(setup.page<config::PskTab>().GetReceiveSquelchSpeed(), 1);
    EXPECT_TRUE(setup.page<config::PskTab>().RcvSquelchSpeedSettingSlider->isHidden());
}

TEST_F(SetupTest, AnAfcDragAppliesAndSavesEveryStepAndTurnsTheLabelRedAtDoppler)
{
    MorvaneSetup &setup = load();
    for (const int position : {2950, 2975, 3000}) {
        SCOPED_TRACE(position);
        engine.calls.clear();
        // setSliderPosition raises actionTriggered as a drag does, which applies and saves the
        // step; setValue would raise valueChanged alone.
        setup.page<config::PskTab>().RcvAFCLimitSlider->setSliderPosition(position);
        const QString limit = QString::number(position);
        EXPECT_EQ(engine.calls.filter("fnSetAFCLimit"),
                  QStringList({"fnSetAFCLimit " + limit + " 0", "fnSetAFCLimit " + limit + " 1",
                               "fnSetAFCLimit " + limit + " 2"}));
        EXPECT_EQ(stored("Receiver", "AFCLimit"), limit);
        EXPECT_EQ(stored("Receiver", "NonDopplerAFC"), limit);
        EXPECT_EQ(setup.page<config::PskTab>().RcvAFCLimitDisplay->text(), limit);
        EXPECT_EQ(afcLabelColour(), position == 3000 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    setup.page<config::PskTab>().RcvAFCLimitSlider->setSliderPosition(2975);
    EXPECT_EQ(afcLabelColour(), QColor(0, 0, 0));

    // The Doppler button remembers the slider's present value, even when that is already the
    // Doppler limit, so 3000 is stored as the remembered limit.
    setup.page<config::PskTab>().RcvAFCLimitSlider->setSliderPosition(3000);
    setup.page<config::PskTab>().DopplerAFCCmd->click();
    EXPECT_EQ(stored("Receiver", "NonDopplerAFC"), "3000");
}

TEST_F(SetupTest, AStoredDopplerLimitLoadsRedAndKeepsTheRememberedLimit)
{
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    // The two limits differ on purpose: loading 3000 must colour the label without overwriting the
    // remembered 200.
    store.setValue("Receiver", "AFCLimit", "3000");
    store.setValue("Receiver", "NonDopplerAFC", "200");
    MorvaneSetup &setup = load();
    EXPECT_EQ(setup.page<config::PskTab>().RcvAFCLimitSlider->value(), 3000);
    EXPECT_EQ(afcLabelColour(), QColor(255, 0, 0));
    EXPECT_EQ(stored("Receiver", "NonDopplerAFC"), "200");
}

} // namespace
