/*
 * Turns buffered text into timed key-down and key-up writes, one state at a time. GUI calls change
 * the text, settings and state under a mutex that the timer tick also takes; a tick whose deadline
 * has passed ends the current state and sets the next deadline. A character is looked up as a
 * pattern, keyed element by element, and the buffer index moves on after its closing space. When
 * the text runs out, an event asks the GUI thread what to do, and HandleEmptyOutputBuffer applies
 * the answer if the transmission number still matches. The unit length is 0 until a speed
 * computation succeeds, so one must come before the first element.
 */
#include "cw/KeyingEngine.h"

#include "platform/ErrorNumbers.h"
#include "platform/MonotonicClock.h"
#include "platform/Numbers.h"

#include <limits>

namespace cw {

namespace {

constexpr int kInt16Max = std::numeric_limits<qint16>::max();
constexpr int kInt16Min = std::numeric_limits<qint16>::min();
constexpr int kLockedRetryMs = 10;
constexpr qint64 kNsPerMs = 1'000'000;

} // namespace

KeyingEngine::KeyingEngine(KeyingHost &host, const platform::MonotonicClock &clock)
    : m_host(host), m_clock(clock), m_table(buildMorseTable())
{
    // A tick posts a few events at most; growing this would allocate in it.
    m_pending.reserve(16);
}

// Runs body under the mutex while timer operations collect in m_deferred, then runs them in the
// same order once the lock is gone. The body has to return a value because its result is stored,
// hence the return 0 in callers with nothing to report.
template <typename F> auto KeyingEngine::guiCall(F &&body)
{
    std::vector<std::function<void()>> ops;
    auto result = [&] {
        const std::lock_guard lock(m_mutex);
        m_deferring = true;
        auto r = body();
        m_deferring = false;
        // The remembered enable state holds just for this call; later calls ask the host again.
        m_deferredEnabled.reset();
        ops.swap(m_deferred);
        return r;
    }();
    for (const auto &op : ops)
        op();
    return result;
}

// --- GUI thread -----------------------------------------------------------------------

void KeyingEngine::setSettings(const KeyingSettings &settings)
{
    const std::lock_guard lock(m_mutex);
    m_settings = settings;
}

KeyingSettings KeyingEngine::settings() const
{
    const std::lock_guard lock(m_mutex);
    return m_settings;
}

void KeyingEngine::setRecomputeWPMPending()
{
    const std::lock_guard lock(m_mutex);
    m_recomputeWPMPending = true;
}

void KeyingEngine::start(int leadMs)
{
    // Text already in the buffer is kept and will be sent. With PTT enabled and a lead of 30, the
    // first state lasts 30 ms; with PTT off or a lead of 0, the start state lasts 1 ms.
    guiCall([&] {
        // A new number makes decisions still under way for the previous transmission stale.
        ++m_transmission;
        m_decisionPending = false;
        m_keyFailureReported = false;
        m_transmitRequested = true;
        const bool lead = m_settings.pttEnabled && leadMs >= 1;
        m_state = lead ? StateInitialPTT : StateStart;
        setStateTime(lead ? leadMs : 1, 1);
        return 0;
    });
}

void KeyingEngine::abort()
{
    guiCall([&] {
        ++m_transmission;
        m_decisionPending = false;
        // The key is raised at once, inside the lock, while the timer stop waits until after it. A
        // tick that gets in between meets StateStopped and does nothing.
        key(false);
        m_state = StateStopped;
        timerEnable(false);
        m_outputBuffer.clear();
        m_outputIndex = 1;
        m_transmitRequested = false;
        return 0;
    });
}

void KeyingEngine::reset()
{
    guiCall([&] {
        ++m_transmission;
        m_state = StateStopped;
        timerEnable(false);
        m_outputBuffer.clear();
        m_outputIndex = 1;
        m_outputBufferLocked = false;
        m_hasCurrentCharacter = false;
        m_currentPattern.clear();
        m_elementIndex = 0;
        m_stateTimeRemaining = 0;
        m_timerUnit = 0;
        m_recomputeWPMPending = false;
        m_transmitRequested = false;
        m_stopRequested = false;
        m_decisionPending = false;
        return 0;
    });
}

void KeyingEngine::stop()
{
    // Unlike abort, this keeps the buffer, the index and the transmit request.
    guiCall([&] {
        ++m_transmission;
        m_decisionPending = false;
        m_state = StateStopped;
        timerEnable(false);
        return 0;
    });
}

void KeyingEngine::append(const QString &text)
{
    // One lock covers the whole text, so a tick sees all of it or none. Backspaces apply in order:
    // A, B, backspace, C leaves AC.
    const std::lock_guard lock(m_mutex);
    m_outputBufferLocked = true;
    for (const QChar c : text) {
        if (c == QChar(8)) {
            // Only a character not yet started can be taken back: removing
            // one being keyed would leave the position past the end, and the
            // next character would never go out.
            const bool currentStarted =
                m_state >= StateStartElement && m_state <= StateSendingCharacterSpace;
            // With index 3 and three characters, a third character being keyed gives 4, and 3 >= 4
            // drops the backspace. If it has not started, 3 >= 3 removes it.
            const qint32 firstUnstarted = m_outputIndex + (currentStarted ? 1 : 0);
            if (m_outputBuffer.size() >= firstUnstarted)
                m_outputBuffer.chop(1);
            continue;
        }
        // Clearing the buffer at an empty-buffer decision leaves the index past the old text, say
        // at 6 after five characters. Without the restart at 1, new text would count as already
        // sent.
        if (m_outputBuffer.isEmpty())
            m_outputIndex = 1;
        m_outputBuffer.append(c);
    }
    m_outputBufferLocked = false;
}

void KeyingEngine::setTransmitRequested(bool requested)
{
    const std::lock_guard lock(m_mutex);
    m_transmitRequested = requested;
}

void KeyingEngine::setStopRequested(bool requested)
{
    const std::lock_guard lock(m_mutex);
    m_stopRequested = requested;
}

EmptyBufferOutcome KeyingEngine::HandleEmptyOutputBuffer(const EmptyBufferInputs &in)
{
    return guiCall([&] {
        // This check comes before the pending flag is cleared, because that flag may now belong to
        // a newer transmission.
        if (in.transmission != m_transmission)
            return EmptyBufferOutcome::Stale;
        m_decisionPending = false;
        // Text may have arrived while the GUI thread was deciding. The engine then stays in the
        // start state and the next tick fetches the text.
        if (m_state != StateStart || !nothingLeft())
            return EmptyBufferOutcome::Stale;
        // The callback runs with the engine's mutex held. A missing callback counts as no trigger.
        const bool trigger = in.isTrigger && in.isTrigger(currentCharacterText());
        if (in.fromStateStart) {
            if (!m_transmitRequested) {
                shutdownCW();
                return EmptyBufferOutcome::ShutDown;
            }
            // Waiting is the normal answer while transmission is wanted: one unit later the start
            // state ends and, if there is still no text, asks again.
            if (!in.executingMacro && !(in.autoStop && trigger)) {
                setWPMStateTime(1);
                return EmptyBufferOutcome::Wait;
            }
        }
        // A paused macro keeps the position: what it appends goes out next.
        if (in.executingMacro)
            return EmptyBufferOutcome::LookAgain;
        if (m_outputBufferLocked) {
            setStateTime(kLockedRetryMs, 1);
            return EmptyBufferOutcome::Retry;
        }
        m_outputBufferLocked = true;
        // Goes ahead just when nothing is left to send; append restarts the index with the next
        // text.
        m_outputBuffer.clear();
        m_outputBufferLocked = false;
        if (m_stopRequested || !m_transmitRequested) {
            shutdownCW();
            return EmptyBufferOutcome::ShutDown;
        }
        if (in.autoStop && (in.characterMode || (in.txBufferEmpty && trigger))) {
            // The last character sent is replaced by 0, which is what currentCharacter and the
            // next trigger test see until a fetch or a reset changes it.
            m_currentCharacter = u'0';
            m_hasCurrentCharacter = true;
            m_transmitRequested = false;
            shutdownCW();
            return EmptyBufferOutcome::AutoStop;
        }
        setWPMStateTime(1);
        return EmptyBufferOutcome::Wait;
    });
}

void KeyingEngine::InitializeMorse()
{
    const std::lock_guard lock(m_mutex);
    m_table = buildMorseTable();
}

QByteArray KeyingEngine::MorsePattern(QChar character) const
{
    const std::lock_guard lock(m_mutex);
    return morsePattern(m_table, character);
}

void KeyingEngine::RecomputeWPM()
{
    guiCall([&] {
        recomputeWPM();
        return 0;
    });
}

void KeyingEngine::SetWPMStateTime(int units)
{
    guiCall([&] {
        setWPMStateTime(units);
        return 0;
    });
}

void KeyingEngine::SetStateTime(int milliseconds, int divisor)
{
    guiCall([&] {
        setStateTime(milliseconds, divisor);
        return 0;
    });
}

void KeyingEngine::DoStateStartElement()
{
    guiCall([&] {
        // The element index is 1-based, and after a reset both index and pattern are empty.
        // Reading the pattern without this check could go out of range.
        if (m_elementIndex >= 1 && m_elementIndex <= m_currentPattern.size())
            doStateStartElement();
        return 0;
    });
}

void KeyingEngine::ShutdownCW()
{
    guiCall([&] {
        shutdownCW();
        return 0;
    });
}

// --- the tick ---------------------------------------------------------------------

void KeyingEngine::ProcessTimerEvent()
{
    thread_local std::vector<KeyingEvent> toPost;
    {
        const std::lock_guard lock(m_mutex);
        const qint64 now = m_clock.nowNs();
        // An early tick just refreshes the remaining time, cut to whole ms: 7.9 ms left is stored
        // as 7.
        if (now < m_stateEndNs) {
            m_stateTimeRemaining = qint32((m_stateEndNs - now) / kNsPerMs);
            return;
        }
        // Catching up a late tick shortens the next state; one later than
        // half a unit would cut an element away, so the edges slip instead.
        const bool onTime = !m_untimed && now - m_stateEndNs <= m_unitNs / 2;
        // With a 60 ms unit, a tick 20 ms late still counts from the deadline, so a one-unit state
        // ends 40 ms from now. At 35 ms late, past the 30 ms limit, it counts from now and lasts
        // the full 60.
        m_tickBaseNs = onTime ? m_stateEndNs : now;
        // While set, events are queued instead of posted, and new deadlines count from
        // m_tickBaseNs.
        m_inTick = true;
        step();
        m_inTick = false;
        toPost.swap(m_pending);
    }
    for (const KeyingEvent &event : toPost)
        m_host.post(event);
    // Must be emptied, or the next swap would put these events back in the queue and they would be
    // posted again.
    toPost.clear();
}

// The case names the state that is ending; its code starts the one that follows.
void KeyingEngine::step()
{
    switch (m_state) {
    case StateInitialPTT:
        m_state = StateStart;
        stateStartEnds();
        break;
    case StateStart:
        stateStartEnds();
        break;
    case StateStartElement:
        doStateStartElement();
        break;
    case StateSendingElement:
        key(false);
        setWPMStateTime(m_settings.weights[ElementSpaceWeight]);
        m_state = StateSendingElementSpace;
        break;
    case StateSendingElementSpace:
        ++m_elementIndex;
        if (m_elementIndex <= m_currentPattern.size()) {
            doStateStartElement();
        } else {
            // The element space has already passed, so just the rest is added: with weights 3 and
            // 1, two more units.
            setWPMStateTime(m_settings.weights[CharacterSpaceWeight] -
                            m_settings.weights[ElementSpaceWeight]);
            m_state = StateSendingCharacterSpace;
        }
        break;
    case StateSendingCharacterSpace:
        // A changed speed takes effect between characters, so the elements within one keep the
        // same unit.
        if (m_recomputeWPMPending) {
            m_recomputeWPMPending = false;
            recomputeWPM();
        }
        // The index stays on a character until its closing space is over, which append relies on
        // when it handles a backspace.
        ++m_outputIndex;
        fetch();
        break;
    case StateFinalPTT:
        timerEnable(false);
        m_state = StateStopped;
        post(KeyingEvent::Kind::DropPTTAndReceive);
        break;
    default:
        break;
    }
}

void KeyingEngine::stateStartEnds()
{
    if (m_recomputeWPMPending) {
        m_recomputeWPMPending = false;
        recomputeWPM();
    }
    if (nothingLeft())
        requestDecision(true);
    else
        fetch();
}

void KeyingEngine::requestDecision(bool fromStateStart)
{
    // The key is up between characters; the machine rests in the start state
    // at its position, looking again at each tick until the GUI decides.
    m_state = StateStart;
    m_untimed = true;
    // Ticks go on while the GUI thread decides; without this check they would each post another
    // request.
    if (m_decisionPending)
        return;
    m_decisionPending = true;
    KeyingEvent event;
    event.kind = KeyingEvent::Kind::EmptyBuffer;
    event.transmission = m_transmission;
    event.fromStateStart = fromStateStart;
    queueEvent(event);
}

void KeyingEngine::key(bool down)
{
    // A line that fails (an adapter unplugged) is reported once; the timing
    // goes on, and the transmission's own handling decides to abort.
    if (!m_host.Key(down) && !m_keyFailureReported) {
        m_keyFailureReported = true;
        post(KeyingEvent::Kind::KeyLineFailed);
    }
}

// Loops past speed codes and characters that cannot be keyed, which take no time, until an element
// starts or the text runs out.
void KeyingEngine::fetch()
{
    for (;;) {
        if (nothingLeft()) {
            requestDecision(false);
            return;
        }
        m_currentCharacter = m_outputBuffer.at(m_outputIndex - 1);
        m_hasCurrentCharacter = true;
        // Several speed codes may follow one another. The new unit is computed here, so it applies
        // to the very next character.
        while (isSpeedCode(m_currentCharacter.unicode())) {
            m_settings.wpmText = QString::number(speedCodeWpm(m_currentCharacter.unicode()));
            post(KeyingEvent::Kind::WpmBox, m_settings.wpmText);
            recomputeWPM();
            ++m_outputIndex;
            if (nothingLeft()) {
                requestDecision(false);
                return;
            }
            m_currentCharacter = m_outputBuffer.at(m_outputIndex - 1);
        }
        const QChar character = m_currentCharacter;
        // A character such as U+03A9, code 937, is echoed and reported as an error, and sending
        // goes on with the next one.
        if (character.unicode() > 256) {
            // Not single-byte text: no table entry; skipped.
            post(KeyingEvent::Kind::Echo, QString(character));
            reportError(QStringLiteral("CWXcvr.ProcessTimerEvent"), platform::Err::SubscriptOutOfRange);
            ++m_outputIndex;
            continue;
        }
        m_currentPattern = morsePattern(m_table, character);
        if (!m_currentPattern.isEmpty()) {
            m_elementIndex = 1;
            doStateStartElement();
            // Shown as its first element starts; built once the key is down.
            if (character != u'~')
                post(KeyingEvent::Kind::Echo, QString(character));
            return;
        }
        if (character != u'~')
            post(KeyingEvent::Kind::Echo, QString(character));
        ++m_outputIndex;
    }
}

void KeyingEngine::doStateStartElement()
{
    const char element = m_currentPattern.at(m_elementIndex - 1);
    // A dot or dash puts the key down, a tilde leaves it as it is and other elements raise it. An
    // element with no length sets no new deadline.
    if (const std::optional<int> units = elementUnits(element, m_settings.weights)) {
        if (element == '.' || element == '-')
            key(true);
        else if (element != '~')
            key(false);
        setWPMStateTime(*units);
    }
    m_state = StateSendingElement;
}

void KeyingEngine::shutdownCW()
{
    const int lag = m_settings.lagMs;
    // With PTT enabled and a lag of 100, PTT is held for another 100 ms and dropped when
    // StateFinalPTT ends. Without a lag the engine stops at once.
    if (m_settings.pttEnabled && lag > 0) {
        m_state = StateFinalPTT;
        setStateTime(lag, 1);
        return;
    }
    m_state = StateStopped;
    timerEnable(false);
    post(m_settings.pttEnabled ? KeyingEvent::Kind::DropPTTAndReceive : KeyingEvent::Kind::Receive);
}

void KeyingEngine::recomputeWPM()
{
    post(KeyingEvent::Kind::DebugLine, QStringLiteral("CWXcvr.RecomputeWPM, WPM = ") + m_settings.wpmText);
    // A failed computation passes its ms field on as the error number and keeps the previous unit.
    const UnitLength unit = computeUnitLength(m_settings.wpmText, m_settings.weights);
    if (unit.outcome == UnitLength::Outcome::Failed)
        reportError(QStringLiteral("CWXcvr.RecomputeWPM"), unit.ms);
    else if (unit.outcome == UnitLength::Outcome::Computed) {
        m_millisecondsPerElement = unit.ms;
        m_unitNs = unit.ns;
    }
}

void KeyingEngine::setWPMStateTime(int units)
{
    // The timer is set up again just when the unit changed or it is not running. setStateTime
    // stores 0 in m_timerUnit to bring this about after its own interval.
    if (m_millisecondsPerElement != m_timerUnit || !timerEnabled()) {
        m_timerUnit = m_millisecondsPerElement;
        timerEnable(false);
        timerInterval(elementTimerIntervalMs(m_millisecondsPerElement));
        timerEnable(true);
    }
    const long long duration = (long long)units * m_millisecondsPerElement;
    // The product must fit 16 bits: at 60 ms, 546 units give 32760 and pass, while 547 give 32820
    // and are refused.
    if (duration < kInt16Min || duration > kInt16Max) {
        // The remaining time stays as it is, so the state ends at the next tick.
        m_untimed = true;
        reportError(QStringLiteral("CWXcvr.SetWPMStateTime, MillisecondsPerElement =%1, Elements = %2")
                        .arg(m_millisecondsPerElement)
                        .arg(units),
                    platform::Err::Overflow);
        return;
    }
    m_stateTimeRemaining = qint32(duration);
    // The deadline uses the ns unit, so rounding to whole ms does not build up over the edges.
    endStateAfter(units * m_unitNs);
}

void KeyingEngine::setStateTime(int milliseconds, int divisor)
{
    if (divisor == 0) {
        reportError(QStringLiteral("CWXcvr.SetStateTime"), platform::Err::DivisionByZero);
        return;
    }
    m_timerUnit = 0;
    timerEnable(false);
    // The divisor changes how often the timer ticks, not how long the state lasts: 100 ms with
    // divisor 4 ticks at 25 ms and still ends after 100.
    timerInterval(int(platform::roundHalfEven(double(milliseconds) / divisor)));
    timerEnable(true);
    m_stateTimeRemaining = milliseconds;
    endStateAfter(qint64(milliseconds) * kNsPerMs);
}

void KeyingEngine::endStateAfter(qint64 durationNs)
{
    // A state of no or negative length ends at once.
    const qint64 base = m_inTick ? m_tickBaseNs : m_clock.nowNs();
    // A character space weight below the element space weight gives a negative length, which
    // becomes 0 here so that the deadline does not move back before its base.
    m_stateEndNs = base + std::max<qint64>(durationNs, 0);
    m_untimed = false;
    timerDeadline(m_stateEndNs);
}

void KeyingEngine::post(KeyingEvent::Kind kind, const QString &text, int number)
{
    KeyingEvent event;
    event.kind = kind;
    event.text = text;
    event.number = number;
    event.transmission = m_transmission;
    queueEvent(event);
}

void KeyingEngine::queueEvent(const KeyingEvent &event)
{
    // Outside a tick the event goes to the host directly, with the mutex still held.
    if (m_inTick)
        m_pending.push_back(event);
    else
        m_host.post(event);
}

void KeyingEngine::reportError(const QString &procedure, int number)
{
    post(KeyingEvent::Kind::Error, procedure, number);
}

// --- timer operations -------------------------------------------------------------

void KeyingEngine::timerInterval(int ms)
{
    if (m_deferring)
        m_deferred.push_back([this, ms] { m_host.SetElementTimerInterval(ms); });
    else
        m_host.SetElementTimerInterval(ms);
}

void KeyingEngine::timerEnable(bool enable)
{
    const auto op = [this, enable] {
        m_host.EnableElementTimer(enable);
        if (enable)
            StartCounters();
    };
    if (m_deferring) {
        m_deferredEnabled = enable;
        m_deferred.push_back(op);
    } else {
        op();
    }
}

void KeyingEngine::timerDeadline(qint64 ns)
{
    if (m_deferring)
        m_deferred.push_back([this, ns] { m_host.SetElementTimerDeadline(ns); });
    else
        m_host.SetElementTimerDeadline(ns);
}

bool KeyingEngine::timerEnabled()
{
    // A queued enable or disable has not reached the host yet, so its answer would be out of date
    // within the same call.
    if (m_deferring && m_deferredEnabled)
        return *m_deferredEnabled;
    return m_host.GetElementTimerEnabled();
}

// --- state ------------------------------------------------------------------------

qint16 KeyingEngine::transmitState() const
{
    // Each getter locks by itself, so values read by two calls may come from different ticks.
    const std::lock_guard lock(m_mutex);
    return m_state;
}
quint32 KeyingEngine::transmission() const
{
    const std::lock_guard lock(m_mutex);
    return m_transmission;
}
int KeyingEngine::millisecondsPerElement() const
{
    const std::lock_guard lock(m_mutex);
    return m_millisecondsPerElement;
}
qint64 KeyingEngine::unitNs() const
{
    const std::lock_guard lock(m_mutex);
    return m_unitNs;
}
int KeyingEngine::stateTimeRemaining() const
{
    const std::lock_guard lock(m_mutex);
    return m_stateTimeRemaining;
}
qint64 KeyingEngine::stateEndNs() const
{
    const std::lock_guard lock(m_mutex);
    // May lie in the past while the engine waits for a decision.
    return m_stateEndNs;
}
qint32 KeyingEngine::outputIndex() const
{
    const std::lock_guard lock(m_mutex);
    // One more than the buffer size, or higher, means that nothing is left to send.
    return m_outputIndex;
}
QString KeyingEngine::outputBuffer() const
{
    const std::lock_guard lock(m_mutex);
    return m_outputBuffer;
}
QString KeyingEngine::currentCharacter() const
{
    const std::lock_guard lock(m_mutex);
    return currentCharacterText();
}
bool KeyingEngine::transmitRequested() const
{
    const std::lock_guard lock(m_mutex);
    return m_transmitRequested;
}
bool KeyingEngine::stopRequested() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopRequested;
}
bool KeyingEngine::recomputeWPMPending() const
{
    const std::lock_guard lock(m_mutex);
    return m_recomputeWPMPending;
}

} // namespace cw
