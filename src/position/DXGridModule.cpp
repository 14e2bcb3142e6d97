/*
 * Converts between Maidenhead squares and positions in degrees, minutes and seconds. The character
 * tests build up to IsGridSquare, which must pass before GetGridCenterLocation does arithmetic on
 * the letters and digits. GetGridSquare goes the other way, stepping down through field, square
 * and subsquare limits and carrying the remainder along. Both use magnitudes with a Hemisphere of
 * -1 for north or west and 1 for south or east.
 */
#include "position/DXGridModule.h"

#include "common/Common.h"

#include <cstdlib>

namespace position::DXGridModule {

namespace {

// Upper-case ASCII code of a one-character text, 0 for anything else.
char asciiUpper(const QString &text)
{
    if (text.size() != 1 || text.at(0).unicode() >= 0x80)
        return 0;
    return char(text.at(0).toUpper().unicode());
}

int letterIndex(QChar c)
{
    return c.toUpper().unicode() - 'A';
}

int digitValue(QChar c)
{
    return c.unicode() - '0';
}

// The position's angle as a single, as the square's steps compare it.
float singleDegrees(const LatLonAngle &a)
{
    return float(double(a.Minutes) / 60.0 + a.Degrees + double(a.Seconds) / 3600.0);
}

} // namespace

bool IsPrimaryGridChar(const QString &text)
{
    const char c = asciiUpper(text);
    return c >= 'A' && c <= 'R';
}

bool IsSecondaryGridChar(const QString &text)
{
    const char c = asciiUpper(text);
    return c >= 'A' && c <= 'X';
}

bool IsDigit(const QString &text)
{
    // Compared with the ASCII range because QChar::isDigit also accepts the decimal digits of
    // other scripts.
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

bool IsGridSquare(const QString &text)
{
    const qsizetype n = text.size();
    if (n != 4 && n != 6 && n != 8)
        return false;
    const auto at = [&](qsizetype i) { return text.mid(i, 1); };
    if (!IsPrimaryGridChar(at(0)) || !IsPrimaryGridChar(at(1)) || !IsDigit(at(2)) ||
        !IsDigit(at(3)))
        return false;
    if (n >= 6 && (!IsSecondaryGridChar(at(4)) || !IsSecondaryGridChar(at(5))))
        return false;
    return n < 8 || (IsDigit(at(6)) && IsDigit(at(7)));
}

QString formatgrid(const QString &grid)
{
    // Text shorter than four characters is only upper-cased; nothing here checks that it is a
    // square.
    constexpr qsizetype kSquareLength = 4; // field and square; the rest is the subsquare
    const QString trimmed = grid.trimmed();
    return trimmed.left(kSquareLength).toUpper() + trimmed.mid(kSquareLength).toLower();
}

void GetGridCenterLocation(const QString &GridSquare, LatLonPosition &position)
{
    // Marked before the check, so an early return leaves 360 in both, which GetGridSquare then
    // rejects as out of range.
    position.Latitude.Degrees = kUnreadableDegrees;
    position.Longitude.Degrees = kUnreadableDegrees;
    if (!IsGridSquare(GridSquare))
        return;
    // The last pair of an 8-character square is validated but not used: the result is the centre
    // of its subsquare.
    const bool subsquare = GridSquare.size() >= 6;
    LatLonAngle &lon = position.Longitude;
    LatLonAngle &lat = position.Latitude;

    // West and south edges in whole degrees, east and north positive.
    const int west = letterIndex(GridSquare.at(0)) * 20 - 180 + digitValue(GridSquare.at(2)) * 2;
    const int south = letterIndex(GridSquare.at(1)) * 10 - 90 + digitValue(GridSquare.at(3));
    if (!subsquare) {
        // A square is 2 degrees wide, so its centre is one degree east of the edge: FN31 has west
        // = -80 + 6 = -74 and gives 73 west.
        lon = {qint16(std::abs(west + 1)), 0, 0, qint16(west < 0 ? -1 : 1)};
        lat = south >= 0 ? LatLonAngle{qint16(south), 30, 0, -1}
                         : LatLonAngle{qint16(-south - 1), 30, 0, 1};
        return;
    }
    // The subsquare centre is 2.5 minutes (+ 5 per letter) east of the square's
    // edge: exactly 30 seconds past a whole minute.
    const int l5 = letterIndex(GridSquare.at(4));
    // West of Greenwich the magnitude shrinks eastward, so minutes count back from the east edge.
    // For FN31pr, west is -74 and l5 is 15: 135 / 60 = 2 gives 72 degrees, and 117 - 75 = 42
    // minutes.
    if (west < 0)
        lon = {qint16(std::abs(west + (5 * l5 + 60) / 60)), qint16((117 - 5 * l5) % 60), 30, -1};
    else
        lon = {qint16(west + (5 * l5 + 2) / 60), qint16((5 * l5 + 2) % 60), 30, 1};
    // Minutes from the south edge end in .25 or .75: 15 or 45 seconds.
    const double t = 2.5 * letterIndex(GridSquare.at(5)) + 1.25;
    // South of the equator minutes count from the north edge: QF56od has t = 8.75, hence 51.25,
    // which is 51 minutes 15 seconds.
    const double minutes = south >= 0 ? t : 60.0 - t;
    const int whole = int(minutes);
    lat.Degrees = qint16(south >= 0 ? south : -south - 1);
    lat.Minutes = qint16(whole);
    lat.Seconds = qint16((minutes - whole) * 60.0);
    lat.Hemisphere = south >= 0 ? -1 : 1;
}

QString GetGridSquare(const LatLonPosition &position)
{
    if (common::Common::GetDebug())
        common::Common::DebugLog(QStringLiteral("DXGridModule.GetGridSquare"));
    const float a = singleDegrees(position.Latitude);
    // Zero latitude counts as north and zero longitude as east whatever the sign, so the origin
    // has one square, JJ00aa.
    const bool north = position.Latitude.Hemisphere == -1 || a == 0.0f;
    const float o = singleDegrees(position.Longitude);
    const bool west = position.Longitude.Hemisphere == -1 && o != 0.0f;
    if (a < 0.0f || a > 90.0f || o < 0.0f || o > 180.0f)
        return QStringLiteral("undefined");

    // Longitude: field, then r in degrees east of the field's west edge.
    char lonField;
    float r;
    if (west && o == 180.0f) {
        lonField = 'A';
        r = 0.0f;
    } else if (west) {
        // Finds the field's west edge as a magnitude: 73.78 west stops at k = 80, giving F and r =
        // 6.22 degrees.
        int k = 20;
        while (k < 180 && o > float(k))
            k += 20;
        lonField = char('J' - k / 20);
        r = float(double(k) - double(o));
    } else if (o == 180.0f) {
        lonField = 'S'; // outside A-R: no valid square
        r = 0.0f;
    } else {
        int k = 160;
        while (k > 0 && float(k) > o)
            k -= 20;
        lonField = char('J' + k / 20);
        r = float(double(o) - double(k));
    }
    // The largest even step not above r: 6.22 gives 6, digit 3. The remaining 0.22 degrees become
    // 13 minutes, whose 5-minute step is 10, letter c.
    int k = 18;
    while (k > 0 && float(k) > r)
        k -= 2;
    const char lonDigit = char('0' + k / 2);
    r = float((double(r) - k) * 60.0);
    k = 115;
    while (k > 0 && float(k) > r)
        k -= 5;
    const char lonSub = char('a' + k / 5);

    // Latitude: field, then q in degrees north of the field's south edge.
    char latField;
    float q;
    if (north && a == 90.0f) {
        // The pole is the north edge of field R, so it gets a letter IsGridSquare refuses; the
        // south pole is the south edge of A and needs no such letter.
        latField = 'S';
        q = 0.0f;
    } else if (north) {
        k = 80;
        while (k > 0 && float(k) > a)
            k -= 10;
        latField = char('J' + k / 10);
        q = float(double(a) - k);
    } else if (a == 90.0f) {
        latField = 'A';
        q = 0.0f;
    } else {
        // Here k is the field's south edge as a magnitude: 33.85 south stops at 40, giving F and q
        // = 6.15.
        k = 10;
        while (k < 90 && a > float(k))
            k += 10;
        latField = char('J' - k / 10);
        q = float(double(k) - double(a));
    }
    k = 9;
    while (k > 0 && float(k) > q)
        --k;
    const char latDigit = char('0' + k);
    q = float((double(q) - k) * 60.0);
    k = 23;
    // Multiples of 2.5 are exact in float, so a limit itself falls in the subsquare north of it:
    // 37.5 minutes gives p.
    while (k > 0 && float(k * 2.5) > q)
        --k;
    const char latSub = char('a' + k);
    const char square[] = {lonField, latField, lonDigit, latDigit, lonSub, latSub, 0};
    return QString::fromLatin1(square);
}

} // namespace position::DXGridModule
