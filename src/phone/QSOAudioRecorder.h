#pragma once

#include "phone/WaveAudio.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace phone {

// The name of a recording error number; "unknown" for any other number.
QString GetMCIErrorString(int number);

// A recording's file: the folder, the callsign through the file-name
// allow-list ("Audio" when blank), the start as yyyy-mm-dd-hh-nn-ss, ".wav".
QString recordingPathname(const QString &folder, const QString &callsign, const QDateTime &begin);

// The last recording moved beside itself under a callsign: its date part is
// kept. A name ending in "yyyy-mm-dd-hh-nn-ss.wav" keeps those 23
// characters whatever precedes them; another name keeps everything from its
// seventh character. "" when the callsign is blank.
QString renamedRecordingPathname(const QString &lastPath, const QString &callsign);

// The recorder behind the QSO audio: the command sequence, its retries and
// messages, the audio folder and the last recording. It knows nothing of
// QSOs or buttons. One recording at a time.
class QSOAudioRecorder
{
public:
    explicit QSOAudioRecorder(WaveAudio &audio);

    void Initialize();
    void Terminate();
    // The input kept running between recordings; -1 lets it go.
    void StandBy(qint16 device) { m_audio.StandBy(device); }
    // True when recording has begun; false, sending nothing, while one is.
    bool StartRecording(const QString &channel, qint16 device);
    // True when the file was saved and the alias closed.
    bool StopSaveRecording(const QString &channel, const QString &path);
    // An empty channel shows no message.
    void AbandonRecording(const QString &channel);
    void PlayRecording(const QString &path);
    void StopPlayback();
    void PlayLastQSOAudio();
    bool CreateAudioFolder();
    void SetQSOAudioPath(const QString &folder);
    QString GetQSOAudioPath() const { return m_path; }
    QString GetPathname(const QString &callsign, const QDateTime &begin) const;
    QString GetLastAudioPathname() const { return m_lastPathname; }
    void SetLastAudioPathname(const QString &path) { m_lastPathname = path; }
    QDateTime GetLastAudiBegin() const { return m_lastBegin; }
    bool RecordingInProgress() const { return m_recording; }

    // Debug lines go here (the common debug log unless a test listens).
    void setDebugSink(std::function<void(const QString &)> sink) { m_debug = std::move(sink); }

    static QDateTime noRecordingYet();

private:
    void debug(const QString &line) const;
    void show(const char *operation, const QString &message, bool shown = true) const;
    QString failure(const QString &what, int result) const;
    // After a failed save the capture is kept under the Audio name.
    QString keepCapture(const QString &channel, const QString &failedPath);

    WaveAudio &m_audio;
    std::function<void(const QString &)> m_debug;
    bool m_recording = false;
    QString m_channel;
    QString m_path;
    QString m_lastPathname;
    QDateTime m_lastBegin = noRecordingYet();
};

} // namespace phone
