// The RTTY signal's radio frequencies: the panel's captions and what they
// publish, "Opt", the transceiver frequency for a wanted signal, the band
// segments and the RF scale above the tuning display.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/AppFolders.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "tuning/FrequencyScale.h"
#include "tuning/PSKBands.h"
#include "tuning/PanTrack.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/engine/RttyFrequencies.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace rtty::MMTTYModule {

namespace {

using common::Common::DebugLog;
using config::RttyText;

// Gathers the rig's dial readings, sideband, modulation, offset and tones, hands them to the
// arithmetic in Freqs, and puts the results into the panel captions, the transceiver or the scale
// drawing. The retuning paths move the engine's tones first and then refresh the captions, because
// the refresh reads the tones back from the engine. The band segments live in one shared state.
// They are loaded from a text file, selected by a band index, and looked up when the scale is
// drawn, so the scale shows no segment until both the load and the selection have happened.
struct BandState
{
    // Indexed by band number, each pair being low then high in kHz. An empty slot means the band
    // has no segment defined.
    std::array<std::optional<std::pair<qint32, qint32>>, tuning::kBandCount> limits;
    // -1 means no band is selected; BandLimits answers it with nullopt.
    qint16 current = -1;
};

BandState &bandState()
{
    // A function-local static is built on first call, so the state is ready however early a caller
    // asks, and every function here shares the one copy.
    static BandState s;
    return s;
}

QString freqProcedure(const char *name)
{
    return QStringLiteral("MMTTYModule.") + QLatin1String(name);
}

QString flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A frequency box's kHz; 0 while it holds no number.
double boxKHz(const QString &text)
{
    return platform::textToDouble(text).valueOr(0.0);
}

// The engine's modulation: buttons 0 and 2 are AFSK.
bool afskModulation()
{
    const qint16 mode = config::rttyOption(config::RttyOption::EngineMode);
    return mode == 0 || mode == 2;
}

// Box numbers other than 0 and 1 fall through to ModeOffset3. Text that does not parse as a whole
// number counts as an offset of 0 Hz.
qint32 offsetHz(int box)
{
    const RttyText which = box == 0   ? RttyText::ModeOffset0
                           : box == 1 ? RttyText::ModeOffset1
                                      : RttyText::ModeOffset3;
    return platform::textToInt32(config::rttyText(which)).valueOr(0);
}

bool splitOperation()
{
    // Both must hold: split enabled in the setup and the radio actually in split. With the setup
    // box off, the radio is not asked at all.
    return config::setupCheck(config::SetupCheck::SplitEnabled) == 1 &&
           suitelinks::radio::radioIsSplit();
}

QString kHzCaption(double kHz)
{
    return platform::formatNumber(kHz, QStringLiteral("#,###.000"));
}

Freqs::Tones currentTones()
{
    // The order is fixed by Freqs::Tones: receive mark, receive space, transmit mark, transmit
    // space. All four are floats in Hz, so swapping two would still compile and only show as wrong
    // frequencies.
    return {GetMarkFreq(), GetSpaceFreq(), GetXmitMarkFreq(), GetXmitSpaceFreq()};
}

// Setting a caption runs its change handler at once.
void setReceiveCaption(RttyPanel &panel, const QString &text)
{
    // The text goes in before the handler is called, so the handler runs with the new caption
    // already in place.
    panel.RTTYReceiveFreq->setText(text);
    panel.RTTYReceiveFreq_Change();
}

void setTransmitCaption(RttyPanel &panel, const QString &text)
{
    panel.RTTYXmitFreq->setText(text);
    panel.RTTYXmitFreq_Change();
}

} // namespace

// Works forward from where the rig is now: the dial readings plus the current tones give the
// on-air frequencies. ComputeXcvrFreq goes the other way, from a wanted signal to a dial setting.
void UpdateReceiveFrequency()
{
    common::trapErrors(freqProcedure("UpdateReceiveFrequency"), [] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        Freqs::Radio radio;
        radio.afsk = afskModulation();
        radio.usb = GetUSB();
        // The offset box depends on both modulation and sideband, so those two must be filled in
        // first.
        radio.offsetHz = offsetHz(Freqs::OffsetBox(radio.afsk, radio.usb));
        radio.rigReceiveKHz = boxKHz(shellLinks().receiveFrequencyText());
        radio.rigTransmitKHz = boxKHz(shellLinks().qsoFrequencyText());
        radio.net = SwitchIsSet(EngineWord::NetBit);
        // Split counts only under AFSK; with FSK the flag stays false whatever the radio reports.
        radio.split = radio.afsk && splitOperation();
        // The tones straddle the optimal offset by half the shift each way. With an offset of 2210
        // and a shift of 170, mark is 2210 - 85 = 2125 and space 2125 + 170 = 2295.
        if (!radio.afsk) {
            // FSK keys the transceiver itself: its tones sit at the optimal offset.
            const float mark =
                float(RTTYXcvr::GetCurrentOptimalOffset()) - float(GetShift()) / 2.0f;
            SetTransmitTones(mark, mark + float(GetShift()));
            UpdateFreqPos();
        }
        // The tones are read here and not earlier, because the FSK branch above may just have
        // replaced the transmit pair.
        const Freqs::OnAir on = Freqs::Frequencies(radio, currentTones());
        setReceiveCaption(*panel, kHzCaption(on.receiveKHz));
        // The receive caption is refreshed for any channel, but the transmit caption only while
        // channel 0 is active; otherwise it keeps the text it had.
        const bool engineActive = RTTYXcvr::GetActiveChannel() == 0;
        if (engineActive)
            setTransmitCaption(*panel, kHzCaption(on.transmitKHz));
        if (!common::Common::GetDebug())
            return;
        const auto line = [](const char *label, const QString &value) {
            common::Common::WriteLogLine(QLatin1String(label) + value);
        };
        common::Common::WriteLogLine(QStringLiteral("MMTTYModule.UpdateReceiveFrequency"));
        line("   RigTXFreq = ", QString::number(radio.rigTransmitKHz));
        line("   RigRXFreq = ", QString::number(radio.rigReceiveKHz));
        line("   AFSK = ", flag(radio.afsk));
        line("   Sideband = ", QString::number(radio.usb ? 1 : 0));
        line("   Net = ", flag(radio.net));
        line("   Split = ", flag(radio.split));
        line("   MMTTYOffset = ", QString::number(radio.offsetHz));
        line("   SpaceFreq = ", QString::number(double(GetSpaceFreq())));
        line("   XmitSpaceFreq = ", QString::number(double(GetXmitSpaceFreq())));
        line("   XmitMarkFreq = ", QString::number(double(GetXmitMarkFreq())));
        line("   XmitFreq = ", QString::number(on.transmitKHz));
        line("   RcvFreq = ", QString::number(on.receiveKHz));
        line("   MMTTYActive = ", flag(engineActive));
        line("   RTTYXmitFreq = ", panel->RTTYXmitFreq->text());
        line("   RTTYReceiveFreq = ", panel->RTTYReceiveFreq->text());
    });
}

// Places the receive tones around the optimal offset, then works out the dial frequency that puts
// a signal at wantedKHz on them. It does not tune the radio itself; the caller gets the dial
// frequency in kHz, or 0 if there is no panel.
double ComputeXcvrFreq(double wantedKHz)
{
    double result = 0;
    common::trapErrors(freqProcedure("ComputeXcvrFreq"), [wantedKHz, &result] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        Freqs::Radio radio;
        radio.afsk = afskModulation();
        radio.usb = GetUSB();
        radio.offsetHz = offsetHz(Freqs::OffsetBox(radio.afsk, radio.usb));
        radio.net = SwitchIsSet(EngineWord::NetBit);
        radio.split = radio.afsk && splitOperation();
        // Argument 0 selects the AFSK offset and 1 the FSK offset.
        const qint16 optimal = RTTYXcvr::GetOptimalOffset(radio.afsk ? 0 : 1);
        const float mark = float(optimal) - float(GetShift()) / 2.0f;
        SetReceiveTones(mark, mark + float(GetShift()));
        UpdateFreqPos();
        // This writes captions for the rig's present dial, which are overwritten further down. It
        // is still needed before the tones are read, since under FSK it also sets the transmit
        // tones.
        UpdateReceiveFrequency();
        UpdateMMTTYFreqs();
        const Freqs::Tones tones = currentTones();
        const double xcvr = Freqs::XcvrFrequency(wantedKHz, radio.usb, tones, radio.offsetHz);
        double transmit = wantedKHz;
        // The transmit frequency equals the wanted one under FSK, and under AFSK with Net on and
        // no split. In the remaining AFSK cases the transmit tones may differ from the receive
        // tones, so it is computed as if the rig already stood on the new dial frequency for both
        // directions.
        if (radio.afsk && !(radio.net && !radio.split)) {
            radio.rigReceiveKHz = radio.rigTransmitKHz = xcvr;
            transmit = Freqs::Frequencies(radio, tones).transmitKHz;
        }
        // The wanted frequency is shown directly, replacing the value UpdateReceiveFrequency
        // derived from a dial that has not moved yet.
        setReceiveCaption(*panel, kHzCaption(wantedKHz));
        setTransmitCaption(*panel, kHzCaption(transmit));
        if (common::Common::GetDebug()) {
            const auto line = [](const char *label, const QString &value) {
                common::Common::WriteLogLine(QLatin1String(label) + value);
            };
            common::Common::WriteLogLine(QStringLiteral("MMTTYModule.ComputeXcvrFreq"));
            line("   AFSK = ", flag(radio.afsk));
            line("   Sideband = ", QString::number(radio.usb ? 1 : 0));
            line("   Net = ", flag(radio.net));
            line("   MMTTYOffset = ", QString::number(radio.offsetHz));
            line("   SpaceFreq = ", QString::number(double(tones.space)));
            line("   XmitSpaceFreq = ", QString::number(double(tones.xmitSpace)));
            line("   XmitMarkFreq = ", QString::number(double(tones.xmitMark)));
            line("   xmitFreq = ", QString::number(transmit));
            line("   RcvFreq = ", QString::number(wantedKHz));
            line("   ComputeXcvrFreq = ", QString::number(xcvr));
            line("   RTTYXmitFreq = ", panel->RTTYXmitFreq->text());
            line("   RTTYReceiveFreq = ", panel->RTTYReceiveFreq->text());
        }
        // Assigned last, so leaving the lambda early for any reason makes the function return its
        // initial 0.
        result = xcvr;
    });
    return result;
}

// Moves the tones to the optimal offset and the radio by a matching amount, so that the signal
// being received stays tuned. AFC is held off during the move; keepAFCOff leaves it off
// afterwards.
void SetOptimalRcvFrequency(bool keepAFCOff)
{
    common::trapErrors(freqProcedure("SetOptimalRcvFrequency"), [keepAFCOff] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        const QString name = QStringLiteral("MMTTYModule.SetOptimalReceiveFrequency: ");
        DebugLog(name + QStringLiteral("MorvaneMain.XCVR_RXFreq = ") +
                 shellLinks().receiveFrequencyText() + QStringLiteral(", MarkFreq = ") +
                 QString::number(double(GetMarkFreq())));
        const qint16 shift = GetShift();
        // Halved as a float, so an odd shift keeps its fraction: 85 gives 42.5, where integer
        // division would give 42.
        const float half = float(shift) / 2.0f;
        double optimal = 0;
        // The decoder's pane listens through the engine's tones, as the
        // engine's own pane does.
        const qint16 channel = RTTYXcvr::GetActiveChannel();
        if (channel == 0 || channel == 2) {
            const bool afsk = afskModulation();
            optimal = RTTYXcvr::GetOptimalOffset(afsk ? 0 : 1);
            DebugLog(name + (afsk ? QStringLiteral("MMTTY AFSK") : QStringLiteral("MMTTY FSK")) +
                     QStringLiteral(", OptimalOffset = ") + QString::number(optimal));
        } else if (channel == 1) {
            // The external modem has its own mode setting, in which 0 and 2 again mean AFSK, and
            // its own table of optimal offsets.
            const qint16 mode = config::rttyOption(config::RttyOption::ModemMode);
            const bool afsk = mode == 0 || mode == 2;
            optimal = RTTYXcvr::GetOptimalModemOffset(afsk ? 0 : 1);
            DebugLog(name +
                     (afsk ? QStringLiteral("External Modem AFSK")
                           : QStringLiteral("External Modem FSK")) +
                     QStringLiteral(", OptimalOffset = ") + QString::number(optimal));
        }
        // This must come before SetReceiveTones: it needs the mark frequency the signal sits on
        // now, and after the move that value would be gone.
        const double rig = Freqs::OptimalRigFrequency(boxKHz(shellLinks().receiveFrequencyText()),
                                                      GetUSB(), GetMarkFreq(), shift, optimal);
        DebugLog(name + QStringLiteral("OptimalReceiveOffset = ") + QString::number(optimal) +
                 QStringLiteral(", OptimalRigFrequency = ") + QString::number(rig));
        // The earlier state is remembered so that AFC is switched back on only if it was on; a
        // user who had it off does not find it enabled afterwards.
        const bool afcWasOn = panel->MMTTYAFCEnabledCheck->isChecked();
        if (afcWasOn)
            SetSwitch(EngineWord::AFCBit, false);
        const float mark = float(optimal) - half;
        SetReceiveTones(mark, mark + float(shift));
        UpdateFreqPos();
        UpdateReceiveFrequency();
        UpdateMMTTYFreqs();
        DebugLog(name + QStringLiteral("MMTTY updated"));
        namespace Client = suitelinks::radio;
        // In split, with a RadioVFO other than "0", split is dropped for the frequency change and
        // restored straight after. In the other cases the change is sent as it is.
        if (config::setupCheck(config::SetupCheck::SplitEnabled) == 1 && Client::radioIsSplit() &&
            Client::itemText(Client::ClientItem::RadioVFO) != QLatin1String("0")) {
            Client::disableXcvrSplit();
            Client::qsy(rig);
            Client::enableXcvrSplit();
        } else {
            Client::qsy(rig);
        }
        shellLinks().qsoFrequencyChanged();
        shellLinks().receiveFrequencyChanged();
        if (afcWasOn && !keepAFCOff)
            SetSwitch(EngineWord::AFCBit, true);
        DebugLog(name + QStringLiteral("complete"));
    });
}

// --- Band segments -------------------------------------------------------------------

void InitializeBandLimits()
{
    common::trapErrors(freqProcedure("InitializeBandLimits"), [] {
        DebugLog(QStringLiteral("MMTTYModule.InitializeBandLimits"));
        BandState &s = bandState();
        // Old limits are cleared before the file is looked for, so a reload that fails leaves no
        // segments instead of stale ones.
        s.limits.fill(std::nullopt);
        const QString user =
            platform::joinPath(platform::userFolder(), QStringLiteral("Databases/RTTYBands.txt"));
        // The user's file replaces the default as a whole; the two are not merged, so a band
        // absent from the user's file gets no default segment.
        const QString path =
            QFile::exists(user)
                ? user
                : platform::userFile(QStringLiteral("Databases/DefaultRTTYBands.txt"));
        DebugLog(QStringLiteral("   Filename = ") + path);
        QFile file(path);
        // A file that cannot be opened is only logged, and the user sees no message box. The box
        // further down is for damaged records.
        if (!file.open(QIODevice::ReadOnly)) {
            DebugLog(QStringLiteral("MMTTYModule.InitializeBandLimits: unable to open ") + path +
                     QStringLiteral(" - File not found"));
            return;
        }
        const tuning::BandFile parsed = tuning::parseBandFile(file.readAll());
        file.close();
        for (const QString &line : parsed.debugLines)
            DebugLog(line);
        for (std::size_t band = 0; band < parsed.bands.size(); ++band) {
            if (parsed.bands[band])
                s.limits[band] = std::pair{parsed.bands[band]->lowKHz, parsed.bands[band]->highKHz};
        }
        // One box for the whole file, a line per damaged record.
        QStringList lines;
        // The records that parsed have already been stored, so one damaged entry does not cost the
        // other bands their segments.
        for (const QString &failure : parsed.failures)
            lines << QStringLiteral("error while reading RTTY band segment definition file ") +
                         path + QStringLiteral(" entry for ") + failure;
        if (!lines.isEmpty())
            platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                           lines.join(QLatin1Char('\n')), platform::Msg::OkOnly);
    });
}

void SetCurrentBandIndex(const QString &band)
{
    common::trapErrors(freqProcedure("SetCurrentBandIndex"), [&band] {
        // The index is stored before the redraw because DrawFrequencyScale reads it from the
        // shared state. In other modes it is still stored, ready for the next draw.
        bandState().current = display::PSKDisplay::GetBandIndex(band);
        if (shellLinks().modeIsRtty())
            DrawFrequencyScale();
    });
}

// Stores the index without redrawing and without a range check; BandLimits does the checking when
// the value is used.
void SetCurrentBandIndexValue(qint16 band)
{
    bandState().current = band;
}

qint16 GetCurrentBandIndex()
{
    return bandState().current;
}

std::optional<std::pair<qint32, qint32>> BandLimits(qint16 band)
{
    // The range check guards the array index below, including the initial -1. Callers get the same
    // nullopt for an invalid band and for a valid band with no segment.
    if (band < 0 || band >= tuning::kBandCount)
        return std::nullopt;
    return bandState().limits[std::size_t(band)];
}

// --- The RF scale --------------------------------------------------------------------

void DrawFrequencyScale()
{
    common::trapErrors(freqProcedure("DrawFrequencyScale"), [] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        const QString radioDual =
            suitelinks::radio::itemText(suitelinks::radio::ClientItem::RadioDual);
        // The transmit state can be unknown, in which case the scale is drawn as for receiving.
        const std::optional<bool> sending = RTTYXcvr::Transmitting();
        const bool transmitting = sending.value_or(false);
        if (common::Common::GetDebug())
            common::Common::WriteLogLine(
                QStringLiteral("MMTTYModule.DrawFrequencyScale, Enabled = ") + flag(GetEnabled()) +
                QStringLiteral(", RTTYXcvr.Transmitting = ") + flag(transmitting) +
                QStringLiteral(", RadioDual = ") + radioDual);
        if (!GetEnabled())
            return;
        tuning::TuningPanel &tuning = *shellLinks().tuningPanel();
        tuning::ScaleInput in;
        // Chooses which of the two dial readings the scale is based on, from the transmit state,
        // the tuning display's VFO setting and whether RadioDual is "1".
        const bool followQSO = Freqs::ScaleFollowsQSOFrequency(
            transmitting, GetTuningDisplayFrequencyVFO(), radioDual == QLatin1String("1"));
        in.dialKHz =
            boxKHz(followQSO ? shellLinks().qsoFrequencyText() : shellLinks().receiveFrequencyText());
        in.lsb = !GetUSB();
        in.zoom = display::PSKDisplay::GetHZoom();
        // Without panning, panHz keeps its default from ScaleInput.
        if (tuning.panEnabled())
            in.panHz = tuning.panLeftHz();
        const bool afsk = afskModulation();
        // The same offset choice as for the captions, so scale and captions agree. OffsetBox
        // expects the upper-sideband flag, hence the negation of lsb.
        in.offsetHz = offsetHz(Freqs::OffsetBox(afsk, !in.lsb));
        // With no segment for the current band, in.segment is left unset.
        if (const auto segment = BandLimits(bandState().current))
            in.segment = tuning::Segment{segment->first, segment->second};
        in.hzPerPixel = display::PSKDisplay::GetHzPerPixel();
        DebugLog(QStringLiteral("MMTTYModule.DrawFrequencyScale, XcvrFreq = ") +
                 QString::number(in.dialKHz) + QStringLiteral(", Sideband = ") +
                 QString::number(in.lsb ? 0 : 1) + QStringLiteral(", MMTTYOffset = ") +
                 QString::number(in.offsetHz));
        if (common::Common::GetDebug()) {
            // Worked out only for the log. The value is in Hz, so a left edge of 14080000 is
            // logged as 14080 kHz.
            const double left = tuning::scaleStartHz(in);
            common::Common::WriteLogLine(
                QStringLiteral("MMTTYModule.DrawFrequencyScale, DisplayFrequency = ") +
                QString::number(left / 1000.0) + QStringLiteral(", CurrentBandIndex = ") +
                QString::number(bandState().current));
        }
        const tuning::ScaleLook look{
            {config::subbandColor(0), config::subbandColor(1)},
            {config::setupText(config::SetupText::RTTYMarker0),
             config::setupText(config::SetupText::RTTYMarker1)}};
        tuning::drawFrequencyScale(tuning.scalePicture(), tuning.picture().scaleWidth(), in, look);
    });
}

// Registers the drawing and mouse handlers used while the panel is in RTTY mode. The mouse handler
// holds a reference to the panel, so it must not be called after the panel is gone.
void AttachTuningDisplay(tuning::TuningPanel &panel)
{
    tuning::TuningPanel::ModeHooks hooks;
    hooks.drawFrequencyScale = [] { DrawFrequencyScale(); };
    hooks.waterfallMouseDown = [&panel](qint16 Button, qint16 Shift, float X) {
        // Follows the enabled state of the panel's own button, so a waterfall click cannot do what
        // the button would refuse. The flag is passed on as keepAFCOff.
        const auto opt = [](bool flag) {
            const RttyPanel *area = shellLinks().panel();
            if (area && area->RTTYOptimalOffsetCmd->isEnabled())
                SetOptimalRcvFrequency(flag);
        };
        // Transmit can be set from the waterfall only under AFSK, while not transmitting, and when
        // the receive pane is the active channel.
        const auto transmitHere = [X] {
            if (GetReceivePane() == RTTYXcvr::GetActiveChannel() && afskModulation() &&
                !Transmitting())
                SetTransmitFrequencyFromWaterfall(X);
        };
        if (Button == 1) {
            if (!config::mmttyEnabled())
                return;
            // Shift 4 is reserved for the notch: with the notch box unchecked such a click does
            // nothing, and does not fall back to tuning.
            if (Shift != 4)
                SetFrequencyFromWaterfall(X);
            else if (panel.notchChecked())
                SetNotchFromWaterfall(X);
        } else if (Button == 2) {
            // The setup box swaps the plain click and the Shift 2 click. Unticked, Shift 0 sets
            // the transmit frequency and Shift 2 runs the optimal tuning; ticked, it is the
            // reverse. Shift 4 runs the optimal tuning with AFC left off in both settings, and
            // other Shift values are ignored.
            const bool ticked =
                config::setupCheck(config::SetupCheck::WaterfallRightClickMode) != 0;
            if (Shift == 0)
                ticked ? opt(false) : transmitHere();
            else if (Shift == 2)
                ticked ? transmitHere() : opt(false);
            else if (Shift == 4)
                opt(true);
        }
    };
    panel.setModeHooks(tuning::TuningPanel::Mode::RTTY, std::move(hooks));
}

} // namespace rtty::MMTTYModule
