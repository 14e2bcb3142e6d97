#include "platform/KeyAdapter.h"

#include "platform/SingleByte.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

namespace {

// Events this program posts itself; the type carries the mark.
class SyntheticKeyEvent : public QKeyEvent
{
public:
    using QKeyEvent::QKeyEvent;
};

bool s_inSynthetic = false;
bool s_passThrough = false; // an event we hand on to the widget ourselves

struct SyntheticScope
{
    explicit SyntheticScope(bool synthetic) : saved(s_inSynthetic) { s_inSynthetic = synthetic; }
    ~SyntheticScope() { s_inSynthetic = saved; }
    bool saved;
};

void deliver(QObject *target, QKeyEvent &event)
{
    const bool saved = s_passThrough;
    s_passThrough = true;
    QCoreApplication::sendEvent(target, &event);
    s_passThrough = saved;
}

// The character a key makes, as the pane's handlers see it; 0 for none.
qint16 characterOf(const QKeyEvent &event, qint16 keyCode, qint16 shift)
{
    if (shift & 4)
        return 0;
    if (keyCode == 13)
        return (shift & 2) ? 10 : 13;
    if (keyCode == 8)
        return 8;
    // Delete types no character, whatever text the platform gives it.
    if (keyCode == 46)
        return 0;
    if ((shift & 2) && keyCode >= 65 && keyCode <= 90)
        return qint16(keyCode - 64);
    if (shift & 2)
        return 0;
    const QString text = event.text();
    if (text.size() != 1)
        return 0;
    const QByteArray byte = toSingleByte(text);
    const auto c = static_cast<unsigned char>(byte.at(0));
    return c < 32 && c != 27 && c != 9 ? 0 : qint16(c);
}

// A character handler's replacement goes in as the key that types it.
QKeyEvent replacementFor(const QKeyEvent &event, qint16 character)
{
    int key = character;
    QString text = fromSingleByte(QByteArray(1, char(character)));
    if (character == 13 || character == 10)
        key = Qt::Key_Return;
    else if (character == 8)
        key = Qt::Key_Backspace;
    else if (character >= 'a' && character <= 'z')
        key = character - 'a' + 'A';
    return QKeyEvent(event.type(), key, Qt::NoModifier, text);
}

} // namespace

KeyAdapter::KeyAdapter(QWidget *widget, KeyHandlers handlers, PasteOrder order,
                       ClearedKeyDown cleared)
    : QObject(widget), m_handlers(std::move(handlers)), m_pasteOrder(order),
      m_clearedKeyDown(cleared)
{
    widget->installEventFilter(this);
    // An editable combo box receives its keys through its line edit.
    if (QWidget *proxy = widget->focusProxy())
        proxy->installEventFilter(this);
}

KeyAdapter *KeyAdapter::attach(QWidget *widget, KeyHandlers handlers, PasteOrder order,
                               ClearedKeyDown cleared)
{
    return new KeyAdapter(widget, std::move(handlers), order, cleared);
}

bool KeyAdapter::InSyntheticEvent()
{
    return s_inSynthetic;
}

QKeyEvent *KeyAdapter::makeSynthetic(int type, int key, Qt::KeyboardModifiers modifiers,
                                     const QString &text)
{
    return new SyntheticKeyEvent(QEvent::Type(type), key, modifiers, text);
}

qint16 KeyAdapter::shiftOf(Qt::KeyboardModifiers modifiers)
{
    qint16 shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

qint16 KeyAdapter::keyCodeOf(const QKeyEvent &event)
{
    const int key = event.key();
    // The keypad's digits are keys of their own (96 to 105), not the main
    // keyboard's; their characters are the same.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && (event.modifiers() & Qt::KeypadModifier))
        return qint16(96 + key - Qt::Key_0);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return qint16(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F16)
        return qint16(112 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Shifted digits and punctuation keep the code of their key (US layout).
    case Qt::Key_ParenRight: return 48;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_Asterisk: return 56;
    case Qt::Key_ParenLeft: return 57;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

bool KeyAdapter::eventFilter(QObject *watched, QEvent *event)
{
    if (s_passThrough || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto &key = static_cast<QKeyEvent &>(*event);
    SyntheticScope scope(dynamic_cast<SyntheticKeyEvent *>(&key) != nullptr);
    const qint16 shift = shiftOf(key.modifiers());
    qint16 keyCode = keyCodeOf(key);

    if (event->type() == QEvent::KeyRelease) {
        // A held key repeats as release-press pairs; only the last release counts.
        if (key.isAutoRepeat())
            return true;
        if (keyCode != 0 && m_handlers.KeyUp) {
            m_handlers.KeyUp(keyCode, shift);
            return keyCode == 0;
        }
        return false;
    }

    if (keyCode != 0 && m_handlers.KeyDown) {
        m_handlers.KeyDown(keyCode, shift);
        if (keyCode == 0) {
            if (m_clearedKeyDown == ClearedKeyDown::StillRaisesKeyPress && m_handlers.KeyPress) {
                qint16 character = characterOf(key, keyCodeOf(key), shift);
                if (character != 0)
                    m_handlers.KeyPress(character);
            }
            return true;
        }
    }
    const qint16 original = characterOf(key, keyCodeOf(key), shift);
    if (keyCodeOf(key) == 'V' && shift == 2) {
        qint16 character = 22;
        if (m_pasteOrder == PasteOrder::KeyPressFirst) {
            if (m_handlers.KeyPress)
                m_handlers.KeyPress(character);
            if (character != 0)
                deliver(watched, key);
            return true;
        }
        deliver(watched, key);
        if (m_handlers.KeyPress)
            m_handlers.KeyPress(character);
        return true;
    }
    // Alt with a key types nothing where these forms come from (it names a
    // menu or a button); X11 gives the key its text, and the box would take
    // the letter, to be sent or logged. AltGr arrives without Alt.
    if ((shift & 4) && !(shift & 2) && !key.text().isEmpty() && key.text().front().isPrint())
        return true;
    if (original == 0 || !m_handlers.KeyPress)
        return false;
    qint16 character = original;
    m_handlers.KeyPress(character);
    if (character == 0)
        return true;
    if (character == original)
        return false;
    QKeyEvent replacement = replacementFor(key, character);
    deliver(watched, replacement);
    return true;
}

} // namespace platform
