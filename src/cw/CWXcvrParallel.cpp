// The parallel port of CW keying: its base, the line that keys and the
// control register, which can also carry the radio and the transmit state.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/KeyRoute.h"
#include "cw/ParallelPortBase.h"
#include "platform/PriorityMutex.h"
#include "platform/ParallelPort.h"
#include "platform/PromptService.h"
#include "suitelinks/radio/RadioControl.h"

#include <mutex>

namespace cw::CWXcvr {

namespace {

using common::CWKeys;
using detail::procedureName;
using detail::save;

// The parallel port: its base, the register that carries the key (0 data,
// 2 control) and the values written there for key down and key up.
quint32 s_parallelPortBase = 0;
// Set together with the two values below by SetCWParallelPortSignalIndex; the three belong
// together, as a value for one register is meaningless in the other.
int s_parallelKeyRegister = 0;
// Zero until a signal is chosen, so a key down before that writes 0 to the data register and
// raises no line.
quint8 s_parallelKeyDown = 0;
quint8 s_parallelKeyUp = 0;
// Kept between calls because GetControlPort folds it into the control value each time the radio
// and PTT option is on.
bool s_morvaneTransmitting = false;

// The key writes from the element timer's thread; the device is replaced
// only under this lock.
// Priority-inheriting: the keying thread writes the key through it.
platform::PriorityInheritingMutex s_deviceMutex;

// Built on first use. Callers hold s_deviceMutex while they read or replace what it points to.
std::unique_ptr<platform::ParallelPort> &parallelDevice()
{
    static std::unique_ptr<platform::ParallelPort> port;
    return port;
}

QString &parallelDevicePath()
{
    static QString path;
    return path;
}

// An unusable port is reported once, until a port works again.
void reportUnusable(const QString &text)
{
    static QString lastReport;
    if (text == lastReport)
        return;
    // An empty text is the all-clear: it replaces the remembered report without a log line, so the
    // same fault is logged again if it returns.
    lastReport = text;
    if (!text.isEmpty())
        common::Common::WriteLogLine(QStringLiteral("CWXcvr.ActivateParallelPort: ") + text);
}

// The base's device, claimed on first use; null without one. Only the
// activation reports an unusable port, so that keying never floods the log.
platform::ParallelPort *parallelPort(bool report = false)
{
    const std::lock_guard lock(s_deviceMutex);
    std::unique_ptr<platform::ParallelPort> &port = parallelDevice();
    const QString device = platform::parallelDeviceFor(s_parallelPortBase);
    // A base without a device also drops the device held for the former base.
    if (device.isEmpty()) {
        port.reset();
        if (report)
            reportUnusable(QStringLiteral("no device for base ") +
                           QString::number(s_parallelPortBase, 16).toUpper());
        return nullptr;
    }
    // The open device is reused while the base still leads to the same path; a changed path or a
    // closed device falls through to a new claim.
    if (port && port->isOpen() && parallelDevicePath() == device)
        return port.get();
    // The assignment destroys the former device before the new path is opened, so the two are not
    // held together.
    port = platform::makeParallelPort();
    parallelDevicePath() = device;
    QString description;
    if (!port->open(device, &description)) {
        if (report)
            reportUnusable(device + QStringLiteral(": ") + description);
        // Dropping the failed device makes the next call try again instead of returning a port
        // that is not open.
        port.reset();
        return nullptr;
    }
    reportUnusable({});
    return port.get();
}

// The registers are written only while parallel keying is applied and a
// base is known.
bool parallelInUse()
{
    // Choice 0 passes the index test but is stopped by its base, which SetCWParallelPort sets to
    // 0.
    return config::cwParallelPortIndex() >= 0 && s_parallelPortBase != 0 &&
           config::cwParallelPortComboAvailable();
}

} // namespace

// Turns the tab's choice into a base: 0 is no port, 1 to 4 are the fixed addresses and 5 takes the
// typed one. Choice 2, for example, writes 0278 into the address box and parses it from there.
void SetCWParallelPort()
{
    common::trapErrors(procedureName("SetCWParallelPort"), [] {
        static const char *const kAddresses[] = {"0378", "0278", "03BC", "02BC"};
        const qint16 index = config::cwParallelPortIndex();
        if (index == 0) {
            s_parallelPortBase = 0;
            config::setCwParallelPortAddress({});
        } else if (index >= 1 && index <= 4) {
            config::setCwParallelPortAddress(QString::fromLatin1(kAddresses[index - 1]));
            s_parallelPortBase = parseParallelPortBase(config::cwParallelPortAddress()).base;
        } else if (index == 5) {
            // A typed address that does not parse is not reported here;
            // SetCWParallelPortFromAddress shows that message.
            s_parallelPortBase = parseParallelPortBase(config::cwParallelPortAddress()).base;
        }
        config::setCwParallelPortAddressAvailable(index == 5);
        // No selection, -1, is stored as 0, since the loader accepts 0 to 5.
        save(CWKeys::ParallelPort, QString::number(std::max<qint16>(index, 0)));
    });
}

void SetCWParallelPortFromAddress()
{
    common::trapErrors(procedureName("SetCWParallelPortFromAddress"), [] {
        const ParallelPortBase parsed = parseParallelPortBase(config::cwParallelPortAddress());
        if (!parsed.error.isEmpty()) {
            // A base of 0 turns parallelInUse off, so nothing more is written to the former
            // address. The faulty text is not saved.
            s_parallelPortBase = 0;
            platform::prompts().messageBox(QStringLiteral("CW Parallel Port specification"),
                                           parsed.error);
            return;
        }
        s_parallelPortBase = parsed.base;
        save(CWKeys::ParallelPortAddress,
                     config::cwParallelPortAddress().trimmed().toUpper());
    });
}

// Chooses the line that keys. An index outside 0 to 9, such as -1 for no signal, keeps the former
// register and values but is saved all the same.
void SetCWParallelPortSignalIndex(qint16 index)
{
    common::trapErrors(procedureName("SetCWParallelPortSignalIndex"), [index] {
        ActivateParallelPort();
        if (index >= 0 && index <= 7) {
            s_parallelKeyRegister = 0;
            // One data bit for each index: index 3 gives 1 << 3 = 8 for key down and 0 for key up.
            s_parallelKeyDown = quint8(1u << index);
            s_parallelKeyUp = 0;
        } else if (index == 8) { // Init, pin 16, not inverted
            s_parallelKeyRegister = 2;
            // 15 is binary 1111 and 11 is 1011, so keying changes just bit 2, which drives Init,
            // and leaves the other control lines alone.
            s_parallelKeyDown = 15;
            s_parallelKeyUp = 11;
        } else if (index == 9) { // Select In, pin 17, inverted
            s_parallelKeyRegister = 2;
            // 3 is binary 0011 and 11 is 1011, so keying changes just bit 3. Select In is
            // inverted, so clearing the bit raises the pin.
            s_parallelKeyDown = 3;
            s_parallelKeyUp = 11;
        }
        save(CWKeys::ParallelPortSignal, QString::number(index));
    });
}

quint32 CWParallelPortBase()
{
    return s_parallelPortBase;
}

// Returns the first value ActivateParallelPort writes to the control register: a plain 10 without
// the radio and PTT option, otherwise one built from the radio's number and the transmit state.
qint16 GetControlPort()
{
    if (!config::cwKeyerParallelPortRadioPTT())
        return 10;
    // Radio 0 stands when the radio client is not loaded.
    int radio = 0;
    if (suitelinks::radio::clientLoaded())
        radio = radioFromText(
            suitelinks::radio::itemText(suitelinks::radio::ClientItem::CurrentXcvr));
    const int control = parallelControlValue(true, radio, s_morvaneTransmitting);
    common::Common::DebugLog(QStringLiteral("CWXcvr.GetControlPort, GetControlPort = ") +
                             QString::number(control));
    return qint16(control);
}

void ActivateParallelPort()
{
    common::trapErrors(procedureName("ActivateParallelPort"), [] {
        if (!parallelInUse())
            return;
        platform::ParallelPort *port = parallelPort(true);
        if (!port)
            return;
        const quint8 control = quint8(GetControlPort());
        common::Common::DebugLog(
            QStringLiteral("CWXcvr.ActivateParallelPort setting control port to ") +
            QString::number(control));
        // The data lines are cleared first, so no data line holds the key down while the control
        // lines change.
        port->writeData(0);
        port->writeControl(control);
        // With the plain value this writes 10 and then 11, which sets bit 0, the strobe, and
        // leaves the rest. The final 11 is also the key-up value for Init and Select In.
        port->writeControl(control + 1);
    });
}

void ClearParallelPort()
{
    common::trapErrors(procedureName("ClearParallelPort"), [] {
        if (!parallelInUse())
            return;
        common::Common::DebugLog(
            QStringLiteral("CWXcvr.ClearParallelPort: clearing parallel port"));
        if (platform::ParallelPort *port = parallelPort()) {
            port->writeData(0);
            // The reverse of the activation: 11, then 10, so the strobe bit ends cleared.
            port->writeControl(11);
            port->writeControl(10);
        }
    });
}

void SetParallelKey(bool down)
{
    if (!parallelInUse())
        return;
    // This may claim the device on the way, but logs nothing if that fails. writeParallelKey, in
    // contrast, uses just a device that is already open.
    platform::ParallelPort *port = parallelPort();
    if (!port)
        return;
    const quint8 value = down ? s_parallelKeyDown : s_parallelKeyUp;
    if (s_parallelKeyRegister == 0)
        port->writeData(value);
    else
        port->writeControl(value);
}

void SetMorvaneTransmitting(bool transmitting)
{
    if (transmitting == s_morvaneTransmitting)
        return;
    s_morvaneTransmitting = transmitting;
    // The transmit state reaches the control register only under this option; without it the flag
    // is merely remembered.
    if (config::cwKeyerParallelPortRadioPTT())
        ActivateParallelPort();
}

namespace detail {

ParallelKeyState parallelKeyState()
{
    ParallelKeyState state;
    // Ignores the base, so selected without usable means that a port was chosen but has no base or
    // cannot be opened.
    state.selected = config::cwParallelPortIndex() >= 0 && config::cwParallelPortComboAvailable();
    state.base = s_parallelPortBase;
    state.keyRegister = s_parallelKeyRegister;
    state.keyDown = s_parallelKeyDown;
    state.keyUp = s_parallelKeyUp;
    // Asking for the port here claims the device, which writeParallelKey relies on because it
    // opens nothing itself.
    state.usable = parallelInUse() && parallelPort() != nullptr;
    return state;
}

// Takes the register and value from the caller, who has them from parallelKeyState, and returns
// false if no open device is held.
bool writeParallelKey(int keyRegister, quint8 value)
{
    // Held through the write, so the device cannot be replaced or destroyed while the key is being
    // written.
    const std::lock_guard lock(s_deviceMutex);
    platform::ParallelPort *port = parallelDevice().get();
    if (!port || !port->isOpen())
        return false;
    return keyRegister == 0 ? port->writeData(value) : port->writeControl(value);
}

} // namespace detail

} // namespace cw::CWXcvr
