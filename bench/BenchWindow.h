#pragma once

// What every main-window benchmark sets up around it: its own settings and
// data folders, the offscreen platform and an in-memory bus for the partners.

#include "mainwindow/Forms.h"
#include "platform/DdeInMemoryTransport.h"
#include "platform/SingleInstance.h"
#include "pskengine/EngineCalls.h"
#include "platform/testing/TestHome.h"
#include "pskengine/FakePskEngine.h"

// Before the QApplication: the folders and platform it reads at start, gone
// at the end with the settings written first.
struct BenchHome : platform::testing::TestHome
{
    BenchHome() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

// After the QApplication: the partners' bus and a recording PSK engine, so
// that no sound device is opened; at the end the windows go and the instance
// lock is let go.
struct BenchPartners
{
    platform::DdeInMemoryBus bus;
    platform::DdeInMemoryTransport transport{bus};
    pskengine::FakePskEngine engine;

    BenchPartners()
    {
        platform::installDdeTransport(&transport);
        pskengine::setProcessEngine(&engine);
    }
    ~BenchPartners() { release(); }

    void release()
    {
        mainwindow::ReleaseWindows();
        platform::installDdeTransport(nullptr);
        pskengine::setProcessEngine(nullptr);
        platform::ReleaseSingleInstance();
    }
};
