#include "decoder/Spectrum.h"

#include "decoder/FilterDesign.h"

#include <QPainter>

#include <kiss_fft.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace decoder {

namespace {

// log10(0) has no value; a floor far below any signal keeps silence at the
// bottom of the strip.
constexpr double kPowerFloor = 1e-30;

} // namespace

Spectrum::Spectrum(const DecoderSettings &settings)
    : m_settings(settings)
    , m_fft(kiss_fft_alloc(kSpectrumBins, 0, nullptr, nullptr))
    , m_window(kSpectrumBins)
{
    for (int i = 0; i < kSpectrumBins; ++i)
        m_window[i] = static_cast<float>(1.0 - std::cos(kTwoPi * i / kSpectrumBins));
}

Spectrum::~Spectrum()
{
    kiss_fft_free(m_fft);
}

void Spectrum::setFrameReady(std::function<void()> frameReady)
{
    std::lock_guard lock(m_snapshotMutex);
    m_frameReady = std::move(frameReady);
}

SpectrumSnapshot Spectrum::snapshot() const
{
    std::lock_guard lock(m_snapshotMutex);
    return m_snapshot;
}

void Spectrum::SpectrumUpdate(double x)
{
    const double rate = m_settings.SampleRate.load();
    m_centrePhase += (m_settings.SpaceTone.load() + m_settings.MarkTone.load()) / (2.0 * rate);
    if (m_centrePhase >= 1.0)
        m_centrePhase -= 1.0;
    m_mixRing[0].set(m_mixIndex, x * std::cos(kTwoPi * m_centrePhase));
    m_mixRing[1].set(m_mixIndex, x * std::sin(kTwoPi * m_centrePhase));

    if (m_mixIndex % 8 == 7) {
        for (int ch = 0; ch < 2; ++ch)
            m_specRing[ch].set(
                m_n, dotProduct(m_mixRing[ch].window(m_mixIndex, 128), BasebandTaps().data(), 128));
        if (m_n % 128 == 127)
            frame();
        m_n = (m_n + 1) % 512;
    }
    m_mixIndex = (m_mixIndex + 1) % 128;
}

void Spectrum::frame()
{
    // The 384 reduced samples before the newest one, which sits at m_n.
    const int lastUsed = (m_n + 511) % 512;
    const double *inPhase = m_specRing[0].window(lastUsed, kSpectrumBins);
    const double *quadrature = m_specRing[1].window(lastUsed, kSpectrumBins);
    std::array<kiss_fft_cpx, kSpectrumBins> in{}, out{};
    for (int i = 0; i < kSpectrumBins; ++i)
        in[i] = {static_cast<float>(inPhase[i] * m_window[i]),
                 static_cast<float>(quadrature[i] * m_window[i])};
    kiss_fft(m_fft, in.data(), out.data());

    constexpr int half = kSpectrumBins / 2;
    auto level = [&](int k) {
        const double power = double(out[k].r) * out[k].r + double(out[k].i) * out[k].i;
        return 23.0 * std::log10(std::max(power, kPowerFloor));
    };
    // Entry 192 is the centre; entries rise with baseband frequency.
    for (int j = 0; j < half; ++j) {
        m_levels[j] = level(half + j);
        m_levels[half + j] = level(j);
    }

    double peak = 40.0;
    for (const double l : m_levels)
        peak = std::max(peak, std::trunc(l));
    m_reference = (peak * 0.25 + m_reference) / 1.25;

    const int width = std::clamp(m_settings.DisplayWidth.load(), 1, kSpectrumMaxWidth);
    const int offset = (kSpectrumBins - width) / 2;
    SpectrumSnapshot next;
    next.count = width;
    for (int i = 0; i < width; ++i) {
        const double target = (1.2 * m_reference - m_levels[offset + i]) * 0.5 + m_pointY[i];
        const int y = std::min(kSpectrumHeight, static_cast<int>(std::trunc(std::trunc(target)
                                                                             / 1.5)));
        m_pointY[i] = y;
        next.x[i] = width - i;
        next.y[i] = y;
    }

    std::function<void()> frameReady;
    {
        std::lock_guard lock(m_snapshotMutex);
        next.frames = m_snapshot.frames + 1;
        m_snapshot = next;
        frameReady = m_frameReady;
    }
    if (frameReady)
        frameReady();
}

void PaintSpectrum(QImage &image, const SpectrumSnapshot &frame, const DecoderSettings &settings,
                   const AfcOffsets &afc)
{
    const int width = std::clamp(settings.DisplayWidth.load(), 1, kSpectrumMaxWidth);
    if (image.width() != width || image.height() != kSpectrumHeight)
        image = QImage(width, kSpectrumHeight, QImage::Format_RGB32);
    image.fill(Qt::black);

    const double rate = settings.SampleRate.load();
    const double binsPerHz = 3072.0 / rate;
    const int h = static_cast<int>(
                      std::trunc(std::abs((settings.MarkTone.load() - settings.SpaceTone.load())
                                          * 0.5 * binsPerHz)))
                  + 1;
    const int half = width / 2;
    const int left = half - h;
    const int right = half + h;
    const int markTick = left - static_cast<int>(std::trunc(afc.MarkAfcOffset.load() * binsPerHz));
    const int spaceTick = right
                          - static_cast<int>(std::trunc(afc.SpaceAfcOffset.load() * binsPerHz));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor yellow(255, 255, 0);
    // The end points are left out, as the strip's lines always were.
    painter.setPen(QPen(yellow, 0));
    painter.drawLine(left, 0, left, kSpectrumHeight - 1);
    painter.drawLine(right, 0, right, kSpectrumHeight - 1);

    painter.setPen(QPen(settings.AfcOff.load() == 1 ? QColor(Qt::white) : yellow, 0));
    painter.drawLine(markTick, 0, markTick, 29);
    painter.drawLine(spaceTick, 0, spaceTick, 29);

    const int count = std::min(frame.count, width);
    if (count > 1) {
        std::vector<QPoint> points(count);
        for (int i = 0; i < count; ++i)
            points[i] = QPoint(frame.x[i], frame.y[i]);
        painter.setPen(QPen(Qt::white, 0));
        painter.drawPolyline(points.data(), count);
    }
}

} // namespace decoder
