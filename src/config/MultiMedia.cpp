#include "config/MultiMedia.h"

#include "platform/WavFile.h"

namespace config {

MultiMedia::MultiMedia(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MultiMedia"));
}

bool MultiMedia::Play(const QString &path, int device)
{
    if (m_playing || !m_output)
        return false;
    double rateHz = 0;
    QString error;
    std::vector<float> samples = platform::readWavMono(path, &rateHz, &error);
    if (!error.isEmpty())
        return false;
    m_playing = true;
    if (!m_output(std::move(samples), rateHz, device, [this] { finish(); })) {
        m_playing = false;
        return false;
    }
    return true;
}

void MultiMedia::finish()
{
    if (!m_playing)
        return;
    m_playing = false;
    emit Done();
}

} // namespace config
