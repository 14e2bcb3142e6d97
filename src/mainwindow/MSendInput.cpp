#include "mainwindow/MSendInput.h"

#include "platform/KeyInjection.h"
#include "platform/Numbers.h"

#include <QHash>
#include <QSet>

#include <limits>
#include <utility>

namespace mainwindow::MSendInput {

namespace {

using platform::KeyEventExtendedKey;
using platform::KeyEventKeyUp;
using platform::KeyEventUnicode;

constexpr quint16 kShiftKey = 16;
constexpr quint16 kCtrlKey = 17;
constexpr quint16 kAltKey = 18;
constexpr quint16 kEnterKey = 13;

// Bits of the held-modifier mask.
constexpr int kShiftHeld = 1;

// A braced key's repeat count is capped so that one element cannot flood the
// focused widget.
constexpr int kMaxRepeat = 255;

struct KeyNameTable
{
    QHash<QString, quint16> codes;
    QSet<QString> extended;
};

KeyNameTable BuildKeyNameTable()
{
    struct Name
    {
        const char *name;
        quint16 code;
        bool extended;
    };
    static constexpr Name kNames[] = {
        {"BACKSPACE", 8, false}, {"BS", 8, false},         {"BKSP", 8, false},
        {"BREAK", 19, true},     {"CAPSLOCK", 20, false},  {"DELETE", 46, true},
        {"DEL", 46, true},       {"DOWN", 40, true},       {"END", 35, true},
        {"ENTER", 13, false},    {"ESC", 27, false},       {"HELP", 47, false},
        {"HOME", 36, true},      {"INS", 45, true},        {"INSERT", 45, true},
        {"LEFT", 37, true},      {"NUMLOCK", 144, true},   {"PGDN", 34, true},
        {"PGUP", 33, true},      {"PAUSE", 19, false},     {"PRINT", 42, true},
        {"PRTSC", 44, true},     {"PRTSCN", 44, true},     {"PRINTSCRN", 44, true},
        {"PRINTSCREEN", 44, true}, {"RIGHT", 39, true},    {"SCROLLLOCK", 145, false},
        {"SELECT", 41, false},   {"TAB", 9, false},        {"UP", 38, true},
    };
    KeyNameTable table;
    for (const Name &name : kNames) {
        const QString text = QString::fromLatin1(name.name);
        table.codes.insert(text, name.code);
        if (name.extended)
            table.extended.insert(text);
    }
    for (quint16 n = 1; n <= 16; ++n)
        table.codes.insert(QStringLiteral("F%1").arg(n), quint16(111 + n));
    return table;
}

const KeyNameTable &keyNames()
{
    static const KeyNameTable table = BuildKeyNameTable();
    return table;
}

bool isModifierPrefix(QChar c)
{
    return c == u'+' || c == u'^' || c == u'%';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The parse of one key string: the text, the next character to read and the
// records so far.
class KeyStringParser
{
public:
    KeyStringParser(const QString &keys, bool capsLock) : m_keys(keys), m_capsLock(capsLock)
    {
        // Most characters make two records; one allocation up front keeps a
        // long string from paying for many regrowths.
        m_records.reserve(std::size_t(keys.size()) * 2 + 32);
    }

    std::vector<InputRecord> parse()
    {
        while (m_next < m_keys.size())
            ParseSendKeysItem();
        return std::move(m_records);
    }

private:
    // One element at the current position, with the modifier prefixes before it.
    void ParseSendKeysItem()
    {
        // A run of prefixes holds its modifiers over the element after it, the
        // innermost released first. A run that ends the string is ignored.
        qsizetype element = m_next;
        while (element < m_keys.size() && isModifierPrefix(m_keys.at(element)))
            ++element;
        if (element == m_keys.size()) {
            m_next = element;
            return;
        }
        const qsizetype prefixes = element - m_next;
        for (qsizetype i = m_next; i < element; ++i)
            pressModifier(m_keys.at(i));
        m_next = element;
        parseElement();
        for (qsizetype i = element - 1; i >= element - prefixes; --i)
            releaseModifier(m_keys.at(i));
    }

    void parseElement()
    {
        const qsizetype at = m_next++;
        const QChar c = m_keys.at(at);
        if (c == u'(')
            parseGroup(at);
        else if (c == u'{')
            parseBracedKey(at);
        else
            typeCharacter(c);
    }

    // "(" and the characters up to the first ")"; an unmatched or empty
    // group drops its "(".
    void parseGroup(qsizetype open)
    {
        const qsizetype close = find(u')', open + 1, m_noCloseParenFrom);
        if (close < 0 || close == open + 1)
            return;
        for (qsizetype i = open + 1; i < close; ++i)
            typeCharacter(m_keys.at(i));
        m_next = close + 1;
    }

    // "{" and its inner text up to a "}"; the search starts past the first
    // inner character so that "{}}" is the brace itself.
    void parseBracedKey(qsizetype open)
    {
        const qsizetype close = find(u'}', open + 2, m_noCloseBraceFrom);
        if (close < 0)
            return;
        const QString inner = m_keys.mid(open + 1, close - open - 1);
        m_next = close + 1;

        const QStringList words = inner.split(u' ');
        const int count = words.size() >= 2 ? repeatCount(words.at(1)) : 1;
        const QString name = words.at(0).toUpper();
        const std::size_t first = m_records.size();
        const KeyNameTable &names = keyNames();
        if (const auto found = names.codes.constFind(name); found != names.codes.cend()) {
            appendStroke(found.value(), false, names.extended.contains(name), false);
        } else {
            const char16_t character = inner.at(0).unicode();
            const auto key = character <= 255 ? platform::KeyLayout::keyForCharacter(character)
                                              : std::nullopt;
            if (key)
                appendStroke(key->VirtualKey, key->ShiftState & 1, false, key->ShiftState & 6);
            else
                appendUnicode(character);
        }
        repeatLast(first, count);
    }

    // Appends the records from `first` on count - 1 more times.
    void repeatLast(std::size_t first, int count)
    {
        const std::vector<InputRecord> one(m_records.begin() + qsizetype(first), m_records.end());
        for (int i = 1; i < count; ++i)
            m_records.insert(m_records.end(), one.begin(), one.end());
    }

    // The number the word begins with, half to even; below 1 means once.
    static int repeatCount(const QString &word)
    {
        const double value = platform::roundHalfEven(platform::leadingNumber(word));
        if (!(value >= 1))
            return 1;
        return value >= kMaxRepeat ? kMaxRepeat : int(value);
    }

    // The first `c` at or after `from`. `noneFrom` remembers where a search
    // failed, since every later search would fail too; it keeps a string of
    // unmatched openers linear.
    qsizetype find(char16_t c, qsizetype from, qsizetype &noneFrom) const
    {
        if (from >= noneFrom)
            return -1;
        const qsizetype found = m_keys.indexOf(QChar(c), from);
        if (found < 0)
            noneFrom = from;
        return found;
    }

    void typeCharacter(QChar c)
    {
        const char16_t code = c.unicode();
        if (code == u'~') {
            appendStroke(kEnterKey, false, false, false);
            return;
        }
        if (code <= 255) {
            if (const auto key = platform::KeyLayout::keyForCharacter(code)) {
                bool shift = key->ShiftState & 1;
                if (m_capsLock && isAsciiLetter(code))
                    shift = !shift;
                appendStroke(key->VirtualKey, shift, false, key->ShiftState & 6);
                return;
            }
        }
        appendUnicode(code);
    }

    void appendStroke(quint16 virtualKey, bool shift, bool extended, bool ctrlAlt)
    {
        const bool addShift = shift && !(m_held & kShiftHeld);
        if (addShift)
            append(kShiftKey, 0, 0);
        if (ctrlAlt) {
            append(kCtrlKey, 0, 0);
            append(kAltKey, 0, 0);
        }
        append(virtualKey, 0, extended ? KeyEventExtendedKey : 0);
        append(virtualKey, platform::KeyLayout::scanCodeOf(virtualKey), KeyEventKeyUp);
        if (ctrlAlt) {
            append(kCtrlKey, 0, KeyEventKeyUp);
            append(kAltKey, 0, KeyEventKeyUp);
        }
        if (addShift)
            append(kShiftKey, 0, KeyEventKeyUp);
    }

    void appendUnicode(char16_t code)
    {
        append(0, code, KeyEventUnicode);
        append(0, code, KeyEventUnicode | KeyEventKeyUp);
    }

    void pressModifier(QChar prefix)
    {
        const auto [key, bit] = modifierOf(prefix);
        append(key, 0, 0);
        m_held |= bit;
    }

    void releaseModifier(QChar prefix)
    {
        const auto [key, bit] = modifierOf(prefix);
        append(key, 0, KeyEventKeyUp);
        m_held &= ~bit;
    }

    static std::pair<quint16, int> modifierOf(QChar prefix)
    {
        if (prefix == u'+')
            return {kShiftKey, 1};
        if (prefix == u'^')
            return {kCtrlKey, 2};
        return {kAltKey, 4};
    }

    void append(quint16 virtualKey, quint16 scanCode, quint32 flags)
    {
        m_records.push_back(InputRecord{virtualKey, scanCode, flags});
    }

    const QString &m_keys;
    const bool m_capsLock;
    qsizetype m_next = 0;
    int m_held = 0; // 1 Shift, 2 Ctrl, 4 Alt, while a prefix's element is parsed
    qsizetype m_noCloseParenFrom = std::numeric_limits<qsizetype>::max();
    qsizetype m_noCloseBraceFrom = std::numeric_limits<qsizetype>::max();
    std::vector<InputRecord> m_records;
};

} // namespace

std::vector<InputRecord> ParseKeys(const QString &Keys, bool capsLock)
{
    return KeyStringParser(Keys, capsLock).parse();
}

void SendKeysInput(const QString &Keys, [[maybe_unused]] bool Wait)
{
    const bool capsLock = platform::KeyLayout::CapsLockOn();
    const std::vector<InputRecord> records = ParseKeys(Keys, capsLock);
    if (!records.empty())
        platform::KeyInjection::Inject(records, capsLock);
}

} // namespace mainwindow::MSendInput
