// The key and the PTT lines. Key runs on the element timer's thread for
// every element, so it reads no widget: the GUI side keeps the route current.
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CwPanel.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwShellLinks.h"
#include "cw/KeyRoute.h"
#include "platform/ErrorNumbers.h"
#include "platform/ParallelPort.h"
#include "platform/PriorityMutex.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPalette>

#include <atomic>
#include <mutex>

namespace cw::CWXcvr {

namespace {

// Guards s_route, which the GUI thread replaces and the element timer's thread reads. With
// priority inheritance a GUI thread holding the lock is raised while the timer thread waits, so
// threads of middle priority cannot delay an element.
platform::PriorityInheritingMutex s_routeMutex;
KeyRouteState s_route;
// Atomic because the keying thread sets it and the GUI thread reads it when painting.
std::atomic<bool> s_keyDown{false};
// A repaint of the key indicator is queued and has not run yet.
std::atomic<bool> s_paintQueued{false};

// On the GUI thread: paints what the key is now, so that a late update after
// an abort never leaves the indicator green.
void paintKeyIndicator()
{
    // Cleared before the key state is read: a key change after the read then queues another
    // repaint. Cleared afterwards, the flag could swallow that change and leave the indicator
    // wrong.
    s_paintQueued.store(false);
    CwPanel *panel = shellLinks().panel();
    if (!panel || !panel->CWLED)
        return;
    QPalette palette = panel->CWLED->palette();
    palette.setColor(QPalette::Window, s_keyDown.load() ? QColor(0, 255, 0) : QColor(0, 0, 0));
    panel->CWLED->setPalette(palette);
}

bool postToGui(std::function<void()> call)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Queued to the application object's thread, so the keyer never waits for the GUI. Without an
    // application object the call is dropped and the answer is false.
    return app && QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

// The transceiver link's key timers fire from the event loop, never from
// inside the keyer.
void armXcvrKey(bool down)
{
    suitelinks::radio::armCWKey(down);
}

bool setSerialLine(platform::SerialPort &port, platform::ModemLine line, bool on)
{
    return port.keyLine(line, on);
}

void keyPttLine(platform::ModemLine line, bool on)
{
    // Without PTT lines nothing happens, and the result of the write is not passed on, unlike the
    // key writes below.
    if (platform::SerialPort *ptt = shellLinks().pttLines())
        ptt->keyLine(line, on);
}

qint16 pttCommPort()
{
    const platform::SerialPort *ptt = shellLinks().pttLines();
    return ptt ? qint16(ptt->CommPort()) : qint16(0);
}

} // namespace

void RefreshKeyRoute()
{
    // Filled in as a local copy first, so the lock is held for one assignment only and not while
    // ports are queried or a parallel device is claimed.
    KeyRouteState route;
    route.keyingMode = int(config::cwKeyingMode());
    if (CWForm *form = CWForm::loaded())
        route.cwPortOpen = form->CommControl.PortOpen();
    route.pttPortOpen = shellLinks().loadedPttPortOpened();
    // In other keying modes the parallel fields keep their defaults and no parallel device is
    // claimed.
    if (route.keyingMode == int(config::CWKeyingMode::ParallelPort)) {
        const detail::ParallelKeyState parallel = detail::parallelKeyState();
        route.parallelSelected = parallel.selected;
        route.parallelBase = parallel.base;
        route.parallelUsable = parallel.usable;
        route.parallelRegister = parallel.keyRegister;
        route.parallelKeyDown = parallel.keyDown;
        route.parallelKeyUp = parallel.keyUp;
    }
    route.xcvrCtrlKeyingEnabled = config::xcvrCtrlAppKeyingAvailable();
    const std::lock_guard lock(s_routeMutex);
    s_route = route;
}

namespace {

bool writeKey(const KeyWrite &write, bool down)
{
    using Line = KeyWrite::Line;
    // Serial lines need only on or off, so a value other than 0 means on; the parallel cases write
    // the value itself as the register's byte.
    const bool on = write.value != 0;
    switch (write.line) {
    case Line::None:
        // Nothing to write counts as success; false would be taken as a failed key line.
        return true;
    case Line::CwPortRts:
    case Line::CwPortDtr: {
        CWForm *form = CWForm::loaded();
        // A form that is not loaded counts as a failed write.
        return form && setSerialLine(form->CommControl,
                                     write.line == Line::CwPortRts ? platform::ModemLine::RTS
                                                                   : platform::ModemLine::DTR,
                                     on);
    }
    case Line::PttPortRts:
    case Line::PttPortDtr: {
        platform::SerialPort *ptt = shellLinks().loadedPttLines();
        return ptt && setSerialLine(*ptt,
                                    write.line == Line::PttPortRts ? platform::ModemLine::RTS
                                                                   : platform::ModemLine::DTR,
                                    on);
    }
    case Line::ParallelData:
        // 0 and 2 are the offsets of the data and control registers from the port's base.
        return detail::writeParallelKey(0, quint8(write.value));
    case Line::ParallelControl:
        return detail::writeParallelKey(2, quint8(write.value));
    case Line::XcvrCtrlKeyDown:
    case Line::XcvrCtrlKeyUp:
        // The link is armed later, from the event loop, so the true returned here says nothing
        // about whether the transceiver was keyed.
        postToGui([down] { armXcvrKey(down); });
        return true;
    }
    return true;
}

} // namespace

// The line is written first: what the windows see of it is queued after, and
// at most one repaint waits at a time.
bool Key(bool down)
{
    KeyWrite write;
    {
        // The lock covers only the choice of the write. The port is written after its release, so
        // a slow device does not hold up RefreshKeyRoute.
        const std::lock_guard lock(s_routeMutex);
        write = keyWrite(s_route, down);
    }
    const bool written = writeKey(write, down);
    // Stored before the repaint is queued, so that the repaint finds it, and stored even when the
    // write failed: the indicator shows the state asked for.
    s_keyDown.store(down);
    // If down and up both come before the GUI gets round to painting, the first queues a repaint,
    // the second finds the flag set, and the single repaint reads up and paints black. When
    // queuing fails the flag is taken back, or no later repaint would be queued.
    if (!s_paintQueued.exchange(true) && !postToGui(paintKeyIndicator))
        s_paintQueued.store(false);
    return written;
}

QString KeyLineFailureText()
{
    const auto serial = [](const char *line, const char *which, qint16 port) {
        return QStringLiteral("the %1 line of the %2 serial port COM%3 (%4)")
            .arg(QLatin1String(line), QLatin1String(which))
            .arg(port)
            .arg(platform::serialDeviceFor(port));
    };
    QString what = QStringLiteral("the key line");
    switch (config::cwKeyingMode()) {
    case config::CWKeyingMode::SerialPortRTS:
    case config::CWKeyingMode::SerialPortDTR:
        // Both serial cases share this line, so the mode is tested again to name RTS or DTR.
        what = serial(config::cwKeyingMode() == config::CWKeyingMode::SerialPortRTS ? "RTS" : "DTR",
                      "CW", CWForm::instance().CommControl.CommPort());
        break;
    case config::CWKeyingMode::PTTPortRTS:
    case config::CWKeyingMode::PTTPortDTR:
        what = serial(config::cwKeyingMode() == config::CWKeyingMode::PTTPortRTS ? "RTS" : "DTR",
                      "PTT", pttCommPort());
        break;
    case config::CWKeyingMode::ParallelPort:
        // The base is written in upper-case hexadecimal, so 888 reads 378.
        what = QStringLiteral("the parallel port at %1 (%2)")
                   .arg(QString::number(CWParallelPortBase(), 16).toUpper(),
                        platform::parallelDeviceFor(CWParallelPortBase()));
        break;
    default:
        // Keying modes without a case of their own keep the general wording set above.
        break;
    }
    // The reason in brackets is a fixed text, since Key reports only true or false and no error
    // number.
    return QStringLiteral("CW keying stopped: ") + what + QStringLiteral(" could not be set (") +
           platform::ErrorText(platform::SerialErr::PortNotAvailable) + QStringLiteral(").");
}

void SetPTT(bool on)
{
    // Runs whatever the PTT method is, before the lines chosen by that method are set.
    SetMorvaneTransmitting(on);
    const auto method = common::PttMethod(config::pttMode());
    // pttWrites picks the lines from the PTT method and the keying mode; this loop only carries
    // them out in the order given, so a change to that choice belongs there.
    for (const PttLineWrite &write : pttWrites(method, int(config::cwKeyingMode()), on)) {
        switch (write.line) {
        // Set whether or not the port is open: an opening takes the level.
        case PttLineWrite::Line::Rts:
            keyPttLine(platform::ModemLine::RTS, write.on);
            break;
        case PttLineWrite::Line::Dtr:
            keyPttLine(platform::ModemLine::DTR, write.on);
            break;
        case PttLineWrite::Line::XcvrTransmit:
            // Transmit and receive are separate kinds of write, so write.on is not consulted for
            // the transceiver.
            suitelinks::radio::transmit();
            break;
        case PttLineWrite::Line::XcvrReceive:
            suitelinks::radio::receive();
            break;
        }
    }
}

} // namespace cw::CWXcvr
