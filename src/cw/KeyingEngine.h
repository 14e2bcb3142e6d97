#pragma once

#include "cw/CwTiming.h"
#include "cw/MorseTable.h"
#include "platform/PriorityMutex.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class MonotonicClock;
}

namespace cw {

enum TransmitState : qint16 {
    StateStopped = 0,
    StateInitialPTT = 1,
    StateStart = 2,
    StateStartElement = 3,
    StateSendingElement = 4,
    StateSendingElementSpace = 5,
    StateSendingCharacterSpace = 6,
    StateFinalPTT = 7,
};

// What the timing hands to the GUI thread, in order. Each carries the number
// of the transmission it belongs to; a later start or abort makes it stale.
struct KeyingEvent
{
    enum class Kind {
        Echo,              // text: the character
        WpmBox,            // text: the speed a speed code set
        DebugLine,         // text
        Error,             // text: the procedure; number
        EmptyBuffer,       // decide: wait, shut down or auto stop
        Receive,           // SetReceive
        DropPTTAndReceive, // SetPTT(false), then SetReceive
        KeyLineFailed,     // the first refused key-line write of the transmission
    };
    Kind kind = Kind::DebugLine;
    QString text;
    int number = 0;
    quint32 transmission = 0;
    // EmptyBuffer: met by the start state rather than by a fetch past the end.
    bool fromStateStart = false;
};

// What the engine drives. Key runs on the tick's thread under the engine's
// mutex and must not block; false when the line write failed. post must only
// queue; from a tick it is called after the key line was written and outside
// the mutex.
class KeyingHost
{
public:
    virtual ~KeyingHost() = default;
    virtual bool Key(bool down) = 0;
    virtual void SetElementTimerInterval(int milliseconds) = 0;
    virtual bool GetElementTimerEnabled() = 0;
    virtual void EnableElementTimer(bool enable) = 0;
    // The next tick at this monotonic time (ns), the period counting from it.
    virtual void SetElementTimerDeadline(qint64 ns) = 0;
    virtual void post(const KeyingEvent &event) = 0;
};

// What the tick reads of the settings, handed over whenever they change.
struct KeyingSettings
{
    QString wpmText;
    CWWeights weights = DefaultCWWeights;
    bool pttEnabled = false; // "assert PTT during CW"
    int lagMs = 100;
};

// What the GUI thread reads for the decision at an empty buffer.
struct EmptyBufferInputs
{
    quint32 transmission = 0;
    bool fromStateStart = false;
    bool executingMacro = false;
    bool autoStop = false;      // "auto stop" ticked and enabled
    bool characterMode = true;  // keyboard mode 0
    bool txBufferEmpty = true;
    std::function<bool(const QString &)> isTrigger;
};

enum class EmptyBufferOutcome {
    Stale,      // a start or abort came since, or text arrived: nothing done
    LookAgain,  // a macro runs: the next tick looks again
    Retry,      // the buffer was locked: 10 ms
    Wait,       // one unit, key up
    ShutDown,
    AutoStop,   // shut down; the caller disables Stop and notes the position
};

// The keying state machine: text to timed key edges. The tick runs on the
// element timer's thread; everything else on the GUI thread, each call
// holding the engine's mutex only for its own statements.
//
// Each state ends at a deadline: the nominal end of the state before it plus
// its own exact length, so that every edge keeps its time from the start of
// the transmission however late a tick ran, and the timer is aimed at that
// deadline. A state that starts afresh (a start, a decision of the GUI
// thread, a tick later than half a unit) counts from the moment it starts.
class KeyingEngine
{
public:
    KeyingEngine(KeyingHost &host, const platform::MonotonicClock &clock);

    // --- GUI thread ---------------------------------------------------------------
    void setSettings(const KeyingSettings &settings);
    KeyingSettings settings() const;
    // A speed or weight changed: recompute at the next character boundary.
    void setRecomputeWPMPending();
    // The first state: the lead time with PTT asserted and a lead of 1 ms or
    // more, else 1 ms of the start state.
    void start(int leadMs);
    // Keying state 0, key up, timer stopped, buffer emptied.
    void abort();
    // Start-up: every state as new, the key left alone.
    void reset();
    // Keying state 0 and the timer stopped, the key left alone: whole text
    // handed to the transceiver needs no local timing.
    void stop();
    // Appends; a backspace removes the last character unless its keying has
    // started, and is dropped then.
    void append(const QString &text);
    void setTransmitRequested(bool requested);
    void setStopRequested(bool requested);
    void InitializeMorse();
    QByteArray MorsePattern(QChar character) const;
    // The steps of the tick by their own names, for the procedures that
    // delegate to them.
    void RecomputeWPM();
    void SetWPMStateTime(int units);
    void SetStateTime(int milliseconds, int divisor);
    void DoStateStartElement();
    void ShutdownCW();
    // The decision at an empty buffer, re-checked under the mutex.
    EmptyBufferOutcome HandleEmptyOutputBuffer(const EmptyBufferInputs &inputs);

    // --- the timer's thread -------------------------------------------------------
    void ProcessTimerEvent();
    // Enabling the timer restarts the measurement; with the deadlines kept
    // from the start there is nothing to restart.
    void StartCounters() {}

    // --- state, for the procedures of the same names and tests ---------------------
    qint16 transmitState() const;
    quint32 transmission() const;
    int millisecondsPerElement() const;
    // The exact unit the edges keep, in ns.
    qint64 unitNs() const;
    // Whole ms left of the state as the last tick or start of a state saw it.
    int stateTimeRemaining() const;
    // When the current state ends, on the monotonic clock.
    qint64 stateEndNs() const;
    qint32 outputIndex() const;
    QString outputBuffer() const;
    QString currentCharacter() const;
    bool transmitRequested() const;
    bool stopRequested() const;
    bool recomputeWPMPending() const;

private:
    // All below run with the mutex held.
    void step();
    void stateStartEnds();
    void fetch();
    void doStateStartElement();
    void shutdownCW();
    void recomputeWPM();
    void setWPMStateTime(int units);
    void setStateTime(int milliseconds, int divisor);
    void endStateAfter(qint64 durationNs);
    void requestDecision(bool fromStateStart);
    void key(bool down);
    void post(KeyingEvent::Kind kind, const QString &text = {}, int number = 0);
    void queueEvent(const KeyingEvent &event);
    QString currentCharacterText() const
    {
        return m_hasCurrentCharacter ? QString(m_currentCharacter) : QString();
    }
    void reportError(const QString &procedure, int number);
    bool nothingLeft() const { return m_outputIndex > m_outputBuffer.size(); }

    // Timer operations; deferred while a GUI call holds the mutex, so that a
    // disabling that waits for a running tick never waits on our own lock.
    void timerInterval(int ms);
    void timerEnable(bool enable);
    void timerDeadline(qint64 ns);
    bool timerEnabled();
    template <typename F> auto guiCall(F &&body);

    KeyingHost &m_host;
    const platform::MonotonicClock &m_clock;
    mutable platform::PriorityInheritingMutex m_mutex;
    MorseTable m_table;
    KeyingSettings m_settings;

    qint16 m_state = StateStopped;
    quint32 m_transmission = 0;
    QString m_outputBuffer;
    qint32 m_outputIndex = 1; // 1-based
    bool m_outputBufferLocked = false;
    QChar m_currentCharacter;
    bool m_hasCurrentCharacter = false;
    QByteArray m_currentPattern;
    int m_elementIndex = 0; // 1-based
    qint32 m_stateTimeRemaining = 0;
    qint64 m_stateEndNs = 0;
    int m_timerUnit = 0;
    int m_millisecondsPerElement = 0;
    qint64 m_unitNs = 0;
    // Inside a tick that ended a state: where the next one starts.
    bool m_inTick = false;
    qint64 m_tickBaseNs = 0;
    // No deadline runs (the start state waits on the GUI thread's decision,
    // or a state's length overflowed): the next state counts from the tick
    // that ends this one.
    bool m_untimed = false;
    // What a tick posts, handed over once the key line has been written.
    std::vector<KeyingEvent> m_pending;
    bool m_recomputeWPMPending = false;
    bool m_transmitRequested = false;
    bool m_stopRequested = false;
    bool m_decisionPending = false;
    bool m_keyFailureReported = false;

    bool m_deferring = false;
    std::optional<bool> m_deferredEnabled;
    std::vector<std::function<void()>> m_deferred;
};

} // namespace cw
