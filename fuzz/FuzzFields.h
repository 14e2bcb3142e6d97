#pragma once

// Several texts from one fuzz input: each field is a length byte and that
// many bytes (fewer where the input ends), the last field all that is left.
// A length byte lets a field hold any byte, CR, LF and NUL included, which a
// separator would not.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

class FuzzFields
{
public:
    FuzzFields(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    // Little-endian; missing bytes read as 0.
    uint32_t u32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return value;
    }

    QByteArray field()
    {
        const size_t length = byte();
        return take(length);
    }

    QByteArray rest() { return take(m_size - m_at); }

private:
    QByteArray take(size_t length)
    {
        const size_t n = length < m_size - m_at ? length : m_size - m_at;
        const QByteArray bytes(reinterpret_cast<const char *>(m_data + m_at), qsizetype(n));
        m_at += n;
        return bytes;
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace fuzzing
