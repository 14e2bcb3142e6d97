#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace decoder {

struct DecoderState;
class DecoderOutput;
class Transmitters;
class TxRing;

// One output buffer holds one character time: 7.5 bits of 264 samples.
constexpr int kTxBufferSamples = 1980;
constexpr int kSamplesPerBit = 264;
constexpr int kDookTaps = 1024;

// The DOOK keying envelope's low-pass: a raised cosine (roll-off 0.5, -6 dB
// at 1.5/264 cycles a sample) centred at 511.5, scaled to unit sum.
std::array<double, kDookTaps> designDookEnvelope();

// Copies a buffer into stereo frames: 0 both channels, 1 left only, 2 right only.
void CopyToFrames(std::span<const std::int16_t> samples, std::span<std::int16_t> frames,
                  int txChannel);

// The three audio waveforms. Each call fills one buffer for the transmit
// state in force and moves the state on; the phases and the DOOK delay lines
// carry over from buffer to buffer. Nothing is allocated after construction.
class TxGenerators
{
public:
    using Buffer = std::span<std::int16_t, kTxBufferSamples>;

    TxGenerators(DecoderState &state, TxRing &ring, Transmitters &transmitters,
                 DecoderOutput &output, std::function<void()> startPttRelease);

    void GenerateAFSK(Buffer buffer);
    void GenerateDOOK(Buffer buffer);
    void GeneratePseudoFSK(Buffer buffer, int state);
    // By the transmit mode: 1 DOOK, 2 pseudo FSK, else AFSK.
    void Generate(Buffer buffer);
    // One tone's envelope (0 mark, 1 space) after a new target.
    double DookEnvelopeFilter(int tone, double target);

    // The AFSK oscillator's frequency at each sample of the last buffer (tests).
    const std::array<double, kTxBufferSamples> &afskFrequencies() const { return m_afskFrequency; }

private:
    // The tones of a character's seven slots: true for space.
    struct Layout
    {
        std::array<bool, 7> space{};
    };
    Layout characterLayout();
    int characterCode();
    void enterStart();
    void enterEnd();
    void silence(Buffer buffer);
    double markHz() const;
    double spaceHz() const;

    DecoderState &m_state;
    TxRing &m_ring;
    Transmitters &m_transmitters;
    DecoderOutput &m_output;
    std::function<void()> m_startPttRelease;
    bool m_firstSent = false;
    double m_afskPhase = 0.0;
    std::array<double, kTxBufferSamples> m_afskFrequency{};
    std::array<double, 2> m_dookPhase{};
    std::array<double, kDookTaps> m_dookTable{};
    std::array<std::array<double, kDookTaps>, 2> m_dookLine{};
    std::array<int, 2> m_dookNewest{};
    double m_pseudoPhase = 0.0;
};

} // namespace decoder
