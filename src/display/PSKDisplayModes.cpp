// The start-up mode, the selection of a mode button without the mode switch,
// and the saved mode.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/StartupMode.h"
#include "platform/ErrorNumbers.h"
#include "suitelinks/radio/RadioControl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <array>

namespace display::PSKDisplay {

namespace {

using common::Common::DebugLog;
using common::Common::GetIntegerSetting;
using common::Common::GetStringSetting;

namespace Mode = common::OperatingMode;

// The wait SetMode gives to the timer that publishes the operating mode.
constexpr int kOpModePublishDelayMs = 500;
constexpr qint16 kNorthSouthPointer = 7;
constexpr qint16 kDefaultPointer = 0;

// One flag shared by selectWithoutSwitch, which sets and clears it, and IgnoreModeChange, through
// which other code reads it.
bool &ignoreModeChangeFlag()
{
    static bool flag = false;
    return flag;
}

// Selecting a button raises the mode switch, which only notes the mode while
// the flag is set; the flag is cleared again whatever the selection does.
void selectWithoutSwitch(qint16 mode)
{
    // The destructor runs on a return and on an exception alike, so a failing selection cannot
    // leave mode changes ignored for good. It sets false instead of the former value, so a nested
    // call would end the ignoring for the outer one too.
    struct Clear
    {
        ~Clear() { ignoreModeChangeFlag() = false; }
    } clear;
    ignoreModeChangeFlag() = true;
    shellLinks().selectModeButton(mode);
}

// The transceiver mode that an RTTY path uses with its selected modulation;
// "" for a modulation index outside 0 to 3.
QString rttyXcvrMode(const platform::SettingKey &modeKey, qint16 modulation)
{
    // The check also guards the index into the table of defaults below.
    if (modulation < 0 || modulation > 3)
        return QString();
    // The modulation picks both the setting and its default: with 2, the third default is used
    // when the setting holds nothing. The result is in upper case, as is the mode read from the
    // radio, so that letter case makes no difference between them.
    return GetStringSetting(modeKey.at(modulation).orElse(QString::fromLatin1(
                                common::kRTTYXcvrModeDefaults[std::size_t(modulation)])))
        .toUpper();
}

// What the transceiver-control application's presence adds to the choice.
qint16 chooseWithTransceiver(qint16 saved)
{
    DebugLog(QStringLiteral("   Tunewright running"));
    // Collects what StartupMode::Choose decides on; the decision itself is made there. The log
    // lines in between record each input, so an odd start-up mode can be traced from the log.
    StartupMode::Facts facts;
    facts.saved = saved;
    facts.pskXcvrMode = GetIntegerSetting(common::GeneralSettings::PSKMode);
    // Both modulation settings are read whether or not their RTTY path is enabled, so the log
    // shows them in either case.
    const qint16 mmttyModulation = GetIntegerSetting(common::MMTTYSettings::RTTYXcvrMode);
    const qint16 modemModulation = GetIntegerSetting(common::RTTYModemSettings::RTTYMode);
    DebugLog(QStringLiteral("   PSKXcvrModeIndex = ") + QString::number(facts.pskXcvrMode));
    DebugLog(QStringLiteral("   MMTTYXcvrModeIndex = ") + QString::number(mmttyModulation));
    DebugLog(QStringLiteral("   RTTYXcvrModeIndex = ") + QString::number(modemModulation));

    // A path that is not enabled keeps the mode string that Facts starts with, so its settings do
    // not enter the choice.
    if (shellLinks().mmttyEnable() == 1)
        facts.mmttyXcvrMode = rttyXcvrMode(common::MMTTYSettings::MMTTYXcvrMode, mmttyModulation);
    if (shellLinks().rttyModemEnable() == 1)
        facts.modemXcvrMode =
            rttyXcvrMode(common::RTTYModemSettings::RTTYModemXcvrMode, modemModulation);
    DebugLog(QStringLiteral("   MMTTYXcvrModeString = ") + facts.mmttyXcvrMode);
    DebugLog(QStringLiteral("   RTTYModemXcvrModeString = ") + facts.modemXcvrMode);

    // Asked of the running radio application, which is why InitializeMode calls this method only
    // after finding the connection.
    facts.radioMode =
        suitelinks::radio::itemText(suitelinks::radio::ClientItem::RadioMode).toUpper();
    DebugLog(QStringLiteral("   current transceiver mode = ") + facts.radioMode);
    return StartupMode::Choose(facts);
}

} // namespace

bool IgnoreModeChange()
{
    return ignoreModeChangeFlag();
}

void InitializeMode()
{
    common::trapErrors(QStringLiteral("PSKDisplay.InitializeMode"), [] {
        const ShellLinks &shell = shellLinks();
        DebugLog(QStringLiteral("PSKDisplay.InitializeMode"));
        // The raw number is used for the log and the equalize item; further down it is replaced by
        // -1 if it is no operating mode. That -1 then stands for "no saved mode" in the choice,
        // the button selection and the previous mode.
        qint16 saved = GetIntegerSetting(common::GeneralSettings::Mode);
        DebugLog(QStringLiteral("   PreviousSessionMode = ") + QString::number(saved));
        // The equalize item follows the saved mode: the window is still laid
        // out for it.
        shell.controls().popEqualize->setEnabled(common::isPskMode(saved) || saved == Mode::RTTY);
        if (!common::isOperatingMode(saved))
            saved = -1;

        qint16 newMode = Mode::NoMode;
        // Without the transceiver-control application the saved mode is taken as it is, since
        // there is no radio mode to weigh against it.
        if (!suitelinks::radio::serverConnected(common::Server::XcvrControl)) {
            newMode = saved;
            DebugLog(QStringLiteral("   Tunewright not running"));
        } else {
            newMode = chooseWithTransceiver(saved);
        }
        DebugLog(QStringLiteral("   NewMode = ") + QString::number(newMode));
        // Must come before the splitter pointer and the current mode are set, since both depend on
        // the final choice.
        if (newMode == Mode::NoMode)
            newMode = Mode::Phone;

        shell.setSplitterMousePointer(
            newMode == Mode::CW || newMode == Mode::Phone ? kDefaultPointer : kNorthSouthPointer);
        // No saved mode selects no button here; SetMode selects the start-up
        // mode's button later.
        if (saved >= 0)
            selectWithoutSwitch(saved);
        // The current mode takes the chosen mode while the button shows the saved one, so the two
        // can differ until SetMode runs.
        shell.setCurrentMode(newMode);
        shell.setPrevMode(saved);
        DebugLog(QStringLiteral("PSKDisplay.InitializeMode complete"));
    });
}

void SetMode(qint16 NewMode)
{
    detail::announce("SetMode", {QString::number(NewMode)});
    // The mode number is part of the name, so a report from inside the trap shows which mode was
    // asked for.
    const QString procedure = QStringLiteral("PSKDisplay.SetMode, NewMode = ") +
                              QString::number(NewMode);
    common::trapErrors(procedure, [&] {
        // Refused before anything is touched: the button, the label and the saved mode all stay as
        // they were.
        if (!common::isOperatingMode(NewMode)) {
            common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange, procedure);
            return;
        }
        const ShellLinks &shell = shellLinks();
        // Has to come before SaveMode at the end, which stores the button found selected and not
        // NewMode.
        selectWithoutSwitch(NewMode);

        // The prefix is used for the PSK variants alone: with QPSK selected, a name such as PSK31
        // is shown as QPSK31. Phone shows the configured transceiver mode in place of its name,
        // and the remaining modes show their plain name.
        const QString q = config::qpskSelected() ? QStringLiteral("Q") : QString();
        const QString name = QLatin1String(common::operatingModeName(NewMode));
        if (const auto variant = common::pskVariantOf(NewMode)) {
            shell.setPskVariant(static_cast<qint16>(*variant));
            shell.controls().modeLabel->setText(q + name);
        } else if (NewMode == Mode::Phone) {
            shell.controls().modeLabel->setText(config::phoneXcvrMode());
        } else {
            shell.controls().modeLabel->setText(name);
        }
        config::setMmttyEnabledAvailable(shell.isMode(Mode::RTTY));

        // The switch raised under the ignore flag published nothing.
        suitelinks::radio::startOpModeTimer(kOpModePublishDelayMs, false);
        UpdateDisplayToolTips(NewMode);
        SaveMode();
    });
}

void SaveMode()
{
    common::trapErrors(QStringLiteral("PSKDisplay.SaveMode"), [] {
        // A negative answer, meaning no button, is stored as 0, so a negative number is not
        // written as the mode.
        const qint16 selected = std::max<qint16>(shellLinks().selectedModeButton(), 0);
        // A save that fails by returning false raises nothing, so the trap would not notice it;
        // the result is tested and reported here.
        if (!common::Common::SaveSetting(common::GeneralSettings::Mode, QString::number(selected)))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                               QStringLiteral("PSKDisplay.SaveMode"));
    });
}

} // namespace display::PSKDisplay
