#pragma once

#include "phone/WaveAudio.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <deque>

namespace phone {

// Header only, so that every test of the main window can hold one.
// Records each command as its command string and answers from a script:
// the results queued for a command's first word ("open", "set", "record",
// "stop", "save", "close"), then 0. A successful save leaves an empty file
// at the path, so that what was saved can be found, moved and deleted.
class FakeWaveAudio final : public WaveAudio
{
public:
    QStringList commands;
    QHash<QString, std::deque<int>> script;
    QString folder;

    int OpenNew(const QString &alias) override;
    int Set(const QString &alias, qint16 input) override;
    int Record(const QString &alias) override;
    int Stop(const QString &alias) override;
    int Save(const QString &alias, const QString &path) override;
    int Close(const QString &alias) override;
    void Play(const QString &path) override { commands << QStringLiteral("play ") + path; }
    void StopPlay() override { commands << QStringLiteral("stop playback"); }
    void SetFolder(const QString &path) override { folder = path; }

private:
    int answer(const QString &command);
};

inline int FakeWaveAudio::answer(const QString &command)
{
    commands << command;
    std::deque<int> &queued = script[command.section(QLatin1Char(' '), 0, 0)];
    if (queued.empty())
        return 0;
    const int result = queued.front();
    queued.pop_front();
    return result;
}

inline int FakeWaveAudio::OpenNew(const QString &alias)
{
    return answer(WaveCommand::openNew(alias));
}

inline int FakeWaveAudio::Set(const QString &alias, qint16 input)
{
    return answer(WaveCommand::set(alias, input));
}

inline int FakeWaveAudio::Record(const QString &alias)
{
    return answer(WaveCommand::record(alias));
}

inline int FakeWaveAudio::Stop(const QString &alias)
{
    return answer(WaveCommand::stop(alias));
}

inline int FakeWaveAudio::Save(const QString &alias, const QString &path)
{
    const int result = answer(WaveCommand::save(alias, path));
    if (result <= 0) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return WaveError::FileNotSaved;
    }
    return result;
}

inline int FakeWaveAudio::Close(const QString &alias)
{
    return answer(WaveCommand::close(alias));
}

} // namespace phone
