// RTTY text through the engine link, offscreen, against an in-process engine
// and decoder control: a posted character report to its character in pane 0
// (p95, limit 20 ms); a burst of 4096 reports shown whole (limit 50 ms); the
// first switch report to the parameter load's last post (limit 20 ms); the
// decoder's connection to the engine's launch (limit 100 ms); a decoder that
// never connects to the engine's launch (limit 5.2 s). Prints each figure;
// exits 1 when one is over its limit.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/FakeEngineClient.h"
#include "rtty/engine/FakeEngineLauncher.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/sorrelin/Sorrelin.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

const char kUsage[] = "usage: rtty_text\n"
                      "RTTY text and start-up through the engine link with an in-process engine\n"
                      "and decoder control; exit status 1 when a figure is over its limit.\n";

constexpr double kCharP95LimitMs = 20.0;
constexpr double kBurstLimitMs = 50.0;
constexpr double kLoadLimitMs = 20.0;
constexpr double kConnectedLimitMs = 100.0;
constexpr double kNeverConnectsLimitMs = 5200.0;
constexpr int kBurst = 4096;
constexpr int kWaitLimitMs = 10000;

using mainwindow::MorvaneMain;

double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Runs the event loop until the condition holds; the elapsed ms, or -1.
double waitFor(const QElapsedTimer &clock, const std::function<bool()> &done)
{
    while (!done()) {
        if (clock.elapsed() > kWaitLimitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return elapsedMs(clock);
}

int paneLength(MorvaneMain &window)
{
    return window.panes().Display[0]->document()->characterCount();
}

// The engine started by the main window, its window found and its first
// switch report handled: ms from that report to the load's last post.
double startEngine(MorvaneMain &window, rtty::FakeEngineProgram &program)
{
    config::setMmttyEnabled(true);
    window.modes.setMode(common::OperatingMode::RTTY);
    rtty::FakeEngineProgram::completeStart(window);
    if (!program.present())
        return -1;
    program.window()->clear();
    QElapsedTimer clock;
    clock.start();
    program.window()->report(rttyengine::Report::MMTTY_SWITCH, 0);
    // The display word is the load's last post.
    const double r = waitFor(clock, [&program] {
        const auto &posted = program.commands();
        return std::any_of(posted.begin(), posted.end(), [](const auto &p) {
            return p.code == rttyengine::Command::RXM_SET_DISPLAY;
        });
    });
    return r;
}

// Each character posted alone, the time until the pane shows it.
double characterP95(MorvaneMain &window, rtty::FakeEngineProgram &program, int count)
{
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const int before = paneLength(window);
        QElapsedTimer clock;
        clock.start();
        program.window()->report(rttyengine::Report::MMTTY_CHAR, 'A' + i % 26);
        const double shown = waitFor(clock, [&] { return paneLength(window) > before; });
        if (shown < 0)
            return -1;
        ms.push_back(shown);
    }
    std::sort(ms.begin(), ms.end());
    return ms[std::size_t(double(ms.size() - 1) * 0.95)];
}

// 4096 reports posted at once, lines of 64 characters ended by CR LF as the
// engine sends them; ms until all are in the pane, or -1 on a loss.
double burst(MorvaneMain &window, rtty::FakeEngineProgram &program)
{
    constexpr int kLine = 66;
    window.panes().Display[0]->clear();
    const int before = paneLength(window);
    int expected = 0; // a folded CR LF is one line end
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kBurst; ++i) {
        const int column = i % kLine;
        const int code = column == kLine - 2 ? 13 : column == kLine - 1 ? 10 : 'a' + i % 26;
        expected += code == 10 ? 0 : 1;
        program.window()->report(rttyengine::Report::MMTTY_CHAR, code);
    }
    const double ms = waitFor(clock, [&] { return paneLength(window) >= before + expected; });
    // The event loop turns a little longer: a lost character would not come.
    QCoreApplication::processEvents();
    return paneLength(window) == before + expected ? ms : -1;
}

// A decoder program in the program's folder for the selector to list.
struct DecoderFile
{
    QString name = QStringLiteral("SorrelinBench") + QString::number(::getpid());
    QString path = platform::joinPath(platform::executableFolder(), name);
    DecoderFile()
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\n");
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~DecoderFile() { QFile::remove(path); }
};

// RTTY entered with the decoder ticked and its control a fake; ms from the
// control's connection (or, never connecting, from the mode switch) to the
// engine's launch.
double decoderToLaunch(MorvaneMain &window, rtty::FakeEngineLauncher &launcher,
                       const DecoderFile &decoder, bool connects)
{
    auto fake = std::make_unique<platform::FakeEngineClient>();
    platform::FakeEngineClient *client = fake.get();
    rtty::Sorrelin::instance().useClient(std::move(fake));
    rtty::SorrelinModule::PopulateSorrelinSelector();
    QComboBox *selector = config::rttyList(config::RttyList::Sorrelin);
    selector->setCurrentIndex(selector->findText(decoder.name));
    config::setRttyCheck(config::RttyCheck::SorrelinEnabled, true);
    config::setMmttyEnabled(true);
    launcher.launches.clear();

    QElapsedTimer clock;
    clock.start();
    window.modes.setMode(common::OperatingMode::RTTY);
    if (connects) {
        waitFor(clock, [client] { return client->calls.contains("property 10 True"); });
        clock.restart();
        client->connected();
    }
    return waitFor(clock, [&launcher] { return !launcher.launches.empty(); });
}

// Each run on a window of its own, in PSK, with the engine stopped.
MorvaneMain &freshWindow()
{
    rtty::MMTTYModule::InitializeEngineState();
    MorvaneMain &window = MorvaneMain::instance();
    window.Form_Load();
    window.show();
    window.modes.setMode(common::OperatingMode::PSK31);
    return window;
}

void endWindow()
{
    mainwindow::ReleaseWindows();
    rtty::MMTTYModule::InitializeEngineState();
    platform::ReleaseSingleInstance();
}

void print(const char *what, double ms, double limit)
{
    std::printf("%-52s %9.2f ms (limit %.0f)\n", what, ms, limit);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    rtty::FakeEngineLauncher launcher;
    rtty::MMTTYModule::installLauncher(&launcher);
    double loadMs = -1;
    double charMs = -1;
    double burstMs = -1;
    double connectedMs = -1;
    double neverMs = -1;
    {
        rtty::FakeEngineProgram program(launcher);
        MorvaneMain &window = freshWindow();
        loadMs = startEngine(window, program);
        if (loadMs >= 0) {
            charMs = characterP95(window, program, fullOrShort(500, 20));
            burstMs = burst(window, program);
        }
        endWindow();
    }
    {
        const DecoderFile decoder;
        rtty::FakeEngineProgram program(launcher);
        connectedMs = decoderToLaunch(freshWindow(), launcher, decoder, true);
        endWindow();
        neverMs = decoderToLaunch(freshWindow(), launcher, decoder, false);
        endWindow();
    }
    rtty::MMTTYModule::installLauncher(nullptr);
    partners.release();

    print("first switch report to the load's last post", loadMs, kLoadLimitMs);
    print("character report to pane 0, p95", charMs, kCharP95LimitMs);
    print("4096 reports shown whole", burstMs, kBurstLimitMs);
    print("decoder connected to the engine's launch", connectedMs, kConnectedLimitMs);
    print("decoder never connecting to the engine's launch", neverMs, kNeverConnectsLimitMs);
    const auto within = [](double ms, double limit) { return ms >= 0 && ms <= limit; };
    return judged(within(loadMs, kLoadLimitMs) && within(charMs, kCharP95LimitMs) &&
                  within(burstMs, kBurstLimitMs) && within(connectedMs, kConnectedLimitMs) &&
                  within(neverMs, kNeverConnectsLimitMs));
}
