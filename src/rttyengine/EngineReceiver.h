#pragma once

#include "decoder/CharacterFraming.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "pskengine/Spectrum.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/FrameDetector.h"
#include "rttyengine/LevelMeter.h"
#include "rttyengine/ReceiveFilters.h"

#include "platform/Resampler.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace decoder {
class ReceiveProcessing;
}

namespace rttyengine {

// What the receiver obeys, as the host last set it.
struct ReceiverParameters
{
    qint32 markHz = 2125; // receive tones
    qint32 spaceHz = 2295;
    qint32 speedCenti = 4545;
    qint32 switchWord = kDefaultSwitchWord;
    qint32 displayWord = 0;
    qint32 squelch = 0; // threshold, 0..1000
    qint32 notchHz = 0; // 0: none set
    bool operator==(const ReceiverParameters &) const = default;
};

// The engine's receiver: the notch and band-pass ahead of Sorrelin's
// receive chain, the posting rules for what the chain decodes, the signal
// level, and the spectrum and XY data written into the host's block. One
// per audio run; everything runs on the engine's processing thread.
class EngineReceiver final : public decoder::DecoderOutput
{
public:
    static constexpr double kRateHz = 48000.0;
    // Input samples a block may hold at most (the engine's blocks are smaller).
    static constexpr int kMaxBlock = 4096;
    static constexpr int kXYPairs = 512;
    static constexpr int kXYFullScale = 20000;
    // The spectrum's scale: with the host's default gain (palette index =
    // 4 × value) noise 30 dB under a -12 dBFS tone lands near index 60, the
    // tone near 220.
    static constexpr int kSpectrumGainTimes64 = 85;
    static constexpr int kSpectrumClipping = 62;
    static constexpr int kSpectrumAveraging = 2;

    using Poster = std::function<void(int code, qint32 value)>;
    // block: the host's shared block, or null (nothing written). Starting
    // with the parameters builds the chain once, at their speed; otherwise
    // the same as setting them after.
    EngineReceiver(Poster post, unsigned char *block, const ReceiverParameters &parameters = {});
    ~EngineReceiver() override;

    void setParameters(const ReceiverParameters &parameters);
    // While on (and for the chain's delay after), decoded text is dropped.
    void setTransmitting(bool on) { m_transmitting = on; }
    // Input at 48 kHz in [-1, 1), at most kMaxBlock samples a call.
    void process(std::span<const float> samples);

    int level() const { return m_meter.level(); }
    decoder::DecoderState &state() { return *m_state; }

    // decoder::DecoderOutput
    void PostToHost(int code, std::int32_t value) override;
    void SetStatusText(int part, const QString &text) override;
    int MessageBox(const QString &text, const QString &caption, int buttons,
                   bool topMost) override;
    void SetMenuCheck(int commandId, bool checked) override;

private:
    void startChain();
    void applyTones();
    void retuneMeter();
    // The tones the chain's AFC follows, reversal applied.
    std::pair<double, double> followedTones() const;
    void retuneDetector();
    void detectedCode(int code);
    bool detectorDecodes() const;
    void designFilters();
    void report();
    void writeSpectrum();
    qint64 chainDelaySamples() const;
    // The highest level over the audio the chain may be decoding now.
    int levelOverChainDelay() const;
    void collectXY();

    Poster m_post;
    unsigned char *m_block;
    ReceiverParameters m_parameters;
    bool m_haveParameters = false;
    std::unique_ptr<decoder::DecoderState> m_state;
    std::unique_ptr<decoder::ReceiveProcessing> m_chain;
    double m_feedPhase = 0.0;
    bool m_transmitting = false;
    qint64 m_muteUntil = 0; // input samples

    // Without DPF the engine's own detector decodes; the chain still runs for
    // its AFC and its Selectiv mode.
    FrameDetector m_detector;
    double m_detectorMarkHz = 0.0, m_detectorSpaceHz = 0.0;
    int m_detectorBaudIndex = -1;
    decoder::FramingState m_framing;
    decoder::SharedDecodeState m_shared;
    bool m_fromDetector = false;

    SectionCascade m_notch;
    SectionCascade m_bandPass;
    std::vector<float> m_filtered;
    std::vector<std::int16_t> m_pcm;

    platform::Resampler m_down{kRateHz, LevelMeter::kRateHz};
    std::vector<float> m_narrow; // this block at 8 kHz
    LevelMeter m_meter;
    double m_meterMarkHz = 0.0, m_meterSpaceHz = 0.0;
    int m_meterBaudIndex = -1;
    pskengine::Spectrum m_spectrum;
    std::array<float, pskengine::Spectrum::kHop> m_hop{};
    int m_hopFill = 0;
    bool m_spectrumReady = false;
    std::array<std::int32_t, kXYPairs> m_x{}, m_y{};
    int m_xyFill = 0;

    std::int32_t m_lastMark = 0, m_lastSpace = 0;
    struct Reading
    {
        qint64 sample = 0; // input samples by then
        int level = 0;
    };
    std::array<Reading, 64> m_readings{}; // 3.2 s
    std::size_t m_readingAt = 0;
};

} // namespace rttyengine
