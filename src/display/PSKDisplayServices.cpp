// The display's least interface: what the main window's start-up and the
// other subsystems call before the display work fills it.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "display/PaneHolds.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Twips.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "qsoinfo/QSOInfoLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QRadioButton>
#include <QWidget>

namespace display::PSKDisplay {

namespace {

using platform::CallJournal::Flag;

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
    record("SaveWindowPositions");
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    const QString owner = main.objectName();
    const auto save = [&owner](const platform::SettingKey &key, qint64 value) {
        return common::Common::SaveSetting(key.of(owner), QString::number(value));
    };
    using common::GeneralSettings;
    const qint16 remembered = main.GetMainWindowState();
    bool saved = save(GeneralSettings::WindowState, remembered);
    // The place and size kept are the normal window's; its resize handling
    // must not make the normal state the one put back.
    main.setWindowState(Qt::WindowNoState);
    main.MainWindowState = remembered;
    const QRect frame = common::Common::outerGeometry(&main);
    saved = saved
            && save(GeneralSettings::WindowLeft, qint64(frame.x()) * mainwindow::kTwipsPerPixel)
            && save(GeneralSettings::WindowTop, qint64(frame.y()) * mainwindow::kTwipsPerPixel)
            && save(GeneralSettings::WindowHeight, main.outerHeightTwips())
            && save(GeneralSettings::WindowWidth,
                    qint64(frame.width()) * mainwindow::kTwipsPerPixel);
    if (!saved)
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("PSKDisplay.SaveWindowPositions"));
    main.RestoreMainWindowState();
}


qint16 GetCurrentPane()
{
    record("GetCurrentPane");
    return detail::currentPane();
}

void SetNotesVisible(bool flag)
{
    record("SetNotesVisible", {Flag(flag)});
    common::trapErrors(QStringLiteral("PSKDisplayModule.SetNotesVisible"), [flag] {
        const QString text = flag ? QStringLiteral("True") : QStringLiteral("False");
        common::Common::DebugLog(QStringLiteral("PSKDisplayModule.SetNotesVisible, theValue = ") +
                                 text);
        state().NotesVisible = flag;
        common::Common::SaveSetting(common::DisplaySettings::ShowNotes, text);
        mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
        if (!main || !main->qsoFields.NotesFlipCmd)
            return;
        // Row 4 shows the comment or the QSL message, and only while it is on.
        mainwindow::QSOFields &f = main->qsoFields;
        const bool row4 = qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[4]->isChecked();
        f.Notes->setVisible(row4 && flag);
        f.qsolabel[11]->setVisible(row4 && flag);
        f.QSLMsg->setVisible(row4 && !flag);
        f.qsolabel[12]->setVisible(row4 && !flag);
        f.NotesFlipCmd->setToolTip(flag ? QStringLiteral("click to display QSL msg")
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
        state().AltCheckedFlag = altBank;
        if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
            main->macros().showBank(altBank);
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
