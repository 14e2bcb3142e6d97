/*
 * Paints the attached spectrum's snapshot into an image kept between paints, then draws it at the
 * widget's top left. A finished frame only asks for a repaint; the snapshot is taken in
 * paintEvent.
 */
#include "decoder/ui/SpectrumWindow.h"

#include "decoder/DecoderSettings.h"
#include "decoder/Spectrum.h"

#include <QPainter>

namespace decoder {

namespace {
} // namespace

SpectrumWindow::SpectrumWindow(QWidget *parent, DecoderState &state)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("Child fft"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void SpectrumWindow::attach(Spectrum &spectrum)
{
    m_spectrum = &spectrum;
    // The queued call runs update() in the thread that owns this widget, whichever thread reports
    // the frame.
    spectrum.setFrameReady([this] {
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    });
}

void SpectrumWindow::paintEvent(QPaintEvent *)
{
    const int width = m_state.settings.DisplayWidth.load();
    if (m_image.width() != width)
        m_image = QImage(width, kSpectrumHeight, QImage::Format_RGB32);
    // Clears the previous paint's pixels, and is all that shows while no spectrum is attached.
    m_image.fill(Qt::black);
    if (m_spectrum)
        PaintSpectrum(m_image, m_spectrum->snapshot(), m_state.settings, m_state.afc);
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

KeyboardWindow::KeyboardWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Child TX"));
    resize(0, 0);
    hide();
}

} // namespace decoder
