// The minilog file's header, the candidate QSL messages and the Log tab's
// values that the minilog loads at start-up and saves at the end.
#include "logging/PSKMinilogSetup.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "logging/AdifRecord.h"
#include "logging/LoggingShellLinks.h"
#include "logging/MinilogFile.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/QSOFields.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/LocaleProvider.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace logging::PSKMinilog {

namespace {

using common::LogSettings;
using config::LogCheck;

// The number of candidate message boxes; their indexes run from 0 to 7.
constexpr qint16 kCandidates = 8;
// Stands in for a stored default report that is missing or blank; GetSignalReport later picks the
// part that suits the mode.
constexpr const char *kDefaultRST = "59/599";

// Set while the minilog itself fills the candidate boxes, whose change
// handlers must then leave the lists alone.
bool s_fillingCandidates = false;

// Clears the flag at the end of the scope, also when filling a box throws; a flag left set would
// make UpdateCandidateQSLMsg ignore the operator's later edits.
struct FillingCandidates
{
    FillingCandidates() { s_fillingCandidates = true; }
    ~FillingCandidates() { s_fillingCandidates = false; }
};

QString procedure(const char *name)
{
    return QStringLiteral("PSKMinilog.") + QLatin1String(name);
}

// A failed save is reported under the given procedure name and control returns, so the caller goes
// on with its remaining settings.
void save(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError, procedure(name));
}

QComboBox *mainQslMsg()
{
    return logging::shellLinks().qsoFields()->QSLMsg;
}

bool loggerConnected()
{
    return suitelinks::PSKDDEClient::ServerConnected(common::Server::Logging);
}

// Both QSL-message lists: the empty entry, then each non-empty candidate.
void fillQslMsgLists(const QStringList &candidates)
{
    // Empty candidates are skipped, so "TNX", "", "73" becomes "", "TNX", "73", and a position in
    // the list is not a candidate's index. Refilling the main window's box loses the text it
    // showed, so a caller that wants to keep that text must read it before and set it again
    // afterwards.
    QStringList entries{QString()};
    for (const QString &text : candidates) {
        if (!text.isEmpty())
            entries << text;
    }
    config::setQslMsgList(entries);
    QComboBox *main = mainQslMsg();
    main->clear();
    main->addItems(entries);
}

// Reads from the partner application's settings rather than this program's own; a missing entry
// gives an empty string.
QString partnerSetting(const platform::SettingKey &key)
{
    return common::Common::GetStringSetting(QLatin1String(common::LedgerlySettings::application),
                                            key.section, key.name, QString());
}

} // namespace

QString DefaultMinilogPathname(const QString &stationCallsign)
{
    // Only letters, digits and "-" survive, so the file stays in the folder.
    return platform::joinPath(platform::userFolder(),
                              common::Common::Safefilename(stationCallsign) +
                                  QStringLiteral(".ADI"));
}

namespace {

// The three header lines; neither angle bracket of the callsign reaches them.
QByteArray headerBytes(const MinilogEncoding &encoding)
{
    const QString version = QStringLiteral("%1 %2.%3.%4")
                                .arg(QLatin1String(common::kProductName))
                                .arg(common::kVersionMajor)
                                .arg(common::kVersionMinor)
                                .arg(common::kVersionRevision);
    QString station = config::myCallsign(0);
    station.remove(QLatin1Char('>'));
    const QString header = minilogHeader(station, version,
                                         common::UTC::ToDateTime(common::UTC::CurrentTime()),
                                         platform::locale().monthAbbreviations());
    // The header follows the encoding that appendToMinilog or ClearLog passes in, so it matches
    // the rest of the file.
    return encoding.utf8 ? header.toUtf8() : platform::toSingleByte(header);
}

} // namespace

void CreateNewLog()
{
    // Goes through the same append as a logged QSO, so content already in the file is kept;
    // ClearLog is the one that replaces it.
    common::trapErrors(procedure("CreateNewLog"), [] {
        const QString path = config::minilogPathname();
        const MinilogWrite written = appendToMinilog(path, headerBytes);
        if (written.failure == MinilogWrite::Failure::Open) {
            platform::prompts().messageBox(QLatin1String(common::kProductName),
                                           QStringLiteral("unable to create minilog in ") + path,
                                           platform::Msg::OkOnly);
            return;
        }
        // Thrown inside the trap, which reports it under this procedure's name; a failed open was
        // already told to the operator above.
        if (!written.ok())
            throw int(platform::Err::DiskFull);
    });
}

// The fresh header replaces the file in one step, so there is never a
// moment without a minilog: a crash leaves the old log or the new header.
void ClearLog()
{
    common::trapErrors(procedure("ClearLog"), [] {
        // A cleared log is a new one: UTF-8.
        if (!replaceMinilog(config::minilogPathname(), headerBytes(MinilogEncoding{})))
            throw int(platform::Err::PathFileAccessError);
    });
}

// Both lists are rebuilt from the eight boxes, so an edit lands on its own
// entry whichever candidates are empty.
void UpdateCandidateQSLMsg(qint16 index)
{
    common::trapErrors(procedure("UpdateCandidateQSLMsg"), [index] {
        // Setting a box from code runs its change handler as well. Without this test, each box
        // filled at loading would rebuild the lists from a half-filled set and change the current
        // message.
        if (s_fillingCandidates)
            return;
        QStringList candidates;
        for (qint16 i = 0; i < kCandidates; ++i)
            candidates << config::candidateQslMsg(i);
        QComboBox *main = mainQslMsg();
        // Read before the refill clears the box, and put back at the end: editing a candidate
        // changes the message on the tab but not the one shown in the main window.
        const QString shown = main->currentText();
        fillQslMsgLists(candidates);
        config::setQslMsg(config::candidateQslMsg(index));
        main->setEditText(shown);
    });
}

void LoadLedgerlyQSLMessages(bool loadOption)
{
    // With loadOption the check box is first set from the stored setting; without it the box
    // counts as it stands. Failures are reported under the name given here, which differs from the
    // function's.
    common::trapErrors(procedure("GetLedgerlyQSLMessages"), [loadOption] {
        if (!config::windowLoaded())
            return;
        if (loadOption)
            config::setLogCheck(
                LogCheck::LedgerlyQSLMessages,
                common::Common::GetIntegerSetting(LogSettings::LedgerlyQSLMessages));
        if (config::logCheck(LogCheck::LedgerlyQSLMessages) != 1 || !loggerConnected())
            return;
        // Both shown messages are remembered, because rebuilding the lists disturbs them; just the
        // choices are meant to change.
        const QString shownHere = config::qslMsg();
        const QString shownMain = mainQslMsg()->currentText();
        QStringList candidates;
        {
            // The guard covers the eight assignments and ends with this block, before the lists
            // are built once from the finished set.
            const FillingCandidates filling;
            for (qint16 i = 0; i < kCandidates; ++i) {
                // Candidate 0 comes from the partner's main message, 1 to 7 from its numbered
                // candidates.
                const QString text =
                    partnerSetting(i == 0 ? common::LedgerlySettings::QSLMsg
                                          : common::LedgerlySettings::QSLMsgCandidate.at(i));
                config::setCandidateQslMsg(i, text);
                candidates << config::candidateQslMsg(i);
            }
        }
        fillQslMsgLists(candidates);
        config::setQslMsg(shownHere);
        mainQslMsg()->setEditText(shownMain);
    });
}

void AdvanceTXSerialNumber()
{
    // A failure leaves the number as it was; nothing is reported.
    try {
        using config::SetupCheck;
        if (!config::windowLoaded() || config::setupCheck(SetupCheck::ContestMode) != 1 ||
            config::setupCheck(SetupCheck::IncrementTXSerialNumber) != 1)
            return;
        const auto number =
            platform::textToInt16(config::setupText(config::SetupText::TXSerialNumber));
        // Text that is no 16-bit number stays untouched, and so does 32767, whose successor would
        // not be readable as one again.
        if (number && *number < std::numeric_limits<qint16>::max())
            config::setSetupText(config::SetupText::TXSerialNumber, QString::number(*number + 1));
    } catch (...) {
    }
}

QString PreviousTXSerialNumber()
{
    try {
        if (!config::windowLoaded())
            return QString();
        // The counterpart of AdvanceTXSerialNumber: after 7 has advanced to 8 this returns "7". It
        // does not look at contest mode, and gives an empty string for text that is no number or
        // has no 16-bit predecessor.
        const auto number =
            platform::textToInt16(config::setupText(config::SetupText::TXSerialNumber));
        if (!number || *number == std::numeric_limits<qint16>::min())
            return QString();
        return QString::number(*number - 1);
    } catch (...) {
        return QString();
    }
}

void InitializeLogTab()
{
    common::trapErrors(procedure("Initialize"), [] {
        using common::Common::GetIntegerSetting;
        using common::Common::GetStringSetting;
        const QString path = GetStringSetting(
            LogSettings::LogFilename.orElse(DefaultMinilogPathname(config::myCallsign(0))));
        // Set before CreateNewLog runs, which takes its path from the configuration. A file that
        // already exists is left as it is.
        config::setMinilogPathname(path);
        if (!QFileInfo::exists(path))
            CreateNewLog();

        // The own candidates are loaded unless the partner's are in use. The option is read as it
        // stands now; this procedure does not load it, LoadLedgerlyQSLMessages(true) does.
        if (!(loggerConnected() && config::logCheck(LogCheck::LedgerlyQSLMessages) == 1)) {
            QStringList candidates;
            {
                const FillingCandidates filling;
                for (qint16 i = 0; i < kCandidates; ++i) {
                    config::setCandidateQslMsg(
                        i, GetStringSetting(LogSettings::CandidateQSLMsg.at(i)));
                    candidates << config::candidateQslMsg(i);
                }
            }
            fillQslMsgLists(candidates);
        }
        // Follows the filling of the lists, so the stored message is what the tab shows in the
        // end.
        config::setQslMsg(GetStringSetting(LogSettings::QSLMsg));
        config::setSpotNotes(GetStringSetting(LogSettings::SpotNotes));
        const QString rst = GetStringSetting(LogSettings::DefaultRST);
        config::setDefaultRst(rst.trimmed().isEmpty() ? QLatin1String(kDefaultRST) : rst);
        config::selectDefaultAntPath(GetStringSetting(LogSettings::DefaultAntPath));
        config::setLogCheck(LogCheck::FlagInvalidCallsigns,
                            GetIntegerSetting(LogSettings::FlagInvalidCallsigns));
        config::setLogCheck(LogCheck::FlagNonstandardReports,
                            GetIntegerSetting(LogSettings::FlagNonstandardReports));
        config::setLogCheck(LogCheck::RequireDXCC, GetIntegerSetting(LogSettings::RequireDXCC));
        // The index serves both as position in UploadKeys and as OnlineUpload value, so the two
        // must keep the same order. A missing key reads as "0", and just 1 switches an upload on.
        for (qint16 i = 0; i < qint16(LogSettings::UploadKeys.size()); ++i) {
            const platform::SettingKey key(LogSettings::section,
                                           LogSettings::UploadKeys[std::size_t(i)], "0");
            config::setOnlineUpload(config::OnlineUpload(i), GetIntegerSetting(key) == 1);
        }
    });
}

void TerminateLogTab()
{
    common::trapErrors(procedure("Terminate"), [] {
        // Without a loaded window there are no operator's values to read, and saving would
        // overwrite the stored ones.
        if (!config::windowLoaded())
            return;
        const char *name = "Terminate";
        save(LogSettings::FlagInvalidCallsigns,
             QString::number(config::logCheck(LogCheck::FlagInvalidCallsigns)), name);
        save(LogSettings::FlagNonstandardReports,
             QString::number(config::logCheck(LogCheck::FlagNonstandardReports)), name);
        save(LogSettings::RequireDXCC, QString::number(config::logCheck(LogCheck::RequireDXCC)),
             name);
        // Written as "1" or "0", the form that InitializeLogTab compares with 1.
        for (qint16 i = 0; i < qint16(LogSettings::UploadKeys.size()); ++i)
            save({LogSettings::section, LogSettings::UploadKeys[std::size_t(i)]},
                 config::onlineUpload(config::OnlineUpload(i)) ? QStringLiteral("1")
                                                               : QStringLiteral("0"),
                 name);
        save(LogSettings::QSLMsg, config::qslMsg(), name);
        for (qint16 i = 0; i < kCandidates; ++i)
            save(LogSettings::CandidateQSLMsg.at(i), config::candidateQslMsg(i), name);
        save(LogSettings::LedgerlyQSLMessages,
             QString::number(config::logCheck(LogCheck::LedgerlyQSLMessages)), name);
    });
}

} // namespace logging::PSKMinilog
