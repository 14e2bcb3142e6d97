/*
 * Builds the ADIF record of one contact from fields already collected by the caller. Small helpers
 * format dates, frequencies and distances; buildQsoRecord appends the fields one after another and
 * closes the record at the end. Numbers are read with the user's number symbols but formatted here
 * with the standard ones, so the log does not depend on local settings. Distance and computed
 * azimuth come last, because they need both positions and the antenna path.
 */
#include "logging/QsoRecord.h"

#include "position/DXGridModule.h"
#include "position/LatLonModule.h"
#include "position/OwnPosition.h"

namespace logging {

namespace {

using position::LatLonPosition;
namespace Grid = position::DXGridModule;
namespace LatLon = position::LatLonModule;
namespace Own = position::PositionModule;

constexpr double kKilometresPerMile = 1.609344;

// Takes no symbols argument on purpose of its callers: whatever symbols the input was typed with,
// the output uses the standard set.
QString standard(double value, const char *pattern)
{
    return platform::formatNumber(value, QLatin1String(pattern), platform::standardSymbols());
}

// Keeps the last two decimal digits of a non-negative number: 7 gives "07", 45 gives "45".
QString twoDigits(int n)
{
    const QChar digits[2] = {QChar(char16_t(u'0' + n / 10 % 10)), QChar(char16_t(u'0' + n % 10))};
    return QString(digits, 2);
}

// "yyyymmdd" and "hhmmss"; an empty time gives nothing.
QString adifDate(const QDateTime &t)
{
    if (!t.isValid())
        return QString();
    // The parts are taken as t holds them, with no time zone conversion, so the caller decides
    // which zone is logged. 7 March 2025 gives "20250307".
    const QDate d = t.date();
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + twoDigits(d.month()) +
           twoDigits(d.day());
}

QString adifTime(const QDateTime &t)
{
    if (!t.isValid())
        return QString();
    const QTime time = t.time();
    return twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second());
}

} // namespace

// The first text that parses wins, the label before the stored value. "14070" kHz gives 14.07; if
// neither parses the result is 0, which a caller cannot tell from a real zero.
double loggedMegahertz(const QString &labelKHz, const QString &storedKHz,
                       const platform::NumberSymbols &symbols)
{
    for (const QString &text : {labelKHz, storedKHz}) {
        if (const auto kHz = platform::textToDouble(text.trimmed(), symbols))
            return *kHz / 1000;
    }
    return 0;
}

QString adifFrequency(double megahertz)
{
    // The pattern has six places after the point, which in megahertz is a resolution of 1 Hz.
    return standard(megahertz, "###.######");
}

QString adifDistance(double kilometres)
{
    return standard(kilometres, "#.00");
}

QString adifAzimuth(double degrees)
{
    return standard(degrees, "###");
}

// The caption is matched without regard to case, and "Region" and "Area" share one field. An
// unknown caption gives an empty name; buildQsoRecord leaves out the award when f.regionField is
// empty.
QString regionFieldName(const QString &caption)
{
    const QString upper = caption.toUpper();
    if (upper == QLatin1String("DOK"))
        return QStringLiteral("APP_LEDGERLY_DOK");
    if (upper == QLatin1String("REGION") || upper == QLatin1String("AREA"))
        return QStringLiteral("APP_LEDGERLY_REGION");
    if (upper == QLatin1String("ARRL"))
        return QStringLiteral("ARRL_SECT");
    return QString();
}

AdifRecord buildQsoRecord(const QsoRecordFields &f, const platform::NumberSymbols &symbols)
{
    AdifRecord r;
    // Cleared below when the partner's grid, the antenna path or the own grid is unusable; one of
    // these is enough to suppress the distance.
    bool vector = true;  // distance and computed azimuth may be written
    bool azimuth = true; // no azimuth written yet
    r.AppendField(QStringLiteral("CALL"), f.callsign);
    r.AppendField(QStringLiteral("NAME"), f.name);
    r.AppendField(QStringLiteral("QTH"), f.qth);
    r.AppendField(QStringLiteral("EMAIL"), f.email);
    r.AppendField(QStringLiteral("WEB"), f.web);
    r.AppendField(QStringLiteral("App_Ledgerly_AudioFile"), f.audioFile);

    // Filled only when the partner's grid is valid. The other branch clears vector, so
    // ComputeVector never gets an unfilled position.
    LatLonPosition partner;
    if (Grid::IsGridSquare(f.grid)) {
        r.AppendField(QStringLiteral("GRIDSQUARE"), f.grid);
        // Looked-up coordinates take precedence over the centre of the grid square, but only as a
        // pair; if one is blank, both are taken from the grid.
        if (!f.lookupLatitude.trimmed().isEmpty() && !f.lookupLongitude.trimmed().isEmpty()) {
            r.AppendField(QStringLiteral("LAT"), Own::ConvertLatLonToLocation(f.lookupLatitude, symbols));
            r.AppendField(QStringLiteral("LON"), Own::ConvertLatLonToLocation(f.lookupLongitude, symbols));
            partner.Latitude = LatLon::ParseLatLon(f.lookupLatitude, symbols);
            partner.Longitude = LatLon::ParseLatLon(f.lookupLongitude, symbols);
        } else {
            Grid::GetGridCenterLocation(f.grid, partner);
            r.AppendField(QStringLiteral("LAT"), Own::ConvertLatLonToLocation(
                                                     LatLon::LatitudeString(partner), symbols));
            r.AppendField(QStringLiteral("LON"), Own::ConvertLatLonToLocation(
                                                     LatLon::LongitudeString(partner), symbols));
        }
    } else {
        vector = false;
    }
    static const char *const kGrids[] = {"APP_Ledgerly_Grid2", "APP_Ledgerly_Grid3",
                                         "APP_Ledgerly_Grid4"};
    // The index is shared, so kGrids needs a name for each entry of f.grids234. An invalid entry
    // is skipped without moving up the later ones: the last grid stays in Grid4 even if the one
    // before it is blank.
    for (std::size_t i = 0; i < f.grids234.size(); ++i) {
        if (Grid::IsGridSquare(f.grids234[i]))
            r.AppendField(QLatin1String(kGrids[i]), f.grids234[i]);
    }
    r.AppendField(QStringLiteral("QSL_Via"), f.via);
    r.AppendRawField(QStringLiteral("Comment"), f.notes);
    r.AppendRawField(QStringLiteral("QSLMsg"), f.qslMsg);
    // Parsed so that the code is compared as a number. Code 1 takes the province; another code, or
    // text that does not parse, takes stateReplica.
    const auto dxcc = platform::textToDouble(f.dxcc, symbols);
    r.AppendField(QStringLiteral("STATE"), dxcc && *dxcc == 1 ? f.province : f.stateReplica);
    r.AppendField(QStringLiteral("CNTY"), f.county);
    r.AppendField(QStringLiteral("ADDRESS"), f.address);
    r.AppendField(QStringLiteral("DXCC"), f.dxcc);
    r.AppendField(QStringLiteral("APP_LEDGERLY_DXCCPREFIX"), f.dxccPrefix);
    r.AppendField(QStringLiteral("CONT"), f.cont);
    r.AppendField(QStringLiteral("CQZ"), f.cq);
    r.AppendField(QStringLiteral("ITUZ"), f.itu);
    r.AppendField(QStringLiteral("IOTA"), f.iota);
    r.AppendField(QStringLiteral("SOTA_REF"), f.sota);
    if (f.qslRequested) {
        r.AppendField(QStringLiteral("QSL_SENT"), QStringLiteral("R"));
        r.AppendField(QStringLiteral("QSL_RCVD"), QStringLiteral("R"));
    }
    // Serials and contest name are written only with this switch on, so values left in f from an
    // earlier contest stay out of the log.
    if (f.contestInfo) {
        r.AppendField(QStringLiteral("SRX"), f.rxSerial);
        r.AppendField(QStringLiteral("STX"), f.txSerial);
        r.AppendField(QStringLiteral("CONTEST_ID"), f.contestName);
    }
    r.AppendField(QStringLiteral("SIG"), f.sig);
    r.AppendField(QStringLiteral("SIG_INFO"), f.sigInfo);
    r.AppendField(QStringLiteral("RST_SENT"), f.rstSent);
    r.AppendField(QStringLiteral("RST_RCVD"), f.rstReceived);
    r.AppendField(QStringLiteral("FREQ"), adifFrequency(f.transmitMHz));
    r.AppendField(QStringLiteral("BAND"), f.band);
    r.AppendField(QStringLiteral("FREQ_RX"), adifFrequency(f.receiveMHz));
    r.AppendField(QStringLiteral("BAND_RX"), f.receiveBand);
    r.AppendField(QStringLiteral("MODE"), f.mode);
    // The date comes from the start and no end date is written. A contact from 23:58 to 00:03 has
    // TIME_ON "235800" and TIME_OFF "000300" under the starting day.
    r.AppendField(QStringLiteral("QSO_DATE"), adifDate(f.start));
    r.AppendField(QStringLiteral("TIME_ON"), adifTime(f.start));
    r.AppendField(QStringLiteral("TIME_OFF"), adifTime(f.stop));
    r.AppendField(QStringLiteral("TX_PWR"), f.transmitPower);
    r.AppendField(QStringLiteral("STATION_CALLSIGN"), f.myCallsigns[0]);
    r.AppendField(QStringLiteral("OPERATOR"), f.myCallsigns[1]);
    r.AppendField(QStringLiteral("OWNER_CALLSIGN"), f.myCallsigns[2]);
    // A rotor heading takes precedence over the computed azimuth, and clearing the flag keeps
    // ANT_AZ from being appended twice. A heading that does not parse is written as it was
    // entered.
    if (!f.rotorHeading.trimmed().isEmpty()) {
        const auto heading = platform::textToDouble(f.rotorHeading, symbols);
        r.AppendField(QStringLiteral("ANT_AZ"), heading ? adifAzimuth(*heading) : f.rotorHeading);
        azimuth = false;
    }
    // The path is also an input of ComputeVector, so without one there is no distance or computed
    // azimuth.
    const QString path = f.antPath.trimmed();
    if (!path.isEmpty())
        r.AppendField(QStringLiteral("ANT_PATH"), path);
    else
        vector = false;
    r.AppendField(QStringLiteral("SFI"), f.sfi.trimmed());
    r.AppendField(QStringLiteral("A_INDEX"), f.aIndex.trimmed());
    r.AppendField(QStringLiteral("K_INDEX"), f.kIndex.trimmed());
    if (f.buro)
        r.AppendField(QStringLiteral("QSL_SENT_VIA"), QStringLiteral("B"));
    r.AppendField(QStringLiteral("APP_Ledgerly_LotW_MEMBER"), f.lotwMember);
    r.AppendField(QStringLiteral("APP_Ledgerly_eQSL_MEMBER"), f.eqslMember);
    if (!f.regionField.isEmpty())
        r.AppendField(f.regionField, f.award);
    // The own coordinates are used only together with a valid own grid; otherwise the MY_ fields
    // and the distance are all left out.
    if (Grid::IsGridSquare(f.myGrid)) {
        r.AppendField(QStringLiteral("MY_LAT"), Own::ConvertLatLonToLocation(f.myLatitude, symbols));
        r.AppendField(QStringLiteral("MY_LON"), Own::ConvertLatLonToLocation(f.myLongitude, symbols));
        r.AppendField(QStringLiteral("MY_GRIDSQUARE"), f.myGrid.trimmed());
        if (f.myQthId)
            r.AppendField(QStringLiteral("APP_LEDGERLY_MY_QTHID"),
                          QStringLiteral("Mobile_") + f.myGrid.trimmed());
    } else {
        vector = false;
    }
    if (vector) {
        const position::PathVector v =
            LatLon::ComputeVector(f.myLatitude, f.myLongitude, partner, path, true);
        // Distance is in miles: 1000 becomes 1609.344 km.
        const double km = double(v.Distance) * kKilometresPerMile;
        // An exact zero is written as "0.01"; other values go through the normal format.
        r.AppendField(QStringLiteral("DISTANCE"),
                      km == 0 ? QStringLiteral("0.01") : adifDistance(km));
        if (azimuth)
            r.AppendField(QStringLiteral("ANT_AZ"), adifAzimuth(double(v.Azimuth)));
    }
    // The number in the field name is the item's position, counted from 0, so reordering userItems
    // changes which field a value is logged under.
    for (std::size_t i = 0; i < f.userItems.size(); ++i)
        r.AppendField(QStringLiteral("APP_LEDGERLY_USER_DEFINED_") + QString::number(i),
                      f.userItems[i].trimmed());
    // Comes after the last append; new fields belong above it.
    r.close();
    return r;
}

} // namespace logging
