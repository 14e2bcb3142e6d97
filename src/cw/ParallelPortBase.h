#pragma once

#include <QString>

namespace cw {

// A parallel port's base address as the operator types it: hexadecimal,
// trimmed, any case. An empty text is base 0 without an error.
struct ParallelPortBase
{
    quint32 base = 0;
    // Empty when the text was taken; else the message for the operator.
    QString error;
};

inline constexpr quint32 kMaxParallelPortBase = 0xFFF8;

ParallelPortBase parseParallelPortBase(const QString &text);

} // namespace cw
