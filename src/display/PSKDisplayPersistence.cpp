// The transmit pane's height in lines, and what the display saves at the
// program's end: the pane setup, the shutdown-only options and the main
// window's place.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneLayout.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "tuning/TuningPanel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>
#include <QTextEdit>

namespace display::PSKDisplay {

namespace {

constexpr qint16 kMostKeyboardLines = 4;

// A function-local static behind a reference, so loading, cycling and the lower limit all change
// one count in place. It is 1 until loadKeyboardLines has run.
qint16 &keyboardLines()
{
    static qint16 lines = 1;
    return lines;
}

// The size button shows "contract" exactly while the pane is 4 lines high.
void showKeyboardPicture(const char *file)
{
    // A missing file throws before the button is touched, so icon and "picture" property stay in
    // step. The throw also ends the rest of the caller's trapped block.
    const QString path = platform::joinPath(platform::shareFolder(), QLatin1String(file));
    if (!QFile::exists(path))
        throw int(platform::Err::FileNotFound);
    QPushButton *button = shellLinks().controls().resizeKeyboardCmd;
    button->setIcon(QIcon(path));
    // A QIcon does not tell which file it came from, so the name is kept as a property.
    button->setProperty("picture", QLatin1String(file));
}

// A failed write is reported under the caller's name and not thrown, so a caller's loop goes on to
// its next key.
void saveOrReport(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("PSKDisplay.") + QLatin1String(name));
}

} // namespace

// The stored count is taken as it is. A 7 would show "expand" and the next press would wrap it to
// 1; a value below 1 is raised later by UpdateKeyboardHeight.
void detail::loadKeyboardLines()
{
    common::trapErrors(QStringLiteral("PSKDisplay.InitializePanes"), [] {
        keyboardLines() = common::Common::GetIntegerSetting(common::DisplaySettings::KeyboardLines);
        showKeyboardPicture(keyboardLines() == kMostKeyboardLines ? "contract.ico" : "expand.ico");
    });
}

qint16 GetKeyboardDisplayLines()
{
    return keyboardLines();
}

void SaveKeyboardLines()
{
    saveOrReport(common::DisplaySettings::KeyboardLines, QString::number(keyboardLines()),
                 "SaveKeyboardLines");
}

// Cycles 1, 2, 3, 4 and back to 1. The picture changes on reaching 4 and on wrapping; the steps to
// 2 and 3 leave "expand" in place.
void ChangeKeyboardDisplayLines()
{
    common::trapErrors(QStringLiteral("PSKDisplay.ChangeKeyboardDisplayLines"), [] {
        qint16 &lines = keyboardLines();
        ++lines;
        if (lines == kMostKeyboardLines) {
            showKeyboardPicture("contract.ico");
        } else if (lines > kMostKeyboardLines) {
            lines = 1;
            showKeyboardPicture("expand.ico");
        }
        // -1 is no real point size, so with a font sized in points the early return is not taken
        // and the pane is resized.
        UpdateKeyboardHeight(-1);
        SaveKeyboardLines();
    });
}

// previousSize is the transmit font's earlier size in points, not a height. An unchanged size
// means there is nothing to do.
void UpdateKeyboardHeight(qint32 previousSize)
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.UpdateKeyboardHeight"));
    common::trapErrors(QStringLiteral("PSKDisplay.UpdateKeyboardHeight"), [&] {
        const ShellLinks &shell = shellLinks();
        QWidget *window = shell.controls().window;
        QTextEdit *pane = shell.controls().keyboard;
        if (previousSize == qRound(pane->font().pointSizeF()))
            return;
        keyboardLines() = std::max<qint16>(keyboardLines(), 1);
        const int before = pane->height();
        // Whole lines of the transmit font and a margin of 7 pixels.
        pane->resize(pane->width(), keyboardLines() * QFontMetrics(pane->font()).height() + 7);
        // Signed pixels: with a line height of 16, going from 1 to 2 lines gives 39 - 23 = 16, and
        // wrapping from 4 to 1 gives -48, which shrinks the window.
        const int growth = pane->height() - before;
        const std::optional<int> mode = detail::displayMode();
        // An unset mode equals neither number, so the window then keeps its height, as it does
        // during initialization.
        if ((mode == 3 || mode == 4) && !GetInitializing()) {
            window->setWindowState(window->windowState()
                                   & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            // The flag stays up while processEvents delivers the resize that the new height
            // causes. The layout then runs once, by the explicit call.
            SetIgnoreResize(true);
            shell.setOuterHeightTwips(shell.outerHeightTwips()
                                      + growth * detail::layout().TwipsPerPixelY);
            QCoreApplication::processEvents();
            SetIgnoreResize(false);
            ResizeWindow();
            shell.restoreMainWindowState();
        }
        AdjustWindowControls();
    });
}

void SavePaneSetup()
{
    common::trapErrors(QStringLiteral("PSKDisplay.SavePaneSetup"), [] {
        SaveKeyboardLines();
        using common::DisplaySettings;
        // Column 0 holds the PSK shares and column 1 the RTTY shares; both are saved whatever the
        // current mode is.
        for (qint16 i = 0; i < 3; ++i) {
            saveOrReport(DisplaySettings::PaneSize.at(i), QString::number(GetPanePercentage(0, i)),
                         "SavePaneSetup");
            saveOrReport(DisplaySettings::RTTYPaneSize.at(i),
                         QString::number(GetPanePercentage(1, i)), "SavePaneSetup");
            SaveFontSize(i);
            SaveFontMetrics(i);
        }
    });
}

// One caption serves both modes, so it goes under the key of the mode in force. In another mode,
// an unset one, or RTTY without MMTTY, nothing is written.
void SaveRTTYPSKTuningDisplayHeight()
{
    common::trapErrors(QStringLiteral("PSKDisplay.SaveRTTYPSKTuningDisplayHeight"), [] {
        const tuning::TuningPanel &tuning = *shellLinks().tuningPanel();
        const QString caption = tuning.verticalHeightText();
        const std::optional<int> mode = detail::displayMode();
        if (mode == 0)
            saveOrReport(common::DisplaySettings::PSKTuningDisplayVerticalHeight, caption,
                         "SaveRTTYPSKTuningDisplayHeight");
        else if (mode == 1 && config::mmttyEnabled())
            saveOrReport(common::DisplaySettings::RTTYTuningDisplayVerticalHeight, caption,
                         "SaveRTTYPSKTuningDisplayHeight");
    });
}

// Each step traps its own errors, so a failing one stops none of the others.
void Terminate()
{
    detail::announce("Terminate");
    TerminateAutoArchive();
    SavePaneSetup();
    SaveDisplaySetup();
    common::trapErrors(QStringLiteral("PSKDisplay.SaveWindowPositions"),
                           [] { SaveWindowPositions(); });
}

} // namespace display::PSKDisplay
