/*
 * Turns a spot directive into fields: kindOf recognises the keyword, then take reads as much of
 * the record as that kind carries. A caller has to stop at nullopt, as take needs a kind.
 */
#include "suitelinks/SpotDirective.h"

#include "suitelinks/DDECommon.h"

namespace suitelinks {

std::optional<SpotDirective::Kind> SpotDirective::kindOf(const QString &keyword)
{
    if (keyword == QLatin1String("setsrlminfreqmode"))
        return Kind::MinFreqMode;
    if (keyword == QLatin1String("setsrlfreqmode"))
        return Kind::FreqMode;
    if (keyword == QLatin1String("setsrlnewentry"))
        return Kind::NewEntry;
    return std::nullopt;
}

void SpotDirective::take(Kind directive, const QString &record)
{
    // The number is the field's position in the record; position 10 is not read.
    static constexpr struct
    {
        qint16 number;
        QString SpotDirective::*field;
        Kind from; // the least kind that carries it
    } kFields[] = {
        {1, &SpotDirective::frequency, Kind::MinFreqMode},
        {2, &SpotDirective::qsx, Kind::MinFreqMode},
        {3, &SpotDirective::mode, Kind::MinFreqMode},
        {4, &SpotDirective::callsign, Kind::FreqMode},
        {5, &SpotDirective::entryMode, Kind::NewEntry},
        {6, &SpotDirective::rotation, Kind::NewEntry},
        {7, &SpotDirective::logFilter, Kind::NewEntry},
        {8, &SpotDirective::dxcc, Kind::NewEntry},
        {9, &SpotDirective::grid, Kind::NewEntry},
        {11, &SpotDirective::cq, Kind::NewEntry},
        {12, &SpotDirective::itu, Kind::NewEntry},
        {13, &SpotDirective::iota, Kind::NewEntry},
        {14, &SpotDirective::primary, Kind::NewEntry},
        {15, &SpotDirective::region, Kind::NewEntry},
        {16, &SpotDirective::continent, Kind::NewEntry},
        {17, &SpotDirective::tags, Kind::NewEntry},
        {18, &SpotDirective::npota, Kind::NewEntry},
        {19, &SpotDirective::sota, Kind::NewEntry},
        {20, &SpotDirective::pota, Kind::NewEntry},
        {21, &SpotDirective::wwff, Kind::NewEntry},
    };
    // Must come before GetToken, which takes its fields from the record parsed last.
    DDECommon::ParseRecord(record);
    kind = directive;
    for (const auto &slot : kFields) {
        // Compares kinds by their order of declaration, so reordering the enumeration would change
        // what is read. FreqMode, for example, takes fields 1 to 4 and leaves the rest untouched.
        if (directive >= slot.from)
            this->*slot.field = DDECommon::GetToken(slot.number).value;
    }
    // Just the operating mode is folded; entryMode stays as it was sent.
    mode = mode.toUpper();
}

} // namespace suitelinks
