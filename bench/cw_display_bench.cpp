// CW's received text and its keying switch, offscreen with recording ports:
// 10,000 characters through "displaycw" into a pane already holding 200,000
// shown within 2 s; a switch from keying mode 0 to 2 and back each within
// 20 ms; CW's enable in mode 0 within 100 ms.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/FakeParallelPort.h"
#include "platform/FakeSerialPort.h"
#include "platform/ParallelPort.h"
#include "platform/SerialPort.h"
#include "suitelinks/DDEServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char kUsage[] =
    "usage: cw_display_bench\n"
    "Offscreen, on recording ports: 10,000 characters of \"displaycw\" into receive\n"
    "pane 0 already holding 200,000 (limit 2 s), the keying switch from mode 0 to\n"
    "2 and back (each at most 20 ms), and CW's enable in mode 0 (at most 100 ms).\n"
    "Exit status 1 when a figure is over its limit.\n";

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    platform::installSerialBackendFactory([] { return std::make_unique<platform::FakeSerialPort>(); });
    platform::installParallelPortFactory([] { return std::make_unique<platform::FakeParallelPort>(); });
    bool within = true;
    {
        BenchPartners partners;
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        main.Form_Load();
        main.modes.setMode(common::OperatingMode::CW);
        config::setCwDisplayTransmittedCharacters(true);
        config::setCwSerialPortIndex(4);
        config::setCwParallelPortIndex(1);
        config::setCwParallelPortSignalIndex(3);

        // The enable, from another mode.
        const int enables = fullOrShort(20, 2);
        std::vector<double> enableMs;
        for (int i = 0; i < enables; ++i) {
            config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
            cw::CWXcvr::Disable();
            QElapsedTimer t;
            t.start();
            cw::CWXcvr::Enable();
            enableMs.push_back(msSince(t));
            platform::CallJournal::Clear();
        }
        std::sort(enableMs.begin(), enableMs.end());
        const double enableMedian = enableMs[enableMs.size() / 2];
        std::printf("CW enable in keying mode 0: median %.3f ms, slowest %.3f ms (limit 100)\n",
                    enableMedian, enableMs.back());
        within = within && enableMedian <= 100.0;

        // The switch between serial and parallel keying.
        const int switches = fullOrShort(50, 2);
        std::vector<double> switchMs;
        int applied = 0;
        for (int i = 0; i < switches; ++i) {
            for (const config::CWKeyingMode mode :
                 {config::CWKeyingMode::ParallelPort, config::CWKeyingMode::SerialPortRTS}) {
                QElapsedTimer t;
                t.start();
                config::setCwKeyingMode(mode);
                switchMs.push_back(msSince(t));
            }
            applied += int(platform::CallJournal::Entries().count("CWXcvr.UpdateCWKeyingMode"));
            platform::CallJournal::Clear();
        }
        std::sort(switchMs.begin(), switchMs.end());
        const double switchP99 = switchMs[std::min(switchMs.size() - 1, switchMs.size() * 99 / 100)];
        std::printf("keying switch 0 <-> 2 (%d applied): median %.3f ms, 99th percentile %.3f ms "
                    "(limit 20)\n",
                    applied, switchMs[switchMs.size() / 2], switchP99);
        within = within && switchP99 <= 20.0;

        // Received text into a full pane.
        QTextEdit *pane = main.panes().Display[0];
        pane->setPlainText(QString(200'000, u'x'));
        const int count = fullOrShort(10'000, 200);
        QString text;
        for (int i = 0; i < count; ++i)
            text += i % 60 == 59 ? QChar(u'\n') : QChar(u'A' + i % 26);
        const QString command = QStringLiteral("006displaycw") + text;
        QElapsedTimer t;
        t.start();
        qint16 cancel = 1;
        suitelinks::DDEServer::instance().Form_LinkExecute(command, cancel);
        while (cw::CWXcvr::DisplayQueueCount() > 0 && msSince(t) < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double shownMs = msSince(t);
        std::printf("%d characters through \"displaycw\" into a pane of 200,000: %.1f ms "
                    "(limit 2000), %d left\n",
                    count, shownMs, int(cw::CWXcvr::DisplayQueueCount()));
        within = within && shownMs <= 2000.0 && cw::CWXcvr::DisplayQueueCount() == 0;
        platform::CallJournal::Clear();
        partners.release();
    }
    platform::installSerialBackendFactory({});
    platform::installParallelPortFactory({});
    return judged(within);
}
