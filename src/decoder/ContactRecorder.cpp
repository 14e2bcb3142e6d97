#include "decoder/ContactRecorder.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"

#include "decoder/DecoderSettingsFile.h"

#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>

#include <QDateTime>

#include <algorithm>
#include <cstdio>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace decoder {

namespace {
constexpr int kDatagramBytes = 2048;
constexpr int kRingRate = 48000;
constexpr auto kLineEvery = std::chrono::seconds(1);
} // namespace

WavPathCheck CheckWavPathEntries(const QString &folder, const std::array<QString, 4> &times)
{
    WavPathCheck check;
    std::array<int *, 4> fields = {&check.times.runBefore, &check.times.runAfter,
                                   &check.times.snpBefore, &check.times.snpAfter};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = times[std::size_t(i)].left(5).trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 30) {
            check.badField = i;
            check.message = i % 2 == 0 ? QStringLiteral("Maximum value of time before is 30 seconds")
                                       : QStringLiteral("Maximum value of time after is 30 seconds");
            return check;
        }
        *fields[std::size_t(i)] = value;
    }
    check.folder = folder.left(259);
    if (!check.folder.endsWith(QLatin1Char('/')))
        check.folder += QLatin1Char('/');
    if (!QFileInfo(check.folder).isDir()) {
        check.message = QStringLiteral("Directory is invalid or does not exist");
        return check;
    }
    check.accepted = true;
    return check;
}

ContactTimes LoadContactTimes(const platform::SettingsStore &store)
{
    using K = SorrelinSettings;
    const auto time = [&](const platform::SettingKey &key) {
        return int(std::clamp<qint64>(ProfileInt(store, key), 0, 30));
    };
    return {time(K::RXwaveRUNtimebefore), time(K::RXwaveRUNtimeafter),
            time(K::RXwaveSnPtimebefore), time(K::RXwaveSnPtimeafter)};
}

void StoreWavPath(platform::SettingsStore &store, const QString &folder, const ContactTimes &times)
{
    using K = SorrelinSettings;
    store.setValue(K::RXwaveRUNtimebefore, PaddedNumber(times.runBefore, 4));
    store.setValue(K::RXwaveRUNtimeafter, PaddedNumber(times.runAfter, 4));
    store.setValue(K::RXwaveSnPtimebefore, PaddedNumber(times.snpBefore, 4));
    store.setValue(K::RXwaveSnPtimeafter, PaddedNumber(times.snpAfter, 4));
    store.setValue(K::RXsavewavpath, folder);
}

QString WavPathFolder(const platform::SettingsStore &store)
{
    const QString stored = store.value(SorrelinSettings::RXsavewavpath);
    return stored.isEmpty() ? platform::userFolder() + QLatin1Char('/') : stored;
}

ContactRecorder::ContactRecorder(DecoderState &state, DecoderOutput &output,
                                 const platform::Clock &utc)
    : m_state(state), m_output(output), m_utc(utc)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
    }
}

ContactRecorder::~ContactRecorder()
{
    stop();
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
}

void ContactRecorder::stop()
{
    m_stop = true;
    if (m_wakeWrite >= 0) {
        const char one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &one, 1);
    }
    if (m_listener.joinable())
        m_listener.join();
    joinWriters();
}

void ContactRecorder::joinWriters()
{
    std::list<std::thread> writers;
    {
        std::lock_guard lock(m_writerMutex);
        writers.swap(m_writers);
    }
    for (std::thread &t : writers)
        t.join();
}

qint64 ContactRecorder::nowSeconds() const
{
    const platform::SystemTime t = m_utc.utcNow();
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC)
        .toSecsSinceEpoch();
}

void ContactRecorder::ContactAudio(const std::int16_t *samples, int count)
{
    int position = 0;
    {
        std::lock_guard lock(m_ringMutex);
        m_ring.fill(std::span<const std::int16_t>(samples, std::size_t(std::max(0, count))));
        position = m_ring.writePosition();
    }
    for (ContactSchedule::Due &due : m_schedule.takeDue(nowSeconds(), position)) {
        std::lock_guard lock(m_writerMutex);
        m_writers.emplace_back([this, due] { savewavefunction(due); });
    }
}

void ContactRecorder::savewavefunction(ContactSchedule::Due due)
{
    std::vector<std::int16_t> samples;
    {
        std::lock_guard lock(m_ringMutex);
        samples = m_ring.last(due.seconds * kRingRate, due.ringPosition);
    }
    if (!WriteContactWav(due.path, samples))
        m_output.MessageBox(QStringLiteral("Files 151 Failed to open wav file"), kDefaultCaption, 0,
                            true);
    m_schedule.free(due.entry);
}

bool ContactRecorder::StartListening(const QString &folder, const ContactTimes &times,
                                     const QString &loggerAddress)
{
    if (m_listening.load())
        return true;
    if (m_listener.joinable())
        m_listener.join(); // one that ended after Save WAV was turned off
    m_folder = folder;
    m_times = times;
    const auto fail = [this](const char *text) {
        m_output.MessageBox(QString::fromLatin1(text), kDefaultCaption, 0, false);
        m_state.run.SaveWavOn = 0;
        return false;
    };
    in_addr logger{};
    if (::inet_pton(AF_INET, loggerAddress.toLatin1().constData(), &logger) != 1)
        return fail("Rx socket bind failed .WAV save failed");
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail("RX socket failed .WAV save has failed\n"
                    "Is the N1MM Logger.ini file edited as per Sorrelin install instructions?");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    const bool loopbackOnly = logger.s_addr == htonl(INADDR_LOOPBACK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(kBasePort + m_state.HostLink.DINumber.load()));
    address.sin_addr.s_addr = loopbackOnly ? htonl(INADDR_LOOPBACK) : htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return fail("Rx socket bind failed .WAV save failed");
    }
    m_stop = false;
    m_listening = true;
    m_listener = std::thread([this, fd, sender = logger.s_addr] { N1MMListenThread(fd, sender); });
    return true;
}

void ContactRecorder::N1MMListenThread(int socket, quint32 sender)
{
    char buffer[kDatagramBytes];
    while (m_state.run.SaveWavOn.load() == 1 && !m_stop.load()) {
        pollfd fds[2] = {{socket, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(fds, m_wakeRead >= 0 ? 2 : 1, -1) < 0)
            continue;
        if (m_stop.load())
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t got = ::recvfrom(socket, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (got < 0) {
            std::fprintf(stderr, "Sorrelin: recvfrom failed. This QSO .WAV not saved\n");
            continue;
        }
        if (from.sin_addr.s_addr != sender)
            refuse(QStringLiteral("not the logger's address"));
        else
            handle(std::span<const char>(buffer, std::size_t(got)));
        {
            std::lock_guard lock(m_countMutex);
            ++m_datagrams;
        }
        m_counted.notify_all();
    }
    ::close(socket);
    m_output.SetMenuCheck(MenuId::SaveWavFile, false);
    m_listening = false;
}

void ContactRecorder::handle(std::span<const char> bytes)
{
    const int di = m_state.HostLink.DINumber.load();
    const LoggerDatagram datagram = ParseLoggerDatagram(bytes, di);
    DecoderSettings &s = m_state.settings;
    if (datagram.radio) {
        const bool running = datagram.radio->running
                             && m_state.HostLink.ContactRadioNumber.load() == di;
        m_running = running;
        s.NetOn = running ? 0 : 1;
        const QString net = running ? QStringLiteral("Net Off") : QStringLiteral("Net On");
        m_output.SetStatusText(2, s.TxMode.load() >= TxModes::PseudoFsk ? QStringLiteral("  FSK") : net);
    }
    if (!datagram.refusal.isEmpty()) {
        refuse(datagram.refusal);
        return;
    }
    if (!datagram.contact)
        return;
    m_state.HostLink.ContactRadioNumber = datagram.contact->radioNr;
    if (datagram.contact->radioNr != di)
        return;
    const int before = m_running.load() ? m_times.runBefore : m_times.snpBefore;
    const int after = m_running.load() ? m_times.runAfter : m_times.snpAfter;
    if (!m_schedule.add(m_folder + datagram.contact->fileName, datagram.contact->utcSeconds + after,
                        before + after))
        refuse(QStringLiteral("contact schedule full"));
}

void ContactRecorder::refuse(const QString &why)
{
    m_refused.fetch_add(1);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_countMutex);
    ++m_unreported;
    if (now - m_lastLine < kLineEvery)
        return;
    std::fprintf(stderr, "Sorrelin: logger datagram refused: %s (%d since the last line)\n",
                 qPrintable(why), m_unreported);
    m_unreported = 0;
    m_lastLine = now;
}

int ContactRecorder::datagramsHandled() const
{
    std::lock_guard lock(m_countMutex);
    return m_datagrams;
}

bool ContactRecorder::waitForDatagrams(int n, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_countMutex);
    return m_counted.wait_for(lock, limit, [&] { return m_datagrams >= n; });
}

} // namespace decoder
