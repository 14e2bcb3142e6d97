#pragma once

#include "platform/AudioDevices.h"
#include "platform/WindowMessages.h"
#include "pskengine/PttLine.h"
#include "rttyengine/AfskTransmitter.h"
#include "rttyengine/EngineCommands.h"
#include "rttyengine/EngineFace.h"
#include "rttyengine/EngineReceiver.h"
#include "rttyengine/EngineSettings.h"
#include "rttyengine/EngineSetup.h"
#include "rttyengine/EngineTinyFsk.h"
#include "rttyengine/FskKeyer.h"
#include "rttyengine/ReportPoster.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class SampleClock;
class SerialPort;
class SharedMemory;
class WaveInClock;
} // namespace platform

namespace rttyengine {

// What the engine reaches outside itself; tests replace each part.
struct EngineEnvironment
{
    QString iniPath;      // mmtty.ini
    QString profilesPath; // mmtty-profiles.ini
    std::function<std::unique_ptr<pskengine::PttLine>()> makePort;
    // The real sound devices; unused when both ends are virtual.
    std::function<std::unique_ptr<platform::AudioHost>()> makeAudioHost;
    // Paces the virtual ends; empty: as mmtty.ini's Clock says.
    std::function<std::unique_ptr<platform::SampleClock>()> makeClock;
    // The FSK bits' deadlines; null: the monotonic clock.
    DeadlineClock *deadlineClock = nullptr;
    // The TinyFSK device's polls and waits; null: the monotonic clock.
    platform::WaveInClock *tinyFskClock = nullptr;
    // How often the host's window is looked for.
    int hostCheckMs = 1000;
};

// The engine program's whole work: the protocol's engine side over the
// host's block and window messages, the transmitter on its own processing
// thread, and the PTT line.
class RttyEngine final : public QObject
{
public:
    static constexpr int kRateHz = 48000;
    // 5 ms, so that a stop is heard within one block.
    static constexpr int kBlockSamples = 240;
    // How long the input may run on while the output plays nothing more of
    // a transmission before it is ended: far beyond any device's buffering,
    // short beside a transmitter left keyed on the air.
    static constexpr qint64 kOutputStallSamples = 5 * kRateHz;
    static inline const QString kVersion = QStringLiteral("Ver2.00");

    RttyEngine(quint32 host, EngineEnvironment environment);
    ~RttyEngine() override;

    // Opens the host's block, registers the window and reports its handle;
    // false with the reason when the block is absent.
    bool start(QString *error);
    // Ends as RXM_EXIT does: silence, PTT off, the window gone; then
    // onFinished(0).
    void end();
    std::function<void(int)> onFinished;

    platform::WindowHandle handle() const { return m_handle; }
    bool audioOpen() const { return m_duplex != nullptr; }
    bool portOpen() const;
    // The TinyFSK device answered its set-up check.
    bool fskDeviceReady() const;
    // Output samples played so far in this audio run (any thread).
    qint64 playedSamples() const { return m_played.load(); }

    // The engine's window, when there is one; it outlives the engine's use.
    void setFace(EngineFace *face) { m_face = face; }
    // What the window shows: the last level and transmit state reported.
    qint32 lastLevel() const { return m_lastLevel.load(); }
    bool transmitting() const { return m_transmitting.load(); }
    bool suspended() const { return m_suspended; }
    const EngineParameters &parameters() const { return m_commands.parameters(); }
    // The host's block, or null before the start and after the end.
    const unsigned char *blockData() const;
    // The setup dialog's values: the running parameters and mmtty.ini's rest.
    EngineSetup setup() const;
    // The dialog's OK: applied, saved to mmtty.ini and the parameters
    // reported to the host as after a parameter request. False when the
    // file could not be written (the values still apply).
    bool applySetup(const EngineSetup &setup);

protected:
    bool event(QEvent *event) override;

private:
    struct TxCommand
    {
        EngineAction action;
        qint32 value = 0;
        double mark = 0.0;  // Hz
        double space = 0.0; // Hz
        double baud = 0.0;
    };

    void take(int code, qint32 value);
    void pushTx(TxCommand command);
    // The host's transmit commands while a TinyFSK device keys.
    void tinyFsk(EngineAction action, qint32 value);
    void pushTones();
    // The receiver's parameters from what the host set.
    ReceiverParameters receiverParameters() const;
    // Hands the receiver's parameters to the processing thread.
    void pushReceiver();
    void openAudio();
    void closeAudio();
    // Fades a transmission out and waits (briefly) until it has played.
    void rampDown();
    void openPort();
    // EXTFSK and EXTFSK64: FSK and PTT on the lines of the setup's PTT port.
    void openLinePort(const QString &plugIn);
    // TINYFSK: the device on the setup's PTT port keys the host's text.
    void openTinyFsk();
    void closePort();
    // The keying port went away (unplugged): told once.
    void portLost();
    // The host named EXTFSK, EXTFSK64 or TINYFSK.
    bool plugInNamed() const;
    // The TinyFSK device's speed: 0 45.45, 1 50, 2 75 baud.
    int baudIndex() const;
    void loadProfile(int n);
    void storeProfile(int n);
    void writeProfileNames();
    void report(int code, qint32 value);
    void checkHost();
    void work();
    void applyTx(const TxCommand &command);
    void setPtt(bool on);
    // Silent and unkeyed at once, the host told.
    void endTransmissionNow();
    void keyFsk(const TxEvent &event);

    quint32 m_host;
    EngineEnvironment m_environment;
    EngineSettings m_settings;
    EngineCommands m_commands;
    EngineProfiles m_profiles;
    std::unique_ptr<platform::SharedMemory> m_block;
    platform::WindowHandle m_handle = 0;
    std::atomic<platform::WindowHandle> m_hostWindow{0};
    // A host in this process takes a post at once, with no poster between.
    std::atomic<bool> m_hostLocal{false};
    QTimer m_hostCheck;
    bool m_ended = false;
    bool m_suspended = false;
    bool m_loggedPlugIn = false;
    EngineFace *m_face = nullptr;
    std::atomic<qint32> m_lastLevel{0};
    std::atomic<bool> m_transmitting{false};

    // Audio and its thread.
    std::unique_ptr<platform::AudioDevices> m_devices;
    std::unique_ptr<platform::SampleClock> m_clock;
    std::unique_ptr<platform::AudioDuplex> m_duplex;
    std::thread m_worker;
    std::atomic<bool> m_stopWorker{false};
    std::atomic<qint64> m_played{0};
    std::mutex m_queueMutex;
    std::condition_variable m_queueWake;
    std::condition_variable m_progress; // a block was written
    bool m_txKeyed = false;             // under m_queueMutex
    std::deque<TxCommand> m_queue;
    AfskTransmitter m_transmitter{kRateHz};
    ReceiverParameters m_receiverParameters; // under m_queueMutex
    bool m_receiverChanged = false;          // under m_queueMutex
    std::unique_ptr<EngineReceiver> m_receiver; // while the audio is open
    bool m_fileInput = false;
    // Where a "file:" input stands, so that a reopened pair goes on from there.
    std::atomic<qint64> m_inputPosition{0};

    // The PTT line, used by both threads: a host's "COM<n>" keys PTT on RTS
    // and DTR and FSK on TXD; EXTFSK keys the setup's line on m_linePort.
    mutable std::mutex m_portMutex;
    std::unique_ptr<pskengine::PttLine> m_port;
    std::unique_ptr<platform::SerialPort> m_linePort;
    fsk::KeyingLine m_keyingLine = fsk::KeyingLine::TxD;
    int m_linePortNumber = 0;
    std::atomic<bool> m_portLost{false};
    MonotonicDeadlineClock m_monotonic;
    std::unique_ptr<FskKeyer> m_keyer; // while a port keys FSK
    // TINYFSK: the host's transmit commands go to the device, not the audio.
    std::unique_ptr<EngineTinyFsk> m_tiny;
    int m_tinyBaudIndex = 0;
    std::atomic<bool> m_fskDeviceKeyed{false};

    // Last, so that it goes first: nothing reports once it has gone.
    std::unique_ptr<ReportPoster> m_poster;
};

// The engine's command line: (-t [-a] | -m | -r) -h HHHHHHHH, "-h" also
// joined to its digits. The host's handle, or none when it is malformed.
std::optional<quint32> parseEngineCommandLine(const QStringList &arguments);

} // namespace rttyengine
