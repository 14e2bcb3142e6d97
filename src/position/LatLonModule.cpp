#include "position/LatLonModule.h"

#include "common/Common.h"

#include <cmath>
#include <limits>
#include <optional>

namespace position::LatLonModule {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kMilesPerKm = 0.621371;
// The largest single below 1: beyond it two points coincide or are antipodal.
constexpr float kNearlyOne = 0.99999994f;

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

qint16 hemisphereOf(QChar letter)
{
    return letter == QLatin1Char('N') || letter == QLatin1Char('W') ? -1 : 1;
}

bool isHemisphereLetter(QChar c)
{
    return c == QLatin1Char('N') || c == QLatin1Char('S') || c == QLatin1Char('E') ||
           c == QLatin1Char('W');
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

LatLonAngle ParseLatLon(const QString &text)
{
    return ParseLatLon(text, platform::currentSymbols());
}

LatLonAngle ParseLatLon(const QString &text, const platform::NumberSymbols &symbols)
{
    QString work = trimBlanks(text).toUpper();
    if (work.isEmpty())
        return kUnreadableAngle;
    if (isHemisphereLetter(work.at(0)))
        return ParseHemisphereFirstLatLon(text, symbols);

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
    work[letterAt] = QLatin1Char(' ');
    work = trimBlanks(work);

    const qsizetype blank = work.indexOf(QLatin1Char(' '));
    const qsizetype minutesMark = work.indexOf(QLatin1Char('\''));
    const qsizetype secondsMark = work.indexOf(QLatin1Char('"'));
    if (secondsMark >= 0 && minutesMark < 0)
        return kUnreadableAngle;
    // A piece between marks in the wrong order is unreadable.
    const auto piece = [&](qsizetype from, qsizetype to) -> std::optional<qint16> {
        if (to < from)
            return std::nullopt;
        return wholePiece(work.mid(from, to - from), symbols);
    };
    std::optional<qint16> degrees = qint16(0);
    std::optional<qint16> minutes = qint16(0);
    std::optional<qint16> seconds = qint16(0);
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
    if (!wholeDegrees || text.size() < 6)
        return kUnreadableAngle;
    const platform::Result<double> minutesText = platform::textToDouble(text.mid(5, 6), symbols);
    if (!minutesText)
        return kUnreadableAngle;
    const float minutesValue = float(*minutesText);
    const std::optional<qint16> minutes = wholeNumber(double(minutesValue) - 0.5);
    if (!minutes)
        return kUnreadableAngle;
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
    if (!longPath && upperPath != QStringLiteral("S"))
        return result;
    if (debug)
        DebugLog(QStringLiteral("   Lat = ") + LatitudeString(target) + QStringLiteral(", Lon = ") +
                 LongitudeString(target));

    // North and east positive from here on.
    const float lat1 = -ToRadians(own.Latitude);
    const float lon1 = ToRadians(own.Longitude);
    const float lat2 = -ToRadians(target.Latitude);
    const float lon2 = ToRadians(target.Longitude);
    const double dLon = double(lon2) - double(lon1);
    const float c =
        float(std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(dLon));
    if (c > kNearlyOne) {
        result = {0.0f, 0.0f};
        if (debug)
            DebugLog(QStringLiteral("ComputePositionVector complete A, .Distance = ") +
                     general(result.Distance) + QStringLiteral(", .Azimuth = 0"));
        return result;
    }
    if (c < -kNearlyOne) {
        result.Azimuth = 0.0f;
        result.Distance =
            DistanceMiles ? float(kPi * kEarthRadiusKm * kMilesPerKm) : float(kPi * kEarthRadiusKm);
        if (debug)
            DebugLog(QStringLiteral("ComputePositionVector complete B, .Distance = ") +
                     general(result.Distance) + QStringLiteral(", .Azimuth = 0"));
        return result;
    }
    const float d = arccos(c);
    float distance = float(double(d) * kEarthRadiusKm);
    // A step whose arithmetic fails (a pole: cos lat1 = 0) is skipped and its
    // value stays as it was.
    float ca = 0.0f;
    const double caValue =
        (std::sin(lat2) - std::sin(lat1) * std::cos(d)) / (std::cos(lat1) * std::sin(d));
    if (std::isfinite(caValue))
        ca = float(caValue);
    float heading;
    if (ca > kNearlyOne)
        heading = 0.0f;
    else if (ca < -kNearlyOne)
        heading = 180.0f;
    else
        heading = float(double(arccos(ca)) * kDegreesPerRadian);
    if (std::sin(dLon) < 0)
        heading = float(360.0 - heading);
    if (longPath) {
        heading =
            heading > 180.0f ? float(double(heading) - 180.0) : float(double(heading) + 180.0);
        distance = float(2.0 * kPi * kEarthRadiusKm - double(distance));
    }
    if (DistanceMiles)
        distance = float(double(distance) * kMilesPerKm);
    result = {heading, distance};
    if (debug)
        DebugLog(QStringLiteral("ComputePositionVector complete C, .Distance = ") +
                 general(distance) + QStringLiteral(", .Azimuth = ") + general(heading));
    return result;
}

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
    if (std::fabs(x) >= 1.0f)
        return x > 0 ? float(kHalfPi) : -float(kHalfPi);
    const double v = x;
    return float(std::atan(v / std::sqrt(1.0 - v * v)));
}

float arccos(float x)
{
    return float(kHalfPi - double(arcsin(x)));
}

} // namespace position::LatLonModule
