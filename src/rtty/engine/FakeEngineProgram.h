#pragma once

#include "mainwindow/MorvaneMain.h"
#include "rtty/engine/FakeEngineLauncher.h"
#include "rtty/RttyPanel.h"
#include "rttyengine/FakeMMTTYEngine.h"

#include <QCoreApplication>
#include <memory>

namespace rtty {

// The engine program as main-window tests see it: started by the fake
// launcher, its window (a fake engine titled "MMTTY Engine") appears at the
// launch or when the test says, and goes when the launcher ends it or the
// test says so.
class FakeEngineProgram
{
public:
    explicit FakeEngineProgram(FakeEngineLauncher &launcher, bool appearAtLaunch = true)
        : m_launcher(launcher)
    {
        launcher.onStart = [this, appearAtLaunch] {
            if (appearAtLaunch)
                appear();
        };
        launcher.onEnd = [this] { leave(); };
    }
    ~FakeEngineProgram()
    {
        m_launcher.onStart = {};
        m_launcher.onEnd = {};
    }
    FakeEngineProgram(const FakeEngineProgram &) = delete;
    FakeEngineProgram &operator=(const FakeEngineProgram &) = delete;

    void appear()
    {
        if (!m_window)
            m_window = std::make_unique<rttyengine::FakeMMTTYEngine>();
    }
    void leave() { m_window.reset(); }
    bool present() const { return m_window != nullptr; }
    // The commands the window received; empty while there is none.
    std::vector<rttyengine::FakeMMTTYEngine::Received> commands()
    {
        return m_window ? m_window->commands()
                        : std::vector<rttyengine::FakeMMTTYEngine::Received>{};
    }
    rttyengine::FakeMMTTYEngine *window() { return m_window.get(); }

    // The start that Enable posted: WM_USER delivered, the init timer's
    // handler, and one kickoff tick.
    static void completeStart(mainwindow::MorvaneMain &main)
    {
        QCoreApplication::sendPostedEvents();
        if (main.rtty().MMTTYInitTimer.isActive())
            main.rtty().MMTTYInitTimer_Timer();
        main.rtty().MMTTYKickoffTimer_Timer();
        QCoreApplication::sendPostedEvents();
    }

private:
    FakeEngineLauncher &m_launcher;
    std::unique_ptr<rttyengine::FakeMMTTYEngine> m_window;
};

} // namespace rtty
