/*
 * Connects the modem's serial port with the settings lists and the modem module. Port events
 * arrive in OnComm, which either reads text and hands it on or deals with a lost port or line
 * error. Settings come in through the SetModem functions, which store them, save them and reopen
 * an open port so that they take effect. Three single-shot timers drive the delay between
 * commands, the automatic stop and the wait for echoes.
 */
#include "rtty/modem/RTTYComm.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"
#include "common/SharedTypes.h"
#include "display/ReceivePanes.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RttyShellLinks.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace rtty {

namespace {

using common::RTTYTabKeys;

// These tables supply both the list entries and the parts of the port's settings text. Positions
// are saved as numbers starting at 1, so reordering a table would change the meaning of settings
// already stored.
constexpr const char *kSpeeds[] = {"19200", "9600", "4800", "2400", "1200", "600", "300"};
constexpr const char *kWordLengths[] = {"8", "7", "6"};
constexpr const char *kStopBits[] = {"1", "1.5", "2"};
constexpr const char *kParities[] = {"none", "odd", "even", "mark", "space"};
// Runs parallel to kParities: position 3, "even", gives the letter E.
constexpr char kParityLetters[] = "NOEMS";
constexpr int kModemAutoStopMs = 500;

// Takes a position that starts at 1; anything outside the table gives an empty string instead of
// reading past its ends.
template <std::size_t N> QString entry(const char *const (&texts)[N], qint16 position)
{
    return position >= 1 && std::size_t(position) <= N ? QString::fromLatin1(texts[position - 1])
                                                       : QString();
}

template <std::size_t N> void fill(config::RttyList which, const char *const (&texts)[N])
{
    QComboBox *list = config::rttyList(which);
    // Signals are blocked because clearing and filling a combo box changes its selection, and the
    // list's handler would then save those passing values over the stored setting.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const char *text : texts)
        list->addItem(QString::fromLatin1(text));
    // Qt selects the first item when one is added to an empty list. Going back to -1 means that
    // choosing index 0 later is still a change and runs the handler.
    list->setCurrentIndex(-1);
}

void save(const platform::SettingKey &key, qint16 value, const char *name)
{
    if (!common::Common::SaveSetting(key, QString::number(value)))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("RTTYComm.") + QLatin1String(name));
}

} // namespace

// The auto-stop interval is fixed here, while the modem delay receives its interval at each start.
RTTYComm::RTTYComm()
{
    setObjectName(QStringLiteral("RTTYComm"));
    ModemDelayTimer.setSingleShot(true);
    connect(&ModemDelayTimer, &QTimer::timeout, this, &RTTYComm::ModemDelayTimer_Timer);
    AutoStopTimer.setSingleShot(true);
    AutoStopTimer.setInterval(kModemAutoStopMs);
    connect(&AutoStopTimer, &QTimer::timeout, this, &RTTYComm::AutoStopTimer_Timer);
    EchoWaitTimer.setSingleShot(true);
    connect(&EchoWaitTimer, &QTimer::timeout, this, &RTTYComm::EchoWaitTimer_Timer);
    connect(&CommControl, &platform::SerialPort::OnComm, this, &RTTYComm::OnComm);
}

void RTTYComm::EchoWaitTimer_Timer()
{
    EchoWaitTimer.stop();
    common::trapErrors(QStringLiteral("RTTYComm.EchoWaitTimer_Timer"),
                           [] { RTTYModemModule::HandleEchoWaitTimer(); });
}

void RTTYComm::AutoStopTimer_Timer()
{
    AutoStopTimer.stop();
    common::trapErrors(QStringLiteral("RTTYComm.AutoStopTimer_Timer"),
                           [] { RTTYModemModule::HandleAutoStopTimer(); });
}

// Once set, the handler takes the received text in place of RTTYModemModule; an empty function
// restores the normal route.
void RTTYComm::setReceiveHandler(std::function<void(const QString &)> handler)
{
    m_receiver = std::move(handler);
}

void RTTYComm::OnComm()
{
    common::trapErrors(QStringLiteral("RTTYComm.OnComm"), [this] {
        const qint32 code = CommControl.CommEvent();
        if (code == platform::CommEv::Receive) {
            // The line error handler is reached only when HandlePortLost returns false. The
            // function passed to it ends a transmission in progress, and does nothing when the
            // modem is not transmitting.
            receive();
        } else if (!m_family.HandlePortLost(code, [] {
                       if (RTTYModemModule::Transmitting())
                           RTTYModemModule::AbortTransmit();
                   })) {
            m_family.HandleLineError(code);
        }
    });
}

void RTTYComm::receive()
{
    // A locked pane keeps the bytes in the port: the next arrival brings them.
    const display::ReceivePanes *shown = shellLinks().receivePanes();
    if (!shown)
        return;
    const bool cw = shellLinks().isMode(common::OperatingMode::CW);
    const bool rtty = shellLinks().isMode(common::OperatingMode::RTTY);
    const display::ReceivePanes &panes = *shown;
    // The pane that matters depends on the mode: pane 0 for CW, the external modem's pane for
    // RTTY. In any other mode nothing is read.
    if (!((cw && !panes.held(0, display::PaneOwner::Cw)) ||
          (rtty && !panes.held(common::RttyPane::ExternalModem, display::PaneOwner::Rtty))))
        return;
    const QString model = config::rttyModemModel().toLower();
    if (model == QLatin1String("xcvr ctrl app") || model == QLatin1String("decoder app"))
        return;
    // For models other than "external", the module can report that reception comes from elsewhere,
    // and the port is then left unread.
    if (model != QLatin1String("external") && RTTYModemModule::ModemExternalReceive())
        return;
    // The read takes the bytes out of the port, so it has to come after all the tests above; a
    // test placed later would lose text.
    const QString text = ReadPort();
    if (m_receiver)
        m_receiver(text);
    else
        RTTYModemModule::HandleIncomingChar(text);
}

QString RTTYComm::ReadPort()
{
    // Declared outside the trapped call so that there is something to return: if the read fails
    // before the assignment, the result is an empty string.
    QString text;
    common::trapErrors(QStringLiteral("RTTYComm.ReadPort"),
                           [this, &text] { text = platform::fromSingleByte(m_family.ReadPort()); });
    return text;
}

// There is room for one waiting action. A second call before the time is up replaces the first
// action, which then never runs, and starts the time again.
void RTTYComm::StartModemDelay(int ms, std::function<void()> then)
{
    m_afterDelay = std::move(then);
    ModemDelayTimer.setInterval(ms);
    ModemDelayTimer.start();
}

void RTTYComm::ModemDelayTimer_Timer()
{
    ModemDelayTimer.stop();
    // The stored action is taken out before it runs, so it may call StartModemDelay itself.
    // Clearing the member afterwards would wipe out the follow-up it had just stored.
    if (std::function<void()> then = std::exchange(m_afterDelay, {}))
        then();
}

void RTTYComm::Form_Load()
{
    AutoStopTimer.stop();
    AutoStopTimer.setInterval(kModemAutoStopMs);
    InitializePort();
}

// The lists must be filled before the stored selections are applied, because the range test uses
// their item counts.
void RTTYComm::InitializePort()
{
    m_family.InitializePort();
    common::trapErrors(QStringLiteral("RTTYComm.InitializePort"), [] {
        fill(config::RttyList::ModemSpeedSel, kSpeeds);
        fill(config::RttyList::ModemWordlenSel, kWordLengths);
        fill(config::RttyList::ModemStopBitsSel, kStopBits);
        fill(config::RttyList::ModemParitySel, kParities);
        // Each selection runs its list's handler, which saves it. A stored
        // index off the list would select nothing and leave a settings field
        // empty, so every opening would fail: it takes the default instead.
        const auto select = [](config::RttyList which, const platform::SettingKey &key,
                               int offset, int fallback) {
            QComboBox *list = config::rttyList(which);
            // The offset turns a stored position into a list index: a stored speed of 2 becomes
            // index 1, "9600". A stored 0 would become -1 and take the fallback.
            int index = common::Common::GetIntegerSetting(key) - offset;
            if (index < 0 || index >= list->count()) {
                common::Common::ReportProgramError(platform::SerialErr::InvalidPropertyValue,
                                                   QStringLiteral("RTTYComm.InitializePort, ") +
                                                       key.name);
                index = fallback;
            }
            list->setCurrentIndex(index);
        };
        select(config::RttyList::ModemSpeedSel, RTTYTabKeys::ModemSpeed, 1, 1);
        select(config::RttyList::ModemParitySel, RTTYTabKeys::ModemParity, 1, 0);
        select(config::RttyList::ModemStopBitsSel, RTTYTabKeys::ModemStopBits, 1, 0);
        select(config::RttyList::ModemWordlenSel, RTTYTabKeys::ModemWordLen, 1, 0);
        // The port is stored without an offset, so 0 is a valid value here, and its list is used
        // with the items it already has.
        select(config::RttyList::ModemPort, RTTYTabKeys::ModemPort, 0, 0);
    });
}

// Does nothing for a closed port; the new settings are then used at the next opening.
void RTTYComm::reopenIfOpen()
{
    if (!m_family.PortOpened())
        return;
    ClosePort();
    OpenPort();
}

void RTTYComm::SetModemSpeed(qint16 position)
{
    // The member has to be set before the port is reopened, because OpenPort builds its settings
    // text from the members. The other setters keep the same order.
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
    // An open port is closed in either case and opened again only for a port above 0. A closed one
    // is opened only if the modem is also enabled, so choosing a port does not start a disabled
    // modem.
    if (m_family.PortOpened()) {
        ClosePort();
        if (port > 0)
            OpenPort();
    } else if (port > 0 && config::rttyModemEnabled()) {
        OpenPort();
    }
}

// Joins speed, parity letter, word length and stop bits with commas: positions 2, 1, 1 and 1 give
// "9600,N,8,1". A position outside its table leaves its field empty, but the commas stay.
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
    return m_family.OpenPort(m_port, SettingsText(), true, true);
}

void RTTYComm::ClosePort()
{
    m_family.ClosePort();
}

// Text is turned back into one byte per character, the reverse of what ReadPort does with incoming
// bytes.
void RTTYComm::WritePort(const QString &text)
{
    m_family.WritePort(platform::toSingleByte(text));
}

void RTTYComm::ClearPort()
{
    ClearPortInput();
    ClearPortOutput();
}

} // namespace rtty
