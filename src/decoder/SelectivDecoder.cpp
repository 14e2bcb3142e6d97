#include "decoder/SelectivDecoder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace decoder {

namespace {

// Mark's amplitude carries a small bias so that a balanced signal leans to mark.
constexpr double kMarkPowerBias = 1.0578;
constexpr int kMaxScan = 500;
constexpr int kShortRun = 18;

// The three regions of the history whose pulse peaks set the thresholds.
constexpr int kWindowFirst[3] = {448, 704, 960};
constexpr int kWindowLast[3] = {831, 1087, 1279};

double largestIn(const AmplitudeHistory &h, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, kHistoryLength - 1);
    double top = 0.0;
    for (int i = first; i <= last; ++i)
        top = std::max(top, h[i]);
    return top;
}

// The level halfway up the pulses near t: a quarter of the nearest peaks
// before and after t, measured against the previous level.
double localLevel(const AmplitudeHistory &h, int t, double level)
{
    double v = DBL_MIN;
    double u = DBL_MIN;
    if (h[t] >= level) {
        int i = t;
        int steps = 0;
        while (steps < kMaxScan && i >= 0 && h[i] > level) {
            v = std::max(v, h[i]);
            --i;
            ++steps;
        }
        if (steps < kShortRun) {
            int j = i - 1;
            while (steps < kMaxScan && j > 0 && h[j] < level) {
                --j;
                ++steps;
            }
            v = std::max(v, largestIn(h, j - 14, j));
        }
        i = t;
        while (i < kHistoryLength && h[i] > level) {
            u = std::max(u, h[i]);
            ++i;
        }
        if (i - t < kShortRun) {
            int j = i + 1;
            while (j < 1261 && h[j] < level)
                ++j;
            u = std::max(u, largestIn(h, j, j + 14));
        }
    } else {
        int j = t;
        int steps = 0;
        while (steps < kMaxScan && j > 0 && h[j] < level) {
            --j;
            ++steps;
        }
        v = std::max(v, largestIn(h, j - 14, j));
        j = t;
        while (j < 1265 && h[j] < level)
            ++j;
        u = std::max(u, largestIn(h, j, j + 14));
    }
    return (u + v) * 0.25;
}

double snrWeight(double snrDb)
{
    if (snrDb > 12.0)
        return 0.65;
    if (snrDb > 7.0)
        return 0.75;
    if (snrDb > 5.0)
        return 0.9;
    return 1.0;
}

// Threshold between the three window references, sliding from window 1 to
// window 3 across the decided block.
double windowThreshold(const std::array<double, 3> &ref, int pos, double w)
{
    return (w * ((256 - pos) * ref[0] + pos * ref[2]) / 256.0 + ref[1]) / (2.0 * (w + 1.0));
}

double signedSquare(double a)
{
    return std::abs(a) * a;
}

} // namespace

double PulsePeakLevel(const AmplitudeHistory &h, int n, double level, double f, double x)
{
    const int start = (5 - n) * 256;
    int first = 0;
    for (int i = start; i >= 1; --i) {
        if (h[i] < level) {
            first = i;
            break;
        }
    }
    int last = 0;
    for (int i = first + 248; i < kHistoryLength; ++i) {
        if (h[i] < level) {
            last = i;
            break;
        }
    }

    std::array<double, 10> peaks{};
    int j = 0;
    int runStart = 0;
    for (int i = first; i < last; ++i) {
        const double v = h[i];
        if (runStart == 0 && v - level >= 0.0)
            runStart = i;
        if (runStart != 0 && v > peaks[j])
            peaks[j] = v;
        if (runStart != 0 && v - level <= 0.0) {
            const int width = i - runStart;
            if (x == 0.0) {
                if (width > 40)
                    peaks[j] *= f;
            } else {
                if (width >= 43 && width <= 56)
                    peaks[j] *= x;
                if (width > 42)
                    peaks[j] *= f;
            }
            if (width > 18) {
                if (j < 9)
                    ++j;
                runStart = 0;
            }
            peaks[j] = 0.0;
        }
    }
    if (j == 0)
        return DBL_MIN;
    double sum = DBL_MIN;
    for (int k = 0; k < j; ++k)
        sum += peaks[k];
    return sum / j;
}

double selectivDataDecision(double v, double tm, double markFloor, double x, double ts,
                            double spaceFloor)
{
    const double markTerm = signedSquare(v - tm);
    const double spaceTerm = signedSquare(x - ts);
    // Until both floors have been measured the floor weighting is undefined;
    // the plain comparison against the thresholds decides meanwhile.
    const double plain = markTerm - spaceTerm;
    if (!(markFloor > 0.0 && spaceFloor > 0.0))
        return plain;
    const double weighted = markTerm * tm / markFloor - spaceTerm * ts / spaceFloor;
    return std::isfinite(weighted) ? weighted : plain;
}

SelectivDecoder::SelectivDecoder(SharedDecodeState &shared, const DecodeSinks &sinks)
    : m_shared(shared)
    , m_sinks(sinks)
{}

void SelectivDecoder::updateWindowReferences()
{
    std::array<double, 3> markMax{}, spaceMax{};
    for (int k = 0; k < 3; ++k) {
        markMax[k] = largestIn(m_markHistory, kWindowFirst[k], kWindowLast[k]);
        spaceMax[k] = largestIn(m_spaceHistory, kWindowFirst[k], kWindowLast[k]);
    }
    if (m_spaceFloor > spaceMax[0] && m_spaceFloor > spaceMax[1] && m_spaceFloor > spaceMax[2])
        m_spaceFloor *= 0.9;
    if (m_markFloor > markMax[0] && m_markFloor > markMax[1] && m_markFloor > markMax[2])
        m_markFloor *= 0.9;

    std::array<double, 3> markProvisional{}, spaceProvisional{};
    for (int k = 0; k < 3; ++k) {
        spaceProvisional[k] = (spaceMax[k] * 0.965 + m_spaceFloor) * 0.5;
        markProvisional[k] = (markMax[k] * 0.969 + m_markFloor) * 0.5;
    }
    if (!m_started) {
        m_spaceWindowRef = spaceProvisional;
        m_markWindowRef = markProvisional;
    }
    for (int k = 0; k < 3; ++k) {
        const int n = 3 - k; // window 1 looks furthest back
        m_spaceWindowRef[k] = PulsePeakLevel(m_spaceHistory, n, spaceProvisional[k], 0.965, 0.0);
        m_markWindowRef[k] = PulsePeakLevel(m_markHistory, n, markProvisional[k], 0.979, 0.969);
    }
}

void SelectivDecoder::DecodeBlockSelectiv(const ToneRings &rings, int first)
{
    if (!m_started) {
        m_markHistory.fill(0.0);
        m_spaceHistory.fill(0.0);
    }
    std::copy(m_markHistory.begin() + kBlockLength, m_markHistory.end(), m_markHistory.begin());
    std::copy(m_spaceHistory.begin() + kBlockLength, m_spaceHistory.end(), m_spaceHistory.begin());
    const int appendAt = kHistoryLength - kBlockLength;
    for (int i = 0; i < kBlockLength; ++i) {
        const int k = first + i;
        m_markHistory[appendAt + i]
            = std::sqrt(kMarkPowerBias * (rings[0][k] * rings[0][k] + rings[1][k] * rings[1][k]));
        m_spaceHistory[appendAt + i] = std::hypot(rings[2][k], rings[3][k]);
    }
    updateWindowReferences();
    m_started = true;

    for (int t = kFirstDecided; t <= kLastDecided; ++t)
        decideSample(t);
}

void SelectivDecoder::decideSample(int t)
{
    FramingState &f = m_framing;
    const int pos = t - kFirstDecided;
    const double V = m_markHistory[t];
    const double X = m_spaceHistory[t];
    const double snr = m_shared.DecoderSnr;

    const double w = snrWeight(snr);
    double ws = windowThreshold(m_spaceWindowRef, pos, w);
    double wm = windowThreshold(m_markWindowRef, pos, w);

    m_markLocalLevel = localLevel(m_markHistory, t, m_markLocalLevel);
    m_spaceLocalLevel = localLevel(m_spaceHistory, t, m_spaceLocalLevel);

    // A strong signal follows its own peaks; a weaker one the window references.
    const bool strong = snr > 15.0;
    double &markSource = strong ? m_markLocalLevel : wm;
    double &spaceSource = strong ? m_spaceLocalLevel : ws;
    double tm = markSource;
    double ts = spaceSource;
    if (tm > m_markFloor) {
        tm += m_markFloor / 2.0;
        markSource = tm;
    }
    if (ts > m_spaceFloor) {
        ts += m_spaceFloor / 2.0;
        spaceSource = ts;
    }

    const int d0 = selectivDataDecision(V, tm, m_markFloor, X, ts, m_spaceFloor) < 0.0 ? 1 : 0;

    if (f.StopSlot < 0) {
        f.StopHistory.fill(50);
        f.StopSlot = 0;
    }
    const int period = CharacterPeriodSelectiv(f.StopLength);
    int d = d0;
    if (period != 0 && f.SyncMiss < 6) {
        const double a = threeCharacterRms(m_markHistory, t, period);
        const double b = threeCharacterRms(m_spaceHistory, t, period);
        d = signedSquare(a - tm) - signedSquare(b - ts) < 0.0 ? 1 : 0;
    }

    SelectivTimerExtras extras{m_markFloor, m_spaceFloor, wm, ws};
    CharacterTimer(f, m_shared, m_sinks, {t, d, d0, &m_markHistory, &m_spaceHistory}, &extras);
}

} // namespace decoder
