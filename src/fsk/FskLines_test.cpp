// The keying line's levels and the PTT lines it leaves free, on a fake port.
#include "fsk/FskLines.h"

#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

namespace fsk {
namespace {

// What the port was told since the last look: line writes as "DTR on", then
// break changes as "break off".
class Changes
{
public:
    explicit Changes(const platform::FakeSerialPort &fake) : m_fake(fake) { next(); }
    QStringList next()
    {
        QStringList out;
        const auto writes = m_fake.lineWrites();
        for (std::size_t i = m_lines; i < writes.size(); ++i)
            out << QStringLiteral("%1 %2").arg(writes[i].line == platform::ModemLine::DTR ? "DTR" : "RTS",
                                               writes[i].on ? "on" : "off");
        for (qsizetype i = m_calls; i < m_fake.calls.size(); ++i)
            if (m_fake.calls[i].startsWith(QLatin1String("break")))
                out << m_fake.calls[i];
        m_lines = writes.size();
        m_calls = m_fake.calls.size();
        return out;
    }

private:
    const platform::FakeSerialPort &m_fake;
    std::size_t m_lines = 0;
    qsizetype m_calls = 0;
};

TEST(FskLines, EachKeyingLineKeysAloneAndLeavesTheOthersToPtt)
{
    struct Row
    {
        KeyingLine line;
        bool invert;
        QStringList space, rest, pttOn;
    };
    const Row rows[] = {
        {KeyingLine::Dtr, false, {"DTR on"}, {"DTR off", "RTS off"}, {"RTS on"}},
        {KeyingLine::Rts, true, {"RTS off"}, {"RTS on", "DTR off"}, {"DTR on"}},
        {KeyingLine::TxD, false, {"break on"}, {"DTR off", "RTS off", "break off"},
         {"RTS on", "DTR on"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(keyingLineName(row.line).toStdString());
        std::vector<platform::FakeSerialPort *> made;
        platform::installFakeSerialPorts(made);
        platform::SerialPort port;
        platform::installSerialBackendFactory({});
        ASSERT_EQ(port.setPortOpen(true), 0);
        Changes changes(*made.back());
        EXPECT_TRUE(keyFsk(port, row.line, row.invert, true));
        EXPECT_EQ(changes.next(), row.space);
        restLines(port, row.line, row.invert);
        EXPECT_EQ(changes.next(), row.rest);
        EXPECT_TRUE(keyPtt(port, row.line, true));
        EXPECT_EQ(changes.next(), row.pttOn);
        EXPECT_EQ(keyingLineNamed(keyingLineName(row.line).toLower()), row.line);
    }
    EXPECT_EQ(keyingLineNamed(QStringLiteral("CTS")), std::nullopt);
}

TEST(FskLines, ALostPortFailsTheKeying)
{
    std::vector<platform::FakeSerialPort *> made;
    platform::installFakeSerialPorts(made);
    platform::SerialPort port;
    platform::installSerialBackendFactory({});
    ASSERT_EQ(port.setPortOpen(true), 0);
    made.back()->hangUp();
    for (const KeyingLine line : {KeyingLine::Dtr, KeyingLine::Rts, KeyingLine::TxD}) {
        EXPECT_FALSE(keyFsk(port, line, false, true));
        EXPECT_FALSE(keyPtt(port, line, true));
    }
}

} // namespace
} // namespace fsk
