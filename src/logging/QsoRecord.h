#pragma once

#include "logging/AdifRecord.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace logging {

// The frequency (MHz, "###.######"), distance (km, "#.00") and azimuth
// (degrees, "###") texts of a record, "." as decimal point, the last digit
// rounded half away from zero.
QString adifFrequency(double megahertz);
QString adifDistance(double kilometres);
QString adifAzimuth(double degrees);

// A logged frequency in MHz from a mode's frequency label (kHz, in the
// locale's form). A label that holds no number (no sound card, so no
// receive or transmit frequency shown) gives the stored QSO frequency (kHz)
// instead, and nothing known gives 0: a contact is logged whatever the card.
double loggedMegahertz(const QString &labelKHz, const QString &storedKHz,
                       const platform::NumberSymbols &symbols);

// What a logged QSO's record is made of, read from the QSO info panel, the
// configuration and the own position before the record is built. Texts are
// as the controls hold them unless said.
struct QsoRecordFields
{
    QString callsign; // upper-cased and de-slashed by the reader
    QString name, qth, email, web, audioFile;
    QString grid; // partner grid, de-slashed
    QString lookupLatitude, lookupLongitude;
    std::array<QString, 3> grids234; // de-slashed
    QString via, notes, qslMsg;
    QString dxcc, province, stateReplica, county, address;
    QString dxccPrefix, cont, cq, itu, iota, sota;
    bool qslRequested = false;
    bool contestInfo = true; // false: SRX, STX and CONTEST_ID left out
    QString rxSerial, txSerial, contestName, sig, sigInfo;
    QString rstSent, rstReceived;
    double transmitMHz = 0;
    QString band; // the band list's text once the transmit band is selected
    double receiveMHz = 0;
    QString receiveBand; // "" outside every band
    QString mode;        // "" when no mode button is set
    QDateTime start, stop;
    QString transmitPower;
    std::array<QString, 3> myCallsigns; // trimmed, upper-cased, de-slashed
    QString rotorHeading, antPath;
    QString sfi, aIndex, kIndex;
    bool buro = false;
    QString lotwMember, eqslMember;
    QString regionField; // APP_LEDGERLY_DOK, APP_LEDGERLY_REGION, ARRL_SECT or ""
    QString award;       // trimmed and upper-cased
    QString myGrid, myLatitude, myLongitude; // after the own position was completed
    bool myQthId = false;
    std::array<QString, 8> userItems; // trimmed
};

// The record in the field order of a logged QSO; "<EOR>" closes it.
AdifRecord buildQsoRecord(const QsoRecordFields &f, const platform::NumberSymbols &symbols);

// The region field named by the region label's caption (any case), "" for none.
QString regionFieldName(const QString &caption);

} // namespace logging
