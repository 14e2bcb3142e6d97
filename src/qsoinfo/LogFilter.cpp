/*
 * Turns a panel label number and its item's value into a condition for the log query and a
 * caption. Labels whose conditions need their own shape, such as the call, grid and heading, are
 * handled in a switch first; the rest are looked up in a table that gives the field and how to
 * treat the value. Typed values are cleaned before use, then quoted where they enter a quoted
 * literal. Nothing is kept between calls, and a label found in neither place gives no filter.
 */
#include "qsoinfo/LogFilter.h"

#include <array>

namespace qsoinfo {

namespace {

enum class Kind : quint8 { Text, Upper, Check };

struct LabelField
{
    qint16 label;
    Kind kind;
    // For a Check row this holds the whole condition for the ticked state, not a bare field name,
    // and is used as it stands.
    const char *field;   // a text compared: "FIELD = '" value "'"
    const char *negated; // the check boxes' condition when not ticked
};

constexpr std::array<LabelField, 25> kFields = {{
    {1, Kind::Text, "NAME", nullptr},
    {2, Kind::Text, "QTH", nullptr},
    {3, Kind::Upper, "RST_SENT", nullptr},
    {4, Kind::Upper, "RST_RCVD", nullptr},
    {7, Kind::Text, "STX", nullptr},
    {9, Kind::Check, "QSL_SENT = 'Y'", "NOT(QSL_SENT = 'Y')"},
    {10, Kind::Upper, "QSL_VIA", nullptr},
    {11, Kind::Text, "COMMENT", nullptr},
    {12, Kind::Text, "QSLMSG", nullptr},
    {13, Kind::Upper, "DXCCPREFIX", nullptr},
    {14, Kind::Text, "SRX", nullptr},
    {15, Kind::Text, "TX_POWER", nullptr},
    {16, Kind::Upper, "ITUZ", nullptr},
    {17, Kind::Upper, "CQZ", nullptr},
    {18, Kind::Upper, "CONTEST_ID", nullptr},
    {20, Kind::Upper, "IOTA", nullptr},
    {21, Kind::Check, "QSL_SENT_VIA = 'B'", "NOT(QSL_SENT_VIA ='B')"},
    {28, Kind::Text, "CNTY", nullptr},
    {30, Kind::Upper, "PROVINCE", nullptr},
    {31, Kind::Upper, "STATE", nullptr},
    {34, Kind::Upper, "CONT", nullptr},
    {35, Kind::Check, "APP_LEDGERLY_LOTW_MEMBER = 'Y'", "NOT(APP_LEDGERLY_LOTW_MEMBER = 'Y')"},
    {36, Kind::Check, "APP_LEDGERLY_EQSL_MEMBER = 'Y'", "NOT(APP_LEDGERLY_EQSL_MEMBER = 'Y')"},
    {38, Kind::Upper, "ANT_PATH", nullptr},
    {43, Kind::Upper, "PFX", nullptr},
}};

constexpr qint16 kCallLabel = 0;
constexpr qint16 kGridLabel = 8;
constexpr qint16 kHeadingLabel = 37;
constexpr qint16 kRegionLabel = 39;
constexpr qint16 kSOTALabel = 47;

// Works on single UTF-16 units: codes below 32 and code 127 go, with nothing put in their place,
// so a tab between A and B leaves "AB".
QString withoutControls(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() != 127)
            clean.append(c);
    }
    return clean;
}

// A value ready for the comparison: controls dropped, blanks trimmed.
QString cleaned(const QString &value, bool upper)
{
    // Controls must go before the trim: in "AB", blank, control character, the blank only becomes
    // the last character, and so trimmable, once the control is gone.
    const QString text = withoutControls(value).trimmed();
    return upper ? text.toUpper() : text;
}

QString quoted(const QString &value)
{
    // The copy is needed because replace() changes the string it is called on.
    return QString(value).replace(QLatin1Char('\''), QStringLiteral("''"));
}

// A LIKE operand matches the value itself, not a pattern it holds.
QString likeOperand(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        // Bracketing makes each of these a one-character set, which matches just itself. Quotes
        // are doubled afterwards, so A*'B becomes A[*]''B.
        if (c == QLatin1Char('[') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
            c == QLatin1Char('#'))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return quoted(out);
}

QString compared(const char *field, const QString &value)
{
    return QLatin1String(field) + QStringLiteral(" = '") + quoted(value) + QLatin1Char('\'');
}

std::optional<LogFilter> filterOf(const QString &expression)
{
    // The caption repeats the condition word for word; the call filter builds its own caption
    // instead.
    return LogFilter{expression, QStringLiteral("Filter: ") + expression};
}

} // namespace

std::optional<LogFilter> logFilter(qint16 label, const QString &value, qint16 check,
                                   const QString &regionCaption)
{
    switch (label) {
    case kCallLabel: {
        const QString call = cleaned(value, true);
        const QString c = quoted(call);
        const QString like = likeOperand(call);
        // The four clauses catch the call alone, after a prefix, before a suffix, and between
        // both: K1ABC also finds W2/K1ABC, K1ABC/P and W2/K1ABC/P. The slash in each pattern keeps
        // K1ABCD out. The caption takes the cleaned call without doubled quotes or brackets, since
        // it is text to read. An empty value still gives a filter here.
        return LogFilter{QStringLiteral("(Call = '") + c + QStringLiteral("') or (Call LIKE '*/") +
                             like + QStringLiteral("') or (Call LIKE '") + like +
                             QStringLiteral("/*') or (Call LIKE '*/") + like +
                             QStringLiteral("/*')"),
                         QStringLiteral("Filter: Previous QSOs with ") + call};
    }
    case kGridLabel: {
        const QString grid = cleaned(value, true);
        // Four characters are the least that give a filter, and any beyond them are ignored:
        // jo62qm gives GRIDSQUARE LIKE 'JO62*'.
        if (grid.size() < 4)
            return std::nullopt;
        return filterOf(QStringLiteral("GRIDSQUARE LIKE '") + likeOperand(grid.left(4)) +
                        QStringLiteral("*'"));
    }
    case kHeadingLabel: {
        const QString heading = cleaned(value, false);
        // An empty heading is a search of its own, for the stored value -1, and must be caught
        // before the digit check, which it would pass.
        if (heading.isEmpty())
            return filterOf(QStringLiteral("ANT_AZ = -1"));
        for (const QChar c : heading) {
            // The heading enters the condition without quotes, so nothing but the digits 0 to 9
            // may pass. A sign or decimal point, as in -5 or 12.5, gives no filter.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        return filterOf(QStringLiteral("ANT_AZ = ") + heading);
    }
    case kRegionLabel: {
        const QString caption = regionCaption.trimmed().toUpper();
        // The caption is matched trimmed and in upper case, so " Dok " selects the DOK field; a
        // caption other than these three gives no filter.
        const char *field = caption == QLatin1String("DOK")      ? "APP_LEDGERLY_DOK"
                            : caption == QLatin1String("REGION") ? "APP_LEDGERLY_REGION"
                            : caption == QLatin1String("ARRL")   ? "ARRL_SECT"
                                                                 : nullptr;
        if (!field)
            return std::nullopt;
        return filterOf(compared(field, cleaned(value, true)));
    }
    case kSOTALabel:
        return filterOf(compared("SOTA_REF", cleaned(value, true)));
    default:
        break;
    }
    for (const LabelField &row : kFields) {
        if (row.label != label)
            continue;
        if (row.kind == Kind::Check)
            return filterOf(QLatin1String(check == 1 ? row.field : row.negated));
        return filterOf(compared(row.field, cleaned(value, row.kind == Kind::Upper)));
    }
    return std::nullopt;
}

} // namespace qsoinfo
