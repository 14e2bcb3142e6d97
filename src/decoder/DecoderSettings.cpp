/*
 * Maps a baud index to the decoder's sample rate and guards the record's texts with one mutex,
 * because a QString, unlike the atomic fields, must not be replaced while another thread reads it.
 */
#include "decoder/DecoderSettings.h"

#include <QMutexLocker>

namespace decoder {

int SampleRateForBaudIndex(int baudIndex)
{
    // At 264 samples a bit, 12000 gives about 45.45 baud, 13200 gives 50 and 19800 gives 75. An
    // index other than 1 or 2 gets 12000.
    switch (baudIndex) {
    case 1: return 13200;
    case 2: return 19800;
    default: return 12000;
    }
}

void DecoderSettings::setInputDeviceName(const QString &name)
{
    QMutexLocker lock(&m_nameMutex);
    m_inputDeviceName = name;
}

QString DecoderSettings::inputDeviceName() const
{
    // The returned copy is made before the lock is released, so a later setter does not disturb
    // it.
    QMutexLocker lock(&m_nameMutex);
    return m_inputDeviceName;
}

void DecoderSettings::setOutputDeviceName(const QString &name)
{
    QMutexLocker lock(&m_nameMutex);
    m_outputDeviceName = name;
}

QString DecoderSettings::outputDeviceName() const
{
    QMutexLocker lock(&m_nameMutex);
    return m_outputDeviceName;
}

void DecoderSettings::setFskPortName(const QString &name)
{
    QMutexLocker lock(&m_nameMutex);
    m_fskPortName = name;
}

QString DecoderSettings::fskPortName() const
{
    QMutexLocker lock(&m_nameMutex);
    return m_fskPortName;
}

void DecoderSettings::setPttPortName(const QString &name)
{
    QMutexLocker lock(&m_nameMutex);
    m_pttPortName = name;
}

QString DecoderSettings::pttPortName() const
{
    QMutexLocker lock(&m_nameMutex);
    return m_pttPortName;
}

void DecoderSettings::setMarkPolarity(QChar polarity)
{
    QMutexLocker lock(&m_nameMutex);
    m_markPolarity = polarity;
}

QChar DecoderSettings::markPolarity() const
{
    QMutexLocker lock(&m_nameMutex);
    return m_markPolarity;
}

} // namespace decoder
