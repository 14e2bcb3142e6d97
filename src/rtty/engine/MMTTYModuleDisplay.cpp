// The engine's pictures on the tuning display: the waterfall or spectrum
// with the tone traces, the XY scope, and which of the RTTY panel's controls
// show while the engine runs.
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "tuning/PanTrack.h"
#include "tuning/PictureBox.h"
#include "tuning/SpectrumColour.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYSharedBlock.h"
#include "rtty/engine/ProfileEditor.h"
#include "rtty/engine/RttyFrequencies.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "rtty/RttyLifecycle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rtty::MMTTYModule {

namespace {

using tuning::kBins;

// Draws what the engine leaves in its shared block and switches the panel's controls with the
// engine. A refresh copies the block's numbers into one static DisplayState, writes pixels
// straight into a PictureBox's image, asks for a repaint and then clears the matching ready flag.
// The waterfall adds one row to the picture it has, while the spectrum and the XY scope start
// again from black. InitializeXYDisplay has to run before UpdateXYDisplay, because the scope's
// centre and scale are zero until then. Without a panel or a block the refreshes return early and
// leave the flag as it was.
constexpr int kScaleHeightPerFactor = 64;
constexpr int kXYPoints = 512;
constexpr float kXYFullScale = 20000.0f; // a sample of this size reaches the edge

// Copies of the block's data for one drawing, together with the values that must last from one
// refresh to the next.
struct DisplayState
{
    // Runs 0 to 7 and round again; TraceOnRow uses it to decide whether a waterfall row carries
    // the tone traces.
    qint16 lineCounter = 0;
    std::array<qint32, kBins> spectrum{};
    std::array<qint32, kXYPoints> xyX{};
    std::array<qint32, kXYPoints> xyY{};
    float xyCentreX = 0;
    float xyCentreY = 0;
    // Pixels per sample unit, shared by both axes.
    float xyScale = 0;
};

// Built on the first call and kept until the program ends, so the row counter and the scope's
// geometry survive between refreshes.
DisplayState &shown()
{
    static DisplayState s;
    return s;
}

QString displayProcedure(const char *name)
{
    return QStringLiteral("MMTTYModule.") + QLatin1String(name);
}

QRgb fromTable(quint32 bgr)
{
    // The table keeps red in the lowest byte and blue in the third, the reverse of QRgb: 0x0000FF
    // becomes qRgb(255, 0, 0).
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The row's palette entry of a spectrum value, whatever its size.
int paletteEntry(double gain, qint32 value)
{
    // With a gain of 2.0 a value of 20 gives 2 * 4 * 20 = 160. The clamp comes before the rounding
    // so that a huge value cannot overflow the int; -1 and 256 lie one step outside the table and
    // are left to paletteIndex.
    const double index = std::clamp(gain * 4.0 * double(value), -1.0, 256.0);
    return tuning::paletteIndex(tuning::nearest(index));
}

// One trace in the newest row: 2w + 1 pixels, framed by the edge colour
// once it is wider than one pixel.
void waterfallTrace(QImage &image, int x, int halfWidth, QRgb colour, QRgb edge)
{
    // Row 0 is the newest line. The cast needs an image with 32 bits to the pixel.
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(0));
    const auto put = [&](int px, QRgb c) {
        // A tone near the border may have part of its trace outside the picture; those pixels are
        // dropped one by one.
        if (px >= 0 && px < image.width())
            row[px] = c;
    };
    // Without this case both edge writes would hit x itself and the trace would show in the edge
    // colour.
    if (halfWidth <= 0) {
        put(x, colour);
        return;
    }
    put(x - halfWidth, edge);
    // Excludes both ends, which belong to the edges: a half width of 7 colours x - 6 to x + 6 and
    // frames them at x - 7 and x + 7.
    for (int px = x - halfWidth + 1; px < x + halfWidth; ++px)
        put(px, colour);
    put(x + halfWidth, edge);
}

// A trace across the whole spectrum picture, one line per column.
void spectrumTrace(QImage &image, int column, float xf, int halfWidth, QRgb colour)
{
    // The width is counted in columns before scaling, so its size in pixels follows xf;
    // waterfallTrace counts pixels instead.
    for (int c = column - halfWidth; c <= column + halfWidth; ++c) {
        const int x = tuning::columnPixel(c, xf);
        if (x < 0 || x >= image.width())
            continue;
        for (int y = 0; y < image.height(); ++y)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = colour;
    }
}

// The trace settings of one refresh, gathered once by UpdateWaterfallDisplay and handed to
// whichever picture is drawn.
struct Traces
{
    bool transmit = false; // net unticked and its box enabled
    QRgb receiveColour = 0;
    // Used by the waterfall only; spectrum traces have no frame.
    QRgb edge = 0;
    int halfWidth = 0;
};

void drawWaterfallRow(tuning::PictureBox &picture, const DisplayState &d,
                      const tuning::View &view, float xf, float heightFactor,
                      const Traces &traces)
{
    // Twice the factor drawSpectrum uses: a slider at 10 gives 2.0 here and 1.0 there.
    const double gain = double(config::rttySlider(config::RttySlider::Gain)) / 10.0 * 2.0;
    const double scaleHeight = double(heightFactor) * kScaleHeightPerFactor;
    picture.setScale(picture.scaleWidth(), scaleHeight);
    // Has to come before the new row is written, or that row would replace the last one instead of
    // pushing it down.
    picture.scrollDown(int(picture.scaleWidth()) - 1, int(scaleHeight) - 2);
    std::array<QRgb, 256> palette{};
    const std::array<quint32, 256> &table = WaterfallColorTable();
    // Converted ahead of the loop, which then only looks colours up.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = fromTable(table[i]);
    QImage &image = picture.canvas();
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(0));
    for (int i = 0; i < kBins; ++i) {
        // A column left of the first bin shows bin 0. The upper end is not checked here, so
        // zoomedBin must stay below kBins.
        const int bin = std::max(tuning::zoomedBin(i, view), 0);
        const int x = tuning::columnPixel(i, xf);
        if (x >= 0 && x < image.width())
            row[x] = palette[std::size_t(paletteEntry(gain, d.spectrum[std::size_t(bin)]))];
    }
    const auto trace = [&](int tone, QRgb colour) {
        const int x = tuning::positionPixel(GetFreqPos(tone), view, xf);
        waterfallTrace(image, x, traces.halfWidth, colour, traces.edge);
    };
    // Red goes on first, so where the tones coincide the receive colour covers it.
    if (traces.transmit &&
        Freqs::TraceOnRow(d.lineCounter, GetXmitMarkFreq(), GetXmitSpaceFreq())) {
        trace(2, qRgb(255, 0, 0));
        trace(3, qRgb(255, 0, 0));
    }
    if (Freqs::TraceOnRow(d.lineCounter, GetMarkFreq(), GetSpaceFreq())) {
        trace(0, traces.receiveColour);
        trace(1, traces.receiveColour);
    }
}

void drawSpectrum(tuning::PictureBox &picture, const DisplayState &d, const tuning::View &view,
                  float xf, const Traces &traces)
{
    const double gain = double(config::rttySlider(config::RttySlider::Gain)) / 10.0;
    picture.clearPicture(Qt::black);
    QImage &image = picture.canvas();
    const int H = image.height();
    // Kept at 1 or more because the next line divides by it.
    const int S = std::max(tuning::nearest(picture.scaleHeight()), 1);
    const double fy = double(H) / S;
    // Values of any size stay inside the picture.
    const auto yOf = [&](qint32 value) {
        // Value 0 lies at H, just under the last row, and larger values rise. With S = 100, H =
        // 200 and gain 1, a value of 30 gives (100 - 30) * 2 = 140. Clamping before rounding keeps
        // extreme values within int.
        const double y = (double(S) - gain * double(value)) * fy;
        return tuning::nearest(std::clamp(y, -1.0, double(H)));
    };
    QPolygon line;
    line.reserve(kBins);
    // The line starts in the bottom left corner, which takes the place of column 0; the loop
    // therefore begins at 1.
    line << QPoint(0, H);
    for (int i = 1; i < kBins; ++i) {
        const int bin = std::max(tuning::zoomedBin(i, view), 0);
        line << QPoint(tuning::columnPixel(i, xf), yOf(d.spectrum[std::size_t(bin)]));
    }
    {
        // The enclosing braces end the painter before the traces write to the same image through
        // scanLine.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(display::toQColor(tuning::spectrumDisplayColor()));
        painter.drawPolyline(line);
    }
    const auto trace = [&](int tone, QRgb colour) {
        // Passes a column, not a pixel, because spectrumTrace does the scaling itself.
        spectrumTrace(image, tuning::positionColumn(GetFreqPos(tone), view), xf,
                      traces.halfWidth, colour);
    };
    // The picture is redrawn whole, so no row counter is asked here; the traces lie over the
    // curve, receive over transmit.
    if (traces.transmit) {
        trace(2, qRgb(255, 0, 0));
        trace(3, qRgb(255, 0, 0));
    }
    trace(0, traces.receiveColour);
    trace(1, traces.receiveColour);
}

} // namespace

void UpdateWaterfallDisplay()
{
    common::trapErrors(displayProcedure("UpdateWaterfallDisplay"), [] {
        RttyPanel *panel = shellLinks().panel();
        unsigned char *block = SharedBlock();
        if (!panel || !block)
            return;
        DisplayState &d = shown();
        // Advances in the spectrum view too, although only the waterfall reads it.
        d.lineCounter = qint16((d.lineCounter + 1) % 8);
        tuning::TuningPanel &tuning = *shellLinks().tuningPanel();
        tuning::PictureBox &picture = tuning.picture();
        const int zoom = display::PSKDisplay::GetHZoom();
        const int limit = tuning.GetHorizonalPanPixelLimit();
        const bool lsb = !GetUSB();
        const int pan = tuning::panPixel(tuning.panEnabled(), lsb, tuning.panLeftHz(),
                                              tuning::kHzPerBin, limit);
        Traces traces;
        traces.edge = config::backgroundOptimization() == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        // Slider 1 gives 0, a single pixel; slider 8 gives 7, which is 15 pixels in the waterfall.
        // Lower settings also end at 0.
        traces.halfWidth = std::max(config::rttySlider(config::RttySlider::TraceWidth) - 1, 0);
        traces.transmit = !panel->MMTTYNet->isChecked() && panel->MMTTYNet->isEnabled();
        traces.receiveColour =
            display::toQColor(display::PSKDisplay::GetPaneColor(0)).rgb();
        // The drawing reads this copy, not the block.
        CopySpectrum(block, d.spectrum);
        const float xf = tuning::xScale(picture.width(), picture.scaleWidth());
        const float heightFactor = tuning.heightFactor();
        const tuning::View view{zoom, lsb, pan, limit};
        // With no height nothing is drawn, yet the flag below is still cleared and the frame
        // counts as taken.
        if (heightFactor > 0.0f) {
            if (config::rttyOption(config::RttyOption::RcvDisplay) == 0)
                drawWaterfallRow(picture, d, view, xf, heightFactor, traces);
            else
                drawSpectrum(picture, d, view, xf, traces);
        }
        picture.update();
        // Comes last, once the data has been copied and drawn.
        ClearDisplayDataReady(block, DisplayData::Spectrum);
    });
}

void InitializeXYDisplay()
{
    common::trapErrors(displayProcedure("InitializeXYDisplay"), [] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel || !panel->XYDisplay)
            return;
        tuning::PictureBox &xy = *panel->XYDisplay;
        // Makes one scale unit equal one pixel.
        xy.setScale(xy.width(), xy.height());
        DisplayState &d = shown();
        d.xyCentreX = float(xy.width()) / 2.0f;
        d.xyCentreY = float(xy.height()) / 2.0f;
        // A box 200 wide has its centre at 100 and a scale of 0.005, so a sample of 10000 lies 50
        // pixels out. The height uses the same scale, which keeps the figure's proportions.
        d.xyScale = d.xyCentreX / kXYFullScale;
    });
}

void UpdateXYDisplay()
{
    common::trapErrors(displayProcedure("UpdateXYDisplay"), [] {
        RttyPanel *panel = shellLinks().panel();
        unsigned char *block = SharedBlock();
        if (!panel || !block)
            return;
        tuning::PictureBox &xy = *panel->XYDisplay;
        DisplayState &d = shown();
        const bool reversed = config::rttyCheck(config::RttyCheck::XYDisplayReversed);
        const QRgb colour =
            display::toQColor(tuning::spectrumDisplayColor()).rgb();
        CopyXY(block, d.xyX, d.xyY);
        xy.clearPicture(Qt::black);
        QImage &image = xy.canvas();
        // Samples beyond full scale fall outside the box, and scanLine must not be asked for a row
        // that does not exist.
        const auto put = [&image, colour](int x, int y) {
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] = colour;
        };
        for (int i = 0; i < kXYPoints; ++i) {
            const Freqs::Point p = Freqs::XYPoint(d.xyX[std::size_t(i)], d.xyY[std::size_t(i)],
                                                  d.xyScale, d.xyCentreX, d.xyCentreY, reversed);
            // A one-pixel segment to the diagonal neighbour.
            put(p.x, p.y);
            // Adding 1 to the largest int would overflow, which is undefined; a point that far out
            // has no visible neighbour anyway.
            if (p.x < std::numeric_limits<int>::max() && p.y < std::numeric_limits<int>::max())
                put(p.x + 1, p.y + 1);
        }
        xy.update();
        // The scope has its own flag, so it and the spectrum are taken independently.
        ClearDisplayDataReady(block, DisplayData::XY);
    });
}

void ShowXYDisplay(bool visible)
{
    if (RttyPanel *panel = shellLinks().panel())
        panel->XYDisplay->setVisible(visible);
}

// Moves the panel between its two states: true while the engine runs, false otherwise. The mode
// must already be set when hiding, because it decides whether the tuning display stays.
void SetMMTTYControlVisibility(bool visible)
{
    announceStep(QStringLiteral("MMTTYModule.SetMMTTYControlVisibility"),
                 visible ? QStringLiteral("True") : QStringLiteral("False"));
    common::trapErrors(displayProcedure("SetMMTTYControlVisibility"), [visible] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        RttyPanel &r = *panel;
        // The casts give the braced list one common element type, which the loop needs.
        for (QWidget *w : {static_cast<QWidget *>(r.MMTTYAFCEnabledCheck),
                           static_cast<QWidget *>(r.MMTTYBPFEnabledCheck),
                           static_cast<QWidget *>(r.MMTTYDPFEnabledCheck),
                           static_cast<QWidget *>(r.MMTTYNotchEnabledCheck()),
                           static_cast<QWidget *>(panel->MMTTYNet),
                           static_cast<QWidget *>(r.MMTTYSignalStrengthControl),
                           static_cast<QWidget *>(r.MMTTYSquelchLabel),
                           static_cast<QWidget *>(r.MMTTYSquelchThresholdDisplay),
                           static_cast<QWidget *>(panel->RTTYOptimalOffsetCmd)})
            w->setVisible(visible);
        // The engine keys RTS or DTR itself while it runs.
        constexpr qint16 kPTTRts = 1;
        constexpr qint16 kPTTDtr = 2;
        // Opposite to the controls: hiding them makes both keying modes available again.
        config::setPttModeAvailable(kPTTDtr, !visible);
        config::setPttModeAvailable(kPTTRts, !visible);
        config::setMmttyConfigCmdsAvailable(visible);
        r.XYDisplay->setVisible(visible);
        // Only an editor that is already loaded needs telling.
        if (ProfileEditor *editor = ProfileEditor::loaded())
            editor->SetStoreAvailable(visible);
        // The profile list goes with its caption.
        for (QWidget *w : {static_cast<QWidget *>(r.ProfileCombo),
                           static_cast<QWidget *>(r.ProfileLabel),
                           static_cast<QWidget *>(r.HamCmd)})
            w->setVisible(visible);

        tuning::TuningPanel &tuning = *shellLinks().tuningPanel();
        if (visible) {
            tuning.showDisplay(true);
            tuning.setFrameHeight(panel->RTTYTransmitFrame->height());
        } else {
            const auto &isMode = shellLinks().isMode;
            // The PSK modes use the same tuning display, so it stays for them when the engine's
            // controls go.
            const bool psk = isMode(common::OperatingMode::PSK31) ||
                             isMode(common::OperatingMode::PSK63) ||
                             isMode(common::OperatingMode::PSK125);
            tuning.showDisplay(psk);
        }
    });
}

} // namespace rtty::MMTTYModule
