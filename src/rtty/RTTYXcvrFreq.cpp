// Moving to a requested RTTY frequency, and the transceiver's RTTY submode
// against the sources' configured modulation.
#include "rtty/RTTYXcvr.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "config/XcvrModeTable.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvrState.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "suitelinks/radio/RadioControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace rtty::RTTYXcvr {

namespace {

namespace Mode = common::OperatingMode;

struct FreqState
{
    // Empty by default, which means that SetFreqMode asks the engine for the dial frequency.
    std::function<double(double)> engineDial;
};

FreqState &freqState()
{
    static FreqState s;
    return s;
}

// A number as a plain decimal: "." as the point, reading up to the first
// character that cannot continue it; 0 when none.
double plainDecimal(const QString &text)
{
    // Lenient on purpose of its callers' optional texts: "14085.5 up" gives 14085.5, ".5" gives
    // 0.5, "14,085" stops at the comma and gives 14, and an empty text gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// The strict counterpart of plainDecimal: a text that is not a number throws an error number
// instead of yielding 0, so no bogus frequency reaches the radio. Call it inside trapErrors.
double requiredKHz(const QString &text)
{
    const platform::Result<double> kHz = platform::textToDouble(text);
    if (!kHz)
        throw int(platform::Err::TypeMismatch);
    return *kHz;
}

QString dialText(double kHz)
{
    // The pattern asks for two decimals, so the dial frequency in kHz is resolved to 10 Hz.
    return platform::formatNumber(kHz, QStringLiteral("#######.00"));
}

enum class Source { None, Modem, Engine };

// Not a pure query: besides choosing, it can move the active channel and refresh the whole RTTY
// panel through SelectActiveChannel.
Source chooseSource(const RttyPanel &panel)
{
    const bool modem = config::rttyModemEnabled();
    const bool engine = config::mmttyEnabled();
    // Done whenever the engine is enabled, even if the modem is chosen afterwards.
    if (engine)
        MMTTYModule::InitializeInternalFreqs();
    if (modem && engine) {
        // With both sources enabled, a selector set to "X" or "S" wins over the active channel and
        // does not move it. The text counts here even while the selector is hidden.
        const QString selector = panel.RTTYXmitPaneCombo->currentText();
        if (selector == QLatin1String("X"))
            return Source::Modem;
        if (selector == QLatin1String("S"))
            return Source::Engine;
        const qint16 active = GetActiveChannel();
        if (active == RTTYModemModule::GetReceivePane())
            return Source::Modem;
        if (active == MMTTYModule::GetReceivePane())
            return Source::Engine;
        // Reached when the selector is blank and the active channel belongs to neither source, as
        // on the decoder's pane. The modem is preferred and becomes the active channel.
        SelectActiveChannel(RTTYModemModule::GetReceivePane());
        return Source::Modem;
    }
    if (modem) {
        SelectActiveChannel(RTTYModemModule::GetReceivePane());
        return Source::Modem;
    }
    if (engine) {
        SelectActiveChannel(MMTTYModule::GetReceivePane());
        return Source::Engine;
    }
    return Source::None;
}

// The source is AFSK on an RTTY transceiver mode ("RTTY", "RTTY-R").
bool afskOnRttyMode(config::RttyOption buttons, config::RttyList lists)
{
    // The mode number also picks the list whose text is checked. An AFSK source set to a mode such
    // as "USB" gives false, because the radio's RTTY submode does not matter to it.
    const qint16 mode = config::rttyOption(buttons);
    if (mode != 0 && mode != 2)
        return false;
    const QString text = config::rttyList(lists, mode)->currentText();
    return text == QLatin1String("RTTY") || text == QLatin1String("RTTY-R");
}

bool fsk(config::RttyOption buttons)
{
    const qint16 mode = config::rttyOption(buttons);
    return mode == 1 || mode == 3;
}

} // namespace

void SetEngineDialFormula(std::function<double(double)> formula)
{
    // An empty function is valid here and returns SetFreqMode to the engine's own computation.
    freqState().engineDial = std::move(formula);
}

void SetFreqMode(const QString &frequency, const QString &qsx)
{
    // Carries both arguments, so the debug log and the error trap show which request was being
    // handled.
    const QString name = QStringLiteral("RTTYXcvr.SetFreqMode, theFreq = ") + frequency +
                         QStringLiteral(", theQSX = ") + qsx;
    common::Common::DebugLog(name);
    common::trapErrors(name, [&frequency, &qsx] {
        const RttyPanel *panel = shellLinks().panel();
        if (!panel || !shellLinks().isModeEnabled(Mode::RTTY))
            return;
        const FreqState &hooks = freqState();
        State &s = state();
        const platform::Result<double> f = platform::textToDouble(frequency);
        const platform::Result<double> q = platform::textToDouble(qsx);
        // The distance from receive to transmit frequency, known only when both texts are full
        // numbers: 14080 and 14085 give 5. It is later added to the dial frequency rather than to
        // the requested one.
        const double splitOffset = f && q ? *q - *f : 0.0;

        QString mode;
        double dial = 0;
        switch (chooseSource(*panel)) {
        case Source::Modem:
            // The mode index is stored first because it selects the list whose text becomes the
            // transceiver mode. UpdateXCVRMode is not called here; the mode goes out with the
            // frequency below.
            s.CurrentXcvrMode = RTTYModemModule::GetRTTYXcvrMode();
            mode = config::adjustPKTDataMode(
                config::rttyList(config::RttyList::ModemXcvrMode, s.CurrentXcvrMode)
                    ->currentText());
            dial = RTTYModemModule::ComputeXcvrFreq(requiredKHz(frequency));
            break;
        case Source::Engine: {
            s.CurrentXcvrMode = MMTTYModule::GetRTTYXcvrMode();
            mode = config::adjustPKTDataMode(
                config::rttyList(config::RttyList::EngineXcvrMode, s.CurrentXcvrMode)
                    ->currentText());
            const double wanted = requiredKHz(frequency);
            dial = hooks.engineDial ? hooks.engineDial(wanted)
                                    : MMTTYModule::ComputeXcvrFreq(wanted);
            break;
        }
        // With no source enabled there is no tone offset to allow for, so the dial frequency is
        // the requested frequency itself, in LSB.
        case Source::None:
            s.CurrentXcvrMode = 0;
            mode = QStringLiteral("LSB");
            dial = requiredKHz(frequency);
            break;
        }
        // Follows chooseSource, which may have moved the active channel that this function reads.
        UpdateNetInvertAvailability();

        const QString text = dialText(dial);
        shellLinks().setQsoFrequencyText(text);
        // Lets the handlers queued by the first field finish before the second field is set.
        QCoreApplication::processEvents();
        shellLinks().setReceiveFrequencyText(text);
        QCoreApplication::processEvents();

        const double split = plainDecimal(qsx);
        // A QSX that is empty or does not start with a number counts as 0 and ends any split. A
        // negative number neither ends nor sets one.
        if (split == 0) {
            suitelinks::radio::disableXcvrSplit();
            QCoreApplication::processEvents();
            suitelinks::radio::clearRadioSplit();
        }
        if (!shellLinks().isMode(Mode::RTTY)) {
            common::Common::DebugLog(
                QStringLiteral("RTTYXcvr.SetFreqMode setting operating mode to RTTY"));
            // When coming from another mode, the radio gets its frequency and mode before
            // selectMode switches the window to RTTY.
            shellLinks().setCurrentOperatingMode(QStringLiteral("RTTY"));
            suitelinks::radio::xcvrFreqMode(text, mode, QString());
            shellLinks().selectMode(Mode::RTTY);
        } else {
            suitelinks::radio::xcvrFreqMode(text, mode, QString());
        }
        // Sent after the main frequency. The offset is applied to the dial value, so both
        // frequencies keep the same tone correction: with a dial of 14078 and an offset of 5, the
        // split goes to 14083.
        if (split > 0)
            suitelinks::radio::setXcvrSplit(dialText(dial + splitOffset), false, false);
        common::Common::DebugLog(QStringLiteral("RTTYXcvr.SetFreqMode complete"));
    });
}

void CheckSubmodeConsistency()
{
    common::trapErrors(QStringLiteral("RTTYXcvr.CheckSubmodeConsistency"), [] {
        if (!suitelinks::radio::clientLoaded())
            return;
        const platform::Result<qint16> submode = platform::textToInt16(
            suitelinks::radio::itemText(suitelinks::radio::ClientItem::RadioRTTYSubmode),
            platform::standardSymbols());
        // An unreadable submode or -1 gives nothing to compare. The remembered finding is kept, so
        // a passing gap in the reading does not make the same message appear again.
        if (!submode || *submode == -1)
            return;
        const qint16 s = *submode;
        QString xcvr;
        QString engine;
        QString modem;
        // Submode 0 is FSK and 1 is AFSK. A source conflicts when it is AFSK on an RTTY mode while
        // the submode is 0, or FSK while it is 1. The submode is fixed during the check, so two
        // conflicting sources write the same sentence to xcvr.
        const auto compare = [s, &xcvr](config::RttyOption buttons, config::RttyList lists,
                                        QString &text, const char *afskText,
                                        const char *fskText) {
            if (afskOnRttyMode(buttons, lists)) {
                if (s == 0) {
                    xcvr = QStringLiteral("the transceiver's RTTY submode is set to FSK");
                    text = QLatin1String(afskText);
                }
            } else if (fsk(buttons) && s == 1) {
                xcvr = QStringLiteral("the transceiver's RTTY submode is set to AFSK");
                text = QLatin1String(fskText);
            }
        };
        // A greyed engine box takes no part.
        if (config::mmttyEnabled() && config::mmttyEnabledAvailable())
            compare(config::RttyOption::EngineMode, config::RttyList::EngineXcvrMode, engine,
                    "Morvane's soundcard RTTY is configured for RTTY AFSK",
                    "Morvane's soundcard RTTY is configured for FSK");
        if (config::rttyModemEnabled())
            compare(config::RttyOption::ModemMode, config::RttyList::ModemXcvrMode, modem,
                    "Morvane's RTTY Modem is configured for AFSK",
                    "Morvane's RTTY Modem is configured for FSK");
        // Empty when nothing conflicts. Otherwise at least one source text is set as well, giving
        // for example "the transceiver's RTTY submode is set to FSK but Morvane's RTTY Modem is
        // configured for AFSK".
        QString finding = xcvr;
        if (!finding.isEmpty()) {
            if (!engine.isEmpty() && !modem.isEmpty())
                finding += QStringLiteral(" but ") + engine + QStringLiteral(" and ") + modem;
            else if (!engine.isEmpty())
                finding += QStringLiteral(" but ") + engine;
            else if (!modem.isEmpty())
                finding += QStringLiteral(" but ") + modem;
        }
        State &st = state();
        // Repeated checks with an unchanged finding stay silent, so the user is not prompted again
        // for the same conflict.
        if (!finding.isEmpty() && finding != st.LastSubmodeMessage)
            platform::prompts().messageBox(
                QStringLiteral("Morvane's AFSK/FSK settings are inconsistent with the "
                               "transceiver's RTTY submode"),
                finding);
        // Stored even when empty: once the settings have agreed, the same conflict counts as new
        // and is shown again.
        st.LastSubmodeMessage = finding;
    });
}

} // namespace rtty::RTTYXcvr
