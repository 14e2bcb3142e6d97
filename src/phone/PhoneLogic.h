#pragma once

#include "common/SharedTypes.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The Phone rules that need no window: sidebands, the shifted frequencies,
// the spot move, the voice-message ring and spelling, and the PTT lines.
namespace phone {

// The usual amateur sideband: LSB below 5 MHz and on 6-10 MHz, USB elsewhere.
bool FreqIsUSB(double frequencyKHz);

// The Phone labels: the transceiver's receive and QSO frequencies shifted by
// the phone offset, down on USB, up otherwise (the receive frequency alone
// decides the side). Texts that do not convert count as 0.
struct PhoneFrequencies
{
    QString receive;
    QString transmit;
};
PhoneFrequencies phoneFrequencies(const QString &xcvrMode, const QString &receiveKHz,
                                  const QString &qsoKHz, const QString &offsetHz);

// The combo entry a transceiver-reported mode selects ("SSB", "AM", "FM"),
// or "" for a mode that changes nothing.
QString phoneModeForRadioMode(const QString &radioMode);
// The mode sent to the transceiver for the combo's text; SSB picks the
// sideband of the frequency entry (0 when it is no number).
QString xcvrModeToSend(const QString &comboText, const QString &frequencyKHz);

// What a label's caption publishes: the MHz text of the DDE item and the
// spot window's kHz text. Nothing for a caption that is no number or not
// above 0.
struct PublishedFrequency
{
    QString mhz;
    QString spotKHz;
};
std::optional<PublishedFrequency> publishedFrequency(const QString &caption);

// A partner's Phone spot, worked out before any control changes.
struct SpotMove
{
    QString comboMode;        // entry to select in the Phone mode combo
    QString qsoKHz;           // the QSO frequency box
    bool phoneBeforeFrequency = false; // select Phone before sending the frequency
    QString receiveKHz;       // the receive box; the QSO text when there is no split
    bool split = false;       // send the split command with the QSX text
};
// Nothing for a mode other than USB, LSB, AM and FM; error 13 for a
// frequency that is no number. The QSX is read leniently.
platform::Result<std::optional<SpotMove>> spotMove(const QString &mode, const QString &frequencyKHz,
                                                   const QString &qsxKHz, const QString &offsetHz);

namespace MixerModule {
// The text before its first NUL; "" when it holds none (platform names
// always end in one).
QString StripAtNull(const QString &text);
} // namespace MixerModule

// --- Voice messages -------------------------------------------------------------

// The wave files, without folder, that spell the text: letters (phonetic or
// plain), digits, "slash" and "space"; other characters are skipped and a
// slashed zero is a zero.
QStringList announceFileNames(const QString &text, bool phonetic);

// The text before its first NUL; the whole text when it holds none.
QString DeNull(const QString &text);

// The 256-entry ring of queued wave files. An entry is freed when its
// playback starts, so 256 messages wait besides the one playing.
class AnnounceRing
{
public:
    static constexpr int kSize = 256;

    void reset();
    // False, with nothing stored, when the ring is full.
    bool enqueue(const QString &path);
    bool hasNext() const { return m_entries[m_out].inUse; }
    // The next path, left in place; call only when hasNext().
    const QString &peekNext() const { return m_entries[m_out].pathname; }
    // The next path, freed and passed; call only when hasNext().
    QString takeNext();

private:
    struct Entry
    {
        bool inUse = false;
        QString pathname;
    };
    std::array<Entry, kSize> m_entries{};
    int m_in = 0;
    int m_out = 0;
};

// --- PTT ---------------------------------------------------------------------

enum class PttLine { Rts, Dtr };
// CW keying entries that key CW on a line of the PTT port.
inline constexpr qint16 kCwKeyingPttPortRts = 7;
inline constexpr qint16 kCwKeyingPttPortDtr = 8;
// The PTT port's lines Phone keys, in the order written; CW keeps the line
// it keys on the PTT port.
std::vector<PttLine> pttLines(common::PttMethod method, qint16 cwKeyingMode);
constexpr bool isSerialPtt(common::PttMethod method)
{
    return common::keysRts(method) || common::keysDtr(method);
}

} // namespace phone
