#pragma once

// The QSO info panel's fields kept per receive pane: one row per stored
// value, in the order they are saved, and the order they are brought back.

#include <QString>

#include <array>

namespace qsoinfo {

enum class PaneField {
    Callsign, CallsignColor, OperatorName, QTH, RSTsent, RSTreceived, GridSquare, GridSquare2,
    GridSquare3, GridSquare4, Latitude, Longitude, Email, Web, AudioFilename, State,
    LookupProvince, LookupCounty, Address, EntityCode, LookupDXCCPrefix, LookupCont, LookupCQ,
    LookupITU, LookupIOTA, SOTA, TimeZone, Via, Notes, QSLMsg, TransmitPower, ContestName,
    RXSerialNumber, QSLRequested, BuroCheck, LotWMemberCheck, eQSLMemberCheck, Award,
    RotorHeading, AntPathCombo, UDF0, UDF1, UDF2, UDF3, UDF4, UDF5, UDF6, UDF7
};
inline constexpr std::size_t kPaneFieldCount = 48;

// How a row is kept: a text, a colour (0x00BBGGRR), a check state (0, 1, 2
// grey), or a text that comes back by selecting the list entry equal to it.
enum class FieldKind { Text, Color, Check, ListSelection, StateField, UserItem };

struct PaneFieldRow
{
    PaneField field;
    FieldKind kind;
};

// Save order.
extern const std::array<PaneFieldRow, kPaneFieldCount> kPaneFields;
// Restore order: the entity code before the subdivisions it shows, the
// membership boxes after the rest, the user-defined items last.
extern const std::array<PaneField, kPaneFieldCount> kRestoreOrder;

FieldKind fieldKind(PaneField field);

// One pane's stored values, indexed by PaneField.
struct PaneValue
{
    QString text;
    qint32 color = 0;
    qint16 check = 0;
};
using PaneContext = std::array<PaneValue, kPaneFieldCount>;

inline PaneValue &at(PaneContext &context, PaneField field)
{
    return context[std::size_t(field)];
}
inline const PaneValue &at(const PaneContext &context, PaneField field)
{
    return context[std::size_t(field)];
}

} // namespace qsoinfo
