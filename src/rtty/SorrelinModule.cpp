// The RTTY tab's decoder frame: which decoder program, and whether it runs.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "rtty/MMTTYModule.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

namespace rtty::SorrelinModule {

namespace {

using common::RTTYTabKeys;
using platform::CallJournal::Record;

QString procedure(const char *name)
{
    return QStringLiteral("SorrelinModule.") + QLatin1String(name);
}

// Stores one setting and, when that fails, reports a path/file access error under the calling
// procedure's name.
void save(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError, procedure(name));
}

} // namespace

// Gives bare file names in name order, without the folder. The prefix matches in any case, so
// "Sorrelin2" counts too, and symbolic links are passed over.
QStringList FindSorrelinPrograms(const QString &folder)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // Only a regular executable file is a program to start; it is named
        // by its whole file name, there being no extension to drop on Linux.
        if (!file.fileName().startsWith(QLatin1String("sorrelin"), Qt::CaseInsensitive) ||
            file.isSymLink() || !file.isExecutable())
            continue;
        names << file.fileName();
    }
    return names;
}

void PopulateSorrelinSelector()
{
    QComboBox *list = config::rttyList(config::RttyList::Sorrelin);
    // Signals stay blocked until the function returns, so that clearing and refilling the list is
    // not taken for a choice by the user.
    const QSignalBlocker quiet(list);
    list->clear();
    // The blank entry holds index 0 and stands for no program, so real programs start at index 1.
    list->addItem(QString());
    list->addItems(FindSorrelinPrograms(platform::executableFolder()));
    // Filling an empty combo box selects its first entry by itself; going back to -1 makes
    // whichever index Initialize sets next a real change.
    list->setCurrentIndex(-1);
}

void Initialize()
{
    Record("SorrelinModule.Initialize", {});
    mainwindow::trapErrors(procedure("Initialize"), [] {
        PopulateSorrelinSelector();
        QComboBox *list = config::rttyList(config::RttyList::Sorrelin);
        const int entry =
            list->findText(common::Common::GetStringSetting(RTTYTabKeys::SorrelinFilename));
        // Refuses both -1, when the saved program is no longer in the folder, and 0, when the
        // saved name is empty and matches the blank entry.
        if (entry > 0) {
            // Read first: choosing the entry clears the box and saves that.
            const bool enabled =
                common::Common::GetIntegerSetting(RTTYTabKeys::SorrelinEnabled) == 1;
            list->setCurrentIndex(entry);
            config::setRttyCheck(config::RttyCheck::SorrelinEnabled, enabled);
        } else {
            config::setRttyCheck(config::RttyCheck::SorrelinEnabled, false);
            list->setCurrentIndex(0);
        }
        // Nothing needs registering on Linux: the decoder's control is always there.
    });
}

void SaveSorrelinEnabled()
{
    mainwindow::trapErrors(procedure("SaveSorrelinEnabled"), [] {
        const mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
        // The decoder is started only when a main window is loaded and in RTTY; otherwise just the
        // setting is stored.
        if (main && main->ModeIsRTTY())
            StartSorrelin();
        // Initialize reads this back as an integer and takes only 1 as enabled.
        save(RTTYTabKeys::SorrelinEnabled,
             config::rttyCheck(config::RttyCheck::SorrelinEnabled) ? QStringLiteral("1")
                                                                   : QStringLiteral("0"),
             "SaveSorrelinEnabled");
        Record("SorrelinModule.UpdateStatus", {});
    });
}

void StartSorrelin()
{
    Record("SorrelinModule.StartSorrelin", {});
}

// Stores the entry's text, not its index, since the indexes shift when programs are added to or
// removed from the folder.
void SaveSorrelinFilename()
{
    save(RTTYTabKeys::SorrelinFilename, config::rttyList(config::RttyList::Sorrelin)->currentText(),
         "SaveSorrelinFilename");
}

void ShowSetup()
{
    Record("SorrelinModule.ShowSetup", {});
}

} // namespace rtty::SorrelinModule
