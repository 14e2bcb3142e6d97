// The comment editor follows the panel's comment both ways from the first
// double-click on it, shown or hidden.
#include "qsoinfo/FieldEditor.h"
#include "qsoinfo/QSOInfoFixture.h"
#include "qsoinfo/QSOInfoPanel.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;
using qsoinfo::FieldEditor;

class CommentEditorTest : public QSOInfoTest
{
protected:
    void TearDown() override
    {
        FieldEditor::unload();
        QSOInfoTest::TearDown();
    }
};

TEST_F(CommentEditorTest, TheEditorAndTheCommentStayInStep)
{
    MorvaneMain &m = startPSK();
    QLineEdit *notes = m.qsoFields.Notes;
    notes->setText("before");
    EXPECT_EQ(FieldEditor::instance().FieldText->toPlainText(), "");

    QTest::mouseDClick(notes, Qt::LeftButton);
    FieldEditor &editor = FieldEditor::instance();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Morvane Comment Editor");
    EXPECT_EQ(editor.FieldText->toPlainText(), "before");

    // Typing in the editor shows in the comment, the caret staying put.
    QTextCursor cursor = editor.FieldText->textCursor();
    cursor.setPosition(3);
    editor.FieldText->setTextCursor(cursor);
    QTest::keyClicks(editor.FieldText, "X");
    EXPECT_EQ(notes->text(), "befXore");
    EXPECT_EQ(editor.FieldText->textCursor().position(), 4);
    notes->setCursorPosition(2);
    QTest::keyClicks(notes, "y");
    EXPECT_EQ(editor.FieldText->toPlainText(), "beyfXore");
    EXPECT_EQ(notes->cursorPosition(), 3);

    // Closed, it keeps following; the next double-click shows it at its place.
    editor.move(40, 50);
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(FieldEditor::loaded(), &editor);
    display::PSKDisplay::SetReceivePane(1);
    notes->setText("pane 1");
    EXPECT_EQ(editor.FieldText->toPlainText(), "pane 1");
    EXPECT_TRUE(platform::settingsFor("Morvane").value("Windows", "FieldEditorLeft").has_value());
    m.qsoInfo().Notes_DblClick();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.FieldText->toPlainText(), "pane 1");
}

} // namespace
