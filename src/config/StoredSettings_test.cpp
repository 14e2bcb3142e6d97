#include "config/SetupFixture.h"
#include "platform/SettingsStore.h"

#include <QFile>

namespace {

QByteArray settingsFile()
{
    platform::settingsFor("Morvane").flush();
    QFile file(platform::settingsFilePath("Morvane"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of `after` that `before` does not have, for the failure message.
QString changedLines(const QByteArray &before, const QByteArray &after)
{
    const QStringList was = QString::fromUtf8(before).split('\n');
    QStringList changed;
    for (const QString &line : QString::fromUtf8(after).split('\n')) {
        if (!was.contains(line))
            changed << line;
    }
    return changed.join('\n');
}

// Every key the configuration tabs load is stored (the first start writes
// each one it loads); some hold values other than their defaults. A second
// start over that file writes each key back as it was.
TEST_F(SetupTest, AStartUpOverStoredValuesLeavesTheSettingsFileByteIdentical)
{
    load();
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    const std::array<std::array<const char *, 3>, 12> changed = {{
        {"BroadbandDecode", "MonitorSquelchLevel", "40"},
        {"BroadbandDecode", "MonitorSquelchSpeed", "1"},
        {"BroadbandDecode", "MonitorAFCLimit", "120"},
        {"Receiver", "AFCLimit", "75"},
        {"Receiver", "SearchRange", "20"},
        {"Receiver", "OptimalOffset", "1200"},
        {"Receiver", "RcvIntensity", "7"},
        {"Transmitter", "XmitOffset", "-35"},
        {"CW", "CWPTTLag", "250"},
        {"CW", "CWPTTLead", "30"},
        {"Contest", "Mode", "1"},
        {"Contest", "ID", "ARRL-DX"},
    }};
    for (const auto &[section, key, value] : changed)
        store.setValue(section, key, value);
    const QByteArray stored = settingsFile();
    ASSERT_FALSE(stored.isEmpty());

    restart();
    store.flush();
    {
        QFile file(platform::settingsFilePath("Morvane"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored);
    }
    ASSERT_EQ(store.value("BroadbandDecode", "MonitorSquelchLevel"), "40");
    load();
    EXPECT_EQ(config::monitorBox(config::MonitorBox::SquelchLevel), "40");
    EXPECT_EQ(config::monitorSquelchSpeed(), 1);
    const QByteArray after = settingsFile();
    EXPECT_TRUE(after == stored) << "changed:\n" << changedLines(stored, after).toStdString();
}

// A fresh install shows the squelch level's default, not 0.
TEST_F(SetupTest, AFreshStartShowsTheBroadbandSquelchLevelDefault)
{
    load();
    EXPECT_EQ(config::monitorBox(config::MonitorBox::SquelchLevel), "25");
    EXPECT_EQ(platform::settingsFor("Morvane").value("BroadbandDecode", "MonitorSquelchLevel"),
              "25");
}

} // namespace
