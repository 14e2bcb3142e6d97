/*
 * Plays the wave device for tests: each recording call is turned into its command string, logged,
 * and answered from the scripted results.
 */
#include "phone/FakeWaveAudio.h"

#include <QFile>

namespace phone {

int FakeWaveAudio::answer(const QString &command)
{
    commands << command;
    // Looking up an unscripted word inserts an empty queue, which then answers 0.
    std::deque<int> &queued = script[command.section(QLatin1Char(' '), 0, 0)];
    if (queued.empty())
        return 0;
    const int result = queued.front();
    queued.pop_front();
    return result;
}

int FakeWaveAudio::OpenNew(const QString &alias)
{
    return answer(WaveCommand::openNew(alias));
}

int FakeWaveAudio::Set(const QString &alias, qint16 input)
{
    return answer(WaveCommand::set(alias, input));
}

int FakeWaveAudio::Record(const QString &alias)
{
    return answer(WaveCommand::record(alias));
}

int FakeWaveAudio::Stop(const QString &alias)
{
    return answer(WaveCommand::stop(alias));
}

int FakeWaveAudio::Save(const QString &alias, const QString &path)
{
    const int result = answer(WaveCommand::save(alias, path));
    // Results of 0 and below count as success. A positive scripted result leaves no file, and the
    // command stays logged either way.
    if (result <= 0) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return WaveError::FileNotSaved;
    }
    return result;
}

int FakeWaveAudio::Close(const QString &alias)
{
    return answer(WaveCommand::close(alias));
}

} // namespace phone
