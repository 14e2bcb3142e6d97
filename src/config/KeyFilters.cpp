#include "config/KeyFilters.h"

#include "common/LocaleInfo.h"
#include "platform/KeyAdapter.h"

#include <QLineEdit>
#include <iterator>

namespace config {

namespace {

constexpr qint16 kBackspace = 8;
constexpr qint16 kCopy = 3;
constexpr qint16 kPaste = 22;
constexpr qint16 kCut = 24;

enum class Separator { None, Any, Once };

struct Rule
{
    bool clipboard = false;
    bool minus = false;
    bool plus = false;
    Separator separator = Separator::None;
    bool slashes = false;
};

// By KeyFilter, in its order. Digits and Backspace pass every filter.
constexpr Rule kRules[] = {
    {.clipboard = true},                                             // Digits
    {.clipboard = true, .minus = true},                              // SignedDigits
    {.clipboard = true, .minus = true, .plus = true},                // SignedDigitsWithPlus
    {.clipboard = true, .separator = Separator::Any},                // Decimal
    {.clipboard = true, .minus = true, .separator = Separator::Any}, // SignedDecimal
    {.separator = Separator::Any},                                   // PlainDecimal
    {.separator = Separator::Once},                                  // SingleSeparatorDecimal
    {.slashes = true},                                               // Report
};
static_assert(std::size(kRules) == std::size_t(KeyFilter::Report) + 1);

} // namespace

bool keyPasses(KeyFilter filter, qint16 KeyAscii, QChar separator, const QString &text,
               qsizetype caret)
{
    const Rule &rule = kRules[static_cast<int>(filter)];
    if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == kBackspace)
        return true;
    if (KeyAscii == kCopy || KeyAscii == kPaste || KeyAscii == kCut)
        return rule.clipboard;
    const bool signFits = caret == 0 && !text.startsWith(QLatin1Char('-'))
                          && !text.startsWith(QLatin1Char('+'));
    if (KeyAscii == '-')
        return rule.minus && signFits;
    if (KeyAscii == '+')
        return rule.plus && signFits;
    if (KeyAscii == '/' || KeyAscii == '\\')
        return rule.slashes;
    if (!separator.isNull() && KeyAscii == separator.unicode()) {
        if (rule.separator == Separator::Once)
            return !text.contains(separator);
        return rule.separator == Separator::Any;
    }
    return false;
}

bool keyPassesIn(KeyFilter filter, qint16 KeyAscii, const QLineEdit *box)
{
    const QString separator = common::LocaleInfo::GetLocaleDecimalSeparator();
    const QChar first = separator.isEmpty() ? QChar() : separator.at(0);
    QString text = box->text();
    qsizetype caret = box->cursorPosition();
    if (box->hasSelectedText()) {
        caret = box->selectionStart();
        text.remove(caret, box->selectedText().size());
    }
    return keyPasses(filter, KeyAscii, first, text, caret);
}

void attachKeyFilter(QLineEdit *box, KeyFilter filter)
{
    platform::KeyHandlers handlers;
    handlers.KeyPress = [box, filter](qint16 &KeyAscii) {
        if (!keyPassesIn(filter, KeyAscii, box))
            KeyAscii = 0;
    };
    platform::KeyAdapter::attach(box, std::move(handlers),
                                 platform::KeyAdapter::PasteOrder::KeyPressFirst);
}

} // namespace config
