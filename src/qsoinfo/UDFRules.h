#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace qsoinfo {

// The user-defined items' rules without their controls: style names, the
// parameter names the logging application sends, and the key filter.
constexpr qint16 kUDFItemCount = 8;
constexpr qint16 kUDFAlphanumeric = 4;
constexpr qint16 kUDFList = 10;

// The style code 0 to 10 of a style name, matched exactly.
std::optional<qint16> udfStyleCode(const QString &name);

// "UDFCaption-3": the kind before the first hyphen and the item of the one
// digit after it; none without a hyphen or with an item outside 0 to 7.
struct UDFParameterName
{
    QString kind;
    qint16 item = 0;
};
std::optional<UDFParameterName> parseUDFParameterName(const QString &name);

// The key to let through for a typed character code in an item of `style`
// holding `text`, 0 to swallow it. `separator` is the decimal separator.
qint16 filterUDFKey(qint16 style, qint16 key, const QString &text, QChar separator);

// Which item carries a reference word (NPOTA, POTA, WWFF) after item
// `item`'s caption changes from `current` to `value`; `index` is the item
// that carried it before, -1 for none. Case is ignored.
qint16 captionIndex(qint16 index, qint16 item, const QString &current, const QString &value,
                    const QString &word);

} // namespace qsoinfo
