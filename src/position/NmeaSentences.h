#pragma once

#include "platform/Numbers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace position::GPSModule {

// A line longer than this is noise (a wrong speed, say): it is dropped up to
// its line feed, so the buffer never holds more.
constexpr qsizetype kMaxSentenceChars = 1024;
constexpr qsizetype kMaxSentenceFields = 64;

// Where the GGA and RMC sentences' results go.
class GpsSink
{
public:
    virtual ~GpsSink() = default;
    // A GGA with a fix: the satellite count as shown ("08" shows "8").
    virtual void ShowSatellites(const QString &count) = 0;
    // Texts in the position boxes' form, "48 7' 2\" N".
    virtual void NewPosition(const QString &latitude, const QString &longitude) = 0;
    virtual void ShowCourse(const QString &course) = 0;
    virtual void ShowSpeed(double knots) = 0;
};

// Port bytes (codes 0-255) into lines, a line ending at its line feed;
// carriage returns are dropped.
class SentenceAssembler
{
public:
    // Calls `line` for each complete line, without its line end.
    template <typename OnLine> void feed(const QByteArray &bytes, OnLine &&line)
    {
        for (const char byte : bytes) {
            if (byte == '\n') {
                if (!m_dropping)
                    line(m_buffer);
                m_buffer.clear();
                m_dropping = false;
            } else if (byte != '\r' && !m_dropping) {
                m_buffer += QChar(uchar(byte));
                if (m_buffer.size() > kMaxSentenceChars) {
                    m_buffer.clear();
                    m_dropping = true;
                }
            }
        }
    }
    qsizetype buffered() const { return m_buffer.size(); }
    void clear()
    {
        m_buffer.clear();
        m_dropping = false;
    }

private:
    QString m_buffer;
    bool m_dropping = false;
};

// The comma-separated fields of a sentence, field 0 its tag; at most 64.
QStringList ParseSentence(const QString &sentence);

// True for a line without "*", or one ending in "*" and two hex digits equal
// to the XOR of the characters between "$" and "*"; false for any other
// text after a "*".
bool ChecksumAccepts(const QString &line);

// Acts on one line: GGA and RMC of any satellite-system talker, checksum
// checked; every other line is dropped, and so is one whose position lies off
// the globe (beyond 90 or 180 degrees, minutes of 60 and over). A position
// goes on as degrees, minutes and seconds: "42 21' 30\" N".
void HandleSentence(const QString &line, GpsSink &sink, const platform::NumberSymbols &symbols);

// Bytes into the assembler and each complete line through HandleSentence.
void HandleIncomingBytes(SentenceAssembler &assembler, const QByteArray &bytes, GpsSink &sink,
                         const platform::NumberSymbols &symbols);

// Knots as the speed box shows them, in mph or km/h.
QString SpeedText(double knots, bool miles, const platform::NumberSymbols &symbols);

// True for a position field the sink may be given: digits with at most one
// "." (ddmm.mmmm or dddmm.mmmm).
bool IsPositionNumber(const QString &field);

} // namespace position::GPSModule
