// A suite partner on the session bus for integration tests and manual checks.
//
//   fake_partner [--prefix org.quorrel] Application
//
// Reads commands from stdin, one a line, and answers each with "ok ..." or an
// error number:
//   item Topic Item value     serve (and push) a value; the value may be empty
//   reply ack|nack|silent|close   how later executes are answered
//   exec App Topic text       execute on another application's topic; answered
//                             "exec <result> <microseconds of the execute call>"
//   link App Topic Item       link to another application's item
//   quit                      end
// Prints "ready <unique name>" once connected, "execute <Topic> <text>" for
// every execute received and "push <Item> <value>" for every value its links
// receive. Ends at the end of stdin.
#include "platform/DdeDBusTransport.h"
#include "platform/FakePartner.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The first `count` blank-separated words, and the rest of the line after
// them (blanks kept, possibly empty).
QStringList splitWords(const QString &line, int count)
{
    QStringList parts;
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
        while (pos < line.size() && line.at(pos) == QLatin1Char(' '))
            ++pos;
        const qsizetype end = line.indexOf(QLatin1Char(' '), pos);
        parts.append(line.mid(pos, end < 0 ? -1 : end - pos));
        pos = end < 0 ? line.size() : end + 1;
    }
    parts.append(line.mid(pos));
    return parts;
}

class Session : public QObject
{
public:
    Session(platform::FakePartner &partner)
        : m_partner(partner)
    {
        partner.onExecute = [this](const QString &topic, const QString &command) {
            say(QStringLiteral("execute ") + topic + QLatin1Char(' ') + command);
            if (m_closing)
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        };
        m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readInput(); });
    }

private:
    void readInput()
    {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            m_notifier->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_buffer.append(chunk, got);
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(end)).remove(QLatin1Char('\r'));
            m_buffer.remove(0, end + 1);
            run(line);
        }
    }

    void run(const QString &line)
    {
        const QString verb = splitWords(line, 1).value(0);
        if (verb == QLatin1String("item")) {
            const QStringList p = splitWords(line, 3);
            m_partner.setItem(p.value(1), p.value(2), p.value(3));
            say(QStringLiteral("ok item"));
        } else if (verb == QLatin1String("reply")) {
            const QString how = splitWords(line, 2).value(1);
            using R = platform::FakePartner::Reply;
            const R reply = how == QLatin1String("nack")     ? R::Nack
                            : how == QLatin1String("silent") ? R::Silent
                            : how == QLatin1String("close")  ? R::Close
                                                             : R::Ack;
            m_closing = reply == R::Close;
            m_partner.setReply(reply);
            say(QStringLiteral("ok reply"));
        } else if (verb == QLatin1String("exec")) {
            const QStringList p = splitWords(line, 3);
            // Timed as on an open conversation: finding the partner comes first.
            platform::DdeTransport &bus = m_partner.transport();
            const int timeoutMs = platform::kDefaultLinkTimeoutTenths *
                                  platform::kMillisecondsPerTimeoutTenth;
            const platform::Result<platform::DdeChannel> channel =
                bus.resolve(p.value(1), p.value(2), timeoutMs);
            QElapsedTimer clock;
            clock.start();
            const int result =
                channel ? bus.execute(*channel, p.value(3), timeoutMs) : channel.error();
            const qint64 micros = clock.nsecsElapsed() / 1000;
            say(QStringLiteral("exec ") + QString::number(result) + QLatin1Char(' ') +
                QString::number(micros));
        } else if (verb == QLatin1String("link")) {
            const QStringList p = splitWords(line, 4);
            const int error = m_partner.link(p.value(1), p.value(2), p.value(3));
            say(QStringLiteral("link ") + QString::number(error));
        } else if (verb == QLatin1String("quit")) {
            QCoreApplication::quit();
        } else if (!verb.isEmpty()) {
            say(QStringLiteral("unknown ") + verb);
        }
    }

    platform::FakePartner &m_partner;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
    bool m_closing = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString prefix = QString::fromLatin1(platform::kDdeBusPrefix);
    if (args.size() >= 2 && args.first() == QLatin1String("--prefix")) {
        prefix = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fputs("usage: fake_partner [--prefix org.quorrel] Application\n", stderr);
        return 2;
    }
    // A private connection, so that "reply close" drops off the bus at once.
    const QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake_partner"));
    if (!bus.isConnected()) {
        std::fputs("fake_partner: no session bus\n", stderr);
        return 1;
    }
    platform::DdeDBusTransport transport(bus, prefix);
    platform::FakePartner partner(args.first(), transport);
    Session session(partner);
    say(QStringLiteral("ready ") + transport.uniqueName());
    const int rc = QCoreApplication::exec();
    // Leave at once, as a program that ends: no topic closes first.
    std::fflush(stdout);
    ::_exit(rc);
}
