#include "rtty/RTTYComm.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "mainwindow/ErrorTrap.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace rtty {

namespace {

using common::RTTYTabKeys;

constexpr const char *kSpeeds[] = {"19200", "9600", "4800", "2400", "1200", "600", "300"};
constexpr const char *kWordLengths[] = {"8", "7", "6"};
constexpr const char *kStopBits[] = {"1", "1.5", "2"};
constexpr const char *kParities[] = {"none", "odd", "even", "mark", "space"};
constexpr char kParityLetters[] = "NOEMS";
constexpr qint16 kBufferBytes = 1024;

template <std::size_t N> QString entry(const char *const (&texts)[N], qint16 position)
{
    return position >= 1 && std::size_t(position) <= N ? QString::fromLatin1(texts[position - 1])
                                                       : QString();
}

template <std::size_t N> void fill(config::RttyList which, const char *const (&texts)[N])
{
    QComboBox *list = config::rttyList(which);
    const QSignalBlocker quiet(list);
    list->clear();
    for (const char *text : texts)
        list->addItem(QString::fromLatin1(text));
    list->setCurrentIndex(-1);
}

void save(const platform::SettingKey &key, qint16 value, const char *name)
{
    if (!common::Common::SaveSetting(key, QString::number(value)))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("RTTYComm.") + QLatin1String(name));
}

} // namespace

RTTYComm::RTTYComm()
{
    setObjectName(QStringLiteral("RTTYComm"));
    ModemDelayTimer.setSingleShot(true);
    connect(&ModemDelayTimer, &QTimer::timeout, this, &RTTYComm::ModemDelayTimer_Timer);
}

void RTTYComm::StartModemDelay(int ms, std::function<void()> then)
{
    m_afterDelay = std::move(then);
    ModemDelayTimer.setInterval(ms);
    ModemDelayTimer.start();
}

void RTTYComm::ModemDelayTimer_Timer()
{
    ModemDelayTimer.stop();
    if (std::function<void()> then = std::exchange(m_afterDelay, {}))
        then();
}

void RTTYComm::Form_Load()
{
    InitializePort();
}

void RTTYComm::InitializePort()
{
    mainwindow::trapErrors(QStringLiteral("RTTYComm.InitializePort"), [this] {
        fill(config::RttyList::ModemSpeedSel, kSpeeds);
        fill(config::RttyList::ModemWordlenSel, kWordLengths);
        fill(config::RttyList::ModemStopBitsSel, kStopBits);
        fill(config::RttyList::ModemParitySel, kParities);
        // Each selection runs its list's handler, which saves it.
        const auto select = [](config::RttyList which, const platform::SettingKey &key) {
            config::rttyList(which)->setCurrentIndex(common::Common::GetIntegerSetting(key) - 1);
        };
        select(config::RttyList::ModemSpeedSel, RTTYTabKeys::ModemSpeed);
        select(config::RttyList::ModemParitySel, RTTYTabKeys::ModemParity);
        select(config::RttyList::ModemStopBitsSel, RTTYTabKeys::ModemStopBits);
        select(config::RttyList::ModemWordlenSel, RTTYTabKeys::ModemWordLen);
        config::rttyList(config::RttyList::ModemPort)
            ->setCurrentIndex(common::Common::GetIntegerSetting(RTTYTabKeys::ModemPort));
    });
}

void RTTYComm::reopenIfOpen()
{
    if (!CommControl.PortOpen())
        return;
    ClosePort();
    OpenPort();
}

void RTTYComm::SetModemSpeed(qint16 position)
{
    m_speed = position;
    save(RTTYTabKeys::ModemSpeed, position, "SetModemSpeed");
    reopenIfOpen();
}

void RTTYComm::SetModemWordLen(qint16 position)
{
    m_wordLen = position;
    save(RTTYTabKeys::ModemWordLen, position, "SetModemWordLen");
    reopenIfOpen();
}

void RTTYComm::SetModemStopBits(qint16 position)
{
    m_stopBits = position;
    save(RTTYTabKeys::ModemStopBits, position, "SetModemStopBits");
    reopenIfOpen();
}

void RTTYComm::SetModemParity(qint16 position)
{
    m_parity = position;
    save(RTTYTabKeys::ModemParity, position, "SetModemParity");
    reopenIfOpen();
}

void RTTYComm::SetModemPort(qint16 port)
{
    m_port = port;
    save(RTTYTabKeys::ModemPort, port, "SetModemPort");
    if (CommControl.PortOpen()) {
        ClosePort();
        if (port > 0)
            OpenPort();
    } else if (port > 0 && config::rttyModemEnabled()) {
        OpenPort();
    }
}

QString RTTYComm::SettingsText() const
{
    const QString parity = m_parity >= 1 && m_parity <= 5
                               ? QString(QLatin1Char(kParityLetters[m_parity - 1]))
                               : QString();
    return entry(kSpeeds, m_speed) + QLatin1Char(',') + parity + QLatin1Char(',') +
           entry(kWordLengths, m_wordLen) + QLatin1Char(',') + entry(kStopBits, m_stopBits);
}

bool RTTYComm::OpenPort()
{
    int error = CommControl.setCommPort(m_port);
    if (error == 0)
        error = CommControl.setSettings(SettingsText());
    if (error == 0) {
        CommControl.setDTREnable(true);
        CommControl.setRTSEnable(true);
        CommControl.setInBufferSize(kBufferBytes);
        CommControl.setOutBufferSize(kBufferBytes);
        CommControl.setRThreshold(1);
        error = CommControl.setPortOpen(true);
    }
    if (error == 0)
        return true;
    const QString port = QString::number(m_port);
    platform::prompts().messageBox(
        QString::fromLatin1(common::kProductName),
        error == platform::SerialErr::PortAlreadyOpen
            ? QStringLiteral("External RTTY modem serial port Com") + port +
                  QStringLiteral(" is already in use")
            : QStringLiteral("Unable to open External RTTY modem serial port Com") + port);
    return false;
}

void RTTYComm::ClosePort()
{
    CommControl.setPortOpen(false);
}

void RTTYComm::WritePort(const QString &text)
{
    if (!CommControl.PortOpen() || text.isEmpty())
        return;
    CommControl.setOutput(platform::toSingleByte(text));
}

void RTTYComm::ClearPort()
{
    if (!CommControl.PortOpen())
        return;
    CommControl.setInBufferCount(0);
    CommControl.setOutBufferCount(0);
}

} // namespace rtty
