// The suite links' speed on a session bus, against the fake_partner program:
//
//   dbus-run-session -- build/bench/dde_bench
//
// Prints four figures and their targets:
//   PSKDDEClient.Initialize with no partner running: under 100 ms;
//   LinkExecute round trip to a partner that answers at once: median under
//   2 ms, 99th percentile under 10 ms;
//   from the partner's death (SIGKILL) to LinkClose: under 100 ms;
//   PSKDDEClient.Transmit then Receive, as PTT through the transceiver-control
//   application sends them: median under 2 ms, 99th percentile under 10 ms
//   per command, with the count of the command conversation's LinkOpen
//   events (1: preparing never reopens it);
//   the program's own topic "DDEServer": a partner's execute of "006test"
//   and of "006invokemacro5" (whose work runs after the answer), as the
//   partner times its execute on the found conversation: median under 2 ms,
//   99th percentile under 10 ms.
#include "BenchHelp.h"
#include "common/Common.h"
#include "mainwindow/Forms.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/DdeDBusTransport.h"
#include "platform/DdeLink.h"
#include "platform/testing/TestHome.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
const char kUsage[] =
    "usage: dbus-run-session -- dde_bench\n"
    "The suite links on a session bus against fake_partner: Initialize with no\n"
    "partner (under 100 ms), LinkExecute round trip (median under 2 ms, 99th\n"
    "percentile under 10 ms), partner death to LinkClose (under 100 ms),\n"
    "Transmit and Receive to the transceiver-control application (median under\n"
    "2 ms, 99th percentile under 10 ms, one LinkOpen), and a partner's execute of\n"
    "006test and 006invokemacro5 on Morvane|DDEServer (median under 2 ms, 99th\n"
    "percentile under 10 ms).\n";
} // namespace

namespace {

const QString kPrefix = QStringLiteral("org.quorrel.bench%1").arg(::getpid());

double quantileMs(std::vector<qint64> nanoseconds, double q)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const std::size_t at =
        std::min(nanoseconds.size() - 1, std::size_t(q * double(nanoseconds.size())));
    return double(nanoseconds[at]) / 1e6;
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// One fake_partner process serving items of its topic "DDEServer", by
// default "Ledgerly|DDEServer" with DDECommand.
class Partner
{
public:
    explicit Partner(const QString &application = QStringLiteral("Ledgerly"),
                     const QStringList &items = {QStringLiteral("DDECommand ")})
        : m_items(items.size())
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start(platform::executableFolder() + QStringLiteral("/" MORVANE_FAKE_PARTNER), {"--prefix", kPrefix, application});
        for (const QString &item : items)
            m_process.write(("item DDEServer " + item + "\n").toUtf8());
    }
    ~Partner()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    bool ready()
    {
        return waitUntil([this] { return m_lines.count("ok item") == m_items; }, 5000);
    }
    void kill() { m_process.kill(); }
    // Has the partner execute `command` on application|topic; its result
    // (0 ACK, -1 when no answer comes) and how long the partner's call took.
    struct Executed
    {
        int result = -1;
        qint64 nanoseconds = 0;
    };
    Executed execute(const QString &application, const QString &topic, const QString &command)
    {
        const auto answers = [this] { return m_lines.filter(QRegularExpression("^exec ")); };
        const qsizetype before = answers().size();
        m_process.write(("exec " + application + " " + topic + " " + command + "\n").toUtf8());
        if (!waitUntil([&] { return answers().size() > before; }, 5000))
            return {};
        const QStringList words = answers().last().split(QLatin1Char(' '));
        return {words.value(1).toInt(), words.value(2).toLongLong() * 1000};
    }

private:
    QProcess m_process;
    QStringList m_lines;
    qsizetype m_items;
};

} // namespace

int main(int argc, char *argv[])
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    const platform::testing::TestHome home;
    QApplication app(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fputs("dde_bench: no session bus; run it under dbus-run-session\n", stderr);
        return 1;
    }
    common::Common::Initialize(home.path() + "/ErrorLog.txt");
    platform::DdeDBusTransport transport(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dde-bench"), kPrefix);
    platform::installDdeTransport(&transport);

    std::vector<qint64> initNs;
    for (int run = 0; run < fullOrShort(10, 2); ++run) {
        QElapsedTimer clock;
        clock.start();
        suitelinks::PSKDDEClient::Initialize();
        initNs.push_back(clock.nsecsElapsed());
        suitelinks::PSKDDEClient::Terminate();
    }
    std::printf("PSKDDEClient.Initialize, no partner: median %.2f ms, max %.2f ms "
                "(target < 100 ms)\n",
                quantileMs(initNs, 0.5), quantileMs(initNs, 1.0));

    std::vector<qint64> executeNs;
    std::vector<qint64> closeNs;
    for (int round = 0; round < fullOrShort(5, 1); ++round) {
        Partner partner;
        platform::DdeLink label;
        int closes = 0;
        QObject::connect(&label, &platform::DdeLink::LinkClose, [&closes] { ++closes; });
        label.setLinkTopic("Ledgerly|DDEServer");
        label.setLinkItem("DDECommand");
        if (!partner.ready() || label.setLinkMode(1) != 0) {
            std::fputs("dde_bench: fake_partner did not start\n", stderr);
            return 1;
        }
        for (int i = 0; i < fullOrShort(400, 5); ++i) {
            QElapsedTimer clock;
            clock.start();
            const int error = label.LinkExecute("001clearcapture");
            executeNs.push_back(clock.nsecsElapsed());
            if (error != 0) {
                std::fprintf(stderr, "dde_bench: LinkExecute failed with %d\n", error);
                return 1;
            }
        }
        QElapsedTimer clock;
        clock.start();
        partner.kill();
        if (!waitUntil([&closes] { return closes == 1; }, 2000)) {
            std::fputs("dde_bench: no LinkClose within 2 s\n", stderr);
            return 1;
        }
        closeNs.push_back(clock.nsecsElapsed());
    }
    std::printf("LinkExecute round trip: median %.3f ms, p99 %.3f ms "
                "(targets < 2 ms, < 10 ms)\n",
                quantileMs(executeNs, 0.5), quantileMs(executeNs, 0.99));
    std::printf("partner killed to LinkClose: median %.2f ms, max %.2f ms (target < 100 ms)\n",
                quantileMs(closeNs, 0.5), quantileMs(closeNs, 1.0));
    // PTT through the transceiver-control application: each change between
    // transmitting and receiving sends one command.
    {
        Partner transceiver(QStringLiteral("CI-V Tunewright"),
                            {"DDECommand ", "Mode USB", "RadioMode USB", "RcvFreq 14070.000",
                             "XmitFreq 14070.000", "RadioSplit 0", "RadioVFO A"});
        if (!transceiver.ready()) {
            std::fputs("dde_bench: fake_partner did not start\n", stderr);
            return 1;
        }
        suitelinks::PSKDDEClient::Initialize();
        suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
        if (!suitelinks::PSKDDEClient::ServerConnected(0)) {
            std::fputs("dde_bench: the transceiver-control application did not connect\n", stderr);
            return 1;
        }
        int opens = 0;
        QObject::connect(&suitelinks::DDEClient::instance().DDETransceiverControl,
                         &platform::DdeLink::LinkOpen, [&opens] { ++opens; });
        std::vector<qint64> commandNs;
        for (int i = 0; i < fullOrShort(1000, 5); ++i) {
            QElapsedTimer clock;
            clock.start();
            if (i % 2 == 0)
                suitelinks::PSKDDEClient::Transmit();
            else
                suitelinks::PSKDDEClient::Receive();
            commandNs.push_back(clock.nsecsElapsed());
        }
        if (!suitelinks::PSKDDEClient::ServerConnected(0)) {
            std::fputs("dde_bench: a command failed\n", stderr);
            return 1;
        }
        std::printf("PSKDDEClient.Transmit/Receive: median %.3f ms, p99 %.3f ms per command "
                    "(targets < 2 ms, < 10 ms); LinkOpen %d time(s) in %zu commands\n",
                    quantileMs(commandNs, 0.5), quantileMs(commandNs, 0.99), opens,
                    commandNs.size());
        suitelinks::PSKDDEClient::Terminate();
    }

    // The program's own topic, executed on by a partner: a command answered
    // at once, and one whose work runs from a timer after the answer.
    {
        suitelinks::DDEServerModule::Initialize();
        Partner spots(QStringLiteral("Sightrell"));
        if (!spots.ready()) {
            std::fputs("dde_bench: fake_partner did not start\n", stderr);
            return 1;
        }
        const QString app = QStringLiteral("Morvane");
        const QString topic = QStringLiteral("DDEServer");
        for (const char *command : {"006test", "006invokemacro5"}) {
            std::vector<qint64> replyNs;
            platform::CallJournal::Clear();
            for (int i = 0; i < fullOrShort(400, 5); ++i) {
                const Partner::Executed answer =
                    spots.execute(app, topic, QString::fromLatin1(command));
                replyNs.push_back(answer.nanoseconds);
                if (answer.result != 0) {
                    std::fprintf(stderr, "dde_bench: %s answered %d\n", command, answer.result);
                    return 1;
                }
                // The deferred work runs before the next command.
                waitUntil([] { return !suitelinks::DDEServer::instance().MacroTimer.isActive(); },
                          1000);
            }
            std::printf("Morvane|DDEServer %s: reply median %.3f ms, p99 %.3f ms "
                        "(targets < 2 ms, < 10 ms); macros run afterwards: %lld\n",
                        command, quantileMs(replyNs, 0.5), quantileMs(replyNs, 0.99),
                        static_cast<long long>(
                            platform::CallJournal::Entries().filter("ExecuteMacro").size()));
        }
        suitelinks::DDEServerModule::Terminate();
    }

    // The client's links live on the main window, which must go before the
    // application does.
    mainwindow::ReleaseWindows();
    platform::installDdeTransport(nullptr);
    return 0;
}
