/*
 * Turns a speed text and five weights into a unit length, and that into a tick interval and the
 * units each pattern element lasts. The functions share no state: a caller takes the ms from
 * computeUnitLength and passes it to elementTimerIntervalMs. Fractions round half to even, and bad
 * weights come back as a Failed outcome instead of a wrapped number.
 */
#include "cw/CwTiming.h"

#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <limits>

namespace cw {

namespace {

constexpr int kMaxInt16 = std::numeric_limits<qint16>::max();
constexpr int kMinInt16 = std::numeric_limits<qint16>::min();

bool fitsInt16(long long value)
{
    return value >= kMinInt16 && value <= kMaxInt16;
}

int roundedInt(double value)
{
    return int(platform::roundHalfEven(value));
}

} // namespace

UnitLength computeUnitLength(const QString &wpmText, const CWWeights &w)
{
    const QString text = wpmText.trimmed();
    if (text.isEmpty())
        return {};
    const platform::Result<qint16> converted = platform::textToInt16(text);
    // A text that does not convert, such as "abc" or "99999", counts as 0 and so ends up at the 1
    // WPM fallback below.
    const long long wpm = converted ? *converted : 0;
    // The word PARIS: 10 dots, 4 dashes, 9 element spaces, 4 character
    // spaces and one word space; 50 units with the default weights.
    const long long products[] = {10LL * w[DotWeight], 4LL * w[DashWeight],
                                  9LL * w[ElementSpaceWeight], 4LL * w[CharacterSpaceWeight]};
    long long units = w[WordSpaceWeight];
    for (long long p : products) {
        if (!fitsInt16(p))
            return {UnitLength::Outcome::Failed, platform::Err::Overflow};
        units += p;
    }
    long long perMinute = units * wpm;
    // Zero or negative speed is taken as 1 WPM: 50 units a minute give 1200 ms.
    if (perMinute <= 0)
        perMinute = units;
    // Still not positive means that the weights themselves sum to zero or less.
    if (perMinute <= 0)
        return {UnitLength::Outcome::Failed, platform::Err::DivisionByZero};
    const int unit = roundedInt(60000.0 / double(perMinute));
    if (unit > kMaxInt16)
        return {UnitLength::Outcome::Failed, platform::Err::Overflow};
    constexpr qint64 kMinUnitNs = 4'000'000;
    const auto exactNs = qint64(platform::roundHalfEven(60e9 / double(perMinute)));
    // Each floor is applied to its own value, so at 35 WPM ms is 34 while ns stays 34285714.
    return {UnitLength::Outcome::Computed, std::max(unit, 4), std::max(exactNs, kMinUnitNs)};
}

int elementTimerIntervalMs(int unitMs)
{
    return roundedInt(unitMs / 4.0);
}

std::optional<int> elementUnits(char element, const CWWeights &w)
{
    switch (element) {
    case '.':
        return w[DotWeight];
    case '-':
        return w[DashWeight];
    case ' ':
        // With the gaps around it the silence between two words is one word space.
        return std::max(0, w[WordSpaceWeight] - 2 * w[CharacterSpaceWeight]);
    case '|':
        return roundedInt(w[DotWeight] / 2.0 - w[ElementSpaceWeight]);
    case '~':
        return roundedInt(w[DotWeight] / 4.0 - w[ElementSpaceWeight]);
    default:
        return std::nullopt;
    }
}

} // namespace cw
