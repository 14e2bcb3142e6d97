// The PSK settings as the start-up loads them and the controls save them.
#include "config/LiveSettings.h"
#include "platform/FakeAudioHost.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using mainwindow::MorvaneMain;
namespace PSKXcvr = psk::PSKXcvr;

// Runs the real start-up against a prepared settings store and then checks the store, the
// transceiver's State, the window's controls and the calls the engine received. Tests write keys
// with put before startIn, since the loaders read them during the start, and look at the result
// with stored. Receive frequencies need one step more: they load once InitializeWaterfallSpectrum
// has given the display its scale. Some tests call TearDown and SetUp themselves to go through
// several starts.
class PskSettingsTest : public PskTest
{
protected:
    static platform::SettingsStore &store() { return platform::settingsFor("Morvane"); }

    // Writes straight to the store without going through the savers, so a test can plant values no
    // control would produce.
    static void put(const char *section, const char *key, const QString &value)
    {
        store().setValue(section, key, value);
    }

    // The stored text; "<none>" for a key never written.
    static QString stored(const char *section, const char *key)
    {
        return store().value(section, key).value_or(QStringLiteral("<none>"));
    }
};

TEST_F(PskSettingsTest, AFirstStartAsksForTheCallsignOnceAndStoresTheDefaults)
{
    // An empty callsign is what makes the start ask for one.
    setGeneral("Callsign", "");
    prompts.answerNextInput("k1abc");
    MorvaneMain &main = startIn("0");
    // The receive frequencies are deferred while HzPerBin is 0; without this call the three 1500
    // Hz defaults checked below would not be stored.
    PSKXcvr::InitializeWaterfallSpectrum();

    ASSERT_EQ(prompts.asked().size(), 1);
    for (const auto &asked : prompts.asked()) {
        EXPECT_EQ(asked.kind, "input");
        EXPECT_EQ(asked.title, "Morvane initialization");
        EXPECT_EQ(asked.text, "Welcome to Morvane - please specify your station callsign: ");
    }
    EXPECT_EQ(stored("General", "Callsign"), "k1abc");
    // Built from the answer just given, which shows that the callsign is loaded before the CW
    // identification string.
    EXPECT_EQ(stored("Transmitter", "CWIdentificationString"), "de k1abc");
    EXPECT_EQ(stored("Receiver", "AFCLimit"), "50");
    // Has no stored value of its own here and takes over the AFC limit just loaded.
    EXPECT_EQ(stored("Receiver", "NonDopplerAFC"), "50");
    for (const char *n : {"0", "1", "2"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(stored("Receiver", QByteArray("AFCEnabled") + n), "1");
        EXPECT_EQ(stored("Receiver", QByteArray("SquelchThreshold") + n), "50");
        EXPECT_EQ(stored("Receiver", QByteArray("Frequency") + n), "1500");
    }
    EXPECT_EQ(stored("Transmitter", "Lock"), "1");
    EXPECT_EQ(stored("SoundCard", "Soundcard"), "-1");
    EXPECT_EQ(stored("SoundCard", "OutputSoundcard"), "-1");
    EXPECT_EQ(stored("SoundCard", "SoundcardName"), "Windows Default Soundcard");
    EXPECT_EQ(stored("SoundCard", "OutputSoundcardName"), "Windows Default Soundcard");
    // Read before the answer, with the then empty callsign as their default.
    EXPECT_EQ(stored("General", "OpCallsign"), "<none>");
    EXPECT_EQ(stored("General", "OwnerCallsign"), "<none>");
    // Follows from the lock's default of 1: a ticked lock enables the QSO pane choice and its
    // label.
    EXPECT_TRUE(main.psk().QSOPaneCombo->isEnabled());
    EXPECT_TRUE(main.psk().QSOPaneLabel->isEnabled());
}

TEST_F(PskSettingsTest, TheClockAdjustmentKeepsItsSignApartAndSavesOnlyWholeNumbers)
{
    put("SoundCard", "ClockAdjust", "12");
    put("SoundCard", "ClockAdjustSign", "1");
    startIn("0");
    // A magnitude of 12 with sign flag 1 becomes -12, in the box and in the engine alike.
    EXPECT_EQ(config::pskText(config::PskText::ClockAdjust), "-12");
    EXPECT_TRUE(engine.calls.contains("fnSetClockErrorAdjustment -12"));

    // Setting the box runs its handler, which rewrites "+7" as "7" and saves magnitude and sign.
    config::setPskText(config::PskText::ClockAdjust, "+7");
    EXPECT_EQ(config::pskText(config::PskText::ClockAdjust), "7");
    EXPECT_EQ(stored("SoundCard", "ClockAdjust"), "7");
    EXPECT_EQ(stored("SoundCard", "ClockAdjustSign"), "0");
    // A marker text: if a half-typed number were saved, it would be overwritten.
    put("SoundCard", "ClockAdjust", "untouched");
    for (const char *typing : {"-", "-0"}) {
        config::setPskText(config::PskText::ClockAdjust, typing);
        EXPECT_EQ(stored("SoundCard", "ClockAdjust"), "untouched") << typing;
    }

    TearDown();
    SetUp();
    put("SoundCard", "ClockAdjust", "12");
    // Only a sign flag of exactly 1 means negative, so 5 leaves the 12 positive.
    put("SoundCard", "ClockAdjustSign", "5");
    startIn("0");
    EXPECT_EQ(config::pskText(config::PskText::ClockAdjust), "12");
}

TEST_F(PskSettingsTest, SoundCardsAreFoundAgainByNameOrElseByTheirStoredNumber)
{
    // Declared outside the loop because the engine side is given only a pointer to it, which has
    // to stay valid through all the starts.
    platform::AudioDevices fakeDevices{std::make_unique<platform::FakeAudioHost>()};
    pskengine::setProcessDevices(&fakeDevices);
    struct Case
    {
        const char *name;
        const char *inputName; // nullptr: not stored
        const char *input;
        qint32 device;
        const char *savedName;
        qint32 outputDevice;
        const char *savedOutputName;
    };
    // In the first case "MIC B" finds device 1, and the output, with nothing stored, takes the
    // input's number and so becomes "Out B". In the last the name beats the stored number 1, so
    // both directions end at the default device, -1.
    const Case cases[] = {
        // Another letter case still names the device, and is kept as stored.
        {"case", "MIC B", nullptr, 1, "MIC B", 1, "Out B"},
        // A card that has gone: the stored number, under that device's own name.
        {"gone", "Mic Z", "0", 0, "Mic A", 0, "Out A"},
        {"default", "windows default soundcard", "1", -1, "windows default soundcard", -1,
         "Windows Default Soundcard"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pskengine::setProcessDevices(&fakeDevices);
        put("SoundCard", "SoundcardName", c.inputName);
        if (c.input)
            put("SoundCard", "Soundcard", c.input);
        startIn("1");
        const PSKXcvr::State &s = PSKXcvr::state();
        EXPECT_EQ(s.Soundcard, c.device);
        EXPECT_EQ(s.OutputSoundcard, c.outputDevice);
        EXPECT_EQ(stored("SoundCard", "Soundcard"), QString::number(c.device));
        EXPECT_EQ(stored("SoundCard", "SoundcardName"), c.savedName);
        EXPECT_EQ(stored("SoundCard", "OutputSoundcard"), QString::number(c.outputDevice));
        EXPECT_EQ(stored("SoundCard", "OutputSoundcardName"), c.savedOutputName);
        EXPECT_EQ(config::selectedSoundDevice(config::SoundList::PskRttyInput),
                  c.device);
        TearDown();
    }
    // Leaves a fixture standing for the TearDown that the test framework runs after the body.
    SetUp();
}

TEST_F(PskSettingsTest, LoadersBoundTheTraceWidthAndSaveOnlyWhatExists)
{
    put("Receiver", "WaterfallTraceWidth", "12");
    put("Transmitter", "CWIdentificationSpeed", "0"); // no such button
    // Differs from State's initial 2, so finding 3 afterwards shows that the rejected speed was
    // not replaced by a default either.
    PSKXcvr::state().TransmitCWIDSpeed = 3;
    startIn("0");
    EXPECT_EQ(config::pskSlider(config::PskSlider::TraceWidth), 8);
    EXPECT_EQ(stored("Receiver", "WaterfallTraceWidth"), "8");
    EXPECT_EQ(stored("Transmitter", "CWIdentificationSpeed"), "0");
    EXPECT_EQ(PSKXcvr::state().TransmitCWIDSpeed, 3); // kept from before
    EXPECT_TRUE(inOrder(logTexts(), {"program error 9 in module PSKXcvr.InitializeXmitCWIDSpeed: "
                                     "Subscript out of range"}));

    // With no squelch-speed button set there is nothing to save.
    config::clearPskOption(config::PskOption::SquelchSpeed);
    // The saver checks the index against the existing buttons and must leave this marker alone.
    put("Receiver", "SquelchSpeed", "untouched");
    PSKXcvr::SaveRcvSquelchSpeedParameter();
    EXPECT_EQ(stored("Receiver", "SquelchSpeed"), "untouched");
}

TEST_F(PskSettingsTest, AnUnknownReceiveModulationLoadsAsBpskUsbWithItsFrequencies)
{
    // 3 is a Tune row, which the receive group lacks. Loading it as 0 gives sideband 1, and only
    // with a known sideband do the frequencies load.
    put("Receiver", "Modulation", "3");
    // Not the default of 1500, so reading 800 back proves that the stored value was loaded.
    put("Receiver", "Frequency1", "800");
    startIn("0");
    PSKXcvr::InitializeWaterfallSpectrum();
    EXPECT_EQ(config::pskOption(config::PskOption::RcvModulation), 0);
    EXPECT_EQ(stored("Receiver", "Modulation"), "0");
    EXPECT_EQ(PSKXcvr::GetSideband(), 1);
    EXPECT_EQ(PSKXcvr::state().ReceiveFrequencyHz[1], 800.0);
    EXPECT_EQ(stored("Receiver", "Frequency1"), "800");
}

TEST_F(PskSettingsTest, DisableNeverWritesFrequenciesItDidNotLoad)
{
    put("Receiver", "Frequency0", "900");
    put("Transmitter", "Frequency", "1200");
    startIn("1");
    // As when the frequencies never loaded (no sideband or no tuning display).
    PSKXcvr::state().ReceiveFrequencyHz = {0, 0, 0};
    PSKXcvr::state().RcvFreqLoaded = false;
    PSKXcvr::state().XmitFreqLoaded = false;
    PSKXcvr::state().SoundcardStarted = true;
    PSKXcvr::Disable();
    EXPECT_EQ(stored("Receiver", "Frequency0"), "900");
    EXPECT_EQ(stored("Transmitter", "Frequency"), "1200");

    // Loaded, they are written back on the way out.
    TearDown();
    SetUp();
    put("Receiver", "Frequency0", "900");
    put("Transmitter", "Frequency", "1200");
    put("Transmitter", "Lock", "0"); // the transmitter keeps its own frequency
    startIn("0");
    PSKXcvr::InitializeWaterfallSpectrum();
    // Moves only channel 0's receive frequency; with the lock off, the stored 1200 of the
    // transmitter must survive the stop.
    PSKXcvr::SetChannelReceiveFrequency(0, 950);
    PSKXcvr::Disable();
    EXPECT_EQ(stored("Receiver", "Frequency0"), "950");
    EXPECT_EQ(stored("Transmitter", "Frequency"), "1200");
}

TEST_F(PskSettingsTest, TheSignalBarSetsTheActiveChannelsThresholdAndThePowerFollowsTheMode)
{
    MorvaneMain &main = startIn("2");
    PSKXcvr::SelectActiveChannel(1, false);
    const float width = float(main.tuning().SignalStrengthControl->scaleWidth());
    // Both ends and the middle of the bar: half the width gives 49.5, which rounds to 50.
    for (const auto &[x, threshold] : {std::pair{0.0f, "0"}, {width, "99"}, {width / 2, "50"}}) {
        PSKXcvr::UpdateSquelchThreshold(1, x);
        EXPECT_EQ(main.psk().RcvSquelchThresholdDisplay->text(), threshold);
        EXPECT_EQ(stored("Receiver", "SquelchThreshold1"), threshold);
    }
    EXPECT_EQ(stored("Receiver", "SquelchThreshold0"), "50");

    // Two modes get different powers, so the 25 can only come from mode 2, in which the test
    // started.
    config::setModeTransmitPower(0, "100");
    config::setModeTransmitPower(2, "25");
    EXPECT_EQ(PSKXcvr::CurrentModeTransmitPower(), "25");
}

} // namespace
