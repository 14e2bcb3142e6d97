// The display's least interface: what the main window's start-up and the
// other subsystems call before the display work fills it.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneHolds.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QRadioButton>
#include <QWidget>

namespace display::PSKDisplay {

namespace {


// State shared by the functions of this file and held for the whole run. Other code reaches it
// only through the getters and setters below.
struct DisplayState
{
    bool IgnoreResizeFlag = false;
    bool AltCheckedFlag = false; // the macro buttons show the alternate bank
    bool NotesVisible = true;    // row 4 of the QSO info panel shows the notes
};

DisplayState &state()
{
    static DisplayState s;
    return s;
}


} // namespace






// Reading the flag also clears it, so one SetIgnoreResize(true) covers a single query: the first
// call returns true, the next false. Call it once per resize and keep the result.
bool IgnoreResize()
{
    const bool flag = state().IgnoreResizeFlag;
    state().IgnoreResizeFlag = false;
    return flag;
}

void SetIgnoreResize(bool flag)
{
    state().IgnoreResizeFlag = flag;
}


void SaveWindowPositions()
{
    const ShellLinks &shell = shellLinks();
    QWidget &main = *shell.controls().window;
    const QString owner = main.objectName();
    // Stores one number as text under a key formed from the window's object name, and tells
    // whether that worked.
    const auto save = [&owner](const platform::SettingKey &key, qint64 value) {
        return common::Common::SaveSetting(key.of(owner), QString::number(value));
    };
    using common::GeneralSettings;
    // Read before the window is set to normal below, since that change could otherwise replace the
    // state to be saved and put back.
    const qint16 remembered = shell.mainWindowState();
    bool saved = save(GeneralSettings::WindowState, remembered);
    // The place and size kept are the normal window's; its resize handling
    // must not make the normal state the one put back.
    main.setWindowState(Qt::WindowNoState);
    shell.rememberMainWindowState(remembered);
    const QRect frame = common::Common::outerGeometry(&main);
    // The chain stops at the first failure: if the left edge cannot be saved, top, height and
    // width are not tried. One error is reported for the lot. Pixels are widened to 64 bits before
    // the multiplication; the outer height already comes in twips.
    saved = saved
            && save(GeneralSettings::WindowLeft, qint64(frame.x()) * common::Common::kTwipsPerPixel)
            && save(GeneralSettings::WindowTop, qint64(frame.y()) * common::Common::kTwipsPerPixel)
            && save(GeneralSettings::WindowHeight, shell.outerHeightTwips())
            && save(GeneralSettings::WindowWidth,
                    qint64(frame.width()) * common::Common::kTwipsPerPixel);
    if (!saved)
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("PSKDisplay.SaveWindowPositions"));
    // Runs after a failed save too, so the window does not stay in its normal state.
    shell.restoreMainWindowState();
}


namespace {

std::function<void(const char *, const QStringList &)> &stepObserver()
{
    static std::function<void(const char *, const QStringList &)> observer;
    return observer;
}

} // namespace

// There is one observer at a time, and a new one replaces the last. Passing an empty function
// switches the announcements off.
void setStepObserver(
    std::function<void(const char *procedure, const QStringList &arguments)> observer)
{
    stepObserver() = std::move(observer);
}

void detail::announce(const char *procedure, const QStringList &arguments)
{
    if (stepObserver())
        stepObserver()(procedure, arguments);
}

QString detail::flagWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

qint16 GetCurrentPane()
{
    return detail::currentPane();
}

void SetNotesVisible(bool flag)
{
    common::trapErrors(QStringLiteral("PSKDisplayModule.SetNotesVisible"), [flag] {
        const QString text = flag ? QStringLiteral("True") : QStringLiteral("False");
        common::Common::DebugLog(QStringLiteral("PSKDisplayModule.SetNotesVisible, theValue = ") +
                                 text);
        // The choice is kept and saved before the window is looked at, so a call made before the
        // window is loaded still counts later.
        state().NotesVisible = flag;
        common::Common::SaveSetting(common::DisplaySettings::ShowNotes, text);
        const ShellLinks &shell = shellLinks();
        if (!shell.windowLoaded())
            return;
        const ShellControls f = shell.controls();
        if (!f.notesFlipCmd)
            return;
        // Row 4 shows the comment or the QSL message, and only while it is on.
        const bool row4 = shell.qsoInfoRowShown(4);
        // Two pairs share the row, each a field with its label. With row 4 on and the flag false,
        // the QSL message and label 12 show; with row 4 off all four are hidden.
        f.notes->setVisible(row4 && flag);
        f.fieldLabels[11]->setVisible(row4 && flag);
        f.qslMessage->setVisible(row4 && !flag);
        f.fieldLabels[12]->setVisible(row4 && !flag);
        // The tip names what a click would bring, the opposite of what shows now.
        f.notesFlipCmd->setToolTip(flag ? QStringLiteral("click to display QSL msg")
                                        : QStringLiteral("click to display notes"));
    });
}
bool GetNotesVisible()
{
    return state().NotesVisible;
}

bool AltChecked()
{
    return state().AltCheckedFlag;
}

namespace {

// The buttons follow the bank shown once the main window has them.
void showBank(const char *procedure, bool altBank)
{
    common::trapErrors(QLatin1String("PSKDisplay.") + QLatin1String(procedure), [altBank] {
        // Set even when no window is loaded yet, so that AltChecked gives the chosen bank; the
        // buttons are changed only if they exist.
        state().AltCheckedFlag = altBank;
        if (shellLinks().windowLoaded())
            shellLinks().showMacroBank(altBank);
    });
}

} // namespace

void DisplayAltMacros()
{
    showBank("DisplayAltMacros", true);
}

void DisplayNormalMacros()
{
    showBank("DisplayNormalMacros", false);
}

} // namespace display::PSKDisplay
