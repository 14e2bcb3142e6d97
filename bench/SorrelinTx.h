#pragma once

// Sorrelin's sound-card transmit chain on a virtual device, for the transmit
// tool and benchmark: a text typed, sent, and played out to the end.

#include "decoder/AudioTransmitter.h"
#include "decoder/ComPorts.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/TxKeyboard.h"

#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <QString>

#include <atomic>
#include <cstdio>

namespace sorrelintx {

// Says nothing but the messages, on stderr.
class QuietOutput final : public decoder::DecoderOutput
{
public:
    void PostToHost(int, std::int32_t) override {}
    void SetStatusText(int, const QString &) override {}
    int MessageBox(const QString &text, const QString &, int, bool) override
    {
        std::fprintf(stderr, "sorrelin: %s\n", qPrintable(text));
        return 1;
    }
    void SetMenuCheck(int, bool) override {}
};

// One transmitter on `device` (an output name of the set) at a mode and speed.
struct Sender
{
    Sender(platform::WaveInDevices &devices, int mode, int baudIndex, const QString &device)
        : clock(devices.clock())
    {
        state.settings.BaudIndex = baudIndex;
        state.settings.SampleRate = decoder::SampleRateForBaudIndex(baudIndex);
        state.settings.TxMode = mode;
        state.settings.OutputDevice = int(devices.outputNames().indexOf(device));
        ports.attach(output, keyboard.ring());
        ports.attachAudio(devices, [this] { released = true; });
    }
    ~Sender() { ports.shutdown(); }

    bool open() { return ports.audio()->OpenWaveOut() == 1; }
    void type(const QString &text)
    {
        for (const QChar c : text)
            if (c.unicode() < 128)
                keyboard.WndTXProc(c.unicode());
    }
    // Ctrl-T twice: send what is typed, then end; returns once the last
    // buffer has played and `tailSeconds` more have passed.
    void sendAll(double tailSeconds)
    {
        keyboard.WndTXProc(decoder::Key::CtrlT);
        keyboard.WndTXProc(decoder::Key::CtrlT);
        while (!released.load())
            clock.sleepMs(100.0);
        clock.sleepMs(tailSeconds * 1000.0);
    }

    platform::WaveInClock &clock;
    decoder::DecoderState state;
    QuietOutput output;
    decoder::ComPortTransmitters ports{state};
    decoder::TxKeyboard keyboard{state, output, ports};
    std::atomic<bool> released{false};
};

} // namespace sorrelintx
