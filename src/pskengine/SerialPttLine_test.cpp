#include "platform/FakeSerialPort.h"
#include "platform/SettingsStore.h"
#include "pskengine/PttLine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pskengine;

TEST(SerialPttLine, OpensThroughThePortTableWithBothLinesDropped)
{
    platform::FakeSerialPort *fake = nullptr;
    platform::installSerialBackendFactory([&fake] {
        auto port = std::make_unique<platform::FakeSerialPort>();
        fake = port.get();
        return port;
    });
    platform::settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM3"),
                  QStringLiteral("/dev/null")); // a character device the fake stands for
    const std::unique_ptr<PttLine> line = makeSerialPttLine();
    platform::installSerialBackendFactory({});
    ASSERT_NE(fake, nullptr);

    EXPECT_FALSE(line->open(0));
    EXPECT_FALSE(line->open(65539)); // would wrap onto port 3
    ASSERT_TRUE(line->open(3));
    EXPECT_TRUE(line->isOpen());
    line->setLines(true, false);
    line->close();
    EXPECT_FALSE(line->isOpen());
    ASSERT_EQ(fake->calls.size(), 8);
    EXPECT_TRUE(fake->calls[0].startsWith(QStringLiteral("open /dev/null ")))
        << fake->calls[0].toStdString();
    EXPECT_EQ(fake->calls.mid(1), QStringList({"RTS off", "DTR off", "RTS on", "DTR off", "RTS off",
                                               "DTR off", "close"}));

    // A port another program holds: not open, nothing keyed.
    fake->calls.clear();
    fake->failNextOpen = platform::SerialErr::PortAlreadyOpen;
    EXPECT_FALSE(line->open(3));
    EXPECT_FALSE(line->isOpen());
    EXPECT_EQ(fake->calls.filter(QStringLiteral(" on")).size(), 0);
}

TEST(SerialPttLine, ATableEntryThatIsNoCharacterDeviceIsNeverOpened)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notaport"));
    QFile regular(file);
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();

    platform::FakeSerialPort *fake = nullptr;
    platform::installSerialBackendFactory([&fake] {
        auto port = std::make_unique<platform::FakeSerialPort>();
        fake = port.get();
        return port;
    });
    const std::unique_ptr<PttLine> line = makeSerialPttLine();
    platform::installSerialBackendFactory({});
    ASSERT_NE(fake, nullptr);

    for (const QString &entry : {file, dir.path(), dir.filePath(QStringLiteral("missing"))}) {
        SCOPED_TRACE(entry.toStdString());
        platform::settingsFor(QStringLiteral("Morvane"))
            .setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM3"), entry);
        EXPECT_FALSE(line->open(3));
        EXPECT_FALSE(line->isOpen());
    }
    EXPECT_TRUE(fake->calls.filter(QStringLiteral("open")).isEmpty());
}
