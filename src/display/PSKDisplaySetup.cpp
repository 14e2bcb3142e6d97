// The display's start-up, which loads the stored display, contest and QSO
// options into the main window and the configuration window, and the
// display's part of the configuration window's Display and General tabs:
// its colours and the savers.
#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/FontCheck.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "platform/DdeLink.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "tuning/TuningPanel.h"
#include "suitelinks/radio/RadioControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace display::PSKDisplay {

namespace {

using common::DisplayTabKeys;
using common::GeneralTabKeys;
using config::SetupCheck;

// Copies stored settings into widgets, the configuration window and two in-memory records at
// start-up, and writes them back when a colour or font changes or when the display setup is saved.
// Initialize runs runStartUp inside an error trap; its loaders run in a fixed order, because later
// steps measure or use what earlier ones have set. The records behind colors() and startup() are
// shared by the loaders, the getters and the setters. Colour setters change the record first and
// then store the value through save(), which reports a failed write. SaveDisplaySetup gathers the
// remaining options from the controls and startup().
constexpr std::array<qint32, 3> kPaneColorDefaults = {65535, 65280, 16776960};

// Colours kept in memory so that getters need not read the settings. The initial values stand
// until loadColours replaces them with the stored ones. Pane backgrounds are not held here:
// loadColours passes them straight to the widgets.
struct DisplayColors
{
    std::array<qint32, 3> pane = kPaneColorDefaults;
    qint32 transmitted = 16777215;
    qint32 marked = 16711935;
    qint32 selectedPanelID = 255;
    qint32 monitorChannel = 16777215;
};

// The one instance is created on first use and lives until the program ends. It is returned by
// reference, so the setters below change the same record that the getters read.
DisplayColors &colors()
{
    static DisplayColors c;
    return c;
}

ShellControls mainForm()
{
    return shellLinks().controls();
}

// The pointer is dereferenced as it comes, so the shell must have its tuning panel in place before
// start-up or saving reaches this. The same holds for panes().
tuning::TuningPanel &tuningPanel()
{
    return *shellLinks().tuningPanel();
}

ReceivePanes &panes()
{
    return *shellLinks().panes();
}

QString setupProcedure(const char *name)
{
    return QStringLiteral("PSKDisplay.") + QLatin1String(name);
}

// Stores one value and, if the write fails, reports a path/file access error under the name of the
// calling procedure. Nothing is returned, so a caller cannot tell that the write failed; a value
// it has already changed in memory stays changed.
void save(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           setupProcedure(name));
}

// The text form for yes/no settings such as font bold and italic. Check boxes are mostly stored as
// numbers instead, so the two forms must not be swapped for an existing key.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Attaches the pane's built-in colour to its key as the fallback: pane 1 gets "65280". The array's
// at() throws for a pane outside 0 to 2, and a negative pane becomes a huge index and throws too.
platform::SettingKey paneColorKey(qint16 pane)
{
    return DisplayTabKeys::PaneColor.at(pane).orElse(
        QString::number(kPaneColorDefaults.at(std::size_t(pane))));
}

// A stored option-button index outside the pair selects the first button.
qint16 optionMember(qint16 stored)
{
    // A stored 1 gives 1; 0, 2 and -1 all give 0.
    return stored == 1 ? 1 : 0;
}

void loadCheck(SetupCheck box, const platform::SettingKey &key)
{
    config::setSetupCheck(box, common::Common::GetIntegerSetting(key));
}

// What the display's start-up holds for the rest of the display.
struct StartupState
{
    // Set at the top of runStartUp and cleared at its end, with the guard in Initialize clearing
    // it again in case an error cut start-up short.
    bool Initializing = false;
    qint16 QSOInfoPanelState = 3;
    // First derived from the tuning display's height in loadTuningDisplayHeight;
    // detail::setOriginalWaterfallHeightTwips can replace it later.
    qint32 OriginalWaterfallHeightTwips = 0;
    qint16 OverloadReadings = 0;
    // Handed out by reference through detail::saveFileFolder, so a change made there is held here
    // until SaveDisplaySetup writes it. TransmitFileFolder works the same way.
    QString SaveFileFolder;
    QString TransmitFileFolder;
    // A copy of the contest check box taken at start-up. SetContestMode changes this copy without
    // touching the box or the stored setting.
    bool ContestModeFlag = false;
    // Read in loadQsoInfo but applied later in runStartUp, after the panel spacing has been
    // measured.
    bool NotesVisible = true;
    qint16 QSOInfoPanelSpacer = 0;
};

// Created on first use. A getter called before the loaders have run sees the initial values, for
// instance a panel state of 3 and a waterfall height of 0.
StartupState &startup()
{
    static StartupState s;
    return s;
}

void loadTuningDisplayHeight()
{
    tuning::TuningPanel &tuning = tuningPanel();
    QString height =
        common::Common::GetStringSetting(common::DisplaySettings::TuningDisplayVerticalHeight);
    // A stored factor of 1.5 is replaced by 1.0 before the panel sees it; other values pass
    // unchanged.
    if (height == QLatin1String("1.5"))
        height = QStringLiteral("1.0");
    // The factor goes to the panel before its height is read below. Dividing by 2 and multiplying
    // by 2 in whole numbers drops an odd twip: 2175 becomes 1087 and then 2174.
    tuning.showHeightFactor(height);
    // The layout scales the waterfall from this height; twips kept even.
    startup().OriginalWaterfallHeightTwips =
        qint32(tuning.displayHeight()) * common::Common::kTwipsPerPixel / 2 * 2;
}

// Applies the stored background, font and text colour to the keyboard pane. Start-up calls this
// before UpdateKeyboardHeight, which therefore works with the loaded font.
void loadKeyboard()
{
    QTextEdit *keyboard = mainForm().keyboard;
    setBackColor(keyboard,
                 common::Common::GetLongSetting(DisplayTabKeys::KeyboardBackgroundColor));
    // The size is read as a whole number, which matches SaveDisplaySetup, where it is rounded
    // before it is written.
    const StoredFont font{
        common::Common::GetStringSetting(DisplayTabKeys::KeyboardFontName),
        double(common::Common::GetIntegerSetting(DisplayTabKeys::KeyboardFontSize)),
        common::Common::GetBooleanSetting(DisplayTabKeys::KeyboardFontBold),
        common::Common::GetBooleanSetting(DisplayTabKeys::KeyboardFontItalic)};
    // The size line names the default face whatever face was read.
    keyboard->setFont(applyStoredFont(keyboard->font(), font,
                                      {"Missing font: ", "Missing font size: MS Sans Serif "}));
    // In a QTextEdit this sets the current character format, so it governs text inserted from here
    // on and does not recolour text already there.
    keyboard->setTextColor(
        toQColor(common::Common::GetLongSetting(DisplayTabKeys::KeyboardColor)));
}

// Fills the colour record first and then paints the panes and ID boxes from it. The setters change
// the record and the settings, so this is where a stored pane colour reaches its widget at
// start-up.
void loadColours()
{
    ReceivePanes &m = panes();
    DisplayColors &c = colors();
    // Each pane has its own fallback, so with nothing stored the three panes get the three entries
    // of kPaneColorDefaults in order.
    for (qint16 n = 0; n < qint16(c.pane.size()); ++n)
        c.pane[std::size_t(n)] = common::Common::GetLongSetting(paneColorKey(n));
    if (common::Common::GetDebug()) {
        for (std::size_t n = 0; n < c.pane.size(); ++n)
            common::Common::DebugLog(QStringLiteral("   PaneColor(%1) = %2, default = %3")
                                         .arg(n)
                                         .arg(c.pane[n])
                                         .arg(kPaneColorDefaults[n]));
    }
    c.transmitted = common::Common::GetLongSetting(DisplayTabKeys::TransmittedTextColor);
    c.marked = common::Common::GetLongSetting(DisplayTabKeys::MarkedTextColor);
    c.selectedPanelID = common::Common::GetLongSetting(DisplayTabKeys::SelectedPanelIDFontColor);
    c.monitorChannel = common::Common::GetLongSetting(DisplayTabKeys::MonitorChannelColor);
    // Each ID box shows its pane's colours inverted.
    for (qint16 n = 0; n < qint16(c.pane.size()); ++n) {
        const std::size_t i = std::size_t(n);
        // The background is used twice: behind the pane's text and as the text colour of its ID
        // box. With pane 0 at its default 65535 on a background B, the pane shows 65535 on B and
        // the box shows B on 65535.
        const qint32 back =
            common::Common::GetLongSetting(DisplayTabKeys::PaneBackgroundColor.at(n));
        setBackColor(m.Display[i], back);
        setTextColor(m.PanelID[i], back);
        m.Display[i]->setTextColor(toQColor(c.pane[i]));
        setBackColor(m.PanelID[i], c.pane[i]);
    }
    // Called after the record and the widgets have their colours, so the configuration window is
    // updated from loaded values and not from the initial ones.
    config::UpdateDisplayFontsColors();
}

// Loads the two file folders, the help browser, the frequency and the transmit power for each
// mode. The frequency must be in its field before runStartUp calls SetBandForFrequency.
void loadFoldersAndFrequency()
{
    config::setBackgroundOptimization(optionMember(
        common::Common::GetIntegerSetting(DisplayTabKeys::BackGroundColorOptimization)));
    StartupState &s = startup();
    s.SaveFileFolder = common::Common::GetStringSetting(common::DisplaySettings::SaveFileDirectory);
    s.TransmitFileFolder =
        common::Common::GetStringSetting(common::DisplaySettings::TransmitFileDirectory);
    config::setSetupText(config::SetupText::HelpBrowser,
                         common::Common::GetStringSetting(GeneralTabKeys::HelpBrowser));
    // The path is read back from the configuration window's field, so the browser setting follows
    // what the field holds.
    common::Common::SetBrowserPathname(config::setupText(config::SetupText::HelpBrowser));
    const ShellControls boxes = mainForm();
    boxes.qsoFrequency->setText(
        common::Common::GetStringSetting(common::DisplaySettings::XcvrFreq));
    // The partner's current frequency replaces the stored one. A request
    // that fails leaves the stored text: the link is aimed by the split update.
    if (suitelinks::radio::serverConnected(common::Server::XcvrControl))
        boxes.qsoFrequencyLink->LinkRequest();

    // The general power is the fallback for each mode. If it is "50" and a mode has no value of
    // its own, that mode gets "50"; a mode with its own stored value keeps it.
    const QString power = common::Common::GetStringSetting(GeneralTabKeys::TransmitPower);
    for (qint16 i = 0; i < common::OperatingMode::kCount; ++i)
        config::setModeTransmitPower(
            i, common::Common::GetStringSetting(GeneralTabKeys::TransmitPower.at(i).orElse(power)));
}

void loadContest()
{
    using common::ContestSettings;
    loadCheck(SetupCheck::ContestMode, ContestSettings::Mode);
    // Taken from the box just loaded, before the visibility update that follows. Exactly 1 counts
    // as on, so a box state of 2 gives false.
    startup().ContestModeFlag = config::setupCheck(SetupCheck::ContestMode) == 1;
    config::UpdateContestModeVisibility();
    loadCheck(SetupCheck::GrabFocusOnSpot, ContestSettings::GrabFocusOnSpot);
    loadCheck(SetupCheck::IgnoreContestInfoIfNoContest,
              ContestSettings::IgnoreContestInfoIfNoContest);
    // The list is prepared before the stored ID is set, so anything this step puts in the ID field
    // is replaced by the stored value.
    config::InitializeContestCombo();
    config::setSetupText(config::SetupText::ContestID,
                         common::Common::GetStringSetting(ContestSettings::ID));
    config::setSetupText(config::SetupText::TXSerialNumber,
                         common::Common::GetStringSetting(ContestSettings::TransmitSerialNumber));
    loadCheck(SetupCheck::IncrementTXSerialNumber, ContestSettings::IncrementTXSerialNumber);
}

// Moves the stored check box and option states into the configuration window. A new option also
// needs a line in SaveDisplaySetup or saveShutdownOptions, unless it has its own saving code, or
// its state will not survive a restart.
void loadOptions()
{
    using common::DisplaySettings;
    loadCheck(SetupCheck::SlashZero, GeneralTabKeys::ShowSlashedZero);
    // Loading the box must not switch archiving; the archive's own start-up follows.
    config::IgnoreParameterChanges();
    loadCheck(SetupCheck::AutoArchive, GeneralTabKeys::AutoArchive);
    // Events queued by loading the box are delivered here, while parameter changes are still being
    // ignored. Moving this below the next call would let them arrive as if the user had clicked
    // the box.
    QCoreApplication::processEvents();
    config::SaveParameterChanges();
    loadCheck(SetupCheck::AutoArchiveTimestamp, GeneralTabKeys::AutoArchiveTimestamp);
    loadCheck(SetupCheck::PresetQSLRequest, DisplaySettings::PresetQSLRequest);
    loadCheck(SetupCheck::PresetBuro, DisplaySettings::PresetBuro);
    loadCheck(SetupCheck::PresetRST, DisplaySettings::PresetRST);
    loadCheck(SetupCheck::BandSegment, DisplayTabKeys::BandSegment);
    loadCheck(SetupCheck::SplitEnabled, GeneralTabKeys::SplitEnabled);
    // Split operation starts enabled whatever was stored.
    config::setSetupCheck(SetupCheck::SplitEnabled, 1);
    loadCheck(SetupCheck::SpotSplit, GeneralTabKeys::SpotSplit);
    loadCheck(SetupCheck::SpotIOTAPOTASOTAWWFF, GeneralTabKeys::SpotIOTAPOTASOTAWWFF);
    // This is one of a pair of option buttons and not a check box, so the stored number is first
    // forced to 0 or 1.
    config::setSpotGridsFormat(
        optionMember(common::Common::GetIntegerSetting(GeneralTabKeys::SpotGridsFormat)));
    loadCheck(SetupCheck::ClearQSOInfoOnCapture, DisplaySettings::ClearQSOInfoOnCapture);
    loadCheck(SetupCheck::StartQSORSTRcvd, DisplaySettings::StartQSORSTRcvd);
    loadCheck(SetupCheck::StartQSOOnLookup, DisplaySettings::StartQSOOnLookup);
    loadCheck(SetupCheck::QSOInfoOverwrite, DisplaySettings::QSOInfoOverwrite);
    loadCheck(SetupCheck::GenerateMyQTHID, DisplaySettings::GenerateMyQTHID);
    loadCheck(SetupCheck::AutoLookup, DisplaySettings::AutoLookup);
    loadCheck(SetupCheck::LogSpecialCallsignTags, DisplaySettings::LogSpecialCallsignTags);
    loadCheck(SetupCheck::AutoProp, DisplaySettings::AutoProp);
    loadCheck(SetupCheck::LocalSpotOnAcquisition, DisplaySettings::LocalSpotOnAcquisition);
    loadCheck(SetupCheck::UseSightrellColors, DisplaySettings::UseSightrellColors);
    loadCheck(SetupCheck::WaterfallRightClickMode, GeneralTabKeys::WaterfallRightClickMode);
}

// Loads the QSO info font, the marker texts, the post-QSY command, the focus option and the notes
// flag. It is the last loader, so an error raised here leaves the earlier settings in place.
void loadQsoInfo()
{
    using common::LogSettings;
    QLineEdit *callsign = mainForm().callsign;
    // Name, size and italic come from the settings; bold is taken from the field's present font,
    // so the stored settings cannot change it.
    const StoredFont font{common::Common::GetStringSetting(LogSettings::QSOInfoFontName),
                          double(common::Common::GetIntegerSetting(LogSettings::QSOInfoFontSize)),
                          callsign->font().bold(),
                          common::Common::GetBooleanSetting(LogSettings::QSOInfoFontItalic)};
    callsign->setFont(
        applyStoredFont(callsign->font(), font,
                        {"Missing QSO Info font: ", "Missing QSO Info font size: MS Sans Serif "}));
    config::PropagateQSOInfoFontMetrics();

    using config::SetupText;
    config::setSetupText(SetupText::PSKMarker0,
                         common::Common::GetStringSetting(GeneralTabKeys::Marker.at(0)));
    config::setSetupText(SetupText::PSKMarker1,
                         common::Common::GetStringSetting(GeneralTabKeys::Marker.at(1)));
    // An RTTY marker with no stored value takes the PSK marker's text from the configuration
    // window, so both PSK markers must be set first. With PSK marker 0 at 1000 and nothing stored
    // for RTTY, RTTY marker 0 also becomes 1000.
    config::setSetupText(SetupText::RTTYMarker0,
                         common::Common::GetStringSetting(GeneralTabKeys::RTTYMarker.at(0).orElse(
                             config::setupText(SetupText::PSKMarker0))));
    config::setSetupText(SetupText::RTTYMarker1,
                         common::Common::GetStringSetting(GeneralTabKeys::RTTYMarker.at(1).orElse(
                             config::setupText(SetupText::PSKMarker1))));
    config::setPostQsyCommand(common::Common::GetStringSetting(GeneralTabKeys::PostQSYCommand));
    const platform::Result<qint16> focus = platform::textToInt16(
        common::Common::GetStringSetting(GeneralTabKeys::CallsignEntryItemFocus));
    // Text that does not convert to a 16-bit number is raised as an error to the trap in
    // Initialize. The rest of start-up is then skipped, including the pane and combo set-up, and
    // NotesVisible keeps its initial true.
    if (!focus)
        throw focus.error();
    config::setItemFocus(optionMember(*focus));
    startup().NotesVisible = common::Common::GetBooleanSetting(common::DisplaySettings::ShowNotes);
}

// The body of start-up: reset the layout, load the settings, then build the panes and combos and
// lay out the window. An error leaves it at once, so the steps below the failing one do not run.
void runStartUp()
{
    StartupState &s = startup();
    const ShellControls m = mainForm();
    common::Common::DebugLog(QStringLiteral("PSKDisplay.Initialize"));
    // Set before the first loader, so code that asks GetInitializing while controls are being
    // filled can tell loading from a user's change.
    s.Initializing = true;
    SetIgnoreResize(false);
    // The layout record is reset before any step that measures or places controls.
    detail::resetLayout();
    s.QSOInfoPanelState =
        common::Common::GetIntegerSetting(common::DisplaySettings::QSOInfoPanelState);
    // Its row-enable boxes are read by the QSO info code that follows.
    shellLinks().loadQSOInfoRows();
    // The original waterfall height must be known before the layout steps, since the layout scales
    // from it.
    loadTuningDisplayHeight();
    s.OverloadReadings = 0;
    InitializePosition();
    InitializeMode();
    loadKeyboard();
    loadColours();
    loadFoldersAndFrequency();
    loadContest();
    loadOptions();
    loadQsoInfo();
    common::Common::DebugLog(QStringLiteral("PSKDisplay.Initialize, registry settings loaded"));
    // The gap between the callsign field and the one below it. It is measured after loadQsoInfo
    // has set the callsign font, which may change the field's height. With callsign at 10, 20
    // high, and via at 34, the gap is 4.
    s.QSOInfoPanelSpacer = qint16(m.via->y() - m.callsign->y() - m.callsign->height());
    SetNotesVisible(s.NotesVisible);
    SetAutostopKeyboardChar(-1);
    InitializePanes();
    InitializeBandCombo();
    InitializeStateProvinceCombos();
    InitializeContCombo();
    InitializeAntPathCombo();
    InitializeDXCCCombo();
    // Needs both the frequency loaded earlier and the band combo initialised just above.
    SetBandForFrequency();
    // 0 is never the pane's font size, so the pane is always measured again.
    UpdateKeyboardHeight(0);
    InitializeAutoArchive();
    // The panel's rows before the panes go under it: the first show may come
    // before any resize does.
    ResizeQSOInfoPanel();
    AdjustWindowControls();
    // Cleared after the last layout step, so all the set-up above runs with the flag on.
    s.Initializing = false;
    common::Common::DebugLog(QStringLiteral("PSKDisplay.Initialize: complete"));
}

} // namespace

// Entry point for the display's start-up. The load runs inside the trap, so a settings error is
// handled there and does not reach the caller.
void Initialize()
{
    detail::announce("Initialize");
    // Whatever way start-up ends, it is over: an error must not leave the
    // rest of the run believing it still starts.
    struct EndOfStartUp
    {
        // The object is declared before the trapped call, so this runs after that call has ended,
        // whether it returned or threw.
        ~EndOfStartUp() { startup().Initializing = false; }
    } end;
    common::trapErrors(setupProcedure("Initialize"), [] { runStartUp(); });
}

bool GetInitializing()
{
    return startup().Initializing;
}

qint32 GetOriginalWaterfallHeightTwips()
{
    return startup().OriginalWaterfallHeightTwips;
}

// Replaces the height recorded at start-up, and so the base from which the layout scales the
// waterfall. Nothing is stored or redrawn here.
void detail::setOriginalWaterfallHeightTwips(qint32 twips)
{
    startup().OriginalWaterfallHeightTwips = twips;
}

qint16 GetQSOInfoPanelState()
{
    return startup().QSOInfoPanelState;
}

qint16 GetQSOInfoPanelSpacer()
{
    return startup().QSOInfoPanelSpacer;
}

bool ContestMode()
{
    return startup().ContestModeFlag;
}

// Changes the flag that ContestMode returns, and nothing else: the check box, the visibility of
// the contest controls and the settings stay as they are.
void SetContestMode(bool flag)
{
    startup().ContestModeFlag = flag;
}

// Panes run from 0 to 2; at() throws std::out_of_range for any other index.
qint32 GetPaneColor(qint16 pane)
{
    return colors().pane.at(std::size_t(pane));
}

// Records and stores the pane's text colour. The pane itself is not repainted here, so the caller
// has to recolour the widgets.
void SetPaneColor(qint16 pane, qint32 color)
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.SetPaneColor, thePane = %1, theColor = %2")
                                 .arg(pane)
                                 .arg(color));
    // This range check comes before the write, so a pane outside 0 to 2 throws here and no setting
    // is stored for it.
    colors().pane.at(std::size_t(pane)) = color;
    save(DisplayTabKeys::PaneColor.at(pane), QString::number(color), "SetPaneColor");
}

qint32 GetTransmittedTextColor()
{
    return colors().transmitted;
}

// Updates the record and the setting. Text already shown is not recoloured here.
void SetTransmittedTextColor(qint32 color)
{
    colors().transmitted = color;
    save(DisplayTabKeys::TransmittedTextColor, QString::number(color), "SetTransmittedTextColor");
}

qint32 GetSelectedPanelIDFontColor()
{
    return colors().selectedPanelID;
}

// Besides recording and storing the colour, this shows it at once: on the ID box of the active PSK
// channel when a PSK mode is on, and through UpdatePanelID for the current pane in any mode.
void SetSelectedPanelIDFontColor(qint32 color)
{
    colors().selectedPanelID = color;
    save(DisplayTabKeys::SelectedPanelIDFontColor, QString::number(color),
         "SetSelectedPanelIDFontColor");
    // Only the PSK transceiver keeps a selected channel so far.
    const ShellLinks &shell = shellLinks();
    ReceivePanes &m = *shell.panes();
    if (common::isPskMode(shell.currentMode())) {
        const qint16 channel = shell.pskActiveChannel();
        // The channel is used as an index into the ID boxes, so a negative number or one past the
        // last box is skipped.
        if (channel >= 0 && channel < qint16(m.PanelID.size()))
            setTextColor(m.PanelID[std::size_t(channel)], color);
    }
    UpdatePanelID(GetCurrentPane());
}

qint32 GetMonitorChannelColor()
{
    return colors().monitorChannel;
}

void SetMonitorChannelColor(qint32 color)
{
    colors().monitorChannel = color;
    save(DisplayTabKeys::MonitorChannelColor, QString::number(color), "SetMonitorChannelColor");
}

// Stores the background and nothing more. There is no copy in DisplayColors, so the widget holds
// the colour during the run and loadColours reads the setting at the next start.
void SavePaneBackColor(qint16 pane, qint32 color)
{
    common::Common::DebugLog(
        QStringLiteral("PSKDisplay.SavePaneBackColor, thePane = %1, theColor = %2")
            .arg(pane)
            .arg(color));
    save(DisplayTabKeys::PaneBackgroundColor.at(pane), QString::number(color), "SavePaneBackColor");
}

// Stores the text of the configuration window's size label, while the font's own point size goes
// to the debug log alone. detail::loadPaneLayout reads the stored number back.
void SaveFontSize(qint16 pane)
{
    common::Common::DebugLog(
        QStringLiteral("PSKDisplay.SaveFontSize, Index = %1, size = %2")
            .arg(pane)
            .arg(panes().Display.at(std::size_t(pane))->font().pointSizeF()));
    save(DisplayTabKeys::PaneFontSize.at(pane), config::sizeLabel(pane), "SaveFontSize");
}

// Writes family, bold and italic from the pane's actual font. The size has its own procedure,
// SaveFontSize, so a full font change needs both calls.
void SaveFontMetrics(qint16 pane)
{
    const QFont font = panes().Display.at(std::size_t(pane))->font();
    save(DisplayTabKeys::PaneFontName.at(pane), font.family(), "SaveFontMetrics");
    save(DisplayTabKeys::PaneFontBold.at(pane), boolText(font.bold()), "SaveFontMetrics");
    save(DisplayTabKeys::PaneFontItalic.at(pane), boolText(font.italic()), "SaveFontMetrics");
}

// Unlike the pane fonts, the scale's size is saved here too, taken from the font itself and
// possibly with a fraction.
void SaveFrequencyScaleFontMetrics()
{
    const tuning::TuningPanel &tuning = tuningPanel();
    const QFont font = tuning.scaleFont();
    const char *name = "SaveFrequencyScaleFontMetrics";
    save(DisplayTabKeys::FreqScaleFontName, font.family(), name);
    save(DisplayTabKeys::FreqScaleFontSize, QString::number(font.pointSizeF()), name);
    save(DisplayTabKeys::FreqScaleFontBold, boolText(font.bold()), name);
    save(DisplayTabKeys::FreqScaleFontItalic, boolText(font.italic()), name);
}

// Takes both subband colours, 0 and 1, from the configuration window instead of from parameters,
// so they must be set there before this call.
void SaveFrequencyDisplayFontColors()
{
    for (qint16 k = 0; k < 2; ++k)
        save(DisplayTabKeys::FreqScaleFontColor.at(k), QString::number(config::subbandColor(k)),
             "SaveFrequencyDisplayFontColors");
}

// Stores the colour without applying it to the keyboard pane; loadKeyboard applies it at the next
// start. SaveKeyboardBackColor does the same for the background.
void SaveKeyboardForeColor(qint32 color)
{
    save(DisplayTabKeys::KeyboardColor, QString::number(color), "SaveKeyboardForeColor");
}

void SaveKeyboardBackColor(qint32 color)
{
    save(DisplayTabKeys::KeyboardBackgroundColor, QString::number(color), "SaveKeyboardBackColor");
}

namespace {

// The rest of the options without a saving handler of their own.
void saveShutdownOptions()
{
    using common::DisplaySettings;
    // Failures are reported under the public procedure that calls this helper.
    const char *name = "SaveDisplaySetup";
    // Pairs each setting with its check box, so one loop can save them all. The pairs must match
    // those in loadOptions, or a box would come back with another box's state.
    static const struct
    {
        // Held by reference in a static table, so a key listed here must live as long as the
        // program; a temporary key would not do.
        const platform::SettingKey &key;
        SetupCheck box;
    } kChecks[] = {
        {DisplaySettings::PresetQSLRequest, SetupCheck::PresetQSLRequest},
        {DisplaySettings::PresetBuro, SetupCheck::PresetBuro},
        {DisplaySettings::PresetRST, SetupCheck::PresetRST},
        {DisplaySettings::ClearQSOInfoOnCapture, SetupCheck::ClearQSOInfoOnCapture},
        {DisplaySettings::StartQSORSTRcvd, SetupCheck::StartQSORSTRcvd},
        {DisplaySettings::StartQSOOnLookup, SetupCheck::StartQSOOnLookup},
        {DisplaySettings::QSOInfoOverwrite, SetupCheck::QSOInfoOverwrite},
        {DisplaySettings::GenerateMyQTHID, SetupCheck::GenerateMyQTHID},
        {DisplaySettings::AutoLookup, SetupCheck::AutoLookup},
        {DisplaySettings::LogSpecialCallsignTags, SetupCheck::LogSpecialCallsignTags},
        {DisplaySettings::AutoProp, SetupCheck::AutoProp},
        {DisplaySettings::LocalSpotOnAcquisition, SetupCheck::LocalSpotOnAcquisition},
        {DisplaySettings::UseSightrellColors, SetupCheck::UseSightrellColors},
    };
    for (const auto &row : kChecks)
        save(row.key, QString::number(config::setupCheck(row.box)), name);
    // The folders come from the start-up record, where other code may have changed them through
    // the references handed out below.
    save(DisplaySettings::SaveFileDirectory, startup().SaveFileFolder, name);
    save(DisplaySettings::TransmitFileDirectory, startup().TransmitFileFolder, name);
    // Saves whatever the field shows now, which may be the radio's frequency and not the one
    // loaded at start-up.
    save(DisplaySettings::XcvrFreq, mainForm().qsoFrequency->text(), name);
    using config::SetupText;
    save(GeneralTabKeys::Marker.at(0), config::setupText(SetupText::PSKMarker0), name);
    save(GeneralTabKeys::Marker.at(1), config::setupText(SetupText::PSKMarker1), name);
    save(GeneralTabKeys::RTTYMarker.at(0), config::setupText(SetupText::RTTYMarker0), name);
    save(GeneralTabKeys::RTTYMarker.at(1), config::setupText(SetupText::RTTYMarker1), name);
    const tuning::TuningPanel &tuning = tuningPanel();
    save(DisplaySettings::TuningDisplayVerticalHeight, tuning.verticalHeightText(), name);
}

} // namespace

// Gives direct access to the stored folder name. Assigning through it takes effect at once in
// memory, but the setting is written when SaveDisplaySetup runs.
QString &detail::saveFileFolder()
{
    return startup().SaveFileFolder;
}

QString &detail::transmitFileFolder()
{
    return startup().TransmitFileFolder;
}

// Writes the General and Display options back from the controls. It runs inside an error trap; a
// failed write is reported by save() and is separate from an error that ends the sequence early.
void SaveDisplaySetup()
{
    common::trapErrors(setupProcedure("SaveDisplaySetup"), [] {
        const char *name = "SaveDisplaySetup";
        const auto saveCheck = [name](const platform::SettingKey &key, SetupCheck box) {
            save(key, QString::number(config::setupCheck(box)), name);
        };
        // This box is stored as True or False, unlike those written by saveCheck, which are stored
        // as numbers.
        save(GeneralTabKeys::ShowTooltips, boolText(config::setupCheck(SetupCheck::Tooltips) == 1),
             name);
        saveCheck(GeneralTabKeys::ShowSlashedZero, SetupCheck::SlashZero);
        saveCheck(GeneralTabKeys::AutoArchive, SetupCheck::AutoArchive);
        save(GeneralTabKeys::AutoArchiveFolder, config::setupText(config::SetupText::ArchiveFolder),
             name);
        saveCheck(GeneralTabKeys::AutoArchiveTimestamp, SetupCheck::AutoArchiveTimestamp);
        saveCheck(GeneralTabKeys::WaterfallRightClickMode, SetupCheck::WaterfallRightClickMode);
        save(GeneralTabKeys::HelpBrowser, config::setupText(config::SetupText::HelpBrowser), name);
        save(GeneralTabKeys::PostQSYCommand, config::postQsyCommand(), name);
        const QFont keyboard = mainForm().keyboard->font();
        save(DisplayTabKeys::KeyboardFontName, keyboard.family(), name);
        // The size comes from the configuration window's label and not from the font. A label that
        // is not a number converts to 0, which is then stored.
        const double size = config::keyboardSizeLabel().toDouble();
        // Halves go to the even neighbour: 9.5 is stored as 10 and 8.5 as 8. A whole number is
        // needed because loadKeyboard reads an integer.
        save(DisplayTabKeys::KeyboardFontSize,
             QString::number(qint64(platform::roundHalfEven(size))), name);
        save(DisplayTabKeys::KeyboardFontBold, boolText(keyboard.bold()), name);
        save(DisplayTabKeys::KeyboardFontItalic, boolText(keyboard.italic()), name);
        saveCheck(DisplayTabKeys::BandSegment, SetupCheck::BandSegment);
        saveShutdownOptions();
    });
}


// Cuts the path before its last separator, accepting both kinds of slash even when mixed:
// "a/b\c.txt" gives "a/b". A missing separator counts as -1, so the larger index wins, and a bare
// "c.txt" gives an empty string.
QString ContainingDirectory(const QString &path)
{
    const qsizetype last =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return last < 0 ? QString() : path.left(last);
}





} // namespace display::PSKDisplay
