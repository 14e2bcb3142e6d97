/*
 * Holds two tables over the same 48 panel fields and a lookup of a field's kind. The first table
 * gives the save order and how each value is kept; the second gives the order in which values are
 * brought back. Both are constant, and a field's number also serves as its index into the first
 * table and into a pane's stored values.
 */
#include "qsoinfo/PaneFields.h"

namespace qsoinfo {

namespace {
using F = PaneField;
using K = FieldKind;
} // namespace

// Rows must stay in the order of the PaneField enumerators, because fieldKind() indexes by the
// enumerator's value and does not search. A field inserted in the enum alone would shift the kinds
// of those after it.
const std::array<PaneFieldRow, kPaneFieldCount> kPaneFields = {{
    {F::Callsign, K::Text},          {F::CallsignColor, K::Color},
    {F::OperatorName, K::Text},      {F::QTH, K::Text},
    {F::RSTsent, K::Text},           {F::RSTreceived, K::Text},
    {F::GridSquare, K::Text},        {F::GridSquare2, K::Text},
    {F::GridSquare3, K::Text},       {F::GridSquare4, K::Text},
    {F::Latitude, K::Text},          {F::Longitude, K::Text},
    {F::Email, K::Text},             {F::Web, K::Text},
    {F::AudioFilename, K::Text},     {F::State, K::StateField},
    {F::LookupProvince, K::ListSelection}, {F::LookupCounty, K::Text},
    {F::Address, K::Text},           {F::EntityCode, K::Text},
    {F::LookupDXCCPrefix, K::ListSelection}, {F::LookupCont, K::ListSelection},
    {F::LookupCQ, K::Text},          {F::LookupITU, K::Text},
    {F::LookupIOTA, K::Text},        {F::SOTA, K::Text},
    {F::TimeZone, K::Text},          {F::Via, K::Text},
    {F::Notes, K::Text},             {F::QSLMsg, K::Text},
    {F::TransmitPower, K::Text},     {F::ContestName, K::Text},
    {F::RXSerialNumber, K::Text},    {F::QSLRequested, K::Check},
    {F::BuroCheck, K::Check},        {F::LotWMemberCheck, K::Check},
    {F::eQSLMemberCheck, K::Check},  {F::Award, K::Text},
    {F::RotorHeading, K::Text},      {F::AntPathCombo, K::ListSelection},
    {F::UDF0, K::UserItem},          {F::UDF1, K::UserItem},
    {F::UDF2, K::UserItem},          {F::UDF3, K::UserItem},
    {F::UDF4, K::UserItem},          {F::UDF5, K::UserItem},
    {F::UDF6, K::UserItem},          {F::UDF7, K::UserItem},
}};

// This is the save order with EntityCode and LookupDXCCPrefix moved ahead of State. Each field
// must appear once: too few entries still compile, and the places left over become value 0, which
// is Callsign.
const std::array<PaneField, kPaneFieldCount> kRestoreOrder = {
    F::Callsign,       F::CallsignColor,   F::OperatorName, F::QTH,
    F::RSTsent,        F::RSTreceived,     F::GridSquare,   F::GridSquare2,
    F::GridSquare3,    F::GridSquare4,     F::Latitude,     F::Longitude,
    F::Email,          F::Web,             F::AudioFilename, F::EntityCode,
    F::LookupDXCCPrefix, F::State,         F::LookupProvince, F::LookupCounty,
    F::Address,        F::LookupCont,      F::LookupCQ,     F::LookupITU,
    F::LookupIOTA,     F::SOTA,            F::TimeZone,     F::Via,
    F::Notes,          F::QSLMsg,          F::TransmitPower, F::ContestName,
    F::RXSerialNumber, F::QSLRequested,    F::BuroCheck,    F::LotWMemberCheck,
    F::eQSLMemberCheck, F::Award,          F::RotorHeading, F::AntPathCombo,
    F::UDF0,           F::UDF1,            F::UDF2,         F::UDF3,
    F::UDF4,           F::UDF5,            F::UDF6,         F::UDF7,
};

// There is no range check, so the argument must be one of the named enumerators.
FieldKind fieldKind(PaneField field)
{
    return kPaneFields[std::size_t(field)].kind;
}

} // namespace qsoinfo
