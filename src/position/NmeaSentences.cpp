#include "position/NmeaSentences.h"

#include "common/Common.h"
#include "common/LocaleInfo.h"
#include "platform/ErrorNumbers.h"

#include <cmath>

namespace position::GPSModule {

namespace {

constexpr double kKmPerNauticalMile = 1.852;
constexpr double kKmPerMile = 1.609344;
constexpr int kSignificantDigits = 15;

// The talkers of satellite receivers: GPS, any combination, GLONASS,
// Galileo and the two names of BeiDou.
bool isReceiverTalker(const QString &tag)
{
    static const QStringList kTalkers{QStringLiteral("GP"), QStringLiteral("GN"),
                                      QStringLiteral("GL"), QStringLiteral("GA"),
                                      QStringLiteral("GB"), QStringLiteral("BD")};
    return kTalkers.contains(tag.mid(1, 2));
}

enum class Kind { Other, GGA, RMC };

// Exactly, in upper case: "$GPGGA", "$GNRMC".
Kind kindOf(const QString &line)
{
    if (line.size() < 6 || line.at(0) != QLatin1Char('$') || !isReceiverTalker(line))
        return Kind::Other;
    const QStringView type = QStringView(line).mid(3, 3);
    if (type == QLatin1String("GGA"))
        return Kind::GGA;
    if (type == QLatin1String("RMC"))
        return Kind::RMC;
    return Kind::Other;
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

bool hasChecksum(const QString &line)
{
    const qsizetype n = line.size();
    return n >= 3 && line.at(n - 3) == QLatin1Char('*') && hexValue(line.at(n - 2)) >= 0 &&
           hexValue(line.at(n - 1)) >= 0;
}

QString field(const QStringList &fields, qsizetype index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

// A position field, ddmm.mmmm or dddmm.mmmm, as degrees and decimal minutes.
struct FieldAngle
{
    int degrees = 0;
    double minutes = 0.0;
};

// Absent for a field that is not a position at all (empty, a letter: the
// sentence's other fields still count); OutOfRange for one off the globe, with
// minutes of 60 and over or digits missing: the sentence is corrupt.
enum class Reading { Absent, Sound, OutOfRange };

Reading readPositionField(const QString &number, qsizetype degreeDigits, int limit,
                          FieldAngle &angle)
{
    if (!IsPositionNumber(number))
        return Reading::Absent;
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    if ((point < 0 ? number.size() : point) != degreeDigits + 2)
        return Reading::OutOfRange;
    angle.degrees = number.left(degreeDigits).toInt();
    angle.minutes = number.mid(degreeDigits).toDouble();
    if (angle.minutes >= 60.0 || angle.degrees + angle.minutes / 60.0 > limit)
        return Reading::OutOfRange;
    return Reading::Sound;
}

// 42 degrees 21.5 minutes north gives "42 21' 30\" N": the seconds the
// receiver gave are kept, to the whole second.
QString positionText(const FieldAngle &angle, const QString &hemisphere)
{
    const long seconds = std::lround(angle.minutes * 60.0);
    int degrees = angle.degrees;
    long minutes = seconds / 60;
    if (minutes == 60) {
        ++degrees;
        minutes = 0;
    }
    return QString::number(degrees) + QLatin1Char(' ') + QString::number(minutes) +
           QStringLiteral("' ") + QString::number(seconds % 60) + QStringLiteral("\" ") + hemisphere;
}

// Both position fields must be numbers and both hemispheres letters, or an
// unreadable text would put the station at 0 degrees south, 0 east. A
// position off the globe means a corrupt sentence, dropped whole.
Reading readPosition(const QStringList &fields, qsizetype first, QString &latitude,
                     QString &longitude)
{
    const QString latSide = field(fields, first + 1);
    const QString lonSide = field(fields, first + 3);
    FieldAngle lat;
    FieldAngle lon;
    const Reading latReading = readPositionField(field(fields, first), 2, 90, lat);
    const Reading lonReading = readPositionField(field(fields, first + 2), 3, 180, lon);
    if (latReading == Reading::OutOfRange || lonReading == Reading::OutOfRange)
        return Reading::OutOfRange;
    if (latReading == Reading::Absent || lonReading == Reading::Absent)
        return Reading::Absent;
    if (latSide != QLatin1String("N") && latSide != QLatin1String("S"))
        return Reading::Absent;
    if (lonSide != QLatin1String("E") && lonSide != QLatin1String("W"))
        return Reading::Absent;
    latitude = positionText(lat, latSide);
    longitude = positionText(lon, lonSide);
    return Reading::Sound;
}

// Whole numbers only: the texts read alike in every locale.
void newPosition(const QString &latitude, const QString &longitude, GpsSink &sink)
{
    if (common::Common::GetDebug())
        common::Common::DebugLog(QStringLiteral("   LatString = ") + latitude +
                                 QStringLiteral(", LonString = ") + longitude);
    sink.NewPosition(latitude, longitude);
}

void actOnGGA(const QStringList &fields, GpsSink &sink, const platform::NumberSymbols &symbols)
{
    if (field(fields, 6) == QLatin1String("0"))
        return; // no fix
    QString latitude;
    QString longitude;
    const Reading position = readPosition(fields, 2, latitude, longitude);
    if (position == Reading::OutOfRange)
        return;
    const QString count = field(fields, 7);
    const platform::Result<double> number =
        platform::textToDouble(count, platform::standardSymbols());
    sink.ShowSatellites(number ? platform::formatNumber(*number, QStringLiteral("#0"), symbols)
                               : count);
    if (position == Reading::Sound)
        newPosition(latitude, longitude, sink);
}

void actOnRMC(const QStringList &fields, GpsSink &sink, const platform::NumberSymbols &symbols)
{
    if (field(fields, 2) == QLatin1String("V"))
        return; // void data
    QString latitude;
    QString longitude;
    const Reading position = readPosition(fields, 3, latitude, longitude);
    if (position == Reading::OutOfRange)
        return;
    if (position == Reading::Sound)
        newPosition(latitude, longitude, sink);
    sink.ShowCourse(field(fields, 8));
    const platform::Result<double> knots = platform::textToDouble(
        common::LocaleInfo::ConvertLocaleNumericString(field(fields, 7), symbols), symbols);
    if (knots && std::isfinite(*knots))
        sink.ShowSpeed(*knots);
}

} // namespace

bool IsPositionNumber(const QString &field)
{
    int digits = 0;
    int points = 0;
    for (const QChar c : field) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

QStringList ParseSentence(const QString &sentence)
{
    const bool debug = common::Common::GetDebug();
    if (debug)
        common::Common::DebugLog(QStringLiteral("GPSModule.ParseSentence, Sentence = ") + sentence);
    QStringList fields = sentence.split(QLatin1Char(','));
    // A final comma ends the last field rather than starting an empty one.
    if (sentence.endsWith(QLatin1Char(',')))
        fields.removeLast();
    if (fields.size() > kMaxSentenceFields) {
        fields.resize(kMaxSentenceFields);
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("GPSModule.ParseSentence"));
    }
    if (debug)
        for (qsizetype i = 0; i < fields.size(); ++i)
            common::Common::DebugLog(QStringLiteral("   ") + QString::number(i + 1) +
                                     QStringLiteral(" = ") + fields.at(i));
    return fields;
}

bool ChecksumAccepts(const QString &line)
{
    // A "*" starts the checksum: anything but two hex digits after it is a
    // checksum that does not match.
    if (!line.contains(QLatin1Char('*')))
        return true;
    if (!hasChecksum(line) || line.indexOf(QLatin1Char('*')) != line.size() - 3)
        return false;
    const qsizetype star = line.size() - 3;
    const qsizetype from = line.startsWith(QLatin1Char('$')) ? 1 : 0;
    uint sum = 0;
    for (qsizetype i = from; i < star; ++i)
        sum ^= line.at(i).unicode();
    const uint given = uint(hexValue(line.at(star + 1)) * 16 + hexValue(line.at(star + 2)));
    return sum == given;
}

void HandleSentence(const QString &line, GpsSink &sink, const platform::NumberSymbols &symbols)
{
    const Kind kind = kindOf(line);
    if (kind == Kind::Other || !ChecksumAccepts(line))
        return;
    // The checksum has been used; the last field is read without it.
    const QString body = hasChecksum(line) ? line.left(line.size() - 3) : line;
    if (common::Common::GetDebug())
        common::Common::DebugLog(QStringLiteral("   ") + line.left(6));
    const QStringList fields = ParseSentence(body);
    if (kind == Kind::GGA)
        actOnGGA(fields, sink, symbols);
    else
        actOnRMC(fields, sink, symbols);
}

void HandleIncomingBytes(SentenceAssembler &assembler, const QByteArray &bytes, GpsSink &sink,
                         const platform::NumberSymbols &symbols)
{
    if (common::Common::GetDebug()) {
        QString shown;
        for (const char byte : bytes) {
            const uchar code = uchar(byte);
            shown += code < 32 ? QLatin1Char('<') + QString::number(code) + QLatin1Char('>')
                               : QString(QChar(code));
        }
        common::Common::DebugLog(QStringLiteral("GPSModule.HandleIncomingChar"));
        common::Common::DebugLog(QStringLiteral("   Incoming: ") + shown);
    }
    assembler.feed(bytes, [&](const QString &line) { HandleSentence(line, sink, symbols); });
}

QString SpeedText(double knots, bool miles, const platform::NumberSymbols &symbols)
{
    const double kmh = knots * kKmPerNauticalMile;
    return platform::generalNumberText(miles ? kmh / kKmPerMile : kmh, kSignificantDigits, symbols);
}

} // namespace position::GPSModule
