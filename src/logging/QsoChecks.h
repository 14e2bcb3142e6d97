#pragma once

#include "platform/Numbers.h"

#include <QString>

#include <array>

namespace logging {

// Field-error flags by QSO-info label index: 0 callsign, 3 report sent,
// 4 report received, 5 frequency, 13 DXCC; the others are never set here.
inline constexpr int kQsoFields = 14;
using FieldErrors = std::array<bool, kQsoFields>;

// Callsigns that skip the checks ("!" first) or need no DXCC entity
// (maritime "/mm" and aeronautical "/am" mobile, six characters or more,
// the suffix possibly followed by one digit, in any case).
bool IgnoreQSO(const QString &callsign);
bool MaritimeQSO(const QString &callsign);
bool AeronauticalQSO(const QString &callsign);

struct QsoCheckOptions
{
    bool flagInvalidCallsigns = true;
    bool flagNonstandardReports = true;
    bool requireDXCC = true;
};

struct QsoCheckFields
{
    QString callsign;
    QString frequency; // the QSO frequency box, kHz
    QString rstSent;
    QString rstReceived;
    int dxccPrefixIndex = -1; // the DXCC prefix list's entry; 0 is "no entity"
};

// Empty is valid; a nonstandard report is 2 to 8 characters whose first is
// a digit up to 5 and whose second is a digit; otherwise at most 8.
bool ValidReport(const QString &text, bool flagNonstandard);
// Every failing field flagged at once.
FieldErrors checkQso(const QsoCheckFields &fields, const QsoCheckOptions &options,
                     const platform::NumberSymbols &symbols);

// Why a QSO with these flags is not logged, one clause per flagged field
// naming it, the cause and the option that asks for it; "" with no flag.
QString refusalText(const FieldErrors &flags, const QsoCheckFields &fields,
                    const QsoCheckOptions &options);

// "5" and the strength, and "9" outside Phone.
QString ExpandSignalReport(qint16 strength, bool phone);

struct Reports
{
    QString sent;
    QString received;
};
// Empty boxes take the mode's half of the default report; a received report
// preset here is also the sent one. A box holding text keeps it.
Reports presetReports(Reports reports, const QString &defaultReport, const QString &mode);

// The mode name of a mode button index (0 PSK31, 1 RTTY, 2 PSK63, 3 CW,
// 4 Phone, 5 PSK125); "" for any other.
QString modeName(qint16 mode);

} // namespace logging
