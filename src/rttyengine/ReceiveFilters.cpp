#include "rttyengine/ReceiveFilters.h"

#include <cmath>
#include <numbers>

namespace rttyengine {

namespace {

constexpr double kPi = std::numbers::pi;

// The analog pole s (rad/s, prewarped) through the bilinear transform.
std::complex<double> toZ(std::complex<double> s, double rateHz)
{
    const double k = 2.0 * rateHz;
    return (k + s) / (k - s);
}

double prewarp(double hz, double rateHz)
{
    return 2.0 * rateHz * std::tan(kPi * hz / rateHz);
}

} // namespace

Biquad designNotch(double centreHz, double widthHz, double rateHz)
{
    const double w = 2.0 * kPi * centreHz / rateHz;
    const double r = 1.0 - kPi * widthHz / rateHz;
    const double c = std::cos(w);
    Biquad q{1.0, -2.0 * c, 1.0, -2.0 * r * c, r * r};
    // Unity gain far from the notch (at 0 Hz and at Nyquist alike, nearly).
    const double dc = (2.0 - 2.0 * c) / (1.0 - 2.0 * r * c + r * r);
    q.b0 /= dc;
    q.b1 /= dc;
    q.b2 /= dc;
    return q;
}

std::vector<Biquad> designBandPass(double lowHz, double highHz, int order, double rateHz)
{
    const double wl = prewarp(lowHz, rateHz);
    const double wh = prewarp(highHz, rateHz);
    const double bandwidth = wh - wl;
    const double centre2 = wl * wh;
    std::vector<Biquad> sections;
    // Each prototype pole p of the upper half plane gives two band-pass
    // poles, roots of s^2 - p B s + w0^2; their conjugates come from p's.
    for (int k = 0; k < order / 2; ++k) {
        const double theta = kPi * (2.0 * k + 1.0 + order) / (2.0 * order);
        const std::complex<double> p(std::cos(theta), std::sin(theta));
        const std::complex<double> root = std::sqrt(p * p * bandwidth * bandwidth - 4.0 * centre2);
        for (const std::complex<double> s : {(p * bandwidth + root) / 2.0,
                                             (p * bandwidth - root) / 2.0}) {
            const std::complex<double> z = toZ(s, rateHz);
            // Zeros at 0 Hz and at Nyquist: 1 - z^-2.
            sections.push_back({1.0, 0.0, -1.0, -2.0 * z.real(), std::norm(z)});
        }
    }
    const double centreHz = std::sqrt(lowHz * highHz);
    const double gain = std::abs(response(sections, centreHz, rateHz));
    const double each = std::pow(gain, -1.0 / double(sections.size()));
    for (Biquad &q : sections) {
        q.b0 *= each;
        q.b2 *= each;
    }
    return sections;
}

std::complex<double> response(std::span<const Biquad> sections, double hz, double rateHz)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / rateHz);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (const Biquad &q : sections)
        h *= (q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2);
    return h;
}

void SectionCascade::setSections(std::vector<Biquad> sections)
{
    m_sections = std::move(sections);
    m_state.assign(m_sections.size(), State{});
}

void SectionCascade::reset()
{
    m_state.assign(m_sections.size(), State{});
}

void SectionCascade::process(std::span<float> samples)
{
    for (std::size_t k = 0; k < m_sections.size(); ++k) {
        const Biquad &q = m_sections[k];
        State s = m_state[k];
        for (float &v : samples) {
            const double x = v;
            const double y = q.b0 * x + q.b1 * s.x1 + q.b2 * s.x2 - q.a1 * s.y1 - q.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            v = static_cast<float>(y);
        }
        // Denormals would slow the loop to a crawl in long silence.
        if (std::abs(s.y1) < 1e-30 && std::abs(s.y2) < 1e-30)
            s.y1 = s.y2 = 0.0;
        m_state[k] = s;
    }
}

} // namespace rttyengine
