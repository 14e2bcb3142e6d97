// The sound-card RTTY tones: the receive and transmit pairs, their columns on
// the tuning display, their settings and what the engine is told of them.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/engine/RttyTones.h"
#include "rtty/RttyShellLinks.h"
#include "rtty/protocol/EngineProtocol.h"

#include <array>

namespace rtty {

namespace {

using common::RTTYTabKeys;
using config::RttyText;
namespace Command = rttyengine::Command;

constexpr qint16 kDefaultShift = 170;

// One shared set of tones for the whole module. Marks are the base values, and most paths derive a
// space as mark plus shift. The columns are computed copies that go stale whenever a tone changes
// until receiveColumns, transmitColumns or UpdateFreqPos runs again.
struct ToneState
{
    float markFreq = 0;
    float spaceFreq = 0;
    float xmitMarkFreq = 0;
    float xmitSpaceFreq = 0;
    // Stays 0 until UpdateFreqPos first runs; until then column() throws instead of giving a
    // position.
    float hzPerBin = 0;
    // Columns of mark, space, transmit mark and transmit space.
    std::array<qint16, 4> positions{};
    // Raised while the code itself writes the shift box, so that whoever handles the box's change
    // can ask FillingShiftBox and leave it alone.
    bool fillingShiftBox = false;
};

ToneState &tones()
{
    static ToneState s;
    return s;
}

QString toneProcedure(const char *name)
{
    return QStringLiteral("MMTTYModule.") + QLatin1String(name);
}

// A tone, column or argument as the engine and the display take it.
qint32 whole(double value)
{
    const double rounded = platform::roundHalfEven(value);
    // Written as a negated range test so that NaN, which fails both comparisons, is thrown as well
    // instead of reaching the cast.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw int(platform::Err::Overflow);
    return qint32(rounded);
}

// Depends on the current sideband as well as the tone, so stored columns need recomputing when the
// sideband changes.
qint16 column(float hz)
{
    const std::optional<qint16> c = Tones::Column(hz, MMTTYModule::GetUSB(), tones().hzPerBin);
    // An empty result is told apart by the scale: with no positive scale it is reported as a
    // division by zero, otherwise as a column out of range.
    if (!c)
        throw int(tones().hzPerBin > 0 ? platform::Err::Overflow : platform::Err::DivisionByZero);
    return *c;
}

void receiveColumns()
{
    tones().positions[0] = column(tones().markFreq);
    tones().positions[1] = column(tones().spaceFreq);
}

void transmitColumns()
{
    tones().positions[2] = column(tones().xmitMarkFreq);
    tones().positions[3] = column(tones().xmitSpaceFreq);
}

// The shift box's number, 170 when it holds none; the box shows it.
qint16 shiftFromBox()
{
    const platform::Result<qint16> value =
        platform::textToInt16(config::rttyText(RttyText::Shift), platform::currentSymbols());
    const qint16 shift = value ? *value : kDefaultShift;
    // Rewriting the box applies and saves nothing.
    tones().fillingShiftBox = true;
    config::setRttyText(RttyText::Shift, QString::number(shift));
    tones().fillingShiftBox = false;
    return shift;
}

// The clicked tone: the position in the display's units, its zoom and pan.
float clickedTone(float x)
{
    const tuning::TuningPanel *panel = shellLinks().tuningPanel();
    // Without a tuning panel the click is taken as unpanned.
    const double pan = panel ? panel->clickPanHz() : 0.0;
    return float(tuning::clickFrequencyHz(
        x, display::PSKDisplay::GetHZoom(), !MMTTYModule::GetUSB(), pan, tuning::kHzPerBin));
}

} // namespace

namespace MMTTYMsgHandler {

void SetDefaultFreq(qint16 mark, qint16 shift)
{
    common::trapErrors(QStringLiteral("MMTTYMsgHandler.SetDefaultFreq"), [mark, shift] {
        MMTTYModule::postToEngine(Command::RXM_SET_DEFAULT_FREQ,
                                  Tones::DefaultFreqWord(mark, shift));
    });
}

} // namespace MMTTYMsgHandler

namespace MMTTYModule {

float GetMarkFreq()
{
    return tones().markFreq;
}
float GetSpaceFreq()
{
    return tones().spaceFreq;
}
float GetXmitMarkFreq()
{
    return tones().xmitMarkFreq;
}
float GetXmitSpaceFreq()
{
    return tones().xmitSpaceFreq;
}
// Index order is mark, space, transmit mark, transmit space. Any other index gives 0, the same
// value a column has before it is first computed.
qint16 GetFreqPos(int tone)
{
    return tone >= 0 && tone < 4 ? tones().positions[std::size_t(tone)] : 0;
}

// Stores the pair only. The columns wait for UpdateFreqPos and the engine for UpdateMMTTYFreqs,
// which replaces the space given here with mark plus the current shift.
void SetReceiveTones(float mark, float space)
{
    tones().markFreq = mark;
    tones().spaceFreq = space;
}

void SetTransmitTones(float mark, float space)
{
    tones().xmitMarkFreq = mark;
    tones().xmitSpaceFreq = space;
}

// Rebuilds both pairs from the settings, with the optimal offset standing in for a mark that was
// not saved. Spaces are not read but derived: a mark of 2125 with a shift of 170 gives a space of
// 2295. Columns and engine are left to the caller.
void InitializeInternalFreqs()
{
    common::trapErrors(toneProcedure("InitializeInternalFreqs"), [] {
        const QString optimal = QString::number(RTTYXcvr::GetCurrentOptimalOffset());
        const QString shiftText = common::Common::GetStringSetting(RTTYTabKeys::Shift);
        // The marks are stored as the marks themselves, so that a pair read
        // back is the pair saved.
        const float mark = common::Common::GetSingleSetting(
            QStringLiteral("Morvane"), RTTYTabKeys::Mark.section, RTTYTabKeys::Mark.name, optimal);
        const float xmitMark = common::Common::GetSingleSetting(
            QStringLiteral("Morvane"), RTTYTabKeys::XmitMark.section, RTTYTabKeys::XmitMark.name,
            optimal);
        ToneState &s = tones();
        s.fillingShiftBox = true;
        // The saved text goes through the box so that shiftFromBox parses it and applies the 170
        // fallback in one place.
        config::setRttyText(RttyText::Shift, shiftText);
        s.fillingShiftBox = false;
        const qint16 shift = shiftFromBox();
        SetShift(shift);
        s.markFreq = mark;
        s.xmitMarkFreq = xmitMark;
        s.spaceFreq = mark + float(shift);
        s.xmitSpaceFreq = xmitMark + float(shift);
    });
    tones().fillingShiftBox = false; // also after an error
}

void InitializeFreqs()
{
    common::trapErrors(toneProcedure("InitializeFreqs"), [] {
        // Must come first: the columns and the engine messages below are all built from the tones
        // loaded here.
        InitializeInternalFreqs();
        // Posted ahead of the tones, so that the program's own mark, shift and space follow the
        // engine's defaults.
        postToEngine(Command::RXM_SET_DEFAULTS, 0);
        UpdateFreqPos();
        MMTTYMsgHandler::SetDefaultFreq(qint16(whole(tones().markFreq)), GetShift());
        UpdateMMTTYFreqs();
    });
}

// Saves the two marks and the shift text but no spaces, since InitializeInternalFreqs derives
// those again.
void SaveFreqs()
{
    common::trapErrors(toneProcedure("SaveFreqs"), [] {
        common::Common::SaveSetting(RTTYTabKeys::Mark, QString::number(double(tones().markFreq)));
        common::Common::SaveSetting(RTTYTabKeys::XmitMark,
                                    QString::number(double(tones().xmitMarkFreq)));
        common::Common::SaveSetting(RTTYTabKeys::Shift, config::rttyText(RttyText::Shift));
    });
}

bool FillingShiftBox()
{
    return tones().fillingShiftBox;
}

// Both marks stay put and both spaces move: with marks at 2125, going from 170 to 850 takes the
// spaces from 2295 to 2975.
void ShiftTones(qint16 shift)
{
    ToneState &s = tones();
    s.spaceFreq = s.markFreq + float(shift);
    s.xmitSpaceFreq = s.xmitMarkFreq + float(shift);
    // Has to precede UpdateMMTTYFreqs, which works out the receive space again from GetShift().
    SetShift(shift);
    UpdateFreqPos();
    UpdateMMTTYFreqs();
}

// Takes over a mark reported by the engine, ignored while transmitting so that the receive pair
// keeps its value. The space is not moved along; it changes through NewSpace, so between the two
// calls the pair may not be one shift apart.
void NewMark(qint32 mark)
{
    common::trapErrors(toneProcedure("NewMark"), [mark] {
        if (Transmitting())
            return;
        // The engine's own setup may move the tones: the debug log shows it.
        if (tones().markFreq != float(mark))
            common::Common::DebugLog(QStringLiteral("MMTTYModule.NewMark: ") + QString::number(mark));
        tones().markFreq = float(mark);
        UpdateFreqPos();
        UpdateReceiveFrequency();
    });
}

void NewSpace(qint32 space)
{
    common::trapErrors(toneProcedure("NewSpace"), [space] {
        if (Transmitting())
            return;
        tones().spaceFreq = float(space);
        UpdateFreqPos();
    });
}

// Sets the scale before computing any column, because column() cannot work without it. Run it once
// before the waterfall setters, which compute columns without setting the scale.
void UpdateFreqPos()
{
    common::trapErrors(toneProcedure("UpdateFreqPos"), [] {
        // The tuning display keeps 1024 logical columns whatever its width.
        tones().hzPerBin = tuning::kHzPerBin;
        receiveColumns();
        transmitColumns();
    });
}

// Changes the receive pair and the shift together and posts both tones: 2125 and 170 send 2125 and
// 2295. The columns are not touched, so the caller follows with UpdateFreqPos.
void SetMMTTYFreqs(qint16 mark, qint16 shift)
{
    common::trapErrors(toneProcedure("SetMMTTYFreqs"), [mark, shift] {
        ToneState &s = tones();
        s.markFreq = mark;
        SetShift(shift);
        s.spaceFreq = float(mark) + float(shift);
        postToEngine(Command::RXM_SET_MARK, whole(s.markFreq));
        postToEngine(Command::RXM_SET_SPACE, whole(s.spaceFreq));
    });
}

// Sends the receive pair, with the space first recomputed from mark and shift; a space set any
// other way is lost here.
void UpdateMMTTYFreqs()
{
    common::trapErrors(toneProcedure("UpdateMMTTYFreqs"), [] {
        ToneState &s = tones();
        s.spaceFreq = s.markFreq + float(GetShift());
        postToEngine(Command::RXM_SET_MARK, whole(s.markFreq));
        postToEngine(Command::RXM_SET_SPACE, whole(s.spaceFreq));
    });
}

// The notch goes to the engine alone: it is neither kept in the tone state nor saved.
void SetNotchFromWaterfall(float x)
{
    common::trapErrors(toneProcedure("SetNotchFromWaterfall"), [x] {
        const qint32 notch = whole(clickedTone(x));
        postToEngine(Command::RXM_SET_NOTCH, notch);
        postToEngine(Command::RXM_SET_NOTCH, notch);
    });
}

void SetFrequencyFromWaterfall(float x)
{
    common::trapErrors(toneProcedure("SetFrequencyFromWaterfall"), [x] {
        const Tones::Pair pair = Tones::PairFromClick(clickedTone(x), GetShift(), GetUSB());
        ToneState &s = tones();
        s.markFreq = pair.mark;
        s.spaceFreq = pair.space;
        // Only the receive columns need redoing, as the transmit pair has not moved. If they
        // cannot be computed, the throw skips the engine update and the save.
        receiveColumns();
        UpdateMMTTYFreqs();
        SaveFreqs();
    });
}

void SetTransmitFrequencyFromWaterfall(float x)
{
    common::trapErrors(toneProcedure("SetTransmitFrequencyFromWaterfall"), [x] {
        const Tones::Pair pair = Tones::PairFromClick(clickedTone(x), GetShift(), GetUSB());
        ToneState &s = tones();
        s.xmitMarkFreq = pair.mark;
        s.xmitSpaceFreq = pair.space;
        transmitColumns();
        // Here the default frequency carries the transmit mark, while UpdateMMTTYFreqs below still
        // posts the receive pair.
        MMTTYMsgHandler::SetDefaultFreq(qint16(whole(s.xmitMarkFreq)), GetShift());
        // The engine transmits on these tones, not on the receive ones.
        SetSwitch(EngineWord::NetBit, false);
        UpdateMMTTYFreqs();
        UpdateReceiveFrequency();
        SaveFreqs();
    });
}

void SetTransmitFrequencyFromReceiveFrequency()
{
    common::trapErrors(toneProcedure("SetTransmitFrequencyFromReceiveFrequency"), [] {
        tones().xmitMarkFreq = tones().markFreq;
        SetTransmitFrequency();
    });
}

// Expects the transmit mark to be in place already and derives its space from the current shift,
// then brings columns, engine and settings into line.
void SetTransmitFrequency()
{
    common::trapErrors(toneProcedure("SetTransmitFrequency"), [] {
        ToneState &s = tones();
        s.xmitSpaceFreq = s.xmitMarkFreq + float(GetShift());
        transmitColumns();
        MMTTYMsgHandler::SetDefaultFreq(qint16(whole(s.xmitMarkFreq)), GetShift());
        UpdateMMTTYFreqs();
        SaveFreqs();
    });
}

void SetDefaultTransmitFrequency()
{
    common::trapErrors(toneProcedure("SetDefaultTransmitFrequency"), [] {
        ToneState &s = tones();
        s.xmitMarkFreq =
            Tones::DefaultTransmitMark(RTTYXcvr::GetCurrentOptimalOffset(), GetShift());
        s.xmitSpaceFreq = s.xmitMarkFreq + float(GetShift());
        // May run before UpdateFreqPos has set the scale; the columns are then left for that call
        // to fill instead of throwing.
        if (s.hzPerBin > 0)
            transmitColumns();
    });
}

void SetDefaultFrequencies()
{
    common::trapErrors(toneProcedure("SetDefaultFrequencies"), [] {
        const qint16 shift = shiftFromBox();
        // Comes before SetDefaultTransmitFrequency, which reads the shift through GetShift().
        SetShift(shift);
        SetDefaultTransmitFrequency();
        const std::optional<qint16> mark =
            Tones::DefaultMark(RTTYXcvr::GetCurrentOptimalOffset(), shift);
        // By this point the shift and transmit pair already hold their defaults; the throw leaves
        // the receive pair as it was and posts no tones.
        if (!mark)
            throw int(platform::Err::Overflow);
        SetMMTTYFreqs(*mark, shift);
        // Needed after SetMMTTYFreqs, which moves the receive pair without its columns; it also
        // fills the transmit columns if they were skipped above.
        UpdateFreqPos();
        MMTTYMsgHandler::SetDefaultFreq(*mark, shift);
    });
}

} // namespace MMTTYModule
} // namespace rtty
