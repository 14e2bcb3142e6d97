/*
 * Carries one QSO recording at a time from start to a saved or discarded file, by sending open,
 * set, record, stop, save and close steps to a WaveAudio. Initialize must come before
 * CreateAudioFolder or SetQSOAudioPath, because it clears the folder. StartRecording raises the
 * in-progress flag that StopSaveRecording and AbandonRecording test before they do anything.
 * Results above zero count as failures; they are logged, put into words through the error table
 * and, unless a caller asks for silence, shown in a message box. The path of the last saved
 * recording is kept in the settings between runs.
 */
#include "phone/QSOAudioRecorder.h"

#include "common/Common.h"
#include "common/UTC.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SettingKey.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <utility>

namespace phone {

namespace WaveCommand {

// The alias chosen here identifies the recording in all the commands that follow. It is inserted
// without quotes, so it must be a single word.
QString openNew(const QString &alias)
{
    return QStringLiteral("open new Type waveaudio Alias ") + alias;
}

// The figures depend on each other: 8 bits on 2 channels make 2 bytes per sample frame, the
// alignment, and 6000 frames a second make 12000 bytes a second, or 720000 a minute. Change one
// and the others must follow.
QString set(const QString &alias, qint16 input)
{
    return QStringLiteral("set ") + alias +
           QStringLiteral(" bitspersample 8 channels 2 alignment 2 samplespersec 6000 bytespersec "
                          "12000 format tag pcm input ") +
           QString::number(input);
}

QString record(const QString &alias)
{
    return QStringLiteral("record ") + alias;
}

QString stop(const QString &alias)
{
    return QStringLiteral("stop ") + alias;
}

// The quotes keep a path with spaces together as one argument.
QString save(const QString &alias, const QString &path)
{
    return QStringLiteral("save ") + alias + QStringLiteral(" \"") + path + QLatin1Char('"');
}

QString close(const QString &alias)
{
    return QStringLiteral("close ") + alias;
}

} // namespace WaveCommand

namespace {

constexpr char kTitle[] = "Ledgerly QSO Audio";
const platform::SettingKey kLastQSOAudio{"Configuration", "LastQSOAudio"};
const platform::SettingKey kQSOAudioFolder{"Configuration", "QSOAudioFolder"};

struct ErrorName
{
    int number;
    const char *name;
};

// GetMCIErrorString does a binary search here, so entries must stay in ascending order of number.
// Gaps are allowed.
constexpr ErrorName kErrorNames[] = {
    {256, "mciERR_BASE"},
    {257, "mciERR_INVALID_DEVICE_ID"},
    {259, "mciERR_UNRECOGNIZED_KEYWORD"},
    {261, "mciERR_UNRECOGNIZED_COMMAND"},
    {262, "mciERR_HARDWARE"},
    {263, "mciERR_INVALID_DEVICE_NAME"},
    {264, "mciERR_OUT_OF_MEMORY"},
    {265, "mciERR_DEVICE_OPEN"},
    {266, "mciERR_CANNOT_LOAD_DRIVER"},
    {267, "mciERR_MISSING_COMMAND_STRING"},
    {268, "mciERR_PARAM_OVERFLOW"},
    {269, "mciERR_MISSING_STRING_ARGUMENT"},
    {270, "mciERR_BAD_INTEGER"},
    {271, "mciERR_PARSER_INTERNAL"},
    {272, "mciERR_DRIVER_INTERNAL"},
    {273, "mciERR_MISSING_PARAMETER"},
    {274, "mciERR_UNSUPPORTED_FUNCTION"},
    {275, "mciERR_FILE_NOT_FOUND"},
    {276, "mciERR_DEVICE_NOT_READY"},
    {277, "mciERR_INTERNAL"},
    {278, "mciERR_DRIVER"},
    {279, "mciERR_CANNOT_USE_ALL"},
    {280, "mciERR_MULTIPLE"},
    {281, "mciERR_EXTENSION_NOT_FOUND"},
    {282, "mciERR_OUTOFRANGE"},
    {283, "mciERR_FLAGS_NOT_COMPATIBLE"},
    {286, "mciERR_FILE_NOT_SAVED"},
    {287, "mciERR_DEVICE_TYPE_REQUIRED"},
    {288, "mciERR_DEVICE_LOCKED"},
    {289, "mciERR_DUPLICATE_ALIAS"},
    {290, "mciERR_BAD_CONSTANT"},
    {291, "mciERR_MUST_USE_SHAREABLE"},
    {292, "mciERR_MISSING_DEVICE_NAME"},
    {293, "mciERR_BAD_TIME_FORMAT"},
    {294, "mciERR_NO_CLOSING_QUOTE"},
    {295, "mciERR_DUPLICATE_FLAGS"},
    {296, "mciERR_INVALID_FILE"},
    {297, "mciERR_NULL_PARAMETER_BLOCK"},
    {298, "mciERR_UNNAMED_RESOURCE"},
    {299, "mciERR_NEW_REQUIRES_ALIAS"},
    {300, "mciERR_NOTIFY_ON_AUTO_OPEN"},
    {301, "mciERR_NO_ELEMENT_ALLOWED"},
    {302, "mciERR_NONAPPLICABLE_FUNCTION"},
    {303, "mciERR_ILLEGAL_FOR_AUTO_OPEN"},
    {304, "mciERR_FILENAME_REQUIRED"},
    {305, "mciERR_EXTRA_CHARACTERS"},
    {306, "mciERR_DEVICE_NOT_INSTALLED"},
    {307, "mciERR_GET_CD"},
    {308, "mciERR_SET_CD"},
    {309, "mciERR_SET_DRIVE"},
    {310, "mciERR_DEVICE_LENGTH"},
    {311, "mciERR_DEVICE_ORD_LENGTH"},
    {312, "mciERR_NO_INTEGER"},
    {320, "mciERR_WAVE_OUTPUTSINUSE"},
    {321, "mciERR_WAVE_SETOUTPUTINUSE"},
    {322, "mciERR_WAVE_INPUTSINUSE"},
    {323, "mciERR_WAVE_SETINPUTINUSE"},
    {324, "mciERR_WAVE_OUTPUTUNSPECIFIED"},
    {325, "mciERR_WAVE_INPUTUNSPECIFIED"},
    {326, "mciERR_WAVE_OUTPUTSUNSUITABLE"},
    {327, "mciERR_WAVE_SETOUTPUTUNSUITABLE"},
    {328, "mciERR_WAVE_INPUTSUNSUITABLE"},
    {329, "mciERR_WAVE_SETINPUTUNSUITABLE"},
    {336, "mciERR_SEQ_DIV_INCOMPATIBLE"},
    {337, "mciERR_SEQ_PORT_INUSE"},
    {338, "mciERR_SEQ_PORT_NONEXISTENT"},
    {339, "mciERR_SEQ_PORT_MAPNODEVICE"},
    {340, "mciERR_SEQ_PORT_MISCERROR"},
    {341, "mciERR_SEQ_TIMER"},
    {342, "mciERR_SEQ_PORTUNSPECIFIED"},
    {343, "mciERR_SEQ_NOMIDIPRESENT"},
    {346, "mciERR_NO_WINDOW"},
    {347, "mciERR_CREATEWINDOW"},
    {348, "mciERR_FILE_READ"},
    {349, "mciERR_FILE_WRITE"},
    {512, "mciERR_CUSTOM_DRIVER_B"},
};

// Settings may hold Windows separators, while the paths built here with Qt use forward slashes;
// converting on reading lets the two be compared as text. C:\Audio becomes C:/Audio.
QString fromSettings(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

// lower_bound gives the first entry not below the number, which need not be equal to it: 258 lands
// on the entry for 259 and is therefore unknown. A number above 512 yields the end, which must be
// tested before the entry is read.
QString GetMCIErrorString(int number)
{
    const auto found = std::lower_bound(
        std::begin(kErrorNames), std::end(kErrorNames), number,
        [](const ErrorName &entry, int wanted) { return entry.number < wanted; });
    if (found == std::end(kErrorNames) || found->number != number)
        return QStringLiteral("unknown");
    return QString::fromLatin1(found->name);
}

// The start is converted to UTC, so names sort by time whatever zone the caller's value is in. A
// blank callsign gives Audio-yyyy-MM-dd-HH-mm-ss.wav. Two recordings with the same callsign and
// the same starting second get the same path.
QString recordingPathname(const QString &folder, const QString &callsign, const QDateTime &begin)
{
    const QString name = callsign.trimmed().isEmpty() ? QStringLiteral("Audio")
                                                      : common::Common::Safefilename(callsign);
    return QDir(folder).filePath(name + begin.toUTC().toString(QStringLiteral("-yyyy-MM-dd-HH-mm-ss")) +
                                 QStringLiteral(".wav"));
}

// Builds the new path only and renames nothing on disk. The result stays in the folder of the last
// recording, and an empty string tells the caller that there is no usable callsign to rename to.
QString renamedRecordingPathname(const QString &lastPath, const QString &callsign)
{
    const QString safe = callsign.trimmed().isEmpty()
                             ? QString()
                             : common::Common::Safefilename(callsign.trimmed());
    if (safe.isEmpty())
        return QString();
    const QFileInfo last(lastPath);
    const QString name = last.fileName();
    // The date part has a fixed length: 19 characters for the date and time plus 4 for .wav make
    // the 23 taken from the right, whatever stands before them. A name without such a date loses
    // its first 6 characters, the length of "Audio-", so Audio-test.wav for K1ABC becomes
    // K1ABC-test.wav.
    static const QRegularExpression kDated(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}\\.wav$"));
    // A name that already carries a callsign keeps only its date part.
    const QString datePart = kDated.match(name).hasMatch() ? name.right(23) : name.mid(6);
    return QDir(last.path()).filePath(safe + QLatin1Char('-') + datePart);
}

QSOAudioRecorder::QSOAudioRecorder(WaveAudio &audio)
    : m_audio(audio)
    , m_debug([](const QString &line) { common::Common::DebugLog(line); })
{
}

// A start in the year 4000 marks that nothing has been recorded since Initialize; StartRecording
// replaces it with a real time.
QDateTime QSOAudioRecorder::noRecordingYet()
{
    return QDateTime(QDate(4000, 1, 1), QTime(0, 0, 0), Qt::UTC);
}

void QSOAudioRecorder::debug(const QString &line) const
{
    if (m_debug)
        m_debug(line);
}

// Result 288 after a failed stop, for example, reads "unable to stop recording, Result = 288 -
// mciERR_DEVICE_LOCKED".
QString QSOAudioRecorder::failure(const QString &what, int result) const
{
    return what + QStringLiteral(", Result = ") + QString::number(result) + QStringLiteral(" - ") +
           GetMCIErrorString(result);
}

// The log line is written even when shown is false, so a failure during a silent shutdown still
// leaves a trace.
void QSOAudioRecorder::show(const char *operation, const QString &message, bool shown) const
{
    debug(QStringLiteral("QSOAudioModule.") + QLatin1String(operation) + QLatin1Char(' ') + message);
    if (shown)
        platform::prompts().messageBox(QString::fromLatin1(kTitle), message);
}

// Only the last pathname survives from the previous run. The folder is left empty, and until it is
// set StopSaveRecording accepts a path in any existing folder.
void QSOAudioRecorder::Initialize()
{
    m_recording = false;
    m_lastPathname = fromSettings(common::Common::GetStringSetting(kLastQSOAudio));
    m_lastBegin = noRecordingYet();
    m_path.clear();
}

void QSOAudioRecorder::Terminate()
{
    debug(QStringLiteral("QSOAudioModule.Terminate"));
    common::Common::SaveSetting(kLastQSOAudio, m_lastPathname);
    // The empty alias keeps message boxes from holding up the shutdown. The device is released
    // afterwards by StandBy(-1), once the recording no longer needs it.
    if (m_recording)
        AbandonRecording(QString());
    m_audio.StandBy(-1);
}

bool QSOAudioRecorder::StartRecording(const QString &channel, qint16 device)
{
    debug(QStringLiteral("QSOAudioModule.StartRecording: start, Channel = ") + channel);
    // A second start leaves the running recording and its alias untouched and only reports false.
    if (m_recording)
        return false;
    // Remembered so that AbandonRecording can stop the right recording even when its caller passes
    // an empty alias.
    m_channel = channel;
    const auto logged = [this](const char *what, int result) {
        debug(failure(QStringLiteral("QSOAudioModule.StartRecording ") + QLatin1String(what), result));
    };
    const auto closeLogged = [&] { logged("close", m_audio.Close(channel)); };

    int result = m_audio.OpenNew(channel);
    // The alias can still be open from an earlier recording, for instance after a save that
    // failed. Closing it and opening once more clears that case; only a second failure is shown to
    // the user.
    if (result > 0) {
        logged("open waveaudio failed", result);
        closeLogged();
        result = m_audio.OpenNew(channel);
        if (result > 0) {
            logged("open waveaudio failed", result);
            show("StartRecording", failure(QStringLiteral("unable to open waveaudio"), result));
            return false;
        }
    }
    // Passed on at each start, so a folder chosen since the last recording takes effect.
    m_audio.SetFolder(m_path);
    result = m_audio.Set(channel, device);
    if (result > 0) {
        logged("config failed", result);
        closeLogged();
        result = m_audio.Set(channel, device);
        if (result > 0) {
            logged("config failed", result);
            show("StartRecording", failure(QStringLiteral("unable to configure recording"), result));
            return false;
        }
    }
    // Taken just before recording begins, because this time goes into the file name and is handed
    // out as the start of the recording.
    m_lastBegin = common::UTC::ToDateTime(common::UTC::CurrentTime());
    // Cuts the time back to the whole second, the precision of the file name: 9.750 seconds less
    // 750 milliseconds leaves 9.000.
    m_lastBegin = m_lastBegin.addMSecs(-m_lastBegin.time().msec());
    result = m_audio.Record(channel);
    if (result > 0) {
        logged("record failed", result);
        // Both results point to the selected device itself, which another attempt would not
        // change, so the user is told about the soundcard at once and no retry is made.
        if (result == WaveError::InputsUnsuitable || result == WaveError::InvalidDeviceName) {
            platform::prompts().messageBox(
                QString::fromLatin1(kTitle),
                QStringLiteral("unable to start recording: invalid soundcard selected"));
            return false;
        }
        closeLogged();
        result = m_audio.Record(channel);
        if (result > 0) {
            logged("record failed", result);
            show("StartRecording", failure(QStringLiteral("unable to start recording"), result));
            return false;
        }
    }
    // Set only after Record has been accepted, so a failed start leaves nothing for
    // StopSaveRecording or AbandonRecording to act on.
    m_recording = true;
    debug(QStringLiteral("QSOAudioModule.StartRecording: complete"));
    return true;
}

// Tries to rescue the audio when it cannot go to the requested path, by saving it under the
// general Audio name in the audio folder. Returns text to append to the error message, or an empty
// string if nothing was kept.
QString QSOAudioRecorder::keepCapture(const QString &channel, const QString &failedPath)
{
    const QString kept = recordingPathname(m_path, QString(), m_lastBegin);
    // The order matters, as Save is the step that writes and must come last. It is skipped when
    // the same path has just failed or when the audio folder is missing, which includes an empty
    // m_path.
    if (kept == failedPath || !QFileInfo(m_path).isDir() || m_audio.Save(channel, kept) > 0)
        return QString();
    return QStringLiteral("; the recording was kept as ") + kept;
}

bool QSOAudioRecorder::StopSaveRecording(const QString &channel, const QString &path)
{
    debug(QStringLiteral("QSOAudioModule.StopSaveRecording: start, Channel = ") + channel +
          QStringLiteral(", RecordingInProgress = ") +
          (m_recording ? QStringLiteral("True") : QStringLiteral("False")));
    debug(QStringLiteral("   thePathname = ") + path);
    if (!m_recording)
        return false;
    // If stopping fails the flag stays set, so the recording still counts as running and can be
    // stopped or abandoned later.
    int result = m_audio.Stop(channel);
    if (result > 0) {
        show("StopSaveRecording", failure(QStringLiteral("unable to stop recording"), result));
        return false;
    }
    // Cleared before the path is checked: the capture has ended whatever becomes of the file, and
    // a new recording may start even if saving fails.
    m_recording = false;
    if (path.isEmpty()) {
        show("StopSaveRecording", QStringLiteral("unable to save recording: no pathname specified") +
                                      keepCapture(channel, path));
        return false;
    }
    const QString folder = common::Common::ContainingDirectory(path);
    // A path outside the audio folder is refused as a missing folder would be.
    const bool inside = m_path.isEmpty() || QDir::cleanPath(folder) == QDir::cleanPath(m_path);
    // The folder must match exactly after cleaning, so a trailing slash makes no difference but a
    // subfolder of the audio folder is refused. The message is the same for a missing and a
    // foreign folder.
    if (!QFileInfo(folder).isDir() || !inside) {
        show("StopSaveRecording",
             QStringLiteral("unable to save recording, folder does not exist: ") + folder +
                 keepCapture(channel, path));
        return false;
    }
    result = m_audio.Save(channel, path);
    if (result > 0) {
        show("StopSaveRecording", failure(QStringLiteral("unable to save recording"), result) +
                                      keepCapture(channel, path));
        return false;
    }
    result = m_audio.Close(channel);
    if (result > 0) {
        show("StopSaveRecording",
             failure(QStringLiteral("unable to close ") + channel, result));
        return false;
    }
    // Reached only when stop, save and close have all succeeded, so PlayLastQSOAudio never points
    // to a file that was rescued by keepCapture.
    m_lastPathname = path;
    debug(QStringLiteral("QSOAudioModule.StopSaveRecording: complete"));
    return true;
}

// Ends the recording without a Save, so its audio is discarded. The alias passed in only decides
// whether failures are shown; the commands go to m_channel, the alias that StartRecording opened.
void QSOAudioRecorder::AbandonRecording(const QString &channel)
{
    debug(QStringLiteral("QSOAudioModule.AbandonRecording: start, Channel = ") + channel +
          QStringLiteral(", RecordingInProgress = ") +
          (m_recording ? QStringLiteral("True") : QStringLiteral("False")));
    if (!m_recording)
        return;
    const bool shown = !channel.isEmpty();
    int result = m_audio.Stop(m_channel);
    if (result > 0) {
        show("AbandonRecording", failure(QStringLiteral("unable to stop recording"), result), shown);
        return;
    }
    result = m_audio.Close(m_channel);
    if (result > 0) {
        show("AbandonRecording", failure(QStringLiteral("unable to close ") + m_channel, result),
             shown);
        return;
    }
    // The flag falls only after both stop and close have worked, so after a failure the call can
    // be repeated.
    m_recording = false;
    debug(QStringLiteral("QSOAudioModule.AbandonRecording: complete"));
}

void QSOAudioRecorder::PlayRecording(const QString &path)
{
    debug(QStringLiteral("QSOAudioModule.PlayRecording: ") + path);
    // A missing file is passed over without a message, since a recording may have been moved or
    // deleted since its path was noted.
    if (QFileInfo(path).isFile())
        m_audio.Play(path);
    debug(QStringLiteral("QSOAudioModule.PlayRecording: complete"));
}

void QSOAudioRecorder::StopPlayback()
{
    debug(QStringLiteral("QSOAudioModule.StopPlayback"));
    m_audio.StopPlay();
}

void QSOAudioRecorder::PlayLastQSOAudio()
{
    // The path may come from an earlier run through the settings, so it can be empty or name a
    // file that is gone; neither case plays anything.
    if (!m_lastPathname.trimmed().isEmpty() && QFileInfo(m_lastPathname).isFile())
        PlayRecording(m_lastPathname);
}

// Chooses the folder for this run: the configured one if it exists, otherwise QSOAudio under the
// data folder, created when needed. The setting is not rewritten, so a configured folder that was
// only temporarily absent, such as one on a removable drive, is used again at a later call.
bool QSOAudioRecorder::CreateAudioFolder()
{
    const QString fallback =
        QDir(common::Common::GetDataFolderPathname()).filePath(QStringLiteral("QSOAudio"));
    const QString configured = fromSettings(common::Common::GetStringSetting(
        platform::SettingKey(kQSOAudioFolder.section, kQSOAudioFolder.name, fallback)));
    m_path = configured;
    if (QFileInfo(m_path).isDir())
        return true;
    m_path = fallback;
    // mkdir creates one level only, so the data folder itself must already exist. Success is
    // judged by looking for the folder again and not by the result of mkdir.
    if (!QFileInfo(fallback).isDir())
        QDir().mkdir(fallback);
    if (!QFileInfo(fallback).isDir()) {
        debug(QStringLiteral("QSOAudioModule.CreateAudioFolder: unable to create ") + fallback);
        return false;
    }
    // When nothing is configured the setting reads as the fallback itself, and there is no
    // substitution to log.
    if (configured != fallback)
        debug(QStringLiteral("QSOAudioModule.CreateAudioFolder: ") + configured +
              QStringLiteral(" does not exist; using ") + fallback);
    return true;
}

void QSOAudioRecorder::SetQSOAudioPath(const QString &folder)
{
    m_path = fromSettings(folder);
    // Trailing slashes are removed so that paths compare and join evenly: D:/Rec// becomes D:/Rec.
    // The size test keeps a lone slash, the root folder, from turning into an empty path.
    while (m_path.size() > 1 && m_path.endsWith(QLatin1Char('/')))
        m_path.chop(1);
}

QString QSOAudioRecorder::GetPathname(const QString &callsign, const QDateTime &begin) const
{
    return recordingPathname(m_path, callsign, begin);
}

} // namespace phone
