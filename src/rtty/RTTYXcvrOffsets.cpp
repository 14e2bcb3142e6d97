// The mark and optimal offsets of the RTTY and External Modem tabs, and the
// transceiver's mode and frequency as the active RTTY source needs them.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "config/XcvrModeTable.h"
#include "platform/DdeLink.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "rtty/RTTYXcvrState.h"
#include "rtty/RttyChannels.h"
#include "suitelinks/radio/RadioControl.h"

#include <QComboBox>
#include <QLineEdit>

namespace rtty::RTTYXcvr {

namespace {

using common::RTTYTabKeys;
using config::RttyText;

// Stands in when a stored offset cannot be converted or a typed one does not fit 16 bits; the
// initial values in State are the same.
constexpr qint16 kDefaultOptimalHz = 2210;

// A failed write is reported under the calling procedure's name and then passed over, so the
// remaining offsets are still saved.
void saveOffset(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("RTTYXcvr.") + QLatin1String(name));
}

// An optimal offset as a 16-bit number; 2210 when the text is not one.
qint16 optimalValue(const QString &text)
{
    // Takes the number at the start of the text, so "12abc" counts as 12. The range is tested
    // before the cast, because converting a double outside the 16-bit range would be undefined.
    // Rounding cannot leave the range again, as both limits are whole numbers; a half goes to the
    // even neighbour, so 2210.5 becomes 2210.
    const double value = platform::leadingNumber(text);
    if (value < -32768 || value > 32767)
        return kDefaultOptimalHz;
    return qint16(platform::roundHalfEven(value));
}

// Runs parallel to kOffsetIndex: position 2 holds the box of mode 3, not of mode 2, which has
// none. A change to one array needs the same change in the other two and in the loops that count
// to 3.
constexpr RttyText kModeOffsets[] = {RttyText::ModeOffset0, RttyText::ModeOffset1,
                                     RttyText::ModeOffset3};
constexpr RttyText kModemModeOffsets[] = {RttyText::ModemModeOffset0, RttyText::ModemModeOffset1,
                                          RttyText::ModemModeOffset3};
constexpr int kOffsetIndex[] = {0, 1, 3};

// Fills the array, the two boxes and the settings from one converted value per index, so the three
// agree after loading. Index 0 is AFSK and index 1 is FSK.
void loadOptimal(const platform::SettingKey &key, RttyText box0, RttyText box1,
                 std::array<qint16, 2> &values)
{
    const RttyText boxes[] = {box0, box1};
    for (int i = 0; i < 2; ++i) {
        const platform::Result<qint16> value =
            platform::textToInt16(common::Common::GetStringSetting(key.at(i)));
        // Conversion here covers the stored text through textToInt16, unlike optimalValue, which
        // reads a typed text's leading number.
        values[std::size_t(i)] = value ? *value : kDefaultOptimalHz;
        config::setRttyText(boxes[i], QString::number(values[std::size_t(i)]));
        // Writing the value back replaces a missing or unreadable setting with the 2210 now in
        // use.
        saveOffset(key.at(i), QString::number(values[std::size_t(i)]), "LoadRTTYOffsetSettings");
    }
}

// The array receives the converted number while the setting keeps the text as typed. With "12abc"
// in the box, the program works with 12 and the setting stores "12abc".
void saveOptimal(const platform::SettingKey &key, RttyText box0, RttyText box1,
                 std::array<qint16, 2> &values, const char *name)
{
    const RttyText boxes[] = {box0, box1};
    for (int i = 0; i < 2; ++i) {
        const QString text = config::rttyText(boxes[i]);
        values[std::size_t(i)] = optimalValue(text);
        saveOffset(key.at(i), text, name);
    }
}

} // namespace

// Runs inside trapErrors, so an error raised on the way is handled under this procedure's name.
// The mark offsets go to their boxes as text, and the optimal offsets are also converted into the
// state.
void LoadRTTYOffsetSettings()
{
    common::trapErrors(QStringLiteral("RTTYXcvr.LoadRTTYOffsetSettings"), [] {
        const auto text = [](const platform::SettingKey &key) {
            return common::Common::GetStringSetting(key);
        };
        config::setRttyText(RttyText::ModeOffset0, text(RTTYTabKeys::RTTYOffset.at(0)));
        config::setRttyText(RttyText::ModeOffset1, text(RTTYTabKeys::RTTYOffset.at(1)));
        loadOptimal(RTTYTabKeys::RTTYOptimalOffset, RttyText::OptimalOffset0,
                    RttyText::OptimalOffset1, state().OptimalOffset);
        loadOptimal(RTTYTabKeys::RTTYModemOptimalOffset, RttyText::ModemOptimalOffset0,
                    RttyText::ModemOptimalOffset1, state().ModemOptimalOffset);
        // Mode 3 falls back on the text of the box for mode 1, so that box must be filled first;
        // moving this line up would take the default from an old text.
        config::setRttyText(RttyText::ModeOffset3, text(RTTYTabKeys::RTTYOffset.at(3).orElse(
                                                       config::rttyText(RttyText::ModeOffset1))));
        config::setRttyText(RttyText::ModemModeOffset0,
                            text(RTTYTabKeys::RTTYModemModeOffset.at(0)));
        // The modem's two FSK modes, 1 and 3, default to -2125 independently of each other, unlike
        // the engine's mode 3 above.
        config::setRttyText(RttyText::ModemModeOffset1,
                            text(RTTYTabKeys::RTTYModemModeOffset.at(1).orElse("-2125")));
        config::setRttyText(RttyText::ModemModeOffset3,
                            text(RTTYTabKeys::RTTYModemModeOffset.at(3).orElse("-2125")));
    });
}

void SaveMMTTYModeOffsets()
{
    // The index i counts positions in the arrays, and kOffsetIndex turns it into the mode number
    // used in the key: 0, 1, 3.
    for (int i = 0; i < 3; ++i)
        saveOffset(RTTYTabKeys::RTTYOffset.at(kOffsetIndex[i]), config::rttyText(kModeOffsets[i]),
                   "SaveMMTTYModeOffsets");
}

void SaveRTTYModemModeOffsets()
{
    for (int i = 0; i < 3; ++i)
        saveOffset(RTTYTabKeys::RTTYModemModeOffset.at(kOffsetIndex[i]),
                   config::rttyText(kModemModeOffsets[i]), "SaveRTTYModemModeOffsets");
}

void SaveMMTTYOptimalOffsets()
{
    // Also refreshes the state, so GetOptimalOffset and GetCurrentOptimalOffset return the new
    // values at once without another load.
    saveOptimal(RTTYTabKeys::RTTYOptimalOffset, RttyText::OptimalOffset0, RttyText::OptimalOffset1,
                state().OptimalOffset, "SaveMMTTYOptimalOffsets");
}

void SaveRTTYModemOptimalOffsets()
{
    saveOptimal(RTTYTabKeys::RTTYModemOptimalOffset, RttyText::ModemOptimalOffset0,
                RttyText::ModemOptimalOffset1, state().ModemOptimalOffset,
                "SaveRTTYModemOptimalOffsets");
}

namespace {

qint16 optimalOf(const std::array<qint16, 2> &values, qint16 index, const char *procedure)
{
    // An index outside the pair is reported and answered with 0, which keeps the array access
    // below within bounds.
    if (index != 0 && index != 1) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("RTTYXcvr.") + QLatin1String(procedure));
        return 0;
    }
    return values[std::size_t(index)];
}

void modeDebug(const QString &text)
{
    common::Common::DebugLog(text);
}

// The engine's mark offset of a transceiver-mode index in Hz; mode 2 has no box.
float engineMarkOffsetHz(qint16 mode)
{
    const platform::NumberSymbols symbols = platform::currentSymbols();
    switch (mode) {
    case 0:
        return markOffsetHz(config::rttyText(RttyText::ModeOffset0), symbols);
    case 1:
        return markOffsetHz(config::rttyText(RttyText::ModeOffset1), symbols);
    case 3:
        return markOffsetHz(config::rttyText(RttyText::ModeOffset3), symbols);
    // Mode 2 and numbers outside the range count as an offset of 0. A change from mode 1 to mode 2
    // therefore moves the dial by the whole offset of mode 1.
    default:
        return 0;
    }
}

// Takes what the mode's list shows now and adjusts it the same way as the mode reported by the
// transceiver, so UpdateXCVRMode compares like with like. A mode outside 0 to 3 gives an empty
// text, which sends nothing.
QString xcvrModeEntry(config::RttyList list, qint16 mode)
{
    if (mode < 0 || mode > 3)
        return {};
    return config::adjustPKTDataMode(config::rttyList(list, mode)->currentText());
}

// The transceiver mode the active source needs in mode n; empty when no
// enabled source supplies one.
QString neededMode(qint16 n)
{
    // The modem is chosen by comparing the active channel with its receive pane; other channels,
    // the decoder's included, fall to the engine. A disabled modem on its own pane gives an empty
    // text and does not fall back on the engine.
    if (state().ActiveChannel == RTTYModemModule::GetReceivePane()) {
        modeDebug(QStringLiteral("RTTYXcvr.UpdateXCVRMode: obtaining transceiver mode for external modem"));
        if (!modemSource().GetEnabled())
            return {};
        modeDebug(QStringLiteral("RTTYXcvr.UpdateXCVRMode: external modem enabled"));
        return xcvrModeEntry(config::RttyList::ModemXcvrMode, n);
    }
    modeDebug(QStringLiteral("RTTYXcvr.UpdateXCVRMode: obtaining transceiver mode for soundcard RTTY"));
    // A started interception counts like an enabled engine here, even if the source itself reports
    // that it is off.
    if (engineSource().GetEnabled() || MMTTYModule::GetInterceptionStarted()) {
        modeDebug(QStringLiteral("RTTYXcvr.UpdateXCVRMode: soundcard RTTY enabled"));
        return xcvrModeEntry(config::RttyList::EngineXcvrMode, n);
    }
    if (MMTTYModule::GetActivateSorrelinOnShutdown()) {
        modeDebug(QStringLiteral(
            "RTTYXcvr.UpdateXCVRMode: soundcard RTTY will be re-enable after Sorrelin starts"));
        return xcvrModeEntry(config::RttyList::EngineXcvrMode, n);
    }
    return {};
}

} // namespace

qint16 GetOptimalOffset(qint16 index)
{
    return optimalOf(state().OptimalOffset, index, "GetOptimalOffset");
}

qint16 GetOptimalModemOffset(qint16 index)
{
    return optimalOf(state().ModemOptimalOffset, index, "GetOptimalModemOffset");
}

qint16 GetCurrentOptimalOffset()
{
    // Modes 0 and 2 share the AFSK value and 1 and 3 the FSK one; without a mode the index is
    // empty and the result is 0. The values are the engine's, whichever channel is active.
    const std::optional<int> index = optimalOffsetIndex(state().CurrentXcvrMode);
    return index ? state().OptimalOffset[std::size_t(*index)] : 0;
}

// With no mode set yet (-1) this is false as well, so a false result does not by itself mean FSK.
bool InAFSKModulation()
{
    const qint16 mode = state().CurrentXcvrMode;
    return mode == 0 || mode == 2;
}

void UpdateReceiveFrequency()
{
    common::trapErrors(QStringLiteral("RTTYXcvr.UpdateReceiveFrequency"), [] {
        modeDebug(QStringLiteral("RTTYXcvr.UpdateReceiveFrequency"));
        State &s = state();
        // Kept from before the sources run, because UpdateXCVRMode needs both modes to work out
        // how far the mark moves.
        const qint16 oldMode = s.CurrentXcvrMode;
        if (s.ActiveChannel == RTTYModemModule::GetReceivePane()) {
            if (modemSource().GetEnabled()) {
                // Stored before the module's own update, so that code reading the current mode
                // during that call finds the new one.
                s.CurrentXcvrMode = RTTYModemModule::GetRTTYXcvrMode();
                RTTYModemModule::UpdateReceiveFrequency();
            }
            // With the modem's pane active, the engine still updates its receive frequency but has
            // no say in the transceiver's mode.
            if (engineSource().GetEnabled())
                MMTTYModule::UpdateReceiveFrequency();
        } else if (engineSource().GetEnabled()) {
            s.CurrentXcvrMode = MMTTYModule::GetRTTYXcvrMode();
            MMTTYModule::UpdateReceiveFrequency();
        }
        // The transceiver is addressed only when the mode differs. If no source was enabled, the
        // mode is untouched and just the panel is told.
        if (s.CurrentXcvrMode != oldMode)
            UpdateXCVRMode(s.CurrentXcvrMode, oldMode);
        // The suite and the outgoing spot hear the frequencies whichever
        // source set them.
        if (RttyPanel *panel = shellLinks().panel()) {
            panel->RTTYReceiveFreq_Change();
            panel->RTTYXmitFreq_Change();
        }
    });
}

void UpdateXCVRMode(qint16 n, qint16 o)
{
    common::trapErrors(QStringLiteral("RTTYXcvr.UpdateXCVRMode"), [n, o] {
        modeDebug(QStringLiteral("RTTYXcvr.UpdateXCVRMode, NewXcvrMode = ") + QString::number(n) +
              QStringLiteral(", OldXcvrMode = ") + QString::number(o));
        // No mode is known yet, so there is nothing to ask the transceiver for.
        if (n == -1)
            return;
        if (!shellLinks().panel())
            return;
        // The engine's boxes, whichever source is active: the signal stays
        // where it was when the mark moves with the modulation.
        const float d = o == -1 ? 0.0f : engineMarkOffsetHz(o) - engineMarkOffsetHz(n);
        const platform::NumberSymbols symbols = platform::currentSymbols();
        const platform::Result<double> dial =
            platform::textToDouble(shellLinks().receiveFrequencyText().trimmed(), symbols);
        // Example: if the offsets differ by 2125 Hz, a dial of 14085 kHz becomes 14085 - 2.125 =
        // 14082.875, rounded to 14082.88. On the way back the sign changes and 14087.125 becomes
        // 14087.12. With an old mode of -1 or the same mode twice, d is 0 and the dial is just
        // rounded. Text that is no finite number counts as 0.
        const double f = roundTo10Hz((dial && std::isfinite(*dial) ? *dial : 0.0) - d / 1000.0);

        const QString m = neededMode(n);
        const QString c = shellLinks().currentOperatingMode();
        const QString x = suitelinks::radio::xcvrOperatingMode();
        using suitelinks::radio::ClientItem;
        const QString r =
            config::adjustPKTDataMode(suitelinks::radio::loadedItemText(ClientItem::RadioMode));
        QString submode = suitelinks::radio::loadedItemText(ClientItem::RadioRTTYSubmode);
        // A transceiver that reports no submode is treated like one that reports "-1", which rules
        // out sending an unchanged mode again below.
        if (submode.isEmpty())
            submode = QStringLiteral("-1");
        modeDebug(QStringLiteral("RTTYXcvr.UpdateXCVRMode: needed rig mode = ") + m +
              QStringLiteral(", RigMode = ") + r);
        modeDebug(QStringLiteral("   RadioRTTYSubmode = ") + submode + QStringLiteral(", XCVR OpMode = ") +
              x + QStringLiteral(", theCurrentOpMode = ") + c);
        // An operating-mode change is sent again only to a transceiver that
        // reports an RTTY submode.
        if (m == r && !(submode != QLatin1String("-1") && x != c))
            return;
        modeDebug(QStringLiteral("   current xcvr mode: ") + r);
        // Empty means that the active channel has no enabled source or the mode is out of range,
        // so the transceiver keeps its setting.
        if (m.isEmpty())
            return;
        const QString frequency = xcvrFrequencyText(f, symbols);
        // With split disabled in the setup, the split state reported by the transceiver is not
        // even asked for, and the command goes out alone.
        if (config::setupCheck(config::SetupCheck::SplitEnabled) != 1) {
            modeDebug(QStringLiteral("   Split disabled"));
            suitelinks::radio::xcvrFreqMode(frequency, m, QString());
            return;
        }
        modeDebug(QStringLiteral("   Split enabled"));
        if (!suitelinks::radio::radioIsSplit()) {
            modeDebug(QStringLiteral("   Radio not split"));
            suitelinks::radio::xcvrFreqMode(frequency, m, QString());
            return;
        }
        modeDebug(QStringLiteral("   Radio is split"));
        // Read before split goes off, so that the answer describes the state to restore and not
        // one that the commands below may have changed.
        const bool dual = suitelinks::radio::radioIsDual();
        // Split is off while frequency and mode change, and comes back afterwards. Dual follows
        // last, and just if it was on before.
        suitelinks::radio::disableXcvrSplit();
        suitelinks::radio::xcvrFreqMode(frequency, m, QString());
        suitelinks::radio::enableXcvrSplit();
        if (dual)
            suitelinks::radio::enableXcvrDual();
    });
}

void NewXcvrModeString()
{
    // Passing the mode as both new and old makes the shift 0, so a changed list entry reaches the
    // transceiver without moving the dial by an offset. A mode of -1 ends in UpdateXCVRMode.
    const qint16 mode = state().CurrentXcvrMode;
    UpdateXCVRMode(mode, mode);
}

} // namespace rtty::RTTYXcvr
