#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

class QKeyEvent;
class QWidget;

namespace platform {

// The in/out key handlers a control offers: a handler may set KeyCode or
// KeyAscii to 0 to swallow the key, or replace the character.
struct KeyHandlers
{
    std::function<void(qint16 &KeyCode, qint16 Shift)> KeyDown;
    std::function<void(qint16 &KeyAscii)> KeyPress;
    std::function<void(qint16 &KeyCode, qint16 Shift)> KeyUp;
};

// Turns one widget's key events into KeyDown(KeyCode, Shift),
// KeyPress(KeyAscii) and KeyUp(KeyCode, Shift). Key codes: Backspace 8,
// Tab 9, Enter 13, Shift 16, Ctrl 17, Alt 18, Esc 27, Page Up 33 ... Down 40,
// Insert 45, Delete 46, digits 48-57, letters 65-90, keypad digits 96-105,
// F1-F16 112-127, "/" 191.
// Shift mask: 1 Shift, 2 Ctrl, 4 Alt.
class KeyAdapter : public QObject
{
    Q_OBJECT

public:
    // When Ctrl+V pastes relative to KeyPress(22). PasteFirst is the transmit
    // pane's order: the paste happens, then the handler hears of it.
    // KeyPressFirst lets a key filter refuse the paste by setting 22 to 0.
    enum class PasteOrder { PasteFirst, KeyPressFirst };

    // What follows a KeyDown that set KeyCode to 0. SkipsKeyPress: the key
    // ends there. StillRaisesKeyPress: the KeyPress handler still hears of
    // the key's character, and the widget gets neither.
    enum class ClearedKeyDown { SkipsKeyPress, StillRaisesKeyPress };

    // The adapter lives as long as the widget.
    static KeyAdapter *attach(QWidget *widget, KeyHandlers handlers,
                              PasteOrder order = PasteOrder::PasteFirst,
                              ClearedKeyDown cleared = ClearedKeyDown::SkipsKeyPress);

    // True while the event being handled was synthesized by this program.
    static bool InSyntheticEvent();

    // Key events that the program itself posts carry this mark.
    static QKeyEvent *makeSynthetic(int type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString &text = {});

    // The key code and shift mask of an event; 0 for keys outside the table.
    static qint16 keyCodeOf(const QKeyEvent &event);
    static qint16 shiftOf(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyAdapter(QWidget *widget, KeyHandlers handlers, PasteOrder order, ClearedKeyDown cleared);
    KeyHandlers m_handlers;
    PasteOrder m_pasteOrder;
    ClearedKeyDown m_clearedKeyDown;
};

} // namespace platform
