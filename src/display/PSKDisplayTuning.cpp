// The tuning display's zoom, the marker strip's visibility and the frequency
// scale's shared drawing on the main window's Frequency strip, which the
// PSK scale and the RTTY engine's scale both use.
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "platform/Numbers.h"
#include "tuning/PSKBands.h"
#include "tuning/PanTrack.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"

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

tuning::TuningPanel &tuningPanel()
{
    return *shellLinks().tuningPanel();
}

} // namespace

qint16 GetHZoom()
{
    return horizontalZoom() > 0 ? horizontalZoom() : qint16(1);
}

void SetHZoom(qint16 zoom)
{
    common::trapErrors(QStringLiteral("PSKDisplay.SetHZoom"), [zoom] {
        tuning::TuningPanel &t = tuningPanel();
        const qint16 z = zoom == 2 || zoom == 4 ? zoom : qint16(1);
        horizontalZoom() = z;
        t.showZoom(z);
        const QString caption = QString::number(z);
        if (shellLinks().modeIsPSK())
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalZoomPSK,
                                        caption);
        else if (shellLinks().modeIsRTTY())
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalZoomRTTY,
                                        caption);
    });
}

void UpdateFreqmarkerDisplay()
{
    detail::announce("UpdateFreqmarkerDisplay");
    common::trapErrors(QStringLiteral("PSKDisplay.UpdateFreqmarkerDisplay"), [] {
        tuning::TuningPanel &t = tuningPanel();
        const bool shown = shellLinks().modeIsPSK() && (config::monitorEnabled() ||
                                             config::waterfallChannelId() ==
                                                 config::WaterfallChannelId::Markers);
        // Laid out again only when the strip comes or goes in a window on
        // screen: the mode switch asks on every switch and lays the window
        // out itself, and the start-up lays it out once shown.
        if (shown == t.markerStripShown())
            return;
        t.showMarkerStrip(shown);
        if (shellLinks().controls().window->isVisible())
            ResizeWindow();
    });
}

qint16 GetBandIndex(const QString &band)
{
    return qint16(tuning::bandIndex(band));
}

void DrawFrequencyScale()
{
    common::trapErrors(QStringLiteral("PSKDisplay.DrawFrequencyScale"),
                           [] { tuningPanel().DrawFrequencyScale(); });
}

} // namespace display::PSKDisplay
