// The Phone transmit device as the Soundcard tab saves it and the next start
// selects it again.
#include "config/SetupFixture.h"
#include "config/tabs/SoundcardTab.h"
#include "platform/SettingsStore.h"

#include <QComboBox>

namespace {

using config::MorvaneSetup;

QString phoneKey(const char *key)
{
    return platform::settingsFor("Morvane").value("Phone", key).value_or("(missing)");
}

TEST_F(SetupTest, ThePhoneSoundDeviceChosenIsSaved)
{
    host->outputs = {"Spk", "USB Audio CODEC"};
    MorvaneSetup &setup = load();
    QComboBox *list = setup.soundcard().PhoneOutputSoundcardCombo;
    // Selects by the device number kept as item data, not by row, because the list can also hold
    // an entry that is no device, such as the default one.
    list->setCurrentIndex(list->findData(1));
    EXPECT_EQ(phoneKey("PhoneSoundcard"), "1");
    EXPECT_EQ(phoneKey("PhoneSoundcardName"), "USB Audio CODEC");
}

// The stored name wins over the stored number. In "moved" the number 1 now means Spk, yet the name
// finds the codec at 0; in "name gone" no output matches, so number 1 selects HDMI. With neither
// stored, the default entry is shown.
TEST_F(SetupTest, TheStartSelectsThePhoneSoundDeviceByNameElseByNumber)
{
    struct Case
    {
        const char *name;
        QStringList outputs;
        const char *storedDevice, *storedName;
        QString shown;
    };
    const Case cases[] = {
        {"same place", {"Spk", "USB Audio CODEC"}, "1", "USB Audio CODEC", "USB Audio CODEC"},
        {"moved", {"USB Audio CODEC", "Spk"}, "1", "USB Audio CODEC", "USB Audio CODEC"},
        {"name gone", {"Spk", "HDMI"}, "1", "USB Audio CODEC", "HDMI"},
        {"nothing stored", {"Spk"}, nullptr, nullptr, "Windows Default Soundcard"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compares addresses, so every case but the first begins with a restart.
        if (&c != cases)
            restart();
        host->outputs = c.outputs;
        // A null device leaves both keys unwritten.
        if (c.storedDevice) {
            platform::settingsFor("Morvane").setValue("Phone", "PhoneSoundcard", c.storedDevice);
            platform::settingsFor("Morvane").setValue("Phone", "PhoneSoundcardName", c.storedName);
        }
        MorvaneSetup &setup = load();
        EXPECT_EQ(setup.soundcard().PhoneOutputSoundcardCombo->currentText(), c.shown);
    }
}

} // namespace
