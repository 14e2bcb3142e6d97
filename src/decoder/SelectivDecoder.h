#pragma once

#include "decoder/BlockDecoder.h"
#include "decoder/CharacterFraming.h"

#include <array>

namespace decoder {

// Mean height of the pulses above level in one region of a history (window
// number n 1..3), long pulses counted lower by the factors f and x (x 0: none).
double PulsePeakLevel(const AmplitudeHistory &h, int n, double level, double f, double x);

// The data decision of one sample, below 0 for space: the mark amplitude v
// against its threshold tm and the space amplitude x against ts, each
// comparison weighted by threshold over that tone's noise floor once both
// floors are above 0 (and the weighted value finite), unweighted before.
double selectivDataDecision(double v, double tm, double markFloor, double x, double ts,
                            double spaceFloor);

// The block decoder for selective fading: each tone is judged against its
// own adaptive threshold, weighted by that tone's noise floor, so that one
// tone may fade while the other carries the character.
class SelectivDecoder
{
public:
    SelectivDecoder(SharedDecodeState &shared, const DecodeSinks &sinks);

    void DecodeBlockSelectiv(const ToneRings &rings, int first);

    const FramingState &framing() const { return m_framing; }
    double MarkFloorS() const { return m_markFloor; }
    double SpaceFloorS() const { return m_spaceFloor; }

private:
    void updateWindowReferences();
    void decideSample(int t);

    SharedDecodeState &m_shared;
    DecodeSinks m_sinks;
    AmplitudeHistory m_markHistory{};
    AmplitudeHistory m_spaceHistory{};
    bool m_started = false;
    FramingState m_framing;
    double m_markFloor = 0.0;
    double m_spaceFloor = 0.0;
    std::array<double, 3> m_markWindowRef{};
    std::array<double, 3> m_spaceWindowRef{};
    double m_markLocalLevel = 0.0;
    double m_spaceLocalLevel = 0.0;
};

} // namespace decoder
