#pragma once

// The DXCC list file: records of three items (prefix, entity ID, entity
// name), one record a line in the usual form. Items are separated by commas
// or line ends; blanks before an item are skipped; a quoted item runs to the
// next double quote and may hold commas.

#include <QByteArray>
#include <QString>

#include <vector>

namespace qsoinfo {

struct DXCCRecord
{
    QString prefix;
    QString id; // the entity code as written, the number the log writes
    QString name;
};

struct DXCCList
{
    std::vector<DXCCRecord> records;
    // Why reading stopped early ("Input past end of file"); empty when the
    // file was read to its end or to the limit.
    QString error;
};

// The combo holds a blank entry and at most 499 records.
inline constexpr int kMaxDXCCRecords = 499;

// Single-byte text; reading stops at the limit, at the end, or at a record
// cut short, whose earlier records are kept.
DXCCList readDXCCList(const QByteArray &text, int maxRecords = kMaxDXCCRecords);

} // namespace qsoinfo
