/*
 * Works out, without keeping any state, what the RTTY sources' on/off states mean for the panes
 * and the panel, and converts frequency, offset and mode values. The caller has to keep the
 * returned shares and hand them to the next planChannels call, because each plan is built from the
 * previous shares.
 */
#include "rtty/RttyChannels.h"

#include "platform/Numbers.h"

#include <cmath>

namespace rtty {

namespace {

constexpr float kLeastShare = 0.1f;
constexpr float kThirdShare = 0.33f; // three panes sum to 0.99, as the panes always had

// Panes a and b in use, c not: equal halves when either is too small, else
// c's share spread over a and b in proportion.
PaneShares rebalance(PaneShares s, std::size_t a, std::size_t b, std::size_t c)
{
    // This test also guards the division below: past it, s[a] + s[b] is at least 0.2.
    if (s[a] < kLeastShare || s[b] < kLeastShare) {
        PaneShares halves{};
        halves[a] = 0.5f;
        halves[b] = 0.5f;
        return halves;
    }
    if (s[c] > 0) {
        // For {0.6, 0.3, 0.1} the factor is 0.1 / 0.9 + 1 = 1.111, giving 0.667 and 0.333: the
        // total is kept and a to b stays 2 to 1.
        const float factor = s[c] / (s[a] + s[b]) + 1;
        s[c] = 0;
        s[a] *= factor;
        s[b] *= factor;
    }
    return s;
}

} // namespace

ChannelPlan planChannels(bool engine, bool modem, bool decoder, const PaneShares &shares)
{
    // With the engine off the decoder state is not looked at: the decoder gets a pane only beside
    // a running engine.
    if (!engine && modem)
        return {"soundcard RTTY disabled, external modem enabled", {0, 1.0f, 0}, false, false, 1,
                true, true};
    if (engine && modem && decoder) {
        const bool small = shares[0] < kLeastShare || shares[1] < kLeastShare ||
                           shares[2] < kLeastShare;
        return {"soundcard RTTY with Sorrelin enabled, external modem enabled",
                small ? PaneShares{kThirdShare, kThirdShare, kThirdShare} : shares,
                true, true, std::nullopt, true, true};
    }
    if (engine && modem)
        return {"soundcard RTTY enabled, Sorrelin disabled, external modem enabled",
                rebalance(shares, 0, 1, 2), true, true, std::nullopt, true, true};
    if (engine && decoder)
        return {"soundcard RTTY with Sorrelin enabled, external modem disabled",
                rebalance(shares, 0, 2, 1), false, true, 0, true, true};
    if (engine)
        return {"soundcard RTTY enabled, Sorrelin disabled, external modem disabled",
                {1.0f, 0, 0}, false, false, 0, true, true};
    return {"soundcard RTTY disabled, external modem disabled", {0, 0, 0}, false, false,
            std::nullopt, false, false};
}

double roundTo10Hz(double kHz)
{
    // 14082.875 kHz is 14082875 Hz: tens is 1408287 and units 5, and as tens is odd the result is
    // 1408288 / 100 = 14082.88.
    const double hz = platform::roundHalfEven(kHz * 1000);
    const double tens = std::trunc(hz / 10);
    const double units = hz - 10 * tens;
    // trunc rounds toward zero, so a negative frequency leaves negative units: -5.123 kHz gives
    // tens -512 and units -3.
    if (units == 0 || units < 0 || units > 9)
        return kHz;
    if (units < 5)
        return tens / 100;
    if (units > 5)
        return (tens + 1) / 100;
    return std::fmod(tens, 2) == 0 ? tens / 100 : (tens + 1) / 100;
}

QString xcvrFrequencyText(double kHz, const platform::NumberSymbols &symbols)
{
    return platform::generalNumberText(kHz, 15, symbols);
}

float markOffsetHz(const QString &text, const platform::NumberSymbols &symbols)
{
    const platform::Result<float> value = platform::textToSingle(text.trimmed(), symbols);
    // Text that parses to an infinity or NaN gives 0 too, like text that does not parse.
    return value && std::isfinite(*value) ? *value : 0.0f;
}

std::optional<int> optimalOffsetIndex(qint16 xcvrMode)
{
    switch (xcvrMode) {
    case 0:
    case 2:
        return 0;
    case 1:
    case 3:
        return 1;
    default:
        return std::nullopt;
    }
}

} // namespace rtty
