// The marker strip's side of the broadband monitor: the channel under a
// click, its tooltip, the selected heard frequency and moving a monitored
// station into the QSO pane.
#include "monitor/MonitorChannels.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/QSOFields.h"
#include "monitor/MonitorShellLinks.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvrState.h"
#include "tuning/PictureBox.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>

namespace psk::PSKXcvr {

namespace {

constexpr float kDrawingRatio = 0.995f;

// A call cell still holding the design text ("call ...") counts as empty.
QString callOrEmpty(const QString &call)
{
    // Just the first four letters are compared, in either case; a call such as "K1ABC" comes back
    // unchanged.
    return call.left(4).toUpper() == QLatin1String("CALL") ? QString() : call;
}

// The dial in kHz as the capture takes it: the transmitter is not looked at.
double selectionDialKHz()
{
    // The QSO frequency box is read when the VFO display is on and the radio link reports "1",
    // else the receive frequency box. Text that is not a number counts as 0 kHz.
    const mainwindow::FrequencyBoxes &boxes = *monitor::shellLinks().frequencyBoxes();
    const bool dual = state().TuningDisplayFrequencyVFO &&
                      suitelinks::DDEClient::instance().RadioDual.text() == QLatin1String("1");
    const QString text = dual ? boxes.QSOFrequency->text() : boxes.XCVR_RXFreq->text();
    return platform::textToDouble(text).valueOr(0.0);
}

// One value for the whole program, in Hz and 0 at the start. The two setters below write it and
// ActivateMonitoredChannel reads it, so a caller sets the frequency before it activates.
double &selectedHeardFreq()
{
    static double hz = 0;
    return hz;
}

} // namespace

double SelectedHeardFreq()
{
    return selectedHeardFreq();
}

qint16 GetClosestMonitorChannel(float x)
{
    // Written once, at the very end, so each early return in the lambda leaves -1.
    qint16 closest = -1;
    common::trapErrors(QStringLiteral("PSKXcvr.GetClosestMonitorChannel"), [x, &closest] {
        const monitor::MonitorShellLinks &links = monitor::shellLinks();
        const tuning::TuningPanel &tuning = *links.tuning();
        const float hzPerBin = GetHzPerBin();
        // The bin width is a divisor below, so without a positive one there is no distance to work
        // out.
        if (hzPerBin <= 0)
            return;
        const float zoom = float(display::PSKDisplay::GetHZoom());
        // Brings x, given in marker-strip units, to the scale of MarkerX so that the two can be
        // subtracted.
        const float ratio = tuning.markerPixelsPerUnit() * kDrawingRatio;
        const float d = x * ratio;
        // Starting limit of the search: since the comparison is strict, a marker this far away or
        // farther is not found.
        float best = 4000.0f / hzPerBin;
        qint16 found = -1;
        for (qint16 n = kMonitorFirstChannel; n <= kMonitorLastChannel; ++n) {
            const float marker = MonitorChannelArray()[std::size_t(n - kMonitorFirstChannel)].MarkerX;
            // A MarkerX of -1 or less stands for a channel without a marker, which must not win
            // the search.
            if (marker <= -1.0f)
                continue;
            const float distance = std::abs(d - marker);
            if (distance < best) { // the lower channel keeps a tie
                best = distance;
                found = n;
            }
        }
        if (found < 0)
            return;
        // Turns the distance back into Hz. With 2 Hz per bin, zoom 1 and a ratio of 1, a distance
        // of 10 is 20 Hz: too far for PSK31, near enough for PSK63. Zoom 2 halves it to 10 Hz,
        // which PSK31 accepts too.
        const float hz = best * hzPerBin / (zoom * ratio);
        float tolerance = -1;
        if (links.isMode(common::OperatingMode::PSK31))
            tolerance = 16;
        else if (links.isMode(common::OperatingMode::PSK63))
            tolerance = 32;
        else if (links.isMode(common::OperatingMode::PSK125))
            tolerance = 64;
        // A tolerance still at -1 means none of the three modes is set; then the nearest marker is
        // taken whatever its distance.
        if (tolerance < 0 || hz <= tolerance)
            closest = found;
    });
    return closest;
}

QString GetMonitorTooltip(qint16 channel)
{
    // Comes before the array index. It also turns the -1 of GetClosestMonitorChannel into an empty
    // tooltip.
    if (channel < kMonitorFirstChannel || channel > kMonitorLastChannel)
        return QString();
    const MonitorChannelRecord &r =
        MonitorChannelArray()[std::size_t(channel - kMonitorFirstChannel)];
    const QString c1 = callOrEmpty(r.Call1);
    const QString c2 = callOrEmpty(r.Call2);
    // Call1 is the station being called and Call2 the one sending, so "CQ" and "K1ABC" read "CQ de
    // K1ABC". The cases below cover one or both being unknown.
    if (!c1.isEmpty() && !c2.isEmpty())
        return c1 + QStringLiteral(" de ") + c2;
    if (!c1.isEmpty())
        return c1 + QStringLiteral(" de ?");
    if (!c2.isEmpty())
        return QStringLiteral("de ") + c2;
    return QStringLiteral("?");
}

void SetSelectedHeardFreqFromChannel(qint16 channel)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetSelectedHeardFreqFromChannel"),
                           [channel] {
                               selectedHeardFreq() = pskengine::fnGetRXFrequency(channel);
                           });
}

void SetSelectedHeardFreq(double frequencyKHz)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetSelectedHeardFreq"), [frequencyKHz] {
        // An offset text that is not a number counts as 0 Hz.
        const double offset =
            platform::textToDouble(config::pskText(config::PskText::PSKOffset)).valueOr(0.0);
        const double dial = selectionDialKHz();
        const qint16 sideband = state().Sideband;
        // Sideband 1 puts the audio above the dial: 14071.5 kHz on a 14070 dial is 1500 Hz, less
        // the offset. Sideband 0 mirrors it, so 14068.5 kHz gives the same 1500 Hz. With another
        // value the earlier selection stays.
        if (sideband == 1)
            selectedHeardFreq() = (frequencyKHz - dial) * 1000 - offset;
        else if (sideband == 0)
            selectedHeardFreq() = (dial - frequencyKHz) * 1000 - offset;
    });
}

void SetSelectedHeardChannel(qint16 channel)
{
    state().SelectedHeardChannel = channel;
}

void ActivateMonitoredChannel(qint16 channel, const QString &callsign, bool updateTX)
{
    common::trapErrors(QStringLiteral("PSKXcvr.ActivateMonitoredChannel"), [&] {
        common::Common::DebugLog(
            QStringLiteral("PSKXcvr.ActivateMonitoredChannel, theChannel = ") +
            QString::number(channel) + QStringLiteral(", theCall = ") + callsign +
            QStringLiteral(", SelectedHeardFreq = ") + QString::number(selectedHeardFreq()));
        // Raised inside trapErrors and ahead of the array index, before a pane or a QSO field has
        // been touched.
        if (channel < kMonitorFirstChannel || channel > kMonitorLastChannel)
            throw int(platform::Err::SubscriptOutOfRange);
        const monitor::MonitorShellLinks &links = monitor::shellLinks();
        psk::PskPanel &panel = *links.psk();
        // The active channel is the fallback for when the panel's pane text is no number or names
        // a pane that does not exist.
        qint16 pane = ActiveChannel();
        const platform::Result<qint16> chosen = platform::textToInt16(panel.chosenQsoPane());
        if (chosen && *chosen >= 0 && *chosen < common::kReceivePaneCount)
            pane = *chosen;
        // The text and the frequency are taken now: the message loop below
        // may let a tick or a drain change the record.
        const MonitorChannelRecord record =
            MonitorChannelArray()[std::size_t(channel - kMonitorFirstChannel)];
        const qint32 colour = display::PSKDisplay::GetPaneColor(pane);
        common::Common::DebugLog(QStringLiteral("   ActivePane = ") + QString::number(pane) +
                                 QStringLiteral(", PaneColor = ") + QString::number(colour));
        // The pane and its archive get the same copied text, so both start from what the monitor
        // had decoded.
        links.panes()->replacePaneText(pane, record.Data, colour);
        display::PSKDisplay::Archive(pane, record.Data, false);
        // Read once, so the engine and the state below work from the same value. The engine takes
        // whole Hz, with halves going to the even number (1500.5 becomes 1500), while the state
        // keeps the fraction.
        const double hz = selectedHeardFreq();
        pskengine::fnSetRXFrequency(qint32(platform::roundHalfEven(hz)), 0, pane);
        // Stored before SelectActiveChannel is called with the same updateTX, so the pane's new
        // frequency is already in place there.
        if (updateTX)
            state().ReceiveFrequencyHz[std::size_t(pane)] = hz;
        SelectActiveChannel(pane, updateTX);
        common::Common::DebugLog(QStringLiteral("PSKXcvr.ActivateMonitoredChannel, ReceiveFrequency = ") +
                                 panel.receiveFrequencyText());
        // The old contact is cleared before the new call is filled in; done later, this would wipe
        // the new entries.
        logging::PSKMinilog::ClearQSOInfo(false);
        logging::PSKMinilog::ClearFieldErrors();
        // Lets pending events run before the fields are filled. Handlers may change the channel
        // records meanwhile, so the code below reads the copy.
        QCoreApplication::processEvents();
        QString call = callsign;
        // A callsign from the caller is used as given; otherwise the sending station of the copied
        // record steps in. If that is empty too, the pane keeps its new text and frequency and the
        // callsign steps below are skipped.
        if (call.isEmpty())
            call = display::PSKDisplay::DeSlash(record.Call2);
        if (call.isEmpty())
            return;
        suitelinks::PSKDDEClient::SetSpotColor(0);
        suitelinks::PSKDDEClient::SetCallsignFontBold();
        links.setCallsign(call);
        // Auto lookup passes the call, the grid square now in the form and the pane to the
        // callbook search; with it off, the capture is just initialized.
        if (config::setupCheck(config::SetupCheck::AutoLookup) == 1)
            suitelinks::PSKDDEClient::SearchCallbook(
                call, display::PSKDisplay::DeSlash(links.qsoFields()->GridSquare->text()), pane,
                false);
        else
            suitelinks::PSKDDEClient::InitializeCapture();
        // A message of blanks counts as none and leaves the box as it is.
        const QString qsl = config::qslMsg();
        if (!qsl.trimmed().isEmpty())
            links.qsoFields()->QSLMsg->setCurrentText(qsl);
        if (display::PSKDisplay::ContestMode() ||
            config::setupCheck(config::SetupCheck::PresetRST) == 1)
            logging::PSKMinilog::PresetRST();
        // Unlike the report preset above, the contest name and serial number depend on the setup
        // check alone, not on ContestMode().
        if (config::setupCheck(config::SetupCheck::ContestMode) == 1) {
            mainwindow::QSOFields &fields = *links.qsoFields();
            fields.ContestName->setCurrentText(config::setupText(config::SetupText::ContestID));
            fields.TXSerialNumber->setText(config::setupText(config::SetupText::TXSerialNumber));
        }
        links.qsoFields()->TransmitPower->setText(CurrentModeTransmitPower());
        links.restoreFocus();
    });
}

} // namespace psk::PSKXcvr
