#pragma once

#include <QImage>
#include <QWidget>

namespace decoder {

struct DecoderState;
class Spectrum;

// "Child fft": the spectrum, DisplayWidth x 110 pixels, repainted for each
// frame the receive chain finishes.
class SpectrumWindow final : public QWidget
{
    Q_OBJECT

public:
    SpectrumWindow(QWidget *parent, DecoderState &state);
    void attach(Spectrum &spectrum);
    // Before the spectrum goes.
    void detach() { m_spectrum = nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DecoderState &m_state;
    Spectrum *m_spectrum = nullptr;
    QImage m_image;
};

// "Child TX": the hidden keyboard target; typed characters reach it from
// every window of the program.
class KeyboardWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit KeyboardWindow(QWidget *parent);
};

} // namespace decoder
