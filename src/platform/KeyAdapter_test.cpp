#include "platform/KeyAdapter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using platform::KeyAdapter;

// A pane whose handlers write what they heard into a list.
struct Pane
{
    QTextEdit edit;
    QStringList heard;
    std::function<void(qint16 &)> onDown;
    std::function<void(qint16 &)> onPress;

    explicit Pane(KeyAdapter::ClearedKeyDown cleared = KeyAdapter::ClearedKeyDown::SkipsKeyPress)
    {
        KeyAdapter::attach(&edit, {
            [this](qint16 &code, qint16 shift) {
                heard << QStringLiteral("down %1 %2").arg(code).arg(shift);
                if (onDown)
                    onDown(code);
            },
            [this](qint16 &ascii) {
                heard << QStringLiteral("press %1").arg(ascii);
                if (onPress)
                    onPress(ascii);
            },
            [this](qint16 &code, qint16 shift) {
                heard << QStringLiteral("up %1 %2").arg(code).arg(shift);
            },
        }, KeyAdapter::PasteOrder::PasteFirst, cleared);
    }

    void send(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text = {},
              bool autoRepeat = false)
    {
        QKeyEvent event(type, key, mods, text, autoRepeat);
        QCoreApplication::sendEvent(&edit, &event);
    }
    void press(int key, Qt::KeyboardModifiers mods = {}, const QString &text = {})
    {
        send(QEvent::KeyPress, key, mods, text);
    }
};

struct KeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    const char *text;
    QStringList expected;
};

TEST(KeyAdapter, TurnsKeysIntoCodesShiftMasksAndCharacters)
{
    const KeyCase cases[] = {
        {"A", Qt::Key_A, {}, "a", {"down 65 0", "press 97"}},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, "A", {"down 65 1", "press 65"}},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "", {"down 67 2", "press 3"}},
        {"Enter", Qt::Key_Return, {}, "\r", {"down 13 0", "press 13"}},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, "", {"down 13 2", "press 10"}},
        {"Backspace", Qt::Key_Backspace, {}, "\b", {"down 8 0", "press 8"}},
        {"Delete types nothing", Qt::Key_Delete, {}, "\x7f", {"down 46 0"}},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, "", {"down 45 1"}},
        {"Alt+C", Qt::Key_C, Qt::AltModifier, "c", {"down 67 4"}},
        {"Alt+/", Qt::Key_Slash, Qt::AltModifier, "/", {"down 191 4"}},
        {"F10", Qt::Key_F10, {}, "", {"down 121 0"}},
        {"7", Qt::Key_7, {}, "7", {"down 55 0", "press 55"}},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "7", {"down 103 0", "press 55"}},
        {"Meta is ignored", Qt::Key_B, Qt::MetaModifier, "b", {"down 66 0", "press 98"}},
    };
    for (const KeyCase &c : cases) {
        Pane pane;
        pane.press(c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(pane.heard, c.expected) << c.name;
    }
}

TEST(KeyAdapter, SwallowedOrReplacedKeysDoNotReachThePaneAsTyped)
{
    Pane pane;
    pane.onDown = [](qint16 &code) {
        if (code == 'X')
            code = 0;
    };
    pane.onPress = [](qint16 &ascii) {
        if (ascii == 'y')
            ascii = 0;
        else if (ascii == 'q')
            ascii = 'Z';
    };
    pane.press(Qt::Key_X, {}, "x");
    pane.press(Qt::Key_Y, {}, "y");
    pane.press(Qt::Key_Q, {}, "q");
    pane.press(Qt::Key_B, {}, "b");
    EXPECT_EQ(pane.edit.toPlainText(), "Zb");
    // A swallowed key-down raises no character either.
    EXPECT_FALSE(pane.heard.contains("press 120"));
}

// An Alt shortcut that no handler took leaves no letter in the box.
TEST(KeyAdapter, AltWithALetterTypesNothing)
{
    Pane pane;
    pane.press(Qt::Key_A, {}, "a");
    pane.press(Qt::Key_D, Qt::AltModifier, "d");
    pane.press(Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier, "D");
    pane.press(Qt::Key_2, Qt::AltModifier, "2");
    pane.press(Qt::Key_B, {}, "b");
    EXPECT_EQ(pane.edit.toPlainText(), "ab");
}

TEST(KeyAdapter, AClearedKeyDownCanStillRaiseTheKeyPressButNothingReachesThePane)
{
    Pane pane(KeyAdapter::ClearedKeyDown::StillRaisesKeyPress);
    pane.onDown = [](qint16 &code) { code = 0; };
    pane.press(Qt::Key_X, {}, "x");
    pane.press(Qt::Key_Backspace, {}, "\b");
    pane.press(Qt::Key_Delete, {}, "\x7f");
    pane.press(Qt::Key_V, Qt::ControlModifier, "");
    EXPECT_EQ(pane.heard, QStringList({"down 88 0", "press 120", "down 8 0", "press 8",
                                       "down 46 0", "down 86 2", "press 22"}));
    EXPECT_EQ(pane.edit.toPlainText(), "");
}

TEST(KeyAdapter, HeldAltRepeatsKeyDownsAndReleasesOnce)
{
    // A modifier key's own event carries the state from before it (as X11
    // sends it); Qt turns that into the state with the key held.
    Pane pane;
    pane.send(QEvent::KeyPress, Qt::Key_Alt, {});
    for (int i = 0; i < 3; ++i) {
        pane.send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, {}, true);
        pane.send(QEvent::KeyPress, Qt::Key_Alt, {}, {}, true);
    }
    pane.send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(pane.heard.count("down 18 4"), 4) << pane.heard.join(", ").toStdString();
    EXPECT_EQ(pane.heard.filter("up ").size(), 1);
}

TEST(KeyAdapter, CtrlVPastesBeforeTheCharacterIsHeard)
{
    Pane pane;
    QApplication::clipboard()->setText("pasted");
    QString atPress;
    pane.onPress = [&](qint16 &) { atPress = pane.edit.toPlainText(); };
    pane.press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pane.heard, (QStringList{"down 86 2", "press 22"}));
    EXPECT_EQ(atPress, "pasted");
}

TEST(KeyAdapter, MarksOnlyTheProgramsOwnEvents)
{
    Pane pane;
    bool synthetic = false;
    pane.onDown = [&](qint16 &) { synthetic = KeyAdapter::InSyntheticEvent(); };
    std::unique_ptr<QKeyEvent> ours(
        KeyAdapter::makeSynthetic(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier));
    QCoreApplication::sendEvent(&pane.edit, ours.get());
    EXPECT_TRUE(synthetic);
    pane.press(Qt::Key_F10);
    EXPECT_FALSE(synthetic);
    EXPECT_FALSE(KeyAdapter::InSyntheticEvent());
}

} // namespace
