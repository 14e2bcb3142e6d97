#include "psk/PSKCoreMsgHandler.h"

#include "common/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/WindowMessages.h"
#include "psk/PSKXcvr.h"
#include "pskengine/EngineMessages.h"

namespace psk::PSKCoreMsgHandler {

namespace {

// Enabling a running timer leaves its countdown alone.
void enable(QTimer &timer)
{
    if (!timer.isActive())
        timer.start();
}

constexpr qint32 kEchoChannel = -1;
constexpr qint32 kLastPaneChannel = 2;

void handle(mainwindow::MorvaneMain &main, const platform::WindowMessage &m)
{
    switch (m.message) {
    case pskengine::Msg::DataReady:
        enable(main.psk().DataTimer);
        break;
    case pskengine::Msg::Character:
        if (m.lParam > kLastPaneChannel) {
            PSKXcvr::SaveMonitorChar(m.wParam, m.lParam);
            enable(main.psk().MonitorCharTimer);
            break;
        }
        PSKXcvr::SaveNewChar(m.wParam, m.lParam);
        if (m.lParam == kEchoChannel) {
            main.ExtendIdleTimer();
            enable(main.psk().CharTimer[3]);
        } else if (m.lParam >= 0) {
            enable(main.psk().CharTimer[std::size_t(m.lParam)]);
        }
        break;
    case pskengine::Msg::Status:
        PSKXcvr::SaveNewStatus(m.wParam);
        enable(main.psk().StatusTimer);
        break;
    case pskengine::Msg::Imd:
        PSKXcvr::SaveNewIMD(m.wParam, m.lParam);
        enable(main.psk().IMDTimer);
        break;
    }
}

bool isEngineMessage(quint32 message)
{
    return message >= pskengine::Msg::DataReady && message <= pskengine::Msg::Imd;
}

} // namespace

bool MessageHandler(QObject * /*window*/, QEvent *event)
{
    if (event->type() != platform::WindowMessageEvent::eventType())
        return false;
    const platform::WindowMessage &m =
        static_cast<platform::WindowMessageEvent *>(event)->message();
    if (!isEngineMessage(m.message))
        return false;
    common::trapErrors(QStringLiteral("PSKCoreMsgHandler.MessageHandler"), [&] {
        if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
            handle(*main, m);
    });
    return true;
}

} // namespace psk::PSKCoreMsgHandler
