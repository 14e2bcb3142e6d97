/*
 * Turns latitude and longitude texts into a corrected position, and a single text into the ADIF
 * location form. ReadLatLon parses both texts and then corrects each angle against its own limit,
 * while the ADIF conversion answers an unreadable text with an empty one instead of a replacement
 * angle.
 */
#include "position/OwnPosition.h"

namespace position::PositionModule {

namespace {

constexpr qint16 kMinutesPerDegree = 60;

void correct(LatLonAngle &angle, double limit)
{
    // Done before the range test, so 90 degrees 75 minutes with no seconds counts as exactly 90
    // and is kept.
    if (angle.Minutes >= kMinutesPerDegree)
        angle.Minutes = 0;
    const double value = angle.Minutes / 60.0 + angle.Degrees + angle.Seconds / 3600.0;
    if (value < 0.0 || value > limit)
        angle = {0, 0, 0, 1};
}

} // namespace

LatLonPosition ReadLatLon(const QString &latitude, const QString &longitude,
                          const platform::NumberSymbols &symbols)
{
    LatLonPosition position{LatLonModule::ParseLatLon(latitude, symbols),
                            LatLonModule::ParseLatLon(longitude, symbols)};
    correct(position.Latitude, 90.0);
    correct(position.Longitude, 180.0);
    return position;
}

QString LatitudeString(const LatLonPosition &position)
{
    return LatLonModule::LatitudeString(position);
}

QString LongitudeString(const LatLonPosition &position)
{
    return LatLonModule::LongitudeString(position);
}

QString ConvertLatLonToLocation(const QString &text)
{
    return ConvertLatLonToLocation(text, platform::currentSymbols());
}

QString ConvertLatLonToLocation(const QString &text, const platform::NumberSymbols &symbols)
{
    if (text.isEmpty())
        return {};
    // Trimmed first, because the last character is later taken as the hemisphere letter.
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty())
        return {};
    const LatLonAngle angle = LatLonModule::ParseLatLon(upper, symbols);
    if (angle.Degrees >= kUnreadableDegrees)
        return {};
    // Seconds become a fraction of a minute: 36 minutes 30 seconds are 36.5, written 36.500 or
    // 36,500 by the symbols' decimal sign.
    QString minutes = platform::formatNumber(angle.Minutes + angle.Seconds / 60.0,
                                             QStringLiteral("00.000"), symbols);
    if (!symbols.decimal.isEmpty())
        minutes.replace(symbols.decimal.at(0), QLatin1Char('.'));
    return upper.back() + platform::formatNumber(angle.Degrees, QStringLiteral("000"), symbols) +
           QLatin1Char(' ') + minutes;
}

} // namespace position::PositionModule
