#pragma once

// Which subdivision items the QSO info panel shows for a partner's DXCC
// entity, with their captions and tooltips.

#include <QString>

namespace qsoinfo {

// The county item: the county of a US state, a secondary subdivision, or none.
enum class CountyItem { County, Secondary, Hidden };
// The primary item: the list of US states, the list of Canadian provinces,
// or a primary subdivision typed as text.
enum class PrimaryItem { State, Province, Primary };

struct EntityLabels
{
    CountyItem county = CountyItem::Secondary;
    PrimaryItem primary = PrimaryItem::Primary;
    QString regionCaption; // empty: the region label and box are hidden
    QString regionTooltip;
    // The copy window's two subdivision buttons; empty hides a button.
    QString primaryButton;
    QString secondaryButton;
};

// The entity code as text, as the lookup gives it; "", "0" and unknown
// codes give the secondary and primary items without a region.
EntityLabels entityLabels(const QString &entityCode);

// Captions and tooltips of the items in each form.
QString countyCaption(CountyItem item);
QString countyTooltip(CountyItem item);
QString primaryCaption(PrimaryItem item);

} // namespace qsoinfo
