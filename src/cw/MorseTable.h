#pragma once

#include <QByteArray>
#include <QChar>

#include <array>

namespace cw {

// Morse patterns by single-byte character code 0-256: "." dot, "-" dash, and
// the pauses " " word space, "|" half space, "~" short pause. An empty pattern
// is not keyed.
using MorseTable = std::array<QByteArray, 257>;

MorseTable buildMorseTable();
// The pattern of a character, upper-cased first; empty for one without.
QByteArray morsePattern(const MorseTable &table, QChar character);

} // namespace cw
