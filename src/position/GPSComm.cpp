/*
 * Holds the GPS serial port and its line settings: it reads stored option indexes, turns them into
 * a settings string, opens the port with it and passes bytes and events on. InitializePort has to
 * fill the indexes before OpenPort uses them, and the setters store a new index before they open
 * the port again. The flag m_opened ties the methods together: OpenPort sets it on success only,
 * and reading, writing, clearing and closing do nothing without it. OnComm reports arriving
 * characters to GPSModule, while ReadPort hands over the waiting text when called.
 */
#include "position/GPSComm.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "position/GPSSetup.h"
#include "position/PositionModules.h"

#include <QRadioButton>

namespace position {

namespace {

using common::GPSSettings;

// Both buffers of the port, in bytes.
constexpr qint16 kBufferBytes = 1024;

void saveIndex(const platform::SettingKey &key, qint16 index)
{
    common::Common::SaveSetting(key, QString::number(index));
}

// Selects the option button of a stored index, which runs its click handler;
// false for an index that has no button.
template <std::size_t N> bool select(const std::array<QRadioButton *, N> &buttons, qint16 index)
{
    // Entry 0 has no button, so with the 8 speed entries only 1 to 7 pass; 0, -1 or 8 returns
    // false and leaves the selection as it was.
    if (index < 1 || std::size_t(index) >= N)
        return false;
    // Qt emits no toggled signal for a button that is already checked, so in that case the handler
    // does not run.
    buttons[std::size_t(index)]->setChecked(true);
    return true;
}

// An index outside the table gives an empty string; index 3 of the speeds gives "  4800", leading
// blanks included.
template <std::size_t N> QString caption(const std::array<const char *, N> &captions, qint16 index)
{
    return index >= 1 && std::size_t(index) < N ? QString::fromLatin1(captions[std::size_t(index)])
                                                : QString();
}

} // namespace

GPSComm::GPSComm()
{
    setObjectName(QStringLiteral("GPSComm"));
    connect(&CommControl, &platform::SerialPort::OnComm, this, &GPSComm::OnComm);
}

void GPSComm::Form_Load()
{
    InitializePort();
}

void GPSComm::Form_Unload()
{
    ClosePort();
}

void GPSComm::InitializePort()
{
    common::trapErrors(QStringLiteral("GPSComm.InitializePort"), [this] {
        // Cleared before any button is selected: a selection can run a setter, and reopenIfOpen
        // must not open the port while the indexes are only partly read.
        m_opened = false;
        GPSSetup &setup = GPSSetup::instance();
        m_port = common::Common::GetIntegerSetting(GPSSettings::GPSPort);
        // Port 0 means that no port is selected and has no button, so it is accepted here and
        // OpenPort reports it later.
        if (m_port != 0 && !select(setup.GPSPortButton, m_port))
            throw int(platform::Err::SubscriptOutOfRange);
        // Each row ties a setting to the field that receives it and to the button array that must
        // contain it.
        const struct
        {
            const platform::SettingKey &key;
            qint16 &index;
            bool (*choose)(const GPSSetup &, qint16);
        } rows[] = {
            {GPSSettings::GPSSpeed, m_speed,
             [](const GPSSetup &s, qint16 i) { return select(s.GPSSpeedButton, i); }},
            {GPSSettings::GPSParity, m_parity,
             [](const GPSSetup &s, qint16 i) { return select(s.GPSParityButton, i); }},
            {GPSSettings::GPSStopBits, m_stopBits,
             [](const GPSSetup &s, qint16 i) { return select(s.GPSStopBitsButton, i); }},
            {GPSSettings::GPSWordLen, m_wordLen,
             [](const GPSSetup &s, qint16 i) { return select(s.GPSWordlenButton, i); }},
        };
        for (const auto &row : rows) {
            const qint16 index = common::Common::GetIntegerSetting(row.key);
            // The field is assigned only after a button was found; a bad index leaves the loop at
            // once, so the rows after it are not read.
            if (!row.choose(setup, index))
                throw int(platform::Err::SubscriptOutOfRange);
            row.index = index;
        }
    });
}

// The order is speed, parity, word length, stop bits. Parity letters count from 0 but indexes from
// 1, so parity 3 takes letter 2, "E". An index out of range leaves its part empty, yet the commas
// stay.
QString GPSComm::LineSettingsText() const
{
    const QString parity = m_parity >= 1 && m_parity <= 5
                               ? QString(QLatin1Char(kGPSParityLetters[m_parity - 1]))
                               : QString();
    return caption(kGPSSpeedCaptions, m_speed) + QLatin1Char(',') + parity + QLatin1Char(',') +
           caption(kGPSWordLenCaptions, m_wordLen) + QLatin1Char(',') +
           caption(kGPSStopBitsCaptions, m_stopBits);
}

void GPSComm::OpenPort()
{
    common::trapErrors(QStringLiteral("GPSComm.OpenPort"), [this] {
        common::Common::DebugLog(QStringLiteral("GPSComm.OpenPort, GPSPort = ") +
                                 QString::number(m_port));
        const QString title = QString::fromLatin1(common::kProductName);
        if (m_port == 0) {
            platform::prompts().messageBox(title, QStringLiteral("No GPS serial port selected"));
            return;
        }
        // An open port is closed first, so that a changed port number or line setting takes effect
        // on the new opening.
        if (m_opened) {
            CommControl.setPortOpen(false);
            m_opened = false;
        }
        // The first error skips the remaining steps and reaches the message below, with m_opened
        // still false.
        int error = CommControl.setCommPort(m_port);
        if (error == 0) {
            CommControl.setDTREnable(true);
            CommControl.setRTSEnable(true);
            CommControl.setRThreshold(1);
            CommControl.setInBufferSize(kBufferBytes);
            CommControl.setOutBufferSize(kBufferBytes);
            CommControl.setOutBufferCount(0);
            error = CommControl.setSettings(LineSettingsText());
        }
        if (error == 0)
            error = CommControl.setPortOpen(true);
        if (error == 0) {
            m_opened = true;
            return;
        }
        const QString port = QString::number(m_port);
        platform::prompts().messageBox(
            title, error == platform::SerialErr::PortAlreadyOpen
                       ? QStringLiteral("GPS serial port Com") + port +
                             QStringLiteral(" is already in use")
                       : QStringLiteral("Unable to open GPS serial port Com") + port);
    });
}

void GPSComm::ClosePort()
{
    common::Common::DebugLog(QStringLiteral("GPSComm.ClosePort"));
    if (!m_opened)
        return;
    // Both control lines are dropped while the port is still open.
    CommControl.setDTREnable(false);
    CommControl.setRTSEnable(false);
    CommControl.setPortOpen(false);
    m_opened = false;
}

QString GPSComm::ReadPort()
{
    if (!m_opened || CommControl.InBufferCount() == 0)
        return {};
    // Latin-1 maps each byte to the character of the same code, so byte 176 arrives as character
    // 176.
    return QString::fromLatin1(CommControl.Input());
}

void GPSComm::WritePort(const QString &text)
{
    if (m_opened)
        CommControl.setOutput(text.toLatin1());
}

void GPSComm::ClearPortInput()
{
    if (m_opened)
        CommControl.setInBufferCount(0);
}

// Applies a changed setting to a running port; with the port closed, the new index waits in its
// field for the next OpenPort.
void GPSComm::reopenIfOpen()
{
    if (m_opened)
        OpenPort();
}

void GPSComm::SetGPSPort(qint16 index)
{
    m_port = index;
    saveIndex(GPSSettings::GPSPort, index);
    reopenIfOpen();
}

void GPSComm::SetGPSSpeed(qint16 index)
{
    m_speed = index;
    saveIndex(GPSSettings::GPSSpeed, index);
    reopenIfOpen();
}

void GPSComm::SetGPSParity(qint16 index)
{
    m_parity = index;
    saveIndex(GPSSettings::GPSParity, index);
    reopenIfOpen();
}

void GPSComm::SetGPSStopBits(qint16 index)
{
    m_stopBits = index;
    saveIndex(GPSSettings::GPSStopBits, index);
    reopenIfOpen();
}

void GPSComm::SetGPSWordLen(qint16 index)
{
    m_wordLen = index;
    saveIndex(GPSSettings::GPSWordLen, index);
    reopenIfOpen();
}

void GPSComm::OnComm()
{
    const qint32 code = CommControl.CommEvent();
    if (code == platform::CommEv::Receive) {
        GPSModule::HandleIncomingChar();
    } else if (code == platform::CommEv::PortLost) {
        // The layer has closed it; opening it again is the operator's choice.
        m_opened = false;
        const QString text = QStringLiteral("GPS serial port Com") + QString::number(m_port) +
                             QStringLiteral(" was lost and has been closed: ") +
                             CommControl.lastErrorDescription();
        common::Common::WriteLogLine(QStringLiteral("GPSComm.OnComm: ") + text);
        platform::prompts().messageBox(QString::fromLatin1(common::kProductName), text);
    }
}

} // namespace position
