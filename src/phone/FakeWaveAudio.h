#pragma once

#include "phone/WaveAudio.h"

#include <QHash>
#include <QStringList>
#include <deque>

namespace phone {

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

} // namespace phone
