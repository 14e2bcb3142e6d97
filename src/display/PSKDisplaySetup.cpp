// The display's part of the configuration window's Display and General tabs:
// its colours, the start-up that applies the stored fonts and colours to the
// main window and the tabs, and the savers.
#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/FontCheck.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "display/PaneColors.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTextEdit>

namespace display::PSKDisplay {

namespace {

using common::DisplayTabKeys;
using common::GeneralTabKeys;
using config::SetupCheck;

constexpr std::array<qint32, 3> kPaneColorDefaults = {65535, 65280, 16776960};

struct DisplayColors
{
    std::array<qint32, 3> pane = kPaneColorDefaults;
    qint32 transmitted = 16777215;
    qint32 marked = 16711935;
    qint32 selectedPanelID = 255;
    qint32 monitorChannel = 16777215;
};

DisplayColors &colors()
{
    static DisplayColors c;
    return c;
}

mainwindow::MorvaneMain &mainForm()
{
    return mainwindow::MorvaneMain::instance();
}

QString setupProcedure(const char *name)
{
    return QStringLiteral("PSKDisplay.") + QLatin1String(name);
}

void save(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           setupProcedure(name));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

platform::SettingKey paneColorKey(qint16 pane)
{
    return DisplayTabKeys::PaneColor.at(pane).orElse(
        QString::number(kPaneColorDefaults.at(std::size_t(pane))));
}

double sizeSetting(const platform::SettingKey &key)
{
    const platform::Result<double> size =
        platform::textToDouble(common::Common::GetStringSetting(key));
    return size ? *size : platform::textToDouble(key.fallback).valueOr(10);
}

StoredFont storedFont(const platform::SettingKey &name, const platform::SettingKey &size,
                      const platform::SettingKey &bold, const platform::SettingKey &italic)
{
    return {common::Common::GetStringSetting(name), sizeSetting(size),
            common::Common::GetBooleanSetting(bold), common::Common::GetBooleanSetting(italic)};
}

void initializeDisplayTab()
{
    mainwindow::MorvaneMain &m = mainForm();
    setBackColor(m.Keyboard,
                 common::Common::GetLongSetting(DisplayTabKeys::KeyboardBackgroundColor));
    m.Keyboard->setFont(applyStoredFont(
        m.Keyboard->font(),
        storedFont(DisplayTabKeys::KeyboardFontName, DisplayTabKeys::KeyboardFontSize,
                   DisplayTabKeys::KeyboardFontBold, DisplayTabKeys::KeyboardFontItalic),
        {"Missing font: ", "Missing font size: "}));
    m.Keyboard->setTextColor(
        toQColor(common::Common::GetLongSetting(DisplayTabKeys::KeyboardColor)));
    DisplayColors &c = colors();
    for (qint16 n = 0; n < qint16(c.pane.size()); ++n)
        c.pane[std::size_t(n)] = common::Common::GetLongSetting(paneColorKey(n));
    c.transmitted = common::Common::GetLongSetting(DisplayTabKeys::TransmittedTextColor);
    c.marked = common::Common::GetLongSetting(DisplayTabKeys::MarkedTextColor);
    c.selectedPanelID = common::Common::GetLongSetting(DisplayTabKeys::SelectedPanelIDFontColor);
    c.monitorChannel = common::Common::GetLongSetting(DisplayTabKeys::MonitorChannelColor);
    for (qint16 n = 0; n < qint16(c.pane.size()); ++n) {
        const std::size_t i = std::size_t(n);
        const qint32 back =
            common::Common::GetLongSetting(DisplayTabKeys::PaneBackgroundColor.at(n));
        setBackColor(m.Display[i], back);
        setTextColor(m.PanelID[i], back);
        m.Display[i]->setTextColor(toQColor(c.pane[i]));
        setBackColor(m.PanelID[i], c.pane[i]);
    }
    config::UpdateDisplayFontsColors();
    const qint16 member =
        common::Common::GetIntegerSetting(DisplayTabKeys::BackGroundColorOptimization);
    if (member != 0 && member != 1)
        throw platform::Err::SubscriptOutOfRange;
    config::setBackgroundOptimization(member);
    config::setSetupCheck(SetupCheck::BandSegment,
                          common::Common::GetIntegerSetting(DisplayTabKeys::BandSegment));
}

void initializeGeneralTab()
{
    const auto check = [](SetupCheck box, const platform::SettingKey &key) {
        config::setSetupCheck(box, common::Common::GetIntegerSetting(key));
    };
    const QString browser = common::Common::GetStringSetting(GeneralTabKeys::HelpBrowser);
    config::setSetupText(config::SetupText::HelpBrowser, browser);
    common::Common::SetBrowserPathname(browser);
    check(SetupCheck::SlashZero, GeneralTabKeys::ShowSlashedZero);
    // Loading the box must not switch archiving; the archive's own start-up follows.
    config::IgnoreParameterChanges();
    check(SetupCheck::AutoArchive, GeneralTabKeys::AutoArchive);
    QCoreApplication::processEvents();
    config::SaveParameterChanges();
    check(SetupCheck::AutoArchiveTimestamp, GeneralTabKeys::AutoArchiveTimestamp);
    check(SetupCheck::SplitEnabled, GeneralTabKeys::SplitEnabled);
    config::setSetupCheck(SetupCheck::SplitEnabled, 1);
    check(SetupCheck::SpotSplit, GeneralTabKeys::SpotSplit);
    check(SetupCheck::SpotIOTAPOTASOTAWWFF, GeneralTabKeys::SpotIOTAPOTASOTAWWFF);
    const qint16 grids = common::Common::GetIntegerSetting(GeneralTabKeys::SpotGridsFormat);
    if (grids != 0 && grids != 1)
        throw platform::Err::SubscriptOutOfRange;
    config::setSpotGridsFormat(grids);
    check(SetupCheck::WaterfallRightClickMode, GeneralTabKeys::WaterfallRightClickMode);
    config::setPostQsyCommand(common::Common::GetStringSetting(GeneralTabKeys::PostQSYCommand));
    const QString power = common::Common::GetStringSetting(GeneralTabKeys::TransmitPower);
    for (qint16 i = 0; i < common::OperatingMode::kCount; ++i)
        config::setModeTransmitPower(
            i, common::Common::GetStringSetting(GeneralTabKeys::TransmitPower.at(i).orElse(power)));
}

} // namespace

void Initialize()
{
    record("Initialize");
    InitializePosition();
    InitializePanes();
    SetAutostopKeyboardChar(-1);
    InitializeMode();
    mainwindow::trapErrors(setupProcedure("Initialize"), [] { initializeDisplayTab(); });
    mainwindow::trapErrors(setupProcedure("Initialize"), [] { initializeGeneralTab(); });
}

bool GetInitializing()
{
    return false;
}

void InitializePosition()
{
    record("InitializePosition");
    mainwindow::trapErrors(setupProcedure("InitializePosition"), [] {
        mainwindow::MorvaneMain &m = mainForm();
        for (qint16 n = 0; n < qint16(m.Display.size()); ++n) {
            QTextEdit *pane = m.Display[std::size_t(n)];
            pane->setFont(applyStoredFont(
                pane->font(),
                storedFont(DisplayTabKeys::PaneFontName.at(n), DisplayTabKeys::PaneFontSize.at(n),
                           DisplayTabKeys::PaneFontBold.at(n),
                           DisplayTabKeys::PaneFontItalic.at(n)),
                {"Missing Receive Pane font: ", "Missing Receive Pane font size: "}));
        }
        const StoredFont scale =
            storedFont(DisplayTabKeys::FreqScaleFontName, DisplayTabKeys::FreqScaleFontSize,
                       DisplayTabKeys::FreqScaleFontBold, DisplayTabKeys::FreqScaleFontItalic);
        config::setScaleFontControls(scale.name, scale.sizePoints, scale.bold, scale.italic);
        QFont face = m.Frequency->font();
        face.setFamily(scale.name);
        if (scale.sizePoints > 0)
            face.setPointSizeF(scale.sizePoints);
        face.setBold(scale.bold);
        face.setItalic(scale.italic);
        m.Frequency->setFont(face);
        config::setSubbandColor(0, common::Common::GetLongSetting(
                                       DisplayTabKeys::FreqScaleFontColor.at(0).orElse("32768")));
        config::setSubbandColor(1, common::Common::GetLongSetting(
                                       DisplayTabKeys::FreqScaleFontColor.at(1).orElse("255")));
    });
}

qint32 GetPaneColor(qint16 pane)
{
    return colors().pane.at(std::size_t(pane));
}

void SetPaneColor(qint16 pane, qint32 color)
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.SetPaneColor, thePane = %1, theColor = %2")
                                 .arg(pane)
                                 .arg(color));
    colors().pane.at(std::size_t(pane)) = color;
    save(DisplayTabKeys::PaneColor.at(pane), QString::number(color), "SetPaneColor");
}

qint32 GetTransmittedTextColor()
{
    return colors().transmitted;
}

void SetTransmittedTextColor(qint32 color)
{
    colors().transmitted = color;
    save(DisplayTabKeys::TransmittedTextColor, QString::number(color), "SetTransmittedTextColor");
}

qint32 GetSelectedPanelIDFontColor()
{
    return colors().selectedPanelID;
}

void SetSelectedPanelIDFontColor(qint32 color)
{
    colors().selectedPanelID = color;
    save(DisplayTabKeys::SelectedPanelIDFontColor, QString::number(color),
         "SetSelectedPanelIDFontColor");
    // Only the PSK transceiver keeps a selected channel so far.
    mainwindow::MorvaneMain &m = mainForm();
    if (common::isPskMode(m.GetCurrentMode())) {
        const qint16 channel = psk::PSKXcvr::ActiveChannel();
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

void SavePaneBackColor(qint16 pane, qint32 color)
{
    common::Common::DebugLog(
        QStringLiteral("PSKDisplay.SavePaneBackColor, thePane = %1, theColor = %2")
            .arg(pane)
            .arg(color));
    save(DisplayTabKeys::PaneBackgroundColor.at(pane), QString::number(color), "SavePaneBackColor");
}

void SaveFontSize(qint16 pane)
{
    common::Common::DebugLog(
        QStringLiteral("PSKDisplay.SaveFontSize, Index = %1, size = %2")
            .arg(pane)
            .arg(mainForm().Display.at(std::size_t(pane))->font().pointSizeF()));
    save(DisplayTabKeys::PaneFontSize.at(pane), config::sizeLabel(pane), "SaveFontSize");
}

void SaveFontMetrics(qint16 pane)
{
    const QFont font = mainForm().Display.at(std::size_t(pane))->font();
    save(DisplayTabKeys::PaneFontName.at(pane), font.family(), "SaveFontMetrics");
    save(DisplayTabKeys::PaneFontBold.at(pane), boolText(font.bold()), "SaveFontMetrics");
    save(DisplayTabKeys::PaneFontItalic.at(pane), boolText(font.italic()), "SaveFontMetrics");
}

void SaveFrequencyScaleFontMetrics()
{
    const QFont font = mainForm().Frequency->font();
    const char *name = "SaveFrequencyScaleFontMetrics";
    save(DisplayTabKeys::FreqScaleFontName, font.family(), name);
    save(DisplayTabKeys::FreqScaleFontSize, QString::number(font.pointSizeF()), name);
    save(DisplayTabKeys::FreqScaleFontBold, boolText(font.bold()), name);
    save(DisplayTabKeys::FreqScaleFontItalic, boolText(font.italic()), name);
}

void SaveFrequencyDisplayFontColors()
{
    for (qint16 k = 0; k < 2; ++k)
        save(DisplayTabKeys::FreqScaleFontColor.at(k), QString::number(config::subbandColor(k)),
             "SaveFrequencyDisplayFontColors");
}

void SaveKeyboardForeColor(qint32 color)
{
    save(DisplayTabKeys::KeyboardColor, QString::number(color), "SaveKeyboardForeColor");
}

void SaveKeyboardBackColor(qint32 color)
{
    save(DisplayTabKeys::KeyboardBackgroundColor, QString::number(color), "SaveKeyboardBackColor");
}

void SaveDisplaySetup()
{
    mainwindow::trapErrors(setupProcedure("SaveDisplaySetup"), [] {
        const char *name = "SaveDisplaySetup";
        const auto saveCheck = [name](const platform::SettingKey &key, SetupCheck box) {
            save(key, QString::number(config::setupCheck(box)), name);
        };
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
        const QFont keyboard = mainForm().Keyboard->font();
        save(DisplayTabKeys::KeyboardFontName, keyboard.family(), name);
        const double size = config::keyboardSizeLabel().toDouble();
        save(DisplayTabKeys::KeyboardFontSize,
             QString::number(qint64(platform::roundHalfEven(size))), name);
        save(DisplayTabKeys::KeyboardFontBold, boolText(keyboard.bold()), name);
        save(DisplayTabKeys::KeyboardFontItalic, boolText(keyboard.italic()), name);
        saveCheck(DisplayTabKeys::BandSegment, SetupCheck::BandSegment);
    });
}

// The pane shares, font sizes and window positions join this later.
void Terminate()
{
    record("Terminate");
    TerminateAutoArchive();
    SaveDisplaySetup();
}

QString ContainingDirectory(const QString &path)
{
    const qsizetype last =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return last < 0 ? QString() : path.left(last);
}

void UpdateKeyboardHeight(qint32 previousSize)
{
    record("UpdateKeyboardHeight", {QString::number(previousSize)});
}

void DrawFrequencyScale()
{
    record("DrawFrequencyScale");
}

void ClearToolTips()
{
    record("ClearToolTips");
}

void RestoreToolTips()
{
    record("RestoreToolTips");
}

} // namespace display::PSKDisplay
