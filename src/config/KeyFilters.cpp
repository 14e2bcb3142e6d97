/*
 * Guards numeric line edits at two moments: while a key is typed and when the typing ends.
 * attachKeyFilter hooks a box's key presses, and keyPasses judges each character against a rule
 * table. Two kinds of guard object, owned by their box, note its text at focus-in and correct a
 * bad entry on editingFinished. checkRange works out the corrected text without touching a widget,
 * so it can be tested with plain strings. The decimal separator is fetched again for each key and
 * each finished edit, not stored, so a changed locale takes effect at once.
 */
#include "config/KeyFilters.h"

#include "common/LocaleInfo.h"
#include "platform/KeyAdapter.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <optional>

namespace config {

namespace {

// A Ctrl+letter key arrives as the letter's place in the alphabet: A is 1, C is 3, V is 22, X is
// 24.
constexpr qint16 kSelectAll = 1;
constexpr qint16 kBackspace = 8;
constexpr qint16 kCopy = 3;
constexpr qint16 kPaste = 22;
constexpr qint16 kCut = 24;

enum class Separator { None, Any, Once };

// The defaults refuse everything, so a table row names just what its filter lets through.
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
// keyPasses indexes the table by the enumerator's value, so rows must follow the enum's order and
// Report must stay the last enumerator for this count to mean anything.
static_assert(std::size(kRules) == std::size_t(KeyFilter::Report) + 1);

} // namespace

bool keyPasses(KeyFilter filter, qint16 KeyAscii, QChar separator, const QString &text,
               qsizetype caret)
{
    const Rule &rule = kRules[static_cast<int>(filter)];
    // Ctrl+A changes no text: "select all and retype" works in every box.
    if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == kBackspace || KeyAscii == kSelectAll)
        return true;
    if (KeyAscii == kCopy || KeyAscii == kPaste || KeyAscii == kCut)
        return rule.clipboard;
    // The text comes without its selection. "70000" with the caret at 0 takes a sign, at 1 it does
    // not, and "-5" takes none even at 0, or it would become "--5".
    const bool signFits = caret == 0 && !text.startsWith(QLatin1Char('-'))
                          && !text.startsWith(QLatin1Char('+'));
    if (KeyAscii == '-')
        return rule.minus && signFits;
    if (KeyAscii == '+')
        return rule.plus && signFits;
    if (KeyAscii == '/' || KeyAscii == '\\')
        return rule.slashes;
    // A locale without a separator gives a null QChar, whose code is 0; without the null test a
    // key code of 0 would match it.
    if (!separator.isNull() && KeyAscii == separator.unicode()) {
        // With "14" in the box a comma passes, with "14,0" it is refused. A separator inside the
        // selection does not count, since the key replaces it.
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
    // A typed key replaces the selection, so the filter must judge what will be left. With "-5"
    // fully selected it sees an empty text and caret 0, and a new "-" passes.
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
    // The box is the guard's parent and deletes it, so m_box stays valid for as long as the guard
    // receives events.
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
        // False hands the event on to the box; the guard merely watches.
        return false;
    }

private:
    void finished()
    {
        // Without a focus-in there is no earlier text to go back to, so the entry is left alone.
        if (!m_begun || m_kept(m_box->text()))
            return;
        // setText emits textChanged but neither textEdited nor editingFinished, so this does not
        // call itself again. A box saved by some other route needs m_saveAgain, which must run
        // after the text is back.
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
    // Conversion fails for an empty text or stray letters, and the 64-bit type lets an entry such
    // as 40000 convert first and then fail the limit.
    case KeyFilter::Digits: {
        bool ok = false;
        const qlonglong value = t.toLongLong(&ok);
        return ok && value >= 0 && value <= 32767;
    }
    case KeyFilter::SignedDigits:
    case KeyFilter::SignedDigitsWithPlus: {
        // At least one digit is required, so a lone sign is not kept. The size of the number is
        // not checked here.
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
        return whole.match(t).hasMatch();
    }
    case KeyFilter::Report: return !t.isEmpty();
    // For the decimal filters one digit anywhere is enough: "1,," is kept, while "," and an empty
    // text are not.
    default: return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    }
}

namespace {

QString numberText(double value, bool whole, QChar separator)
{
    if (whole)
        return QString::number(qint64(value));
    // Fifteen significant digits give back a limit as it was written, 45.45 and not its binary
    // neighbour, and add no trailing zeros: 75 gives "75".
    QString text = QString::number(value, 'g', 15);
    if (!separator.isNull())
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QString limitsText(const NumberRange &range, QChar separator)
{
    return numberText(range.low, range.whole, separator) + QStringLiteral(" to ")
           + numberText(range.high, range.whole, separator);
}

} // namespace

namespace {

// The number a text reads as in the range's form; nullopt for no number.
std::optional<double> rangeNumber(const NumberRange &range, const QString &text, QChar separator)
{
    QString standard = text.trimmed();
    if (!separator.isNull() && separator != QLatin1Char('.'))
        standard.replace(separator, QLatin1Char('.'));
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)$"));
    bool ok = (range.whole ? wholeNumber : decimal).match(standard).hasMatch();
    const double value = ok ? standard.toDouble(&ok) : 0.0;
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool isValue(const NumberRange &range, const QString &text, QChar separator)
{
    if (text.trimmed().isEmpty())
        return range.emptyKept;
    const std::optional<double> value = rangeNumber(range, text, separator);
    return value && *value >= range.low && *value <= range.high;
}

} // namespace

RangeVerdict checkRange(const NumberRange &range, const QString &text, const QString &fallback,
                        QChar separator)
{
    // This must come before the conversion, which treats an empty text as no number. Where empty
    // is not a value, the text falls through to the refusal below.
    if (text.trimmed().isEmpty() && range.emptyKept)
        return {RangeVerdict::Kept, text, {}};
    const std::optional<double> number = rangeNumber(range, text, separator);
    const double value = number.value_or(0.0);
    if (!number) {
        // The text before the typing may itself lie outside the range (an old
        // file's): then the range's own start stands in.
        QString shown = fallback;
        // For a range of 100 to 3500, a fallback of "15099999999999" is itself no value, so "100"
        // is shown instead.
        if (!isValue(range, fallback, separator))
            shown = range.emptyKept ? QString() : numberText(range.low, range.whole, separator);
        // Both values go into one arg call, so a percent sign inside the shown text is not taken
        // for a placeholder.
        return {RangeVerdict::Refused, shown,
                QStringLiteral("Not a number from %1: kept %2")
                    .arg(limitsText(range, separator),
                         shown.isEmpty() ? QStringLiteral("the empty box")
                                         : QLatin1Char('"') + shown + QLatin1Char('"'))};
    }
    // The limits themselves belong to the range. From 100 to 3500, "7" becomes "100" and
    // "99999999999" becomes "3500".
    if (value < range.low || value > range.high) {
        const QString limit =
            numberText(value < range.low ? range.low : range.high, range.whole, separator);
        return {RangeVerdict::Clamped, limit,
                QStringLiteral("Allowed: %1; set to %2").arg(limitsText(range, separator), limit)};
    }
    // The text goes back exactly as typed, so "0150" is not rewritten as "150".
    return {RangeVerdict::Kept, text, {}};
}

namespace {

// Remembers a box's text when its typing begins and, when the typing ends,
// brings the box's text into its range.
class RangeGuard : public QObject
{
public:
    RangeGuard(QLineEdit *box, NumberRange range, std::function<void()> saveAgain)
        : QObject(box)
        , range(range)
        , m_box(box)
        , m_saveAgain(std::move(saveAgain))
    {
        // guardOf finds the guard by this name, so the two strings must stay equal.
        setObjectName(QStringLiteral("RangeGuard"));
        box->installEventFilter(this);
        connect(box, &QLineEdit::editingFinished, this, &RangeGuard::finished);
    }

    const NumberRange range;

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
        if (!m_begun)
            return;
        const QString separator = common::LocaleInfo::GetLocaleDecimalSeparator();
        const RangeVerdict verdict = checkRange(range, m_box->text(), *m_begun,
                                                separator.isEmpty() ? QChar() : separator.at(0));
        // editingFinished can come twice, on Return and again when the focus leaves. The second
        // time the corrected text is in range, so the sign is not raised again.
        if (verdict.kind == RangeVerdict::Kept)
            return;
        // The corrected text becomes the new fallback: after "99999" was clamped to "3500", typing
        // "abc" in the same visit returns to "3500".
        m_begun = verdict.text;
        if (m_box->text() != verdict.text) {
            m_box->setText(verdict.text);
            if (m_saveAgain)
                m_saveAgain();
        }
        showSign(verdict.reason);
    }

    // Under the box, in the tooltip's colours, on the window itself: a tooltip
    // would vanish the moment the focus reaches the next box. It goes at the
    // next typing in the box or after a few seconds.
    void showSign(const QString &text)
    {
        QWidget *window = m_box->window();
        // The label belongs to the window, so it is made again when that window has deleted it or
        // the box now sits in another one.
        if (!m_sign || m_sign->parentWidget() != window) {
            delete m_sign;
            m_sign = new QLabel(window);
            m_sign->setObjectName(QStringLiteral("RangeSign"));
            m_sign->setForegroundRole(QPalette::ToolTipText);
            m_sign->setBackgroundRole(QPalette::ToolTipBase);
            m_sign->setAutoFillBackground(true);
            m_sign->setFrameShape(QFrame::Box);
            m_sign->setMargin(2);
            // textEdited comes from the user's typing and not from setText, so a correction made
            // by code does not hide the sign.
            connect(m_box, &QLineEdit::textEdited, m_sign, &QWidget::hide);
            m_hide.setSingleShot(true);
            connect(&m_hide, &QTimer::timeout, m_sign, &QWidget::hide);
        }
        m_sign->setText(text);
        m_sign->adjustSize();
        // The label is a child of the window, so the box's lower left corner has to be translated
        // into the window's coordinates.
        m_sign->move(m_box->mapTo(window, QPoint(0, m_box->height())));
        m_sign->raise();
        m_sign->show();
        // Starting a running timer restarts it, so a new sign gets its full six seconds.
        m_hide.start(kSignMs);
    }

public:
    QString shownSign() const { return m_sign && m_sign->isVisible() ? m_sign->text() : QString(); }

private:
    static constexpr int kSignMs = 6000;
    QLineEdit *m_box;
    QPointer<QLabel> m_sign;
    QTimer m_hide;
    std::function<void()> m_saveAgain;
    std::optional<QString> m_begun;
};

} // namespace

// Call this once per box: a second guard would work beside the first instead of replacing it, and
// rangeOf would report just one of them.
void keepInRange(QLineEdit *box, NumberRange range, std::function<void()> saveAgain)
{
    new RangeGuard(box, range, std::move(saveAgain));
}

namespace {

const RangeGuard *guardOf(const QLineEdit *box)
{
    // RangeGuard has no Q_OBJECT macro, so the type alone would match any QObject child; the name
    // is what singles the guard out.
    return box->findChild<const RangeGuard *>(QStringLiteral("RangeGuard"),
                                              Qt::FindDirectChildrenOnly);
}

} // namespace

std::optional<NumberRange> rangeOf(const QLineEdit *box)
{
    const RangeGuard *guard = guardOf(box);
    return guard ? std::optional<NumberRange>(guard->range) : std::nullopt;
}

QString rangeSignOf(const QLineEdit *box)
{
    const RangeGuard *guard = guardOf(box);
    return guard ? guard->shownSign() : QString();
}

void keepOnlyKeptEntries(QLineEdit *box, KeyFilter filter, std::function<void()> saveAgain,
                         std::function<bool(const QString &)> kept)
{
    // The filter is captured by value because the guard outlives this call.
    if (!kept)
        kept = [filter](const QString &text) { return entryKept(filter, text); };
    new EntryGuard(box, std::move(kept), std::move(saveAgain));
}

void attachKeyFilter(QLineEdit *box, KeyFilter filter)
{
    platform::KeyHandlers handlers;
    handlers.KeyPress = [box, filter](qint16 &KeyAscii) {
        // The code is passed by reference, and setting it to 0 reports the refusal back to the
        // adapter.
        if (!keyPassesIn(filter, KeyAscii, box))
            KeyAscii = 0;
    };
    // The key must be judged before the paste happens, or a filter without clipboard keys could
    // not stop Ctrl+V.
    platform::KeyAdapter::attach(box, std::move(handlers),
                                 platform::KeyAdapter::PasteOrder::KeyPressFirst);
}

} // namespace config
