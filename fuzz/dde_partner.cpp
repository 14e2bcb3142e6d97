// The suite's partners as the program meets them: fake partners on the
// in-memory bus announce themselves, execute commands, request and link to
// the program's items and push values to its boxes, with texts from the
// input. Events are delivered by sending the posted ones, never by waiting.
//
// Input: a byte whose low six bits name the partners up before the program
// starts and whose seventh turns the debug log on, then operations, each an
// opcode byte and its arguments. A text is a 16-bit little-endian byte
// count, that many UTF-8 bytes and a byte r: from 0xF0 up the text is
// repeated 2^(r - 0xF0) times, so that short inputs make long values, as
// long as an input's repetitions stay within a budget that keeps it fast.
#include "DdeSandbox.h"

#include "common/Common.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/Dde.h"
#include "platform/DdeInMemoryTransport.h"
#include "platform/DdeLink.h"
#include "platform/DdeTopic.h"
#include "platform/FakePartner.h"
#include "platform/FakeShell.h"
#include "platform/Numbers.h"
#include "platform/SingleByte.h"
#include "pskengine/EngineCalls.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using platform::DdeErr::NoApplication;
using platform::DdeErr::Refused;
namespace client = suitelinks::PSKDDEClient;

constexpr int kMaxOperations = 16;
constexpr int kPartnerCount = 6; // servers 0 to 5; 6 is the program itself
constexpr qsizetype kMaxTextChars = 110'000;
constexpr qsizetype kRepeatedCharsPerInput = 220'000;
constexpr int kMaxBusNameChars = 255; // the D-Bus limit

const QString kProgram = QStringLiteral("Morvane");
const QString kClientTopic = QStringLiteral("DDEClient");
const QString kAnnounceItem = QStringLiteral("RequestDDEConnection");

// A file that a partner's text would create if it ever became a path: the
// seeds carry its name, relative and absolute.
const QString kCanary = QStringLiteral("morvane-dde-canary");

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "dde_partner: %s: \"%s\" (%lld characters)\n", what,
                 qPrintable(detail.left(300)), static_cast<long long>(detail.size()));
    __builtin_trap();
}

class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }

    QString text()
    {
        const size_t low = byte();
        const size_t wanted = low | (size_t(byte()) << 8);
        const size_t count = std::min(wanted, m_size - std::min(m_at, m_size));
        const QString piece = QString::fromUtf8(reinterpret_cast<const char *>(m_data + m_at),
                                                qsizetype(count));
        m_at += count;
        const uint8_t repeat = byte();
        if (repeat < 0xF0 || piece.isEmpty())
            return piece;
        const qsizetype times = qsizetype(1) << (repeat - 0xF0);
        const QString whole = piece.repeated(std::min(times, kMaxTextChars / piece.size() + 1))
                                  .left(kMaxTextChars);
        if (m_repeatedChars + whole.size() > kRepeatedCharsPerInput)
            return piece;
        m_repeatedChars += whole.size();
        return whole;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
    qsizetype m_repeatedChars = 0;
};

// The suite's partners, in server order, with the topics and items that
// the program links to (as the suite-link tests give them).
struct PartnerShape
{
    const char *application;
    std::vector<std::pair<const char *, std::vector<const char *>>> topics;
};

const std::array<PartnerShape, kPartnerCount> kShapes = {{
    {"CI-V Tunewright",
     {{"DDEServer",
       {"DDECommand", "Mode", "RadioMode", "RcvFreq", "XmitFreq", "RadioSplit", "RadioVFO",
        "RadioCWCapability", "RadioCWSpeed", "RadioDual", "SyncIcomFlag", "RadioRTTYSubmode",
        "DataModeCaption", "CurrentXcvr"}}}},
    {"Ledgerly", {{"DDEServer", {"DDECommand", "MyGrid", "CallbookName", "LastQSOCount", "UDF(3)"}}}},
    {"Waymarrow", {{"DDEServer", {"DDECommand"}}}},
    {"Globerin",
     {{"DDEServer",
       {"DDECommand", "DXCCPrefix", "DXCCID", "Cont", "CQ", "ITU", "IOTA", "Primary", "Secondary",
        "Region", "AsyncLookupQueueCount", "LotW", "SpotPrefix", "TimeZone", "eQSLAG", "Grid",
        "DistanceUnit"}},
      {"GloberinMain", {"Distance", "LPDistance", "AntPath", "RotorHeading"}}}},
    {"Sightrell",
     {{"DDEServer", {"DDECommand", "ClusterSpotsEnabled"}}, {"SpotDatabaseUI", {"SFI", "A", "K"}}}},
    {"Skyferne", {{"DDEServer", {"DDECommand"}}}},
}};

// One partner program on its own connection.
struct Partner
{
    std::unique_ptr<platform::DdeInMemoryTransport> endpoint;
    std::unique_ptr<platform::FakePartner> fake; // goes before its endpoint
};

// What a partner's announcement may change.
struct ConnectionState
{
    std::array<bool, client::kServerCount> connected{}, dead{}, retrying{};
    QList<int> linkModes;
    bool operator==(const ConnectionState &) const = default;
};

// The main window stays loaded: its links are found once.
const QList<platform::DdeLink *> &mainLinks()
{
    static const QList<platform::DdeLink *> links =
        mainwindow::MorvaneMain::instance().findChildren<platform::DdeLink *>();
    return links;
}

QList<platform::DdeLink *> ourLinks()
{
    return suitelinks::DDEClient::instance().findChildren<platform::DdeLink *>() + mainLinks();
}

ConnectionState connectionState()
{
    const client::State &s = client::state();
    ConnectionState c{s.ServerConnectedFlags, s.ServerDeadFlags, s.ServerRetryingFlags, {}};
    for (const platform::DdeLink *link : ourLinks())
        c.linkModes.append(link->LinkMode());
    return c;
}

// A partner's start announcement: a 16-bit number in the first three
// characters naming one of the partners, then "start" in any case.
bool announcesKnownPartner(const QString &command)
{
    if (command.size() != 8 || command.mid(3).toLower() != QLatin1String("start"))
        return false;
    const platform::Result<qint16> server =
        platform::textToInt16(command.left(3), platform::standardSymbols());
    return server && *server >= 0 && *server < kPartnerCount;
}

bool isAsciiNameChar(QChar c, bool first)
{
    const char16_t u = c.unicode();
    const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
    return letter || (!first && u >= u'0' && u <= u'9');
}

// An element of a bus name or object path as the escaping must give it.
bool validElement(const QString &element)
{
    if (element.isEmpty())
        return false;
    for (qsizetype i = 0; i < element.size(); ++i) {
        if (!isAsciiNameChar(element.at(i), i == 0))
            return false;
    }
    return true;
}

// Whether a log line holds the text, byte for byte as the log writes it,
// followed by the raw bytes after (a line end shows the text ended it).
bool logged(const QString &text, const QByteArray &after = {})
{
    return ddesandbox::logBytes().contains(" > "
                                           + platform::toSingleByte(common::Common::LogLineText(text)) + after);
}

class World
{
public:
    explicit World(uint8_t startMask)
    {
        common::Common::SetDebug(startMask & 0x40);
        platform::installDdeTransport(&m_ours);
        m_stranger.endpoint = std::make_unique<platform::DdeInMemoryTransport>(m_bus);
        m_stranger.fake =
            std::make_unique<platform::FakePartner>(QStringLiteral("Stranger"), *m_stranger.endpoint);
        for (int k = 0; k < kPartnerCount; ++k) {
            if (startMask & (1u << k))
                start(k);
        }
        client::Initialize();
        settle();
    }

    // The windows stay loaded from one input to the next (loading them takes
    // longer than an input): what an input leaves in them is cleared quietly.
    ~World()
    {
        client::Terminate();
        suitelinks::DDEServerModule::Terminate();
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        for (platform::DdeLink *link : mainLinks()) {
            const QSignalBlocker quiet(link);
            link->setLinkMode(0);
        }
        for (QLineEdit *box : {main.frequency.QSOFrequency, main.frequency.XCVR_RXFreq,
                               main.LookupField[13], main.RotorHeading}) {
            const QSignalBlocker quiet(box);
            box->clear();
        }
        for (Partner &p : m_partners)
            p = {};
        m_stranger = {};
        deliverPosted();
        platform::installDdeTransport(nullptr);
        // What the journal gathers would outlive the input, and libFuzzer
        // takes memory that an input leaves behind for a possible leak.
        platform::CallJournal::Clear();
    }

    // Every operation reads its arguments in the order written, one statement
    // each: the order in which a call's arguments are evaluated differs
    // between compilers, and the replay must read an input as the fuzzer did.
    void run(Input &in)
    {
        for (int n = 0; n < kMaxOperations && !in.atEnd(); ++n) {
            const uint8_t operation = in.byte() % 8;
            if (operation == 2) {
                serverCommand(in);
            } else if (operation == 3) {
                push(in);
            } else if (operation == 6) {
                names(in);
            } else if (operation == 7) {
                lifecycle(in);
            } else {
                const uint8_t who = in.byte();
                if (operation == 0) {
                    announce(who, in.text());
                } else if (operation == 1) {
                    announce(who, shapedCommand(in, {"start", "START", "Start", "stop", "started",
                                                     "star", "start "}));
                } else if (operation == 4) {
                    const bool fuzzedItem = in.byte() & 1;
                    requestOurItem(who, fuzzedItem ? in.text() : kAnnounceItem);
                } else {
                    linkToOurItem(who, in.text());
                }
            }
            settle();
        }
    }

private:
    platform::FakePartner *partner(uint8_t which)
    {
        const int k = which % (kPartnerCount + 1);
        if (k == kPartnerCount)
            return m_stranger.fake.get();
        return m_partners[std::size_t(k)].fake.get();
    }

    void start(int k)
    {
        Partner &p = m_partners[std::size_t(k)];
        p = {};
        p.endpoint = std::make_unique<platform::DdeInMemoryTransport>(m_bus);
        p.fake = std::make_unique<platform::FakePartner>(
            QString::fromLatin1(kShapes[std::size_t(k)].application), *p.endpoint);
        for (const auto &[topic, items] : kShapes[std::size_t(k)].topics) {
            for (const char *item : items)
                p.fake->setItem(QString::fromLatin1(topic), QString::fromLatin1(item),
                                QStringLiteral("%1?").arg(QString::fromLatin1(item)));
        }
    }

    // Three characters from a number, a keyword from the list, then text.
    static QString shapedCommand(Input &in, const std::vector<const char *> &keywords)
    {
        const int number = int(int8_t(in.byte()));
        const QString digits = QString::number(number).rightJustified(3, QLatin1Char('0'));
        const QString keyword = QString::fromLatin1(keywords[in.byte() % keywords.size()]);
        return digits.right(3) + keyword + in.text();
    }

    void announce(uint8_t who, const QString &command)
    {
        platform::FakePartner *from = partner(who);
        if (!from)
            return;
        const ConnectionState before = connectionState();
        const int answer = from->execute(kProgram, kClientTopic, command);
        if (answer != 0 && answer != Refused)
            fail("an execute on DDEClient was answered neither ACK nor NACK", command);
        if (!announcesKnownPartner(command) && connectionState() != before)
            fail("a command other than a partner's start changed the connections", command);
    }

    void serverCommand(Input &in)
    {
        const QString command =
            in.byte() & 1 ? in.text()
                          : shapedCommand(in, {"shutdown", "SHUTDOWN", "conveyalludfparameters",
                                               "test", "iconify", "conveyudfparameter"});
        qint16 cancel = 1;
        suitelinks::DDEServer::instance().Form_LinkExecute(command, cancel);
        if (cancel != 0 && cancel != -1)
            fail("DDEServer answered neither accepted nor refused", command);
        if (common::Common::GetDebug() &&
            platform::textToInt16(command.left(3), platform::standardSymbols()) &&
            !logged(QStringLiteral("DDEServer.Form_LinkExecute, DDECommand = ") + command, "\r\n"))
            fail("the log does not hold the command as it came", command);
    }

    void push(Input &in)
    {
        const std::size_t k = in.byte() % kPartnerCount;
        platform::FakePartner *from = m_partners[k].fake.get();
        const auto &topics = kShapes[k].topics;
        const auto &[topicName, items] = topics[in.byte() % topics.size()];
        const uint8_t pick = in.byte();
        const QString item =
            pick < items.size() ? QString::fromLatin1(items[pick]) : in.text();
        const QString value = in.text();
        if (!from)
            return;
        const QString topic = QString::fromLatin1(topicName);
        QLineEdit *frequency = mainwindow::MorvaneMain::instance().frequency.XCVR_RXFreq;
        const bool frequencyChanges = common::Common::GetDebug() && frequency->text() != value &&
                                      item.compare(QLatin1String("RcvFreq"), Qt::CaseInsensitive) == 0 &&
                                      k == 0 && topic == QLatin1String("DDEServer") &&
                                      mainwindow::MorvaneMain::instance()
                                              .frequency.XCVR_RXFreqLink->LinkMode() == 1;
        from->pushItem(topic, item, value);
        deliverPosted();
        const QString linkTopic = from->application() + QLatin1Char('|') + topic;
        for (const platform::DdeLink *link : ourLinks()) {
            if (link->LinkMode() == 1 &&
                link->LinkTopic().compare(linkTopic, Qt::CaseInsensitive) == 0 &&
                link->LinkItem().compare(item, Qt::CaseInsensitive) == 0 && link->text() != value)
                fail("a pushed value did not reach its box unchanged", value);
        }
        if (frequencyChanges &&
            !logged(QStringLiteral("MorvaneMain.XCVR_RXFreq_Change, XCVR_RXFreq = ") + value +
                    QStringLiteral(", RadioSplit = ")))
            fail("the log does not hold the pushed frequency as it came", value);
    }

    void requestOurItem(uint8_t who, const QString &item)
    {
        platform::FakePartner *from = partner(who);
        if (!from)
            return;
        platform::DdeTransport &bus = from->transport();
        const platform::Result<platform::DdeChannel> channel =
            bus.resolve(kProgram, kClientTopic, 5000);
        if (!channel)
            fail("the program's DDEClient topic was not found", item);
        const platform::Result<QString> value = bus.request(*channel, item, 5000);
        const bool served = item.compare(kAnnounceItem, Qt::CaseInsensitive) == 0;
        if (served ? !value || !value.value().isEmpty() : value || value.error() != Refused)
            fail("a request of the program's item was answered wrongly", item);
    }

    void linkToOurItem(uint8_t who, const QString &item)
    {
        platform::FakePartner *from = partner(who);
        if (!from)
            return;
        const int answer = from->link(kProgram, kClientTopic, item);
        const bool served = item.compare(kAnnounceItem, Qt::CaseInsensitive) == 0;
        if (answer != (served ? 0 : Refused))
            fail("a link to the program's item was answered wrongly", item);
    }

    // Escaping on a bus of its own: a partner under the fuzzed name serves
    // the fuzzed topic, or nobody does.
    static void names(Input &in)
    {
        const bool served = in.byte() & 1;
        QString application = in.text();
        application.replace(QLatin1Char('|'), QLatin1Char('!'));
        const QString topic = in.text();
        const QString escapedApplication = platform::ddeEscapeName(application);
        if (!validElement(escapedApplication) || !validElement(platform::ddeEscapeName(topic)))
            fail("an escaped name is no bus name element", application + QLatin1Char('|') + topic);
        const bool fits = QString::fromLatin1(platform::kDdeBusPrefix).size() + 1 +
                              escapedApplication.size() <=
                          kMaxBusNameChars;

        platform::DdeInMemoryBus bus;
        platform::DdeInMemoryTransport ours(bus);
        platform::DdeInMemoryTransport theirs(bus);
        platform::FakePartner partner(application, theirs);
        if (served)
            partner.setItem(topic, QStringLiteral("Item"), QStringLiteral("value"));
        platform::DdeLink link(ours);
        link.setLinkTopic(application + QLatin1Char('|') + topic);
        link.setLinkItem(QStringLiteral("Item"));
        const int answer = link.setLinkMode(1);
        const bool reachable = served && fits && !application.isEmpty() && !topic.isEmpty();
        if (reachable ? answer != 0 || link.text() != QLatin1String("value")
                      : answer != NoApplication)
            fail("a link under an escaped name was answered wrongly",
                 application + QLatin1Char('|') + topic);
    }

    void lifecycle(Input &in)
    {
        const uint8_t what = in.byte();
        const std::size_t k = in.byte() % kPartnerCount;
        platform::FakePartner *p = m_partners[k].fake.get();
        switch (what % 5) {
        case 0:
            start(int(k));
            break;
        case 1:
            if (p)
                p->quit();
            m_partners[k] = {};
            break;
        case 2:
            if (p)
                p->removeTopic(QString::fromLatin1(kShapes[k].topics.back().first));
            break;
        case 3:
            if (p)
                p->removeItem(QStringLiteral("DDEServer"), in.text());
            break;
        case 4:
            client::ServerRetryTimer_Timer();
            break;
        }
    }

    // Partner events are posted: deliver them, and what they post, a bounded
    // number of rounds.
    static void deliverPosted()
    {
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents();
    }

    // Timers never run on real time here: the ones that operations start are
    // stopped, and the retry tick is an operation of its own.
    static void settle()
    {
        deliverPosted();
        mainwindow::MorvaneMain::instance().ShutdownTimer.stop();
        mainwindow::Timers::instance().UDFSettingsDDETimer.stop();
        mainwindow::Timers::instance().ServerRetryTimer.stop();
        suitelinks::DDEClient::instance().OpModeTimer.stop();
    }

    platform::DdeInMemoryBus m_bus;
    platform::DdeInMemoryTransport m_ours{m_bus};
    Partner m_stranger;
    std::array<Partner, kPartnerCount> m_partners;
};

QSet<QString> sandboxFiles()
{
    QSet<QString> files;
    QDirIterator it(fuzzing::shmFolder(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next());
    return files;
}

platform::FakeShell &shell()
{
    static platform::FakeShell fake;
    return fake;
}

// Settings and log files that any run makes.
QSet<QString> &knownFiles()
{
    static QSet<QString> files;
    return files;
}

} // namespace

// The windows are loaded before the first input, so that no input's time
// limit pays for their start-up. The program's sound devices are no
// partner's business: none are looked for.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ddesandbox::start();
    platform::installShell(&shell());
    static platform::AudioDevices noDevices{nullptr};
    pskengine::setProcessDevices(&noDevices);
    {
        World warmUp(0x7f);
        suitelinks::DDEServer::instance();
    }
    ddesandbox::unloadWindowsAtExit();
    knownFiles() = sandboxFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QSet<QString> &known = knownFiles();
    ddesandbox::clearLog();
    Input in(data, size);
    {
        World world(in.byte());
        world.run(in);
    }
    if (!shell().opened.isEmpty() || !shell().started.isEmpty())
        fail("a partner's text opened an address or started a program",
             shell().opened.isEmpty() ? shell().started.first().program
                                      : shell().opened.first().toString());
    for (const QString &file : sandboxFiles()) {
        if (!known.contains(file) && QFileInfo(file).fileName() != QLatin1String("ErrorLog.txt"))
            fail("a file appeared", file);
    }
    for (const QString &folder : {QStringLiteral("/tmp"), QStringLiteral("/dev/shm"),
                                  QDir::currentPath(), QDir::currentPath() + QStringLiteral("/..")}) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + kCanary))
            fail("a partner's text became a path", folder);
    }
    return 0;
}
