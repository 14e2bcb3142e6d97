#include "qsoinfo/UDFRules.h"

#include "qsoinfo/KeyFilters.h"

#include <array>

namespace qsoinfo {

namespace {

const std::array<const char *, 11> kStyleNames = {
    "Integer",
    "Positive Integer",
    "Number",
    "Positive Number",
    "Alphanumeric",
    "Lower Alphanumeric",
    "Upper Alphanumeric",
    "Alphabetic",
    "Lower Alphabetic",
    "Upper Alphabetic",
    "List",
};

bool editingKey(qint16 key)
{
    return key == 3 || key == 8 || key == 22 || key == 24;
}

bool digit(qint16 key)
{
    return key >= '0' && key <= '9';
}

// The lower-case form of a single-byte character, 0 when it has none.
qint16 lowerAscii(qint16 key)
{
    if (key < 0 || key > 255)
        return 0;
    const char32_t lower = QChar::toLower(char32_t(key));
    return lower <= 255 ? qint16(lower) : qint16(0);
}

qint16 numberKey(qint16 key, const QString &text, QChar separator, bool negative)
{
    const qint16 sep = qint16(separator.unicode());
    const bool passes = editingKey(key) || (negative && key == '-') || key == sep || digit(key);
    if (!passes || key > '9')
        return 0;
    if (key == sep && text.contains(separator))
        return 0;
    return key;
}

// Letters A to Z in either case, and the editing keys.
bool alphabetic(qint16 key)
{
    const qint16 upper = CleanUpperAscii(key);
    if (upper > 'Z')
        return false;
    return editingKey(key) || upper >= 'A';
}

} // namespace

std::optional<qint16> udfStyleCode(const QString &name)
{
    for (std::size_t i = 0; i < kStyleNames.size(); ++i) {
        if (name == QLatin1String(kStyleNames[i]))
            return qint16(i);
    }
    return std::nullopt;
}

std::optional<UDFParameterName> parseUDFParameterName(const QString &name)
{
    const qsizetype hyphen = name.indexOf(QLatin1Char('-'));
    if (hyphen < 0 || hyphen + 1 >= name.size())
        return std::nullopt;
    const QChar c = name.at(hyphen + 1);
    if (c < QLatin1Char('0') || c > QLatin1Char('7'))
        return std::nullopt;
    return UDFParameterName{name.left(hyphen), qint16(c.unicode() - '0')};
}

qint16 filterUDFKey(qint16 style, qint16 key, const QString &text, QChar separator)
{
    switch (style) {
    case 0:
        return editingKey(key) || key == '-' || digit(key) ? key : qint16(0);
    case 1:
        return editingKey(key) || digit(key) ? key : qint16(0);
    case 2:
        return numberKey(key, text, separator, true);
    case 3:
        return numberKey(key, text, separator, false);
    case 5:
        return lowerAscii(key);
    case 6:
        return CleanUpperAscii(key);
    case 7:
        return alphabetic(key) ? key : qint16(0);
    case 8:
        return alphabetic(key) ? (editingKey(key) ? key : lowerAscii(key)) : qint16(0);
    case 9:
        return alphabetic(key) ? (editingKey(key) ? key : CleanUpperAscii(key)) : qint16(0);
    default: // Alphanumeric, List
        return key;
    }
}

qint16 captionIndex(qint16 index, qint16 item, const QString &current, const QString &value,
                    const QString &word)
{
    const bool was = current.toUpper() == word;
    const bool is = value.toUpper() == word;
    if (was)
        return is ? item : qint16(-1);
    return is ? item : index;
}

} // namespace qsoinfo
