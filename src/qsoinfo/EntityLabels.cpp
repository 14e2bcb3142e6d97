#include "qsoinfo/EntityLabels.h"

#include <initializer_list>

namespace qsoinfo {

namespace {

bool isOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes) {
        if (code == QLatin1String(c))
            return true;
    }
    return false;
}

EntityLabels withRegion(EntityLabels labels, const char *caption, const char *tooltip)
{
    labels.regionCaption = QString::fromLatin1(caption);
    labels.regionTooltip = QString::fromLatin1(tooltip);
    return labels;
}

EntityLabels subdivisions(CountyItem county, PrimaryItem primary)
{
    EntityLabels labels;
    labels.county = county;
    labels.primary = primary;
    labels.primaryButton = primaryCaption(primary);
    labels.secondaryButton = county == CountyItem::Hidden ? QString() : countyCaption(county);
    return labels;
}

} // namespace

QString countyCaption(CountyItem item)
{
    switch (item) {
    case CountyItem::County:
        return QStringLiteral("County");
    case CountyItem::Secondary:
        return QStringLiteral("Sec");
    case CountyItem::Hidden:
        break;
    }
    return {};
}

QString countyTooltip(CountyItem item)
{
    switch (item) {
    case CountyItem::County:
        return QStringLiteral("county (format: state abbrevation, county name)");
    case CountyItem::Secondary:
        return QStringLiteral("secondary administrative subdivision");
    case CountyItem::Hidden:
        break;
    }
    return {};
}

QString primaryCaption(PrimaryItem item)
{
    switch (item) {
    case PrimaryItem::State:
        return QStringLiteral("State");
    case PrimaryItem::Province:
        return QStringLiteral("Province");
    case PrimaryItem::Primary:
        break;
    }
    return QStringLiteral("Pri sub");
}

// Codes of the published DXCC entity list.
EntityLabels entityLabels(const QString &code)
{
    const EntityLabels other = subdivisions(CountyItem::Secondary, PrimaryItem::Primary);
    if (isOneOf(code, {"291", "6", "110"}))
        return withRegion(subdivisions(CountyItem::County, PrimaryItem::State), "ARRL",
                          "ARRL section");
    if (isOneOf(code, {"285", "105", "202", "166", "103", "20", "123", "174", "197", "134",
                       "138", "9", "297"}))
        return withRegion(other, "ARRL", "ARRL section");
    if (code == QLatin1String("1"))
        return withRegion(subdivisions(CountyItem::Hidden, PrimaryItem::Province), "ARRL",
                          "ARRL section");
    if (isOneOf(code, {"230", "81"}))
        return withRegion(other, "DOK", "DARC DOK");
    if (isOneOf(code, {"206", "248", "259", "279", "390", "296"}))
        return withRegion(other, "Region", "CQ/WAE region");
    if (code == QLatin1String("336"))
        return withRegion(other, "Area", "Holyland Area");
    return other;
}

} // namespace qsoinfo
