#pragma once

#include <QString>
#include <optional>

namespace qsoinfo {

// What a double-click on a panel label asks the logging application: the
// condition in its query language and the caption it shows.
struct LogFilter
{
    QString expression;
    QString caption; // "Filter: " and what the operator reads
};

// The filter of panel label `label` for its item's `value` (a text as typed;
// for the check boxes their value 0, 1 or 2 in `check`). `regionCaption` is
// label 39's caption, which names the region item's field. None for a label
// without a filter or a value that gives none. Control characters are
// dropped from the value, quotes doubled, and the wildcards of the LIKE
// operands bracketed, so that no value widens or ends the condition.
std::optional<LogFilter> logFilter(qint16 label, const QString &value, qint16 check = 0,
                                   const QString &regionCaption = {});

} // namespace qsoinfo
