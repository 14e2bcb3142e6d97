#pragma once

// The broadband monitor's work without windows: the channel records and the
// sample tables behind quality and strength, the channel state machine, the
// character ring, the word history and the callsign capture. It drives the
// PSK engine's channels 3-49 and writes through three small interfaces, so
// that it runs on a fake engine with recording fakes.

#include "monitor/MonitorLayout.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace pskengine {
class PskEngine;
}

namespace monitor {

// Row colours of the Channel Monitor, 0x00BBGGRR.
namespace RowColor {
inline constexpr qint32 kMagenta = 0xFF00FF; // candidate
inline constexpr qint32 kRed = 0x0000FF;     // decoding
inline constexpr qint32 kBlue = 0xFF0000;    // fading
inline constexpr qint32 kBlack = 0;          // idle
} // namespace RowColor

// One monitor channel.
struct MonitorChannelRecord
{
    qint16 State = 0; // 0 idle, 1 candidate, 2 decoding, 3 fading
    qint16 Count = 0; // ticks in the current state
    double Frequency = 0; // audio Hz, as the engine last gave it
    qint16 Quality = 0;
    qint16 Strength = 0;
    float MarkerX = -1.0f; // on the marker strip; -1 none
    QString Data;          // the decoded text, its last kDataKept characters
    QString Call1;         // the called station, or CQ, QRZ, ...
    QString Call2;         // the sending station
    QString PrevCall1;     // Call1 when the last "DE" came
    qint16 CaptureState = 0;
    QString Timeout = QStringLiteral("0"); // inactivity countdown, seconds
};

struct MonitorWord
{
    QString word;
    bool filled = false;
};
inline constexpr int kMonitorWords = 8; // slot 0 being built, 1-7 the last words
using WordSlots = std::array<MonitorWord, kMonitorWords>;

// A decoding channel's text is cut to its last kDataCut characters when it
// passes kDataKept, so neither window nor an activation gets an unbounded text.
inline constexpr int kDataKept = 8192;
inline constexpr int kDataCut = 7168;

// The Channel Monitor's row of a channel. Empty texts show as a blank.
class MonitorRows
{
public:
    virtual ~MonitorRows() = default;
    virtual void SetFrequency(qint16 channel, const QString &text) = 0;
    virtual void SetQuality(qint16 channel, const QString &text) = 0;
    virtual void SetStrength(qint16 channel, const QString &text) = 0;
    virtual void SetCall1(qint16 channel, const QString &text) = 0;
    virtual void SetCall2(qint16 channel, const QString &text) = 0;
    virtual void SetData(qint16 channel, const QString &text) = 0;
    virtual void SetColor(qint16 channel, qint32 colour) = 0;
};

// The stations heard list, as the capture feeds it.
class MonitorHeard
{
public:
    virtual ~MonitorHeard() = default;
    virtual void SetData(qint16 channel, const QString &text) = 0;
    virtual void ReportStation(const QString &call, const QString &frequency,
                               const QString &channel, const QString &quality,
                               const QString &strength, const QString &withCall) = 0;
    virtual void ReinforceStation(const QString &call) = 0;
};

// The live configuration and transceiver state, read at the moment of use.
// Boxes that hold no number read 0.
class MonitorInputs
{
public:
    virtual ~MonitorInputs() = default;
    virtual qint16 squelchLevel() const = 0;
    virtual qint16 startTrigger() const = 0;
    virtual qint16 stopTrigger() const = 0;
    virtual qint16 timeoutMinutes() const = 0;
    virtual qint16 sideband() const = 0; // -1 none, 0 lower, 1 upper
    // The dial in kHz; the capture does not look at the transmitter.
    virtual double transceiverKHz(bool followTransmitting) const = 0;
    virtual float pskOffsetHz() const = 0;
    virtual bool channelMonitorVisible() const = 0;
    virtual bool scrolling() const = 0; // else painting
};

// What one operation reaches.
struct MonitorPorts
{
    pskengine::PskEngine &engine;
    const MonitorInputs &inputs;
    MonitorRows &rows;
    MonitorHeard &heard;
};

// The monitor's own character ring: all 47 channels in arrival order.
class MonitorCharRing
{
public:
    static constexpr int kSlots = 4096;
    struct Entry
    {
        qint16 channel = 0;
        quint8 character = 0;
        bool full = false;
    };
    // False, changing nothing, when the slot to write still holds a character.
    bool save(quint8 character, qint16 channel);
    // False when the slot to read is empty.
    bool take(Entry &out);

private:
    std::array<Entry, kSlots> m_entries{};
    quint16 m_write = 0;
    quint16 m_read = 0;
};

class BroadbandMonitor
{
public:
    std::array<MonitorChannelRecord, kChannels> MonitorChannelArray{};
    std::array<WordSlots, kChannels> MonitorWordHistory{};
    // Levels 0-99 by [slot 0-19][channel - 3], and spectrum strengths by
    // [slot 0-4][channel - 3], which the tuning display writes.
    std::array<std::array<qint16, kChannels>, 20> QualitySamples{};
    std::array<std::array<qint16, kChannels>, 5> StrengthSamples{};
    qint16 QualityIndex = 3;
    qint16 StrengthIndex = 0;
    qint16 StrengthUpdateCount = 0; // the tuning display's updates, modulo 4
    MonitorCharRing MonitorCharBuffer;

    MonitorChannelRecord &record(qint16 channel) { return MonitorChannelArray[slotOf(channel)]; }

    // --- Set-up -----------------------------------------------------------------
    // Every record, capture and sample cleared; QualityIndex 3, StrengthIndex
    // and the update count 0. Frequency and MarkerX stay.
    void initialize();
    // Every channel idle with its calls, capture, words, text and quality
    // cleared, its row blanked while visible. Frequencies, Timeout and the
    // strength samples stay; nothing goes to the engine.
    void ResetMonitor(const MonitorPorts &ports);

    // Engine set-up of channels 3-49 in ascending order. modeCode is the
    // engine's receive mode code, rate offset included; none skips it.
    static void switchOn(pskengine::PskEngine &engine, qint16 afcLimitHz,
                         std::optional<qint32> modeCode, qint16 sideband);
    static void switchOff(pskengine::PskEngine &engine);
    static void setSquelch(pskengine::PskEngine &engine, qint16 level, qint16 speed);
    static void setAFCLimit(pskengine::PskEngine &engine, qint16 limitHz);
    static void recentre(pskengine::PskEngine &engine, std::optional<qint32> modeCode,
                         qint16 sideband);

    // --- The channel state machine ---------------------------------------------
    // Each operation below reports its own failure under its dotted name
    // ("PSKXcvr.MonitorTimerTick", ...) and returns; none throws.
    // One running pass over the 47 channels; false when a step failed, the
    // channels before it handled.
    bool MonitorTimerTick(const MonitorPorts &ports);
    // The once-a-second inactivity countdown.
    void ScanMonitorChannels(const MonitorPorts &ports);
    void ResetChannel(const MonitorPorts &ports, qint16 channel);
    bool NeighborAlreadyLocked(pskengine::PskEngine &engine, qint16 channel, qint32 frequencyHz);
    void ComputeMonitorQuality(qint16 channel);
    void ComputeMonitorStrength(qint16 channel);
    // "######.000" kHz of the channel's station at dial R, offset P; "" with no sideband.
    QString stationFrequency(qint16 channel, double dialKHz, float pskOffsetHz,
                             qint16 sideband) const;

    // --- Text and capture -------------------------------------------------------
    // Queues a character from the engine; codes above 255 and channels
    // outside 3-49 are reported and dropped. A full ring drops the character
    // silently.
    void SaveMonitorChar(qint32 character, qint32 channel);
    // Processes every queued character, also those queued meanwhile; an
    // error of one character is reported and the drain goes on.
    void HandleNewMonitorChar(const MonitorPorts &ports);
    void ProcessMonitorChar(const MonitorPorts &ports, quint8 code, qint16 channel);
    void CaptureCall1(const MonitorPorts &ports, qint16 channel, const QString &word);
    void CaptureCall2(const MonitorPorts &ports, qint16 channel, const QString &word);

private:
    void clearChannel(qint16 channel, bool withCapture);
    void clearQualitySamples(qint16 channel);
    void sample(qint16 channel, qint16 level);
    void captureStep(const MonitorPorts &ports, qint16 channel);
    void writeCells(const MonitorPorts &ports, qint16 channel, double dialKHz);
};

} // namespace monitor
