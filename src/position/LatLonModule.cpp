/*
 * Turns coordinate texts into whole degrees, minutes and seconds and back, and computes heading
 * and distance between two positions. ComputeVector parses the station's own texts and stops if
 * either is unreadable; otherwise ComputePositionVector solves the geodesic on the ellipsoid,
 * falls back to a sphere where that fails, and applies the long path and the unit last. Failure
 * travels as a value throughout: 360 degrees for an angle, Azimuth -1 for a vector. Nothing is
 * kept between calls, but the overloads without symbols read the current number symbols each time.
 * North and west are negative in the angles, while the geodesic wants north positive.
 */
#include "position/LatLonModule.h"

#include "common/Common.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace position::LatLonModule {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;
// Used only for the sphere that stands in for nearly antipodal points; other distances come from
// the ellipsoid below.
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kMilesPerKm = 0.621371;

// Only -1 selects the first letter, so a Hemisphere of 0 is written as S or E. Numbers are neither
// padded nor checked: {47, 36, 5, -1} gives 47 36' 5" N, and 60 seconds or 360 degrees are written
// as they stand.
QString angleText(const LatLonAngle &a, char negative, char positive)
{
    return QString::number(a.Degrees) + QLatin1Char(' ') + QString::number(a.Minutes) +
           QStringLiteral("' ") + QString::number(a.Seconds) + QStringLiteral("\" ") +
           QLatin1Char(a.Hemisphere == -1 ? negative : positive);
}

// Blanks only, as the operator's and the receiver's texts carry them.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

// Rounds half to even, so 36.5 gives 36 and 37.5 gives 38. The range is tested after rounding and
// before the cast, since casting a value that does not fit is undefined. NaN needs the first test,
// because it would slip through both range comparisons.
std::optional<qint16> wholeNumber(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = platform::roundHalfEven(value);
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(rounded);
}

std::optional<qint16> wholePiece(const QString &piece, const platform::NumberSymbols &symbols)
{
    const platform::Result<double> number = platform::textToDouble(piece, symbols);
    if (!number)
        return std::nullopt;
    return wholeNumber(*number);
}

// Expects a capital letter. Anything but N and W counts as south or east, so the caller has to
// know that it holds a hemisphere letter.
qint16 hemisphereOf(QChar letter)
{
    return letter == QLatin1Char('N') || letter == QLatin1Char('W') ? -1 : 1;
}

bool isHemisphereLetter(QChar c)
{
    return c == QLatin1Char('N') || c == QLatin1Char('S') || c == QLatin1Char('E') ||
           c == QLatin1Char('W');
}

// The WGS-84 ellipsoid.
constexpr double kEquatorialRadiusKm = 6378.137;
constexpr double kFlattening = 1.0 / 298.257223563;
// About 6356.752 km, some 21 km less than at the equator.
constexpr double kPolarRadiusKm = kEquatorialRadiusKm * (1.0 - kFlattening);

// Signed radians as ToRadians gives them (north and west negative), in
// double precision: rounding to single would move a station by up to a metre.
double radians(const LatLonAngle &angle)
{
    // The fields hold magnitudes, so they are summed first and the sign is set once at the end. 47
    // 36' 30" is 47.60833 degrees or 0.830922 radians, negative for north.
    const double value = (angle.Degrees + angle.Minutes / 60.0 + angle.Seconds / 3600.0)
                         / kDegreesPerRadian;
    return angle.Hemisphere < 0 ? -value : value;
}

// What one solution yields. The circuit is carried along because the long path is the circuit less
// the short distance, and its length depends on the direction of the geodesic.
struct Geodesic
{
    double distanceKm = 0.0;
    double azimuthDegrees = 0.0; // at the start, 0 to 360
    double circuitKm = 0.0;      // once round the earth along the same geodesic
};

// Vincenty's inverse solution on the ellipsoid, exact to a millimetre at
// every range and stable for points metres apart. Latitudes north positive,
// longitudes east positive. nullopt for nearly antipodal points, where the
// iteration does not settle.
std::optional<Geodesic> inverseGeodesic(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double a = kEquatorialRadiusKm;
    constexpr double b = kPolarRadiusKm;
    constexpr double f = kFlattening;
    // Brings the difference into half a turn either way, so that the short way is taken across the
    // 180th meridian: from 179.5 E to 179.5 W the raw difference is -359 degrees and becomes +1.
    const double L = std::remainder(lon2 - lon1, 2.0 * std::numbers::pi);
    // Reduced latitudes, which place the points on an auxiliary sphere where spherical formulas
    // hold.
    const double U1 = std::atan((1.0 - f) * std::tan(lat1));
    const double U2 = std::atan((1.0 - f) * std::tan(lat2));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    // The longitude difference on the auxiliary sphere is not known beforehand. It starts at the
    // true difference L and is corrected until it stops changing.
    double lambda = L;
    double sinLambda = 0.0, cosLambda = 1.0;
    double sinSigma = 0.0, cosSigma = 1.0, sigma = 0.0;
    double cosSqAlpha = 1.0, cos2SigmaM = 0.0;
    bool settled = false;
    for (int iteration = 0; iteration < 200 && !settled; ++iteration) {
        sinLambda = std::sin(lambda);
        cosLambda = std::cos(lambda);
        const double p = cosU2 * sinLambda;
        const double q = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        // The sine is built from two components and the angle from atan2 below. For points metres
        // apart, an arc cosine of a value close to 1 would lose nearly all its digits.
        sinSigma = std::hypot(p, q);
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        // Must come before the division by sinSigma. A zero sine means either the same point or
        // the exact opposite one, and the sign of the cosine decides which.
        if (sinSigma == 0.0) {
            if (cosSigma > 0.0)
                return Geodesic{0.0, 0.0, 2.0 * std::numbers::pi * b}; // the same point
            return std::nullopt;
        }
        sigma = std::atan2(sinSigma, cosSigma);
        // The sine of the geodesic's azimuth where it crosses the equator; it is constant along
        // the line. Its cosine squared says how far the line leaves the equator and so how much
        // the flattening counts.
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1.0 - sinAlpha * sinAlpha;
        // On the equator the geodesic has no vertex and this term vanishes.
        cos2SigmaM = cosSqAlpha != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 / cosSqAlpha : 0.0;
        const double C = f / 16.0 * cosSqAlpha * (4.0 + f * (4.0 - 3.0 * cosSqAlpha));
        const double previous = lambda;
        // Each round corrects L afresh rather than adding to the last lambda, so errors do not
        // pile up.
        lambda = L + (1.0 - C) * f * sinAlpha
                         * (sigma + C * sinSigma
                                        * (cos2SigmaM
                                           + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
        // The mark of nearly antipodal points. For two equatorial points 180 degrees apart the
        // correction is f times pi, about 0.0105, which pushes lambda past pi in the first round.
        if (std::fabs(lambda) > std::numbers::pi)
            return std::nullopt;
        // A change of 1e-12 radians is a few micrometres on the ground.
        settled = std::fabs(lambda - previous) < 1e-12;
    }
    if (!settled)
        return std::nullopt;
    // Series in uSq that stretch the spherical arc to its length on the ellipsoid. Along the
    // equator uSq is 0, so A is 1 and B is 0. There sigma is L / (1 - f), and b times sigma comes
    // to the equatorial radius times L: 1113.195 km for ten degrees.
    const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
    const double A = 1.0 + uSq / 16384.0 * (4096.0 + uSq * (-768.0 + uSq * (320.0 - 175.0 * uSq)));
    const double B = uSq / 1024.0 * (256.0 + uSq * (-128.0 + uSq * (74.0 - 47.0 * uSq)));
    const double c2 = cos2SigmaM * cos2SigmaM;
    // The part of the correction that swings along the line, depending on where the arc lies as
    // well as on its length.
    const double deltaSigma =
        B * sinSigma
        * (cos2SigmaM
           + B / 4.0
                 * (cosSigma * (-1.0 + 2.0 * c2)
                    - B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinSigma * sinSigma) * (-3.0 + 4.0 * c2)));
    // atan2 gives -180 to 180 degrees, hence the turn added to a westerly heading: -90 becomes
    // 270.
    double azimuth = std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda)
                     * kDegreesPerRadian;
    if (azimuth < 0.0)
        azimuth += 360.0;
    // A tiny negative heading plus 360 can round to exactly 360, which is brought back to 0 here.
    if (azimuth >= 360.0)
        azimuth -= 360.0;
    // Over a whole turn of the auxiliary sphere the periodic terms cancel.
    return Geodesic{b * A * (sigma - deltaSigma), azimuth, 2.0 * std::numbers::pi * b * A};
}

} // namespace

QString LatitudeString(const LatLonPosition &position)
{
    return angleText(position.Latitude, 'N', 'S');
}

QString LongitudeString(const LatLonPosition &position)
{
    return angleText(position.Longitude, 'W', 'E');
}

// Reads the number symbols in force at the moment of the call. Texts with a fixed decimal sign
// need the other overload.
LatLonAngle ParseLatLon(const QString &text)
{
    return ParseLatLon(text, platform::currentSymbols());
}

LatLonAngle ParseLatLon(const QString &text, const platform::NumberSymbols &symbols)
{
    QString work = trimBlanks(text).toUpper();
    if (work.isEmpty())
        return kUnreadableAngle;
    // The untrimmed text is passed on, because that form counts character positions in it.
    if (isHemisphereLetter(work.at(0)))
        return ParseHemisphereFirstLatLon(text, symbols);

    // Looks for each letter in turn instead of stopping at the first, since 47 N 12 E must be
    // refused and not read as a latitude.
    qsizetype letterAt = -1;
    for (const char letter : {'N', 'S', 'E', 'W'}) {
        const qsizetype at = work.indexOf(QLatin1Char(letter));
        if (at < 0)
            continue;
        if (letterAt >= 0)
            return kUnreadableAngle; // two different hemispheres
        letterAt = at;
    }
    if (letterAt < 0)
        return kUnreadableAngle;
    LatLonAngle angle;
    angle.Hemisphere = hemisphereOf(work.at(letterAt));
    // A blank takes the letter's place, so a letter between two numbers still separates them:
    // 47N36' is read like 47 36' N.
    work[letterAt] = QLatin1Char(' ');
    work = trimBlanks(work);

    const qsizetype blank = work.indexOf(QLatin1Char(' '));
    const qsizetype minutesMark = work.indexOf(QLatin1Char('\''));
    const qsizetype secondsMark = work.indexOf(QLatin1Char('"'));
    if (secondsMark >= 0 && minutesMark < 0)
        return kUnreadableAngle;
    // A piece between marks in the wrong order is unreadable.
    const auto piece = [&](qsizetype from, qsizetype to) -> std::optional<qint16> {
        // QString::mid takes a length of -1 as all the rest of the text, so a reversed pair of
        // marks must not reach it.
        if (to < from)
            return std::nullopt;
        return wholePiece(work.mid(from, to - from), symbols);
    };
    std::optional<qint16> degrees = qint16(0);
    std::optional<qint16> minutes = qint16(0);
    std::optional<qint16> seconds = qint16(0);
    // The first blank ends the degrees and the marks end the other pieces. A lone number is
    // degrees; a lone number with a minute mark is minutes, so 36' S is 0 degrees 36. With a blank
    // but no minute mark only the degrees count, and 47 36.5 N is 47 degrees.
    if (blank < 0 && minutesMark < 0) {
        degrees = piece(0, work.size());
    } else if (blank < 0) {
        minutes = piece(0, minutesMark);
    } else if (minutesMark < 0) {
        degrees = piece(0, blank);
    } else {
        degrees = piece(0, blank);
        minutes = piece(blank + 1, minutesMark);
        if (secondsMark >= 0)
            seconds = piece(minutesMark + 1, secondsMark);
    }
    if (!degrees || !minutes || !seconds)
        return kUnreadableAngle;
    // Only the 16-bit range has been checked by now, so 47 75' N comes back with 75 minutes.
    // Limits of 60, 90 or 180 are up to the caller.
    angle.Degrees = *degrees;
    angle.Minutes = *minutes;
    angle.Seconds = *seconds;
    return angle;
}

LatLonAngle ParseHemisphereFirstLatLon(const QString &text, const platform::NumberSymbols &symbols)
{
    const QString trimmed = trimBlanks(text).toUpper();
    if (trimmed.isEmpty())
        return kUnreadableAngle;
    LatLonAngle angle;
    angle.Hemisphere = hemisphereOf(trimmed.at(0));
    // Positions count in the caller's untrimmed text: the hemisphere, three
    // characters of degrees, one separator, up to six of minutes.
    const platform::Result<double> degrees = platform::textToDouble(text.mid(1, 3), symbols);
    if (!degrees)
        return kUnreadableAngle;
    const std::optional<qint16> wholeDegrees = wholeNumber(float(*degrees));
    // The minutes begin at index 5, so a text of fewer than six characters has none.
    if (!wholeDegrees || text.size() < 6)
        return kUnreadableAngle;
    const platform::Result<double> minutesText = platform::textToDouble(text.mid(5, 6), symbols);
    if (!minutesText)
        return kUnreadableAngle;
    const float minutesValue = float(*minutesText);
    // Taking off a half before rounding stands in for cutting off the fraction: 19.25 gives 18.75
    // and so 19. On whole minutes the half goes to the even neighbour: 36.0 gives 35.5 and stays
    // 36, but 37.0 gives 36.5 and becomes 36.
    const std::optional<qint16> minutes = wholeNumber(double(minutesValue) - 0.5);
    if (!minutes)
        return kUnreadableAngle;
    // Uses the minutes just chosen, so what the rounding took away comes back as seconds: 19.25 -
    // 19 gives 15, and 37.0 - 36 gives 60 with no carry.
    const std::optional<qint16> seconds = wholeNumber((double(minutesValue) - *minutes) * 60.0);
    if (!seconds)
        return kUnreadableAngle;
    angle.Degrees = *wholeDegrees;
    angle.Minutes = *minutes;
    angle.Seconds = *seconds;
    return angle;
}

PathVector ComputeVector(const QString &QTHLat, const QString &QTHLon, const LatLonPosition &target,
                         const QString &AntPath, bool DistanceMiles)
{
    using common::Common::DebugLog;
    if (common::Common::GetDebug())
        DebugLog(QStringLiteral("LatLonModule.ComputeVector, QTHLat = ") + QTHLat +
                 QStringLiteral(", QTHLon = ") + QTHLon + QStringLiteral(", AntPath = ") + AntPath +
                 QStringLiteral(", DistanceMiles = ") +
                 (DistanceMiles ? QStringLiteral("True") : QStringLiteral("False")));
    PathVector result;
    LatLonPosition own;
    own.Latitude = ParseLatLon(QTHLat);
    own.Longitude = ParseLatLon(QTHLon);
    // The mark of an unreadable text has to be caught here; further on, 360 degrees would count as
    // a real angle and yield a plausible vector.
    if (own.Latitude.Degrees >= kUnreadableDegrees || own.Longitude.Degrees >= kUnreadableDegrees)
        return result;
    result = ComputePositionVector(own, target, AntPath, DistanceMiles);
    if (common::Common::GetDebug()) {
        const platform::NumberSymbols symbols = platform::currentSymbols();
        DebugLog(QStringLiteral("LatLonModule.ComputeVector complete, Azimuth = ") +
                 platform::generalNumberText(result.Azimuth, 7, symbols) +
                 QStringLiteral(", Distance = ") +
                 platform::generalNumberText(result.Distance, 7, symbols));
    }
    return result;
}

PathVector ComputePositionVector(const LatLonPosition &own, const LatLonPosition &target,
                                 const QString &path, bool DistanceMiles)
{
    using common::Common::DebugLog;
    const bool debug = common::Common::GetDebug();
    const platform::NumberSymbols symbols = platform::currentSymbols();
    const auto general = [&](float v) { return platform::generalNumberText(v, 7, symbols); };
    if (debug)
        DebugLog(QStringLiteral("ComputePositionVector"));
    PathVector result;
    const QString upperPath = path.toUpper();
    const bool longPath = upperPath == QStringLiteral("L");
    // Leaves with the default result, Azimuth -1, which differs from the heading 0 given for two
    // equal points.
    if (!longPath && upperPath != QStringLiteral("S"))
        return result;
    if (debug)
        DebugLog(QStringLiteral("   Lat = ") + LatitudeString(target) + QStringLiteral(", Lon = ") +
                 LongitudeString(target));

    // North and east positive from here on.
    const std::optional<Geodesic> geodesic = inverseGeodesic(-radians(own.Latitude),
                                                             radians(own.Longitude),
                                                             -radians(target.Latitude),
                                                             radians(target.Longitude));
    double heading = 0.0;
    double distance = 0.0;
    double circuit = 0.0;
    if (geodesic) {
        // Comes before the long path is applied; otherwise a station's long path to itself would
        // be the whole circuit instead of 0.
        if (geodesic->distanceKm == 0.0) {
            result = {0.0f, 0.0f};
            if (debug)
                DebugLog(QStringLiteral("ComputePositionVector complete A, .Distance = ") +
                         general(result.Distance) + QStringLiteral(", .Azimuth = 0"));
            return result;
        }
        heading = geodesic->azimuthDegrees;
        distance = geodesic->distanceKm;
        circuit = geodesic->circuitKm;
    } else {
        // Nearly antipodal: every path is about as long, either way round,
        // and the sphere's is within a few parts in ten thousand of the
        // ellipsoid's.
        const double half = kPi * kEarthRadiusKm;
        result = {0.0f, float(DistanceMiles ? half * kMilesPerKm : half)};
        if (debug)
            DebugLog(QStringLiteral("ComputePositionVector complete B, .Distance = ") +
                     general(result.Distance) + QStringLiteral(", .Azimuth = 0"));
        return result;
    }
    // The same line followed backwards: the heading turns by 180 degrees and the distance is what
    // remains of the circuit. A short path of 3981.60 km at 65.93 degrees on a circuit of 40046.49
    // km becomes 36064.89 km at 245.93. A heading of exactly 180 becomes 360.
    if (longPath) {
        heading = heading > 180.0 ? heading - 180.0 : heading + 180.0;
        distance = circuit - distance;
    }
    // Converted last, because distance and circuit are both kilometres up to here.
    if (DistanceMiles)
        distance *= kMilesPerKm;
    result = {float(heading), float(distance)};
    if (debug)
        DebugLog(QStringLiteral("ComputePositionVector complete C, .Distance = ") +
                 general(result.Distance) + QStringLiteral(", .Azimuth = ") +
                 general(result.Azimuth));
    return result;
}

// Sums in double and rounds to single once, at the return. 47 36' 30" N gives about -0.8309.
float ToRadians(const LatLonAngle &angle)
{
    const double d = angle.Degrees;
    const double m = angle.Minutes;
    const double s = angle.Seconds;
    if (angle.Hemisphere < 0)
        return float((-d - m / 60.0 - s / 3600.0) / kDegreesPerRadian);
    return float((m / 60.0 + d + s / 3600.0) / kDegreesPerRadian);
}

float arcsin(float x)
{
    // At 1 the root below would be zero, and beyond 1 it would be taken of a negative number, so
    // values at or past the ends give plus or minus a quarter turn.
    if (std::fabs(x) >= 1.0f)
        return x > 0 ? float(kHalfPi) : -float(kHalfPi);
    const double v = x;
    // The arc sine by way of the tangent: for 0.5 this is atan(0.5 / 0.8660) = 0.5236.
    return float(std::atan(v / std::sqrt(1.0 - v * v)));
}

float arccos(float x)
{
    // The two arcs add up to a quarter turn, so 0.5 gives 1.5708 - 0.5236 = 1.0472.
    return float(kHalfPi - double(arcsin(x)));
}

} // namespace position::LatLonModule
