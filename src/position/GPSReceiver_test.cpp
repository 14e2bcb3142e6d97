#include "platform/testing/EventWait.h"
#include "platform/testing/PseudoTerminal.h"
#include "position/PositionFixture.h"

#include <QEventLoop>
#include <QTimer>
#include <unistd.h>

namespace {

using position::GPSSetup;

// A receiver on a pseudo-terminal mapped to COM1, through the real serial
// backend: no device node, no root, no daemon.
TEST_F(PositionTest, AReceiverOnAPseudoTerminal)
{
    platform::installSerialBackendFactory({});
    auto pty = std::make_unique<platform::testing::PseudoTerminal>();
    ASSERT_FALSE(pty->slavePath().isEmpty());
    setStored(platform::SerialPortSettings::section, "COM1", pty->slavePath());
    GPSSetup &s = setup();
    s.GPSEnabledCheck->setChecked(true);
    EXPECT_EQ(messages(), QStringList{});
    ASSERT_TRUE(position::GPSComm::loaded()->PortOpened());

    const QByteArray sentences =
        "$GPGSV,3,1,11,03,03,111,00*74\r\n"
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    ASSERT_EQ(::write(pty->master(), sentences.constData(), size_t(sentences.size())),
              sentences.size());
    // Wait on the window's own course box; the timer only bounds a broken run.
    QEventLoop loop;
    QObject::connect(s.MyCourse, &QLineEdit::textChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(platform::testing::kEventLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(boxes(), (QStringList{"48 7' 2\" N", "11 31' 0\" E", "JN58sc"}));
    EXPECT_EQ(s.MyCourse->text(), "084.4");
    s.GPSEnabledCheck->setChecked(false);
    pty.reset();
}

// The receiver pulled out: the layer has closed the port; the window
// follows, tells the operator once, and opens again when asked.
TEST_F(PositionTest, AReceiverPulledOutIsToldOnceAndOpensAgain)
{
    setup().GPSEnabledCheck->setChecked(true);
    ASSERT_TRUE(position::GPSComm::loaded()->PortOpened());
    prompts.answerNext(platform::Msg::Ok);
    gpsPort().hangUp("the device hung up");
    gpsPort().hangUp("the device hung up");
    EXPECT_EQ(messages(), QStringList{"Morvane: GPS serial port Com1 was lost and has been "
                                      "closed: the device hung up"});
    EXPECT_FALSE(position::GPSComm::instance().PortOpened());
    position::GPSComm::instance().OpenPort();
    EXPECT_TRUE(position::GPSComm::instance().PortOpened());
    setup().GPSEnabledCheck->setChecked(false);
}

} // namespace
