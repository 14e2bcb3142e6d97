#pragma once

#include "rtty/protocol/EngineProtocol.h"

#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace rttyengine {

// What a profile keeps, and what the parameter request reports.
struct EngineParameters
{
    qint32 switchWord = kDefaultSwitchWord;
    qint32 speedCenti = 4545; // baud × 100
    qint32 rxMark = 2125;
    qint32 rxSpace = 2295;
    qint32 txMark = 2125;
    qint32 txShift = 170;
    qint32 squelch = 0; // the receiver's threshold
    bool operator==(const EngineParameters &) const = default;
};

// The [Engine] tones that code 12 returns to.
struct EngineDefaults
{
    qint32 mark = 2125;
    qint32 shift = 170;
};

// What the engine does about a command besides keeping its parameters.
enum class EngineAction {
    TakeHost,      // value: the host's handle
    Exit,
    Transmit,
    StopWhenEmpty,
    Abort,
    ClearBuffer,
    QueueCharacter, // value: the character
    TonesChanged,
    SwitchChanged,
    ReceiverChanged,    // squelch, notch or display word
    SoundSourceChanged, // value: the input channel
    ReopenPort,
    Suspend,
    Resume,
    LoadProfile,  // value: n
    StoreProfile, // value: n
    ShowSetup,      // the engine's own setup dialog
    DisplayChanged, // value: the display word, for the engine's window
    Log,          // a command taken only into the log
};

struct EngineOutcome
{
    std::vector<std::pair<int, qint32>> reports; // posted to the host, in order
    std::vector<std::pair<EngineAction, qint32>> actions;
};

// The engine's command table: values are range-checked, parameters kept,
// answers and actions returned. No I/O, so any input is safe to feed it.
class EngineCommands
{
public:
    explicit EngineCommands(EngineDefaults defaults = {}, qint32 soundSource = 0);

    EngineOutcome dispatch(int code, qint32 value);

    EngineParameters &parameters() { return m_parameters; }
    const EngineParameters &parameters() const { return m_parameters; }
    // Stored for the receiver.
    qint32 notch() const { return m_notch; }
    qint32 soundSource() const { return m_soundSource; }
    qint32 displayWord() const { return m_display; }

    // The speeds the engine keys, baud × 100.
    static qint32 nearestSpeed(qint32 speedCenti);

private:
    EngineParameters m_parameters;
    EngineDefaults m_defaults;
    qint32 m_notch = 0;
    qint32 m_soundSource = 0;
    qint32 m_display = 0;
};

// The character a host code stands for: 216, the slashed zero, is "0".
char16_t engineCharacter(qint32 value);

} // namespace rttyengine
