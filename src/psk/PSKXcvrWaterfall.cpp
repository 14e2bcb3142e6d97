// The tuning display after each data message: the waterfall line or the
// spectrum, the channel traces and markers, the vector display, the signal
// bar and the strength and quality numbers.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/LocaleInfo.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/ReceivePanes.h"
#include "platform/Clock.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/Services.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "tuning/PanTrack.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSize>

namespace psk::PSKXcvr {

namespace {

using tuning::kBins;

constexpr int kScaleHeightPerFactor = 64;
constexpr qint64 kRepeatWindowSeconds = 60;

// Kept from one message to the next in the single instance that display() returns.
// InitializeVectorDisplay resets the whole of it, not just the vector fields.
struct DisplayState
{
    // update() refills this for bins 0 to kBins - 1 before any drawing, so the strength samples
    // and the picture come from the same spectrum.
    std::array<qint32, kBins> fftdata{};
    // Held peaks, indexed by zoomed bin and not by display column; used when the panel holds
    // peaks, and in the waterfall view only.
    std::array<qint32, kBins> HistoryData{};
    // A ring of five: strengthSlot is the entry written last, and ComputeSignalStrength reads all
    // five.
    std::array<qint16, 5> StrengthSamples{};
    qint16 strengthSlot = 0;
    qint16 strengthCounter = 0;
    // Eight points stored flat, x at the even index and y at the odd one after it.
    std::array<qint32, 16> VectorData{};
    qint32 vectorCentreX = 0;
    qint32 vectorCentreY = 0;
    qint16 vectorRadius = 0;
    float VectorScale = 0.0f;
};

// A procedure's last failure, for counting identical ones: the first is
// reported in full; identical ones within the next minute are counted, and
// their count is written once a minute.
struct RepeatedFailure
{
    qint32 error = 0;
    // No drawing stage is -1, so the first failure can never be taken for a repeat.
    qint32 state = -1;
    qint64 windowStart = 0;
    qint32 repeats = 0;
};

// True when this failure is new and is to be reported in full.
bool reportInFull(RepeatedFailure &last, const QString &name, qint32 error, qint32 stage,
                  qint64 nowSeconds)
{
    const auto writeRepeats = [&] {
        common::Common::WriteLogLine(
            QStringLiteral("%1: last error repeated %2 times").arg(name).arg(last.repeats));
        last.repeats = 0;
    };
    // Both the error and the stage must match. The window is tested only when a failure arrives:
    // one first reported at second 100 and recurring every second is counted silently until second
    // 160, when the count of 60 is written and a new window starts. If the failures stop, the
    // remaining count waits for the next failure.
    if (error == last.error && stage == last.state) {
        ++last.repeats;
        if (nowSeconds - last.windowStart >= kRepeatWindowSeconds) {
            writeRepeats();
            last.windowStart = nowSeconds;
        }
        return false;
    }
    // The old failure's count has to be written before its fields are overwritten, or those
    // repeats would be lost from the log.
    if (last.repeats > 0)
        writeRepeats();
    last.error = error;
    last.state = stage;
    last.windowStart = nowSeconds;
    return true;
}

// Kept apart from updateFailure() so that failures alternating between drawing and Update do not
// break each other's run of repeats and fill the log.
RepeatedFailure &drawingFailure()
{
    static RepeatedFailure last;
    return last;
}

RepeatedFailure &updateFailure()
{
    static RepeatedFailure last;
    return last;
}

DisplayState &display()
{
    static DisplayState d;
    return d;
}

// What one drawing worked out, also the labels of its failure report.
struct Drawing
{
    // Set just before each step, so after a throw it tells how far the drawing got. It is also the
    // stage by which reportInFull tells repeats from new failures.
    qint32 State = 0;
    qint32 HZoom = 1;
    float MyXScale = 0.0f;
    qint32 HPanPixelMax = 0;
    qint32 HPanPixel = 0;
    // Pixels or columns on each side of a trace's centre; 0 draws a single one.
    qint32 TraceSpan = 0;
    qint32 MarkerOffset = 0;
    double ScaleHeight = 0;
    qint32 X = 0;
    qint32 ZoomedX = 0;
    qint32 Mag = 0;
    bool History = false;
};

// The half-width in bins of a strength window, and the marker's signal
// width in Hz, by the PSK mode set.
struct ModeWidths
{
    int strengthHalfWidth;
    double markerHz;
};

// The window doubles with each faster mode: 4, 8, then 16 bins. Every mode other than the two
// tested gets the narrowest pair.
ModeWidths modeWidths()
{
    // The callback must be set before the first drawing, since calling an empty std::function
    // throws.
    const std::function<bool(qint16)> &isMode = shellLinks().isMode;
    if (isMode(common::OperatingMode::PSK63))
        return {8, 31};
    if (isMode(common::OperatingMode::PSK125))
        return {16, 62};
    return {4, 15};
}

qint64 wfNowSeconds()
{
    const platform::SystemTime t = platform::clock().utcNow();
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC)
        .toSecsSinceEpoch();
}

QRgb wfRgb(qint32 bgr)
{
    return display::toQColor(bgr).rgb();
}

// Stores signal strengths from the current spectrum, for the active channel and then for the
// monitored ones. It must run after fftdata is filled; drawDisplay calls it even when the display
// has no height, so the strength number stays current.
void takeStrengthSamples(const State &s, DisplayState &d, Drawing &w, const ModeWidths &widths)
{
    w.State = 10;
    // One call in four takes a sample. From a reset the counter runs 1, 2, 3, 0, so the first
    // sample comes on the fourth call and goes into slot 1; the five slots together span 20 calls.
    d.strengthCounter = qint16((d.strengthCounter + 1) % 4);
    if (d.strengthCounter == 0) {
        d.strengthSlot = qint16((d.strengthSlot + 1) % 5);
        // Turns Hz into a bin number: at 4 Hz per bin, 1000 Hz would be bin 250. The bin width
        // must not be 0, which update() checks before it starts a drawing.
        const int centre = tuning::nearest(
            s.ReceiveFrequencyHz[std::size_t(s.ActiveChannel)] / double(state().HzPerBin));
        const auto sample = tuning::strengthSample(d.fftdata, centre, widths.strengthHalfWidth);
        // The throw leaves drawDisplay altogether, so nothing is drawn or repainted in this pass.
        // The slot has already moved on and keeps its older sample.
        if (!sample)
            throw int(platform::Err::Overflow);
        d.StrengthSamples[std::size_t(d.strengthSlot)] = *sample;
    }
    if (!config::monitorEnabled())
        return;
    w.State = 11;
    monitor::BroadbandMonitor &core = MonitorCore();
    // The monitor has its own counter and slot, which advance only while it is enabled and so need
    // not keep step with the active channel's.
    core.StrengthUpdateCount = qint16((core.StrengthUpdateCount + 1) % 4);
    if (core.StrengthUpdateCount != 0)
        return;
    // One slot number serves all monitor channels; samples are stored by slot first, then by
    // channel.
    core.StrengthIndex = qint16((core.StrengthIndex + 1) % 5);
    auto &records = MonitorChannelArray();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Only states 2 and 3 are sampled, the same test drawChannels uses for markers. Other
        // channels keep what the slot held before.
        if (records[i].State != 2 && records[i].State != 3)
            continue;
        // drawChannels, which runs later in the pass, refreshes this frequency when it shows the
        // markers, so that reading serves from the next pass on.
        const int centre = tuning::nearest(records[i].Frequency / double(state().HzPerBin));
        const auto sample = tuning::strengthSample(d.fftdata, centre, widths.strengthHalfWidth);
        if (!sample)
            throw int(platform::Err::Overflow);
        core.StrengthSamples[std::size_t(core.StrengthIndex)][i] = *sample;
    }
}

void drawWaterfallLine(tuning::TuningPanel &t, DisplayState &d, Drawing &w, const tuning::View &view,
                       float h)
{
    w.State = 20;
    w.ScaleHeight = kScaleHeightPerFactor * double(h);
    t.setDisplayScale(t.displayScale().width(), w.ScaleHeight);
    w.State = 21;
    // The newest line goes into row 0, so the older lines have to move down before it is written.
    t.scrollDisplayDown(int(t.displayScale().width()) - 1, int(w.ScaleHeight) - 2);
    w.State = 22;
    // Converted once per line, so that the column loop needs only a lookup.
    std::array<QRgb, 256> palette{};
    const std::array<qint32, 256> &table = WaterfallColorTable();
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = wfRgb(table[i]);
    QImage &image = t.displayCanvas();
    // Writing whole QRgb values through this pointer requires a canvas with 32 bits per pixel.
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(0));
    // The loop works on the fields of w instead of locals so that a failure report can show the
    // column, bin and value it stopped at.
    for (w.X = 0; w.X < kBins; ++w.X) {
        w.ZoomedX = tuning::zoomedBin(w.X, view);
        w.Mag = tuning::binValue(d.fftdata, w.ZoomedX);
        if (w.History) {
            qint32 &held = d.HistoryData[std::size_t(w.ZoomedX)];
            // A held peak fades by one percent unless the new value is higher: held 1000 and new
            // 900 give 990, while a new 1200 replaces it at once.
            w.Mag = std::max(w.Mag, tuning::nearest(held * 0.99));
            held = w.Mag;
        }
        // Zoom and pan can put a column outside the canvas, hence the test. Where several columns
        // share a pixel, the last one stands.
        const int x = tuning::columnPixel(w.X, w.MyXScale);
        if (x >= 0 && x < image.width())
            row[x] = palette[std::size_t(tuning::paletteIndex(w.Mag))];
    }
}

void drawSpectrum(tuning::TuningPanel &t, DisplayState &d, Drawing &w, const tuning::View &view)
{
    w.State = 30;
    // Unlike the waterfall, the spectrum keeps no earlier lines: the canvas is blanked and the
    // whole curve drawn again.
    ClearReceiveDisplay();
    const int H = t.displaySize().height();
    const int SH = int(t.displayScale().height());
    w.ScaleHeight = SH;
    QPolygon trace;
    trace.reserve(kBins);
    // The curve starts on the baseline at the left edge, which takes the place of column 0; the
    // loop therefore begins at 1.
    trace << QPoint(0, H);
    for (w.X = 1; w.X < kBins; ++w.X) {
        w.ZoomedX = tuning::zoomedBin(w.X, view);
        w.Mag = tuning::binValue(d.fftdata, w.ZoomedX);
        // The y axis points down, so the value is subtracted from the scale height and then
        // stretched to pixels: with H 128, SH 64 and Mag 16, y is 2 * 48 = 96. A value of 0 lies
        // on the baseline.
        trace << QPoint(tuning::columnPixel(w.X, w.MyXScale),
                        tuning::nearest(double(H) / SH * (SH - w.Mag)));
    }
    // The painter ends with this function, before drawChannels writes to the same image directly.
    QPainter painter(&t.displayCanvas());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(display::toQColor(GetSpectrumDisplayColor()));
    painter.drawPolyline(trace);
}

// A receive channel's or the transmit frequency's trace or marker.
struct ChannelMark
{
    // The pixel is already scaled and serves the markers and the waterfall; the column is unscaled
    // and serves the spectrum, which scales each column of the trace itself.
    int pixel;
    int column;
    QColor colour;
};

// True when a marker triangle was drawn.
bool drawChannelMark(tuning::TuningPanel &tuningDisplay, const ChannelMark &mark, const Drawing &w,
                     bool waterfall, const QColor &edge)
{
    // Markers go onto the separate strip and leave the canvas alone. Traces go onto the canvas and
    // return false, because drawDisplay repaints that in any case. With any other setting nothing
    // is drawn.
    if (config::waterfallChannelId() == config::WaterfallChannelId::Markers) {
        tuningDisplay.drawMarker(mark.pixel, w.MarkerOffset, mark.colour);
        return true;
    }
    if (config::waterfallChannelId() != config::WaterfallChannelId::Traces)
        return false;
    QImage &image = tuningDisplay.displayCanvas();
    if (waterfall) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(0));
        const auto put = [&](int x, const QColor &c) {
            if (x >= 0 && x < image.width())
                row[x] = c.rgb();
        };
        // With span 2 at pixel 100 this colours 99 to 101, and the edges go to 98 and 102. With
        // span 0 the loop is empty, which is why that case sets its one pixel separately.
        for (int x = mark.pixel - w.TraceSpan + 1; x < mark.pixel + w.TraceSpan; ++x)
            put(x, mark.colour);
        if (w.TraceSpan == 0) {
            put(mark.pixel, mark.colour);
        } else {
            put(mark.pixel - w.TraceSpan, edge);
            put(mark.pixel + w.TraceSpan, edge);
        }
        return false;
    }
    // In the spectrum the trace is a set of full-height lines without edges, since no later lines
    // will extend it downwards.
    for (int c = mark.column - w.TraceSpan; c <= mark.column + w.TraceSpan; ++c) {
        const int x = tuning::columnPixel(c, w.MyXScale);
        for (int y = 0; y < image.height() && x >= 0 && x < image.width(); ++y)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = mark.colour.rgb();
    }
    return false;
}

// Monitor markers, then channels 0-2, then the transmit frequency; true
// when a marker triangle went onto the strip.
bool drawChannels(tuning::TuningPanel &tuningDisplay, const State &s, Drawing &w,
                  const tuning::View &view, bool waterfall)
{
    bool marked = false;
    w.State = 35;
    if (config::monitorEnabled() &&
        (config::channelMonitorChecked() ||
         config::monitorCheck(config::MonitorCheck::AlwaysShowChannelMarkers))) {
        const QColor colour = display::toQColor(display::PSKDisplay::GetMonitorChannelColor());
        auto &records = MonitorChannelArray();
        for (std::size_t i = 0; i < records.size(); ++i) {
            MonitorChannelRecord &r = records[i];
            if (r.State != 2 && r.State != 3) {
                // A negative position stands for no marker, so an idle channel does not keep its
                // last one.
                r.MarkerX = -1.0f;
                continue;
            }
            // Record i belongs to engine channel i + kMonitorFirstChannel. The frequency is read
            // afresh so that the marker follows the signal.
            r.Frequency = pskengine::fnGetRXFrequency(qint32(i) + kMonitorFirstChannel);
            const int x = tuning::positionPixel(tuning::position(r.Frequency, view.lsb, s.HzPerBin),
                                                view, w.MyXScale);
            r.MarkerX = float(x);
            tuningDisplay.drawMarker(x, w.MarkerOffset, colour);
            marked = true;
        }
    }
    w.State = 36;
    const QColor edge = config::backgroundOptimization() == 1 ? QColor(255, 255, 255)
                                                                : QColor(0, 0, 0);
    for (std::size_t ch = 0; ch < s.ChannelMarkerX.size(); ++ch) {
        if (!s.PaneTraceFlags[ch])
            continue;
        // Already a bin position worked out by update(), so it needs no conversion from Hz as the
        // monitor and transmit frequencies do.
        const double bin = s.ChannelMarkerX[ch];
        const ChannelMark mark{tuning::positionPixel(bin, view, w.MyXScale),
                               tuning::positionColumn(bin, view),
                               display::toQColor(display::PSKDisplay::GetPaneColor(qint16(ch)))};
        // The call has to stand left of the ||: the other way round, the first triangle drawn
        // would stop all later channels from being drawn.
        marked = drawChannelMark(tuningDisplay, mark, w, waterfall, edge) || marked;
    }
    w.State = 37;
    // While the lock is checked the transmit frequency follows the receive frequency, so a
    // separate mark is drawn only when it is unchecked. Coming last, it covers the channel marks
    // where they meet.
    if (PskPanel *pskPanel = panel(); pskPanel && !pskPanel->TXFreqLock->isChecked()) {
        const double p = tuning::position(s.TransmitFrequencyHz, view.lsb, s.HzPerBin);
        const ChannelMark mark{tuning::positionPixel(p, view, w.MyXScale),
                               tuning::positionColumn(p, view), QColor(255, 0, 0)};
        marked = drawChannelMark(tuningDisplay, mark, w, waterfall, edge) || marked;
    }
    return marked;
}

// Draws one complete pass. The scale, pan and widths are worked out first because every later step
// uses them; then come the strength samples, the line or curve, the marks over it, and the
// repaint.
void drawDisplay(Drawing &w)
{
    const State &s = state();
    DisplayState &d = display();
    if (s.Sideband == -1)
        return;
    tuning::TuningPanel *shown = tuningPanel();
    if (!shown)
        return;
    tuning::TuningPanel &tuningDisplay = *shown;
    w.State = 1;
    w.History = tuningDisplay.holdsPeaks();
    w.HZoom = display::PSKDisplay::GetHZoom();
    w.State = 2;
    w.MyXScale = tuning::xScale(tuningDisplay.displaySize().width(),
                                tuningDisplay.displayScale().width());
    w.HPanPixelMax = tuningDisplay.GetHorizonalPanPixelLimit();
    const bool lsb = s.Sideband == 0;
    const std::optional<double> pan = tuningDisplay.trackedPanHz();
    w.HPanPixel = tuning::panPixel(pan.has_value(), lsb, pan.value_or(0.0), state().HzPerBin,
                                   w.HPanPixelMax);
    w.TraceSpan = config::pskSlider(config::PskSlider::TraceWidth) - 1;
    const ModeWidths widths = modeWidths();
    // The strip is cleared before any marks are drawn, and the offset needs MyXScale and HZoom
    // from the steps above. With the strip hidden the offset stays 0.
    if (tuningDisplay.markerStripShown()) {
        w.State = 3;
        tuningDisplay.clearMarkerStrip();
        w.MarkerOffset = tuning::markerOffset(widths.markerHz, state().HzPerBin, w.MyXScale, w.HZoom);
    }
    takeStrengthSamples(s, d, w, widths);

    w.State = 12;
    const float h = GetHeightFactor();
    const tuning::View view{int(w.HZoom), lsb, int(w.HPanPixel), int(w.HPanPixelMax)};
    bool marked = false;
    // A factor of 0, which is also the answer without a panel, skips both the picture and the
    // marks.
    if (h > 0.0f) {
        const bool waterfall = config::pskOption(config::PskOption::RcvDisplay) == 0;
        if (waterfall)
            drawWaterfallLine(tuningDisplay, d, w, view, h);
        else
            drawSpectrum(tuningDisplay, d, w, view);
        // The marks must follow the line or curve, which would otherwise paint over them. In the
        // waterfall they colour only row 0, and the scrolling builds them into vertical traces.
        marked = drawChannels(tuningDisplay, s, w, view, waterfall);
    }
    w.State = 39;
    tuningDisplay.displayCanvas().setPixel(0, 0, qRgb(0, 0, 0));
    tuningDisplay.repaintDisplay();
    if (marked)
        tuningDisplay.repaintMarkerStrip();
}

QString wfLabel(const char *label)
{
    // Pads on the left so that the values line up in the log; the longest label used here has 36
    // characters.
    return QString::fromLatin1(label).rightJustified(39);
}

void reportDrawingFailure(qint32 error, const Drawing &w)
{
    const QString name = QStringLiteral("PSKXcvr.UpdateWaterfallDisplay");
    if (!reportInFull(drawingFailure(), name, error, w.State, wfNowSeconds()))
        return;
    common::Common::ReportProgramError(error, name);
    // The failure may have come from a bin outside the spectrum, so the index is limited before
    // fftdata is read for the report. The ZoomedX line still shows the true value.
    const qint32 bin = std::clamp(w.ZoomedX, 0, kBins - 1);
    const auto line = [](const char *label, const QString &value) {
        common::Common::WriteLogLine(wfLabel(label) + value);
    };
    line("State = ", QString::number(w.State));
    line("HZoom = ", QString::number(w.HZoom));
    line("MyXScale = ", QString::number(double(w.MyXScale)));
    line("HPanPixelMax = ", QString::number(w.HPanPixelMax));
    line("HPanPixel = ", QString::number(w.HPanPixel));
    line("TraceSpan = ", QString::number(w.TraceSpan));
    line("MarkerOffset = ", QString::number(w.MarkerOffset));
    line("MorvaneMain.Waterfall.ScaleHeight = ", QString::number(w.ScaleHeight));
    line("X = ", QString::number(w.X));
    line("ZoomedX = ", QString::number(w.ZoomedX));
    line("fftdata(zoomedX) = ", QString::number(display().fftdata[std::size_t(bin)]));
    line("Mag = ", QString::number(w.Mag));
    line("History = ", w.History ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace

// --- Set-up -------------------------------------------------------------------------

void InitializeVectorDisplay()
{
    common::trapErrors(QStringLiteral("PSKXcvr.InitializeVectorDisplay"), [] {
        tuning::TuningPanel *shown = tuningPanel();
        if (!shown)
            return;
        // The scale must be fitted first, because the centre and radius are taken from it.
        shown->fitVectorScale();
        const QSizeF scale = shown->vectorScale();
        DisplayState &d = display();
        // The transceiver's start-up runs this once: the samples, the peaks
        // and the counters start at 0.
        d = DisplayState{};
        // These follow the reset, which would set them back to 0.
        d.vectorCentreX = tuning::nearest(scale.width() / 2);
        d.vectorCentreY = tuning::nearest(scale.height() / 2);
        d.vectorRadius = qint16(tuning::nearest(scale.width() / 2));
        // A component of 1000 reaches the full radius: with a scale 200 wide the radius is 100 and
        // the factor 0.1, so 500 ends 50 units from the centre.
        d.VectorScale = float(d.vectorRadius) / 1000.0f;
    });
}

void InitializeWaterfallSpectrum()
{
    common::trapErrors(QStringLiteral("PSKXcvr.InitializeWaterfallSpectrum"), [] {
        tuning::TuningPanel *shown = tuningPanel();
        if (!shown)
            return;
        const QSize size = shown->displaySize();
        shown->setDisplayScale(size.width(), size.height());
        // Makes one horizontal unit equal one bin; the bin width below is computed from this
        // scale, so it must be in place first.
        shown->setDisplayScale(kBins, kScaleHeightPerFactor);
        SetReceiveDisplayParameters();
        state().HzPerBin = float(tuning::kMaxDisplayHz / shown->displayScale().width());
        // A postponed frequency load runs here, once the bin width is set.
        if (state().DeferRcvFreqLoad)
            InitializeRcvFreq();
    });
}

float GetHzPerBin()
{
    return state().HzPerBin;
}

const std::array<qint32, common::kReceivePaneCount> &ChannelMarkerX()
{
    return state().ChannelMarkerX;
}

float GetHeightFactor()
{
    tuning::TuningPanel *shown = tuningPanel();
    return shown ? shown->heightFactor() : 0.0f;
}

void ClearReceiveDisplay()
{
    common::trapErrors(QStringLiteral("PSKXcvr.ClearReceiveDisplay"), [] {
        tuning::TuningPanel *shown = tuningPanel();
        if (!shown)
            return;
        shown->blankDisplay();
    });
}

// --- Per data message -------------------------------------------------------------

namespace {

// Carries one message through in a fixed order: the spectrum, the receive and transmit
// frequencies, the channel positions, then the two displays, which read what the earlier steps
// stored.
void update()
{
    State &s = state();
    DisplayState &d = display();
    if (s.Sideband == -1)
        return;
    // One engine call does two jobs: it fills fftdata, and its result drives the overload
    // indicator.
    display::PSKDisplay::UpdateOverloadIndicator(
        pskengine::fnGetFFTData(d.fftdata.data(), 0, kBins - 1));

    const std::size_t active = std::size_t(s.ActiveChannel);
    const qint32 f = pskengine::fnGetRXFrequency(s.ActiveChannel);
    // The comparison needs the old frequency, so it stands before the assignment.
    if (common::Common::GetDebug() && f != s.ReceiveFrequencyHz[active])
        common::Common::WriteLogLine(QStringLiteral("PSKXcvr.Update, channel %1 => %2")
                                         .arg(s.ActiveChannel)
                                         .arg(f));
    s.ReceiveFrequencyHz[active] = f;
    UpdateReceiveFrequency();

    // With the lock checked, the transmit frequency is taken from the receive frequency, which
    // must already be updated. Otherwise, or without a panel, the transmit frequency stays as it
    // is and is passed on again.
    if (PskPanel *p = panel(); p && p->TXFreqLock->isChecked()) {
        UpdateTransmitToReceiveFrequency();
        SetTransmitFrequency();
    } else {
        UpdateTransmitFrequency(s.TransmitFrequencyHz);
    }
    const bool lsb = s.Sideband == 0;
    // No bin width before the tuning display's first layout: nothing to place yet.
    if (state().HzPerBin == 0.0f)
        return;
    // Covers every pane, not just the active one, since drawChannels may show any of them.
    for (std::size_t ch = 0; ch < state().ChannelMarkerX.size(); ++ch)
        state().ChannelMarkerX[ch] =
            tuning::channelBin(pskengine::fnGetRXFrequency(qint32(ch)), lsb, state().HzPerBin);
    UpdateWaterfallDisplay();
    UpdateVectorDisplay();
}

} // namespace

// Runs for every block of sound: a failure that repeats is counted, not
// written each time.
void Update()
{
    const QString name = QStringLiteral("PSKXcvr.Update");
    qint32 error = 0;
    try {
        update();
        return;
    } catch (int number) {
        error = number;
    } catch (const std::bad_alloc &) {
        error = platform::Err::OutOfMemory;
    } catch (...) {
        error = platform::Err::InvalidProcedureCall;
    }
    // This path has no stages, so 0 is passed and repeats are told apart by the error number
    // alone.
    if (reportInFull(updateFailure(), name, error, 0, wfNowSeconds()))
        common::Common::ReportProgramError(error, name);
}

void UpdateWaterfallDisplay()
{
    // Declared outside the try so that the handlers can report how far the drawing got. As
    // failures end here, update() still goes on to the vector display.
    Drawing w;
    try {
        drawDisplay(w);
    } catch (int error) {
        reportDrawingFailure(error, w);
    } catch (const std::bad_alloc &) {
        reportDrawingFailure(platform::Err::OutOfMemory, w);
    } catch (...) {
        reportDrawingFailure(platform::Err::InvalidProcedureCall, w);
    }
}

void UpdateVectorDisplay()
{
    common::trapErrors(QStringLiteral("PSKXcvr.UpdateVectorDisplay"), [] {
        DisplayState &d = display();
        pskengine::fnGetVectorData(d.VectorData.data(), ActiveChannel());
        tuning::TuningPanel *shown = tuningPanel();
        if (!shown)
            return;
        shown->clearVector();
        QPainter painter(&shown->vectorCanvas());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(display::toQColor(GetSpectrumDisplayColor()));
        const QPoint centre(d.vectorCentreX, d.vectorCentreY);
        // Each pair gives one line from the centre, offset by the scaled x and y; the array length
        // must stay even because i + 1 is read.
        for (std::size_t i = 0; i < d.VectorData.size(); i += 2) {
            painter.drawLine(
                centre, QPoint(tuning::nearest(d.VectorScale * d.VectorData[i] + d.vectorCentreX),
                               tuning::nearest(d.VectorScale * d.VectorData[i + 1] +
                                               d.vectorCentreY)));
        }
    });
}

void UpdateSignalQuality(qint32 level)
{
    common::trapErrors(QStringLiteral("PSKXcvr.UpdateSignalQuality"), [level] {
        tuning::TuningPanel *shown = tuningPanel();
        display::ReceivePanes *panes = shellLinks().panes();
        if (!shown || !panes)
            return;
        const qint16 active = ActiveChannel();
        QColor bar(255, 0, 0);
        // Below the squelch threshold the bar is red and the strength number blank; at the
        // threshold or above, the bar takes the pane's colour and the number is computed.
        if (level < state().SquelchThreshold[std::size_t(active)]) {
            shown->setSignalStrengthText(QString());
        } else {
            bar = panes->panelColour(active);
            ComputeSignalStrength();
        }
        // Scales the level so that 99 gives 1.0; it is not limited here.
        const float q = float(level) / 99.0f;
        shown->showSignalQuality(q, bar);
        DisplayRcvSquelchThreshold(active);
    });
}

void ComputeSignalStrength()
{
    common::trapErrors(QStringLiteral("PSKXcvr.ComputeSignalStrength"), [] {
        // Works from the five stored samples, not the current spectrum, so the number changes only
        // as takeStrengthSamples adds to them. An empty result is raised as an overflow and the
        // text shown stays unchanged.
        const std::optional<qint32> strength = tuning::signalStrength(display().StrengthSamples);
        if (!strength)
            throw int(platform::Err::Overflow);
        if (tuning::TuningPanel *shown = tuningPanel())
            shown->setSignalStrengthText(QString::number(*strength));
    });
}

} // namespace psk::PSKXcvr
