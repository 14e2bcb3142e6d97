#pragma once

#include <QString>
#include <QtGlobal>

namespace phone {

// The recording commands the QSO audio recorder gives. Each answers a
// signed result: 0 or less is success, above 0 an error number of the
// recorder's table. Every command completes before it returns.
class WaveAudio
{
public:
    virtual ~WaveAudio() = default;

    // A new, empty recording under the alias; refused while it is in use.
    virtual int OpenNew(const QString &alias) = 0;
    // The input device (0-15), stored unchecked; the format is fixed.
    virtual int Set(const QString &alias, qint16 input) = 0;
    // Starts capturing and returns at once while capture goes on.
    virtual int Record(const QString &alias) = 0;
    // Ends the capture; what was captured stays in the recording.
    virtual int Stop(const QString &alias) = 0;
    virtual int Save(const QString &alias, const QString &path) = 0;
    // Releases the alias and whatever of the recording was not saved.
    virtual int Close(const QString &alias) = 0;

    // Keeps the input (0-15) running between recordings, so that the next
    // one starts at the command with the moment before it; -1 lets it go.
    // An input that takes time to start would otherwise lose the contact's
    // first words.
    virtual void StandBy(qint16 input) { (void)input; }

    // Plays a finished file on the default output, replacing one in progress.
    virtual void Play(const QString &path) = 0;
    virtual void StopPlay() = 0;
    // Where captures are kept until saved: the audio folder.
    virtual void SetFolder(const QString &folder) = 0;
};

// Error numbers the recorder's commands answer.
namespace WaveError {
inline constexpr int InvalidDeviceName = 263;
inline constexpr int Hardware = 262;
inline constexpr int FileNotSaved = 286;
inline constexpr int DuplicateAlias = 289;
inline constexpr int InputsUnsuitable = 328;
} // namespace WaveError

// The commands as the debug lines show them.
namespace WaveCommand {
QString openNew(const QString &alias);
QString set(const QString &alias, qint16 input);
QString record(const QString &alias);
QString stop(const QString &alias);
QString save(const QString &alias, const QString &path);
QString close(const QString &alias);
} // namespace WaveCommand

} // namespace phone
