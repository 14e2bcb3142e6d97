// The tuning display's zoom, the marker strip's visibility and the frequency
// scale's shared drawing on the main window's Frequency strip, which the
// PSK scale and the RTTY engine's scale both use.
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "display/PaneColors.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/Numbers.h"
#include "psk/PSKBands.h"
#include "psk/PSKXcvr.h"
#include "psk/PanTrack.h"
#include "psk/PictureBox.h"
#include "psk/TuningGeometry.h"
#include "psk/TuningPanel.h"
#include "rtty/MMTTYModule.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace display::PSKDisplay {

namespace {

qint16 &horizontalZoom()
{
    static qint16 zoom = 0;
    return zoom;
}

mainwindow::MorvaneMain &tuningMain()
{
    return mainwindow::MorvaneMain::instance();
}

// The strip's bottom edge in its own vertical units.
double stripBottom(const psk::PictureBox &strip)
{
    return double(qint16(psk::tuning::nearest(strip.scaleHeight())));
}

} // namespace

qint16 GetHZoom()
{
    return horizontalZoom() > 0 ? horizontalZoom() : qint16(1);
}

void SetHZoom(qint16 zoom)
{
    record("SetHZoom", {QString::number(zoom)});
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.SetHZoom"), [zoom] {
        mainwindow::MorvaneMain &m = tuningMain();
        const qint16 z = zoom == 2 || zoom == 4 ? zoom : qint16(1);
        horizontalZoom() = z;
        m.tuning().HorizontalZoomDownCmd->setEnabled(z != 1);
        m.tuning().HorizontalZoomUpCmd->setEnabled(z != 4);
        const QString caption = QString::number(z);
        if (m.tuning().HorizontalZoom->text() != caption) {
            m.tuning().HorizontalZoom->setText(caption);
            m.tuning().HorizontalZoom_Change();
        }
        if (m.ModeIsPSK())
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalZoomPSK,
                                        caption);
        else if (m.ModeIsRTTY())
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalZoomRTTY,
                                        caption);
    });
}

void UpdateFreqmarkerDisplay()
{
    record("UpdateFreqmarkerDisplay");
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.UpdateFreqmarkerDisplay"), [] {
        mainwindow::MorvaneMain &m = tuningMain();
        const bool shown = m.ModeIsPSK() && (config::monitorEnabled() ||
                                             config::waterfallChannelId() ==
                                                 config::WaterfallChannelId::Markers);
        // Laid out again only when the strip comes or goes in a window on
        // screen: the mode switch asks on every switch and lays the window
        // out itself, and the start-up lays it out once shown.
        if (shown == !m.tuning().FreqMarkers->isHidden())
            return;
        m.tuning().FreqMarkers->setVisible(shown);
        if (m.isVisible())
            ResizeWindow();
    });
}

qint16 GetBandIndex(const QString &band)
{
    return qint16(psk::bandIndex(band));
}

void DrawFrequencyScale()
{
    record("DrawFrequencyScale");
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.DrawFrequencyScale"), [] {
        mainwindow::MorvaneMain &m = tuningMain();
        if (m.ModeIsPSK())
            psk::PSKXcvr::DrawFrequencyScale();
        else if (m.ModeIsRTTY())
            rtty::MMTTYModule::DrawFrequencyScale();
    });
}

bool Modulo(double f, float step)
{
    return psk::tuning::frequencyModulo(f, step, GetHzPerPixel(), float(GetHZoom()));
}

void DrawFrequencyTick(float x, qint16 height, qint32 colour)
{
    psk::PictureBox &strip = *tuningMain().tuning().Frequency;
    const double bottom = stripBottom(strip);
    strip.verticalLine(double(x) + 1, bottom - height, bottom, toQColor(colour));
}

void LabelFrequencyTick(float x, qint32 value, qint16 height, qint32 colour)
{
    psk::PictureBox &strip = *tuningMain().tuning().Frequency;
    const QFontMetrics metrics(strip.font());
    const double blank =
        metrics.horizontalAdvance(QLatin1Char(' ')) * strip.scaleWidth() / std::max(strip.width(), 1);
    const int left = strip.toPixelX(double(x) + blank);
    const int top = strip.toPixelY(strip.scaleHeight() - 1.2 * height);
    QPainter painter(&strip.canvas());
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(strip.font());
    painter.setPen(toQColor(colour));
    painter.drawText(QPoint(left, top + metrics.ascent()), QString::number(value));
    strip.update();
}

void DrawAudioMarkers(qint16 sideband, float carrier, bool isPSK)
{
    mainwindow::MorvaneMain &m = tuningMain();
    const int z = GetHZoom();
    const double pan = m.tuning().HorizontalPanBackground->isEnabled() ? m.tuning().HorizontalPanSlider->left() : 0;
    static constexpr config::SetupText kPsk[] = {config::SetupText::PSKMarker0,
                                                 config::SetupText::PSKMarker1};
    static constexpr config::SetupText kRtty[] = {config::SetupText::RTTYMarker0,
                                                  config::SetupText::RTTYMarker1};
    static constexpr qint32 kColours[] = {0x0000FF, 0xFF0000}; // red, blue
    for (std::size_t i = 0; i < 2; ++i) {
        const QString text = config::setupText(isPSK ? kPsk[i] : kRtty[i]);
        const float marker = float(platform::textToDouble(text).valueOr(0.0));
        const std::optional<int> x = psk::tuning::audioMarkerX(marker, sideband == 0, carrier, z,
                                                               pan, GetHzPerPixel());
        if (x)
            DrawAudioMarker(float(*x), kColours[i]);
    }
}

void DrawAudioMarker(float x, qint32 colour)
{
    if (x < 0 || double(x) * GetHzPerPixel() > psk::tuning::kMaxDisplayHz)
        return;
    psk::PictureBox &strip = *tuningMain().tuning().Frequency;
    const double bottom = stripBottom(strip);
    const int z = GetHZoom();
    for (int i = -z; i <= z; ++i)
        strip.verticalLine(double(x) + i, bottom - 8, bottom, toQColor(colour));
}

} // namespace display::PSKDisplay
