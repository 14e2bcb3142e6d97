// The PSK frequency scale above the tuning display, the band segments that
// colour it, and the clicks that tune from the display.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/AppFolders.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "suitelinks/radio/RadioControl.h"
#include "tuning/FrequencyScale.h"
#include "tuning/PSKBands.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"

#include <QCheckBox>
#include <QFile>

#include <algorithm>

namespace psk::PSKXcvr {

namespace {

// The arrays are indexed by band number. An entry in the two edge arrays means something only
// while BandDefined is true for that band, because reloading clears the flags and leaves old edges
// in place. An index of -1 means no current band.
struct BandTable
{
    std::array<bool, tuning::kBandCount> BandDefined{};
    std::array<qint32, tuning::kBandCount> BandLowKHz{};
    std::array<qint32, tuning::kBandCount> BandHighKHz{};
    qint16 CurrentBandIndex = -1;
};

// The table is built on first use and shared by every function here, so it does not depend on the
// order in which static objects are initialised.
BandTable &bands()
{
    static BandTable table;
    return table;
}

// The accessors test this before converting to std::size_t, where a band of -1 would turn into a
// huge index.
bool bandInRange(qint16 band)
{
    return band >= 0 && band < tuning::kBandCount;
}

// The PSK offset box; what does not convert leaves 0.
qint32 scaleOffsetHz()
{
    // Caught here because an exception leaving this function would end the drawing in
    // DrawFrequencyScale; this way the scale is still drawn, with no offset.
    try {
        return pskOffsetHz();
    } catch (...) {
        return 0;
    }
}

} // namespace

// --- Band segments --------------------------------------------------------------------

void InitializeBandLimits()
{
    common::trapErrors(QStringLiteral("PSKXCVR.InitializeBandLimits"), [] {
        BandTable &table = bands();
        // Cleared before any file is opened, so a load that fails leaves no band defined instead
        // of keeping the previous set.
        table.BandDefined.fill(false);
        const bool debug = common::Common::GetDebug();
        const QString user =
            platform::joinPath(platform::userFolder(), QStringLiteral("Databases/PSKBands.txt"));
        const QString standard = platform::userFile(QStringLiteral("Databases/DefaultPSKBands.txt"));
        // The operator's file takes precedence as soon as it exists. The later switch to the
        // default segments applies to a file that opens but defines nothing.
        const QString path = QFile::exists(user) ? user : standard;
        if (debug) {
            common::Common::WriteLogLine(QStringLiteral("PSKXcvr.InitializeBandLimits"));
            common::Common::WriteLogLine(QStringLiteral("   Filename = ") + path);
        }
        QFile file(path);
        // Returning here leaves all bands undefined, so the scale is drawn without a segment. The
        // failure is written to the log only in debug mode.
        if (!file.open(QIODevice::ReadOnly)) {
            if (debug)
                common::Common::WriteLogLine(
                    QStringLiteral("PSKXcvr.InitializeBandLimits: unable to open ") + path +
                    QStringLiteral(" - File not found"));
            return;
        }
        tuning::BandFile parsed = tuning::parseBandFile(file.readAll());
        file.close();
        // True when no entry holds a value, which covers an empty result too. One readable band is
        // enough to keep the operator's file.
        const auto definesNone = [](const tuning::BandFile &f) {
            return std::none_of(f.bands.begin(), f.bands.end(),
                                [](const std::optional<tuning::BandEdges> &b) { return b.has_value(); });
        };
        // Collects everything the operator should be told, so that the end of the function can
        // show it in one box or, when it stays empty, show none.
        QStringList lines;
        // A file of the operator's that defines no band at all is not a band
        // file: the default segments stand in for it.
        if (path == user && definesNone(parsed)) {
            lines << QStringLiteral("The PSK band segment definition file ") + user +
                         QStringLiteral(" defines no band segment that can be read; the default "
                                        "segments of ") +
                         standard + QStringLiteral(" are used instead.");
            // The parsed result is replaced as a whole, debug lines included. If the default file
            // cannot be opened either, an empty result is used and no band becomes defined.
            QFile fallback(standard);
            parsed = fallback.open(QIODevice::ReadOnly) ? tuning::parseBandFile(fallback.readAll())
                                                        : tuning::BandFile();
            // The messages below name `path`, which is still the operator's file, so failures from
            // the default file would be reported against the wrong one.
            parsed.failures.clear();
        }
        if (debug) {
            for (const QString &line : parsed.debugLines)
                common::Common::WriteLogLine(line);
        }
        // Bands without a value are skipped and stay undefined from the clearing above. The index
        // goes into the table unchecked, so the parser must return no more than kBandCount
        // entries.
        for (std::size_t band = 0; band < parsed.bands.size(); ++band) {
            if (!parsed.bands[band])
                continue;
            table.BandDefined[band] = true;
            table.BandLowKHz[band] = parsed.bands[band]->lowKHz;
            table.BandHighKHz[band] = parsed.bands[band]->highKHz;
        }
        // One box for the whole file, not one per damaged record, and short
        // enough to fit a screen.
        constexpr qsizetype kShownFailures = 10;
        // mid() copes with a shorter list. With 13 failures, ten are listed and the line after
        // them says that 3 more could not be read.
        for (const QString &failure : parsed.failures.mid(0, kShownFailures))
            lines << QStringLiteral("error while reading PSK band segment definition file ") +
                         path + QStringLiteral(" entry for ") + failure;
        if (parsed.failures.size() > kShownFailures)
            lines << QStringLiteral("and %1 more entries that could not be read")
                         .arg(parsed.failures.size() - kShownFailures);
        if (!lines.isEmpty())
            platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                           lines.join(QLatin1Char('\n')), platform::Msg::OkOnly);
    });
}

void SetCurrentBandIndex(const QString &band)
{
    // Stores the index for a band name and redraws at once, since the segment on the scale depends
    // on it. In other modes the index is still stored, ready for the next PSK drawing.
    common::trapErrors(QStringLiteral("PSKXCVR.SetCurrentBandIndex"), [&band] {
        bands().CurrentBandIndex = display::PSKDisplay::GetBandIndex(band);
        if (shellLinks().modeIsPsk())
            DrawFrequencyScale();
    });
}

qint16 GetCurrentBandIndex()
{
    return bands().CurrentBandIndex;
}

void SetCurrentBandIndexValue(qint16 band)
{
    // Unlike SetCurrentBandIndex this does not redraw, so the scale shows the change only when it
    // is next drawn. An index out of range is stored as it is and later treated as an undefined
    // band.
    bands().CurrentBandIndex = band;
}

bool BandDefined(qint16 band)
{
    return bandInRange(band) && bands().BandDefined[std::size_t(band)];
}

qint32 BandLowKHz(qint16 band)
{
    // A band out of range gives 0, but one that is in range and undefined can still give the edge
    // from an earlier load. Ask BandDefined first, as DrawFrequencyScale does.
    return bandInRange(band) ? bands().BandLowKHz[std::size_t(band)] : 0;
}

qint32 BandHighKHz(qint16 band)
{
    return bandInRange(band) ? bands().BandHighKHz[std::size_t(band)] : 0;
}

// --- The scale ----------------------------------------------------------------------------

void SetTuningDisplayFrequencyVFO(qint16 selector)
{
    state().TuningDisplayFrequencyVFO = selector;
}

bool FollowsTransmitFrequency()
{
    // Selector 2 always follows the transmitter, and selector 1 only while the radio item
    // RadioDual reads "1". The radio is not asked for any other selector, and those give false.
    const qint16 selector = state().TuningDisplayFrequencyVFO;
    return selector == 2
           || (selector == 1
               && suitelinks::radio::itemText(suitelinks::radio::ClientItem::RadioDual)
                      == QLatin1String("1"));
}

void DrawFrequencyScale()
{
    common::trapErrors(QStringLiteral("PSKXcvr.DrawFrequencyScale"), [] {
        const State &s = state();
        // A sideband of -1 means none is set, and without one there is no telling which way
        // frequency runs across the display. The click functions below stop for the same reason.
        if (s.Sideband == -1)
            return;
        tuning::TuningPanel *t = tuningPanel();
        if (!t)
            return;
        tuning::ScaleInput in;
        in.dialKHz = dialKHz(true);
        in.lsb = s.Sideband == 0;
        in.zoom = display::PSKDisplay::GetHZoom();
        in.panHz = t->trackedPanHz();
        in.offsetHz = scaleOffsetHz();
        const qint16 band = bands().CurrentBandIndex;
        // The segment stays unset when the current band is -1 or has no definition, so old edges
        // never reach the drawing.
        if (BandDefined(band))
            in.segment = tuning::Segment{BandLowKHz(band), BandHighKHz(band)};
        in.hzPerBin = GetHzPerBin();
        in.hzPerPixel = display::PSKDisplay::GetHzPerPixel();
        const tuning::ScaleLook look{
            {config::subbandColor(0), config::subbandColor(1)},
            {config::setupText(config::SetupText::PSKMarker0),
             config::setupText(config::SetupText::PSKMarker1)}};
        t->drawModeScale(in, look);
    });
}

// --- Clicks on the tuning display ---------------------------------------------------

void SetReceiveFrequencyFromWaterfall(float x, qint16 channel)
{
    // Turns a click position into an audio frequency using the zoom, pan and sideband in force,
    // then tunes a receive channel to it. A negative channel keeps the active one.
    common::trapErrors(QStringLiteral("PSKXcvr.SetReceiveFrequencyFromWaterfall"), [=] {
        const State &s = state();
        if (s.Sideband == -1)
            return;
        tuning::TuningPanel *t = tuningPanel();
        const double pan = t ? t->clickPanHz() : 0;
        const double hz = tuning::clickFrequencyHz(x, display::PSKDisplay::GetHZoom(),
                                                   s.Sideband == 0, pan, tuning::kHzPerBin);
        // Must come before SetReceiveFrequency, which takes no channel and would otherwise tune
        // the channel that was active before the click.
        if (channel >= 0)
            SelectActiveChannel(channel, false);
        SetReceiveFrequency(hz);
        ResetPeakImd();
    });
}

void SetTransmitFrequencyFromWaterfall(float x)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetTransmitFrequencyFromWaterfall"), [=] {
        State &s = state();
        if (s.Sideband == -1)
            return;
        tuning::TuningPanel *t = tuningPanel();
        const double pan = t ? t->clickPanHz() : 0;
        const double hz = tuning::clickFrequencyHz(x, display::PSKDisplay::GetHZoom(),
                                                   s.Sideband == 0, pan, tuning::kHzPerBin);
        // Stored first because SetTransmitFrequency below takes no argument. Unticking the box can
        // also run its handlers at once, and they should find the new value.
        s.TransmitFrequencyHz = hz;
        // A locked transmitter follows the receive frequency, so the lock has to be released for
        // the clicked frequency to hold.
        if (PskPanel *p = panel())
            p->TXFreqLock->setChecked(false);
        SetTransmitFrequency();
        UpdateTransmitFrequency(hz);
    });
}

void AttachTuningDisplay(tuning::TuningPanel &panel)
{
    // The hooks capture nothing and look up panel, state and active channel each time they run, so
    // they stay correct when those change after attaching.
    tuning::TuningPanel::ModeHooks hooks;
    hooks.drawFrequencyScale = [] { DrawFrequencyScale(); };
    hooks.waterfallMouseDown = [](qint16 Button, qint16 Shift, float X) {
        // Acts only while its button is enabled, so the mouse shortcut is subject to the same
        // condition as the button.
        const auto opt = [] {
            if (PskPanel *p = PSKXcvr::panel(); p && p->OptimalOffsetCmd->isEnabled())
                SetOptimalRcvFrequency();
        };
        // A click while transmitting is ignored, so the signal does not jump in frequency while on
        // the air.
        const auto transmitHere = [X] {
            if (!Transmitting())
                SetTransmitFrequencyFromWaterfall(X);
        };
        if (Button == 1) {
            // Ctrl, Shift, Ctrl+Shift tune channels 0, 1, 2; Alt the active one.
            static constexpr qint16 kChannel[] = {-1, 1, 0, 2};
            // Shift is a bit mask: 1 for Shift, 2 for Ctrl, 4 for Alt. A value of 3 gives
            // kChannel[3], channel 2, and a plain click gives -1. The test for values above 3 also
            // keeps the index inside the four entries, so Alt with Ctrl still means the active
            // channel.
            SetReceiveFrequencyFromWaterfall(
                X, (Shift & 4) || Shift > 3 ? qint16(-1) : kChannel[Shift]);
        } else if (Button == 2) {
            // The setting swaps the two right-click actions. When ticked, a plain click picks the
            // optimal offset and Ctrl sets the transmit frequency; when not ticked, it is the
            // other way round. Other key combinations do nothing.
            const bool ticked =
                config::setupCheck(config::SetupCheck::WaterfallRightClickMode) != 0;
            if (Shift == 0)
                ticked ? opt() : transmitHere();
            else if (Shift == 2)
                ticked ? transmitHere() : opt();
        }
    };
    hooks.monitorEnabled = [] { return config::monitorEnabled(); };
    hooks.monitorMarkerMouseDown = [](float X) {
        const ShellLinks &links = shellLinks();
        const qint16 channel = links.closestMonitorChannel(X);
        // Channels 0 to 2 belong to the receive panes, so only 3 to 49 count as monitored
        // channels. Any other result means that no marker was hit.
        if (channel < 3 || channel > 49)
            return;
        links.selectHeardFreqFromChannel(channel);
        links.activateMonitoredChannel(channel, QString(), false);
    };
    hooks.markerToolTip = [](float X) {
        if (!config::monitorEnabled())
            return QStringLiteral("click to set receive frequency for pane ") +
                   QString::number(ActiveChannel());
        // With the monitor on, the tip describes the nearest monitored channel. Outside 3 to 49 an
        // empty string is returned, so there is no text to show.
        const qint16 channel = shellLinks().closestMonitorChannel(X);
        return channel >= 3 && channel <= 49 ? shellLinks().monitorTooltip(channel)
                                             : QString();
    };
    // The active channel is read at the moment of the click, so the threshold goes to the channel
    // in use then.
    hooks.signalStrengthMouseDown = [](float X) { UpdateSquelchThreshold(ActiveChannel(), X); };
    // The set is registered for PSK mode alone and moved into the call, so `hooks` must not be
    // used after this line.
    panel.setModeHooks(tuning::TuningPanel::Mode::PSK, std::move(hooks));
}

} // namespace psk::PSKXcvr
