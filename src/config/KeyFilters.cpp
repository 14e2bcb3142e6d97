#include "config/KeyFilters.h"

#include "common/LocaleInfo.h"
#include "platform/KeyAdapter.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <optional>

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

namespace {

// Remembers a box's text when its typing begins and puts it back when the
// typing ends in an entry the box does not keep.
class EntryGuard : public QObject
{
public:
    EntryGuard(QLineEdit *box, std::function<bool(const QString &)> kept,
               std::function<void()> saveAgain)
        : QObject(box)
        , m_box(box)
        , m_kept(std::move(kept))
        , m_saveAgain(std::move(saveAgain))
    {
        box->installEventFilter(this);
        connect(box, &QLineEdit::editingFinished, this, &EntryGuard::finished);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::FocusIn)
            m_begun = m_box->text();
        return false;
    }

private:
    void finished()
    {
        if (!m_begun || m_kept(m_box->text()))
            return;
        m_box->setText(*m_begun);
        if (m_saveAgain)
            m_saveAgain();
    }

    QLineEdit *m_box;
    std::function<bool(const QString &)> m_kept;
    std::function<void()> m_saveAgain;
    std::optional<QString> m_begun;
};

} // namespace

bool entryKept(KeyFilter filter, const QString &text)
{
    const QString t = text.trimmed();
    switch (filter) {
    case KeyFilter::Digits: {
        bool ok = false;
        const qlonglong value = t.toLongLong(&ok);
        return ok && value >= 0 && value <= 32767;
    }
    case KeyFilter::SignedDigits:
    case KeyFilter::SignedDigitsWithPlus: {
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
        return whole.match(t).hasMatch();
    }
    case KeyFilter::Report: return !t.isEmpty();
    default: return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    }
}

void keepOnlyKeptEntries(QLineEdit *box, KeyFilter filter, std::function<void()> saveAgain,
                         std::function<bool(const QString &)> kept)
{
    if (!kept)
        kept = [filter](const QString &text) { return entryKept(filter, text); };
    new EntryGuard(box, std::move(kept), std::move(saveAgain));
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
