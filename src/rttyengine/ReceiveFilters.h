#pragma once

#include <complex>
#include <span>
#include <vector>

namespace rttyengine {

// One second-order section, a0 = 1:
//   y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The filters ahead of the receive chain, designed here and run by
// SectionCascade.

// A second-order notch: a zero pair on the unit circle at centreHz, its
// poles just inside; -3 dB about widthHz wide.
Biquad designNotch(double centreHz, double widthHz, double rateHz);

// A Butterworth band-pass from lowHz to highHz (its -3 dB edges), 2 × order
// poles as `order` sections, unity gain at the geometric centre.
std::vector<Biquad> designBandPass(double lowHz, double highHz, int order, double rateHz);

// The response of a cascade at hz: its complex gain.
std::complex<double> response(std::span<const Biquad> sections, double hz, double rateHz);

// Runs a cascade of sections over samples in place; no allocation once made.
class SectionCascade
{
public:
    void setSections(std::vector<Biquad> sections);
    bool empty() const { return m_sections.empty(); }
    void reset();
    void process(std::span<float> samples);

private:
    struct State
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    std::vector<Biquad> m_sections;
    std::vector<State> m_state;
};

} // namespace rttyengine
