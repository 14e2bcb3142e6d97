#pragma once

#include <QString>

#include <array>
#include <optional>

namespace cw {

// Weights in units of one element: dot, dash, element space (between the
// elements of one character), character space, word space.
using CWWeights = std::array<qint16, 5>;
enum WeightIndex { DotWeight = 0, DashWeight, ElementSpaceWeight, CharacterSpaceWeight, WordSpaceWeight };
inline constexpr CWWeights DefaultCWWeights{1, 3, 1, 3, 7};
inline constexpr CWWeights MinimumCWWeights{1, 2, 1, 2, 3};

// The unit length from the WPM box's text: PARIS counted in weighted units.
struct UnitLength
{
    enum class Outcome {
        Unchanged, // a blank box
        Computed,
        Failed, // overflow or division by zero: error number in ms
    };
    Outcome outcome = Outcome::Unchanged;
    int ms = 0;
    // The same unit unrounded, which the key edges keep: a whole-ms unit
    // would put 35 WPM 0.8 % off.
    qint64 ns = 0;
};
UnitLength computeUnitLength(const QString &wpmText, const CWWeights &weights);

// Four ticks per unit, a half to even.
int elementTimerIntervalMs(int unitMs);

// Units of one element of a pattern; nullopt for a character that is not an
// element. A pause element may last 0 or fewer units.
std::optional<int> elementUnits(char element, const CWWeights &weights);

// Codes 128-191 stand for (code - 127) WPM; they are neither keyed nor shown.
constexpr bool isSpeedCode(int code)
{
    return code >= 128 && code <= 191;
}
constexpr int speedCodeWpm(int code)
{
    return code - 127;
}

} // namespace cw
