/*
 * Checks how received and echoed characters end up as text in a pane and in its archive, and tests
 * the small text operations directly. The pane tests queue characters with receive, let deliver
 * carry them through the program's timer, and compare the pane's text, colours and archive. One
 * test skips that path and writes to the panes itself, to mix writers that fold their line ends
 * separately. Some settings and marks outlive a single step, so tests put them back when they are
 * done.
 */
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "psk/PskFixture.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

using mainwindow::MorvaneMain;
namespace PSKDisplay = display::PSKDisplay;

namespace {

constexpr qint32 BS = 8;
constexpr qint32 TAB = 9;
constexpr qint32 LF = 10;
constexpr qint32 CR = 13;

// The colour of the pane's character at a position.
QColor colourAt(const QTextEdit &pane, int position)
{
    // A cursor reports the format of the character before it, so the character at a position is
    // read from one place further on.
    QTextCursor cursor(pane.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

} // namespace

class PaneTextTest : public PskTest
{
protected:
    MorvaneMain &startClear()
    {
        MorvaneMain &main = startIn("0");
        // Cleared after the start, so that the journal holds no entries from the start-up itself.
        platform::CallJournal::Clear();
        archiveInto(m_archive.path());
        return main;
    }

    QByteArray archived(qint16 pane) const { return archivedIn(m_archive.path(), pane); }

private:
    // A new directory for each test, because the fixture is built anew each time; it is removed
    // along with the fixture.
    QTemporaryDir m_archive;
};

TEST_F(PaneTextTest, LineEndsFoldAndControlCharactersAreDropped)
{
    struct Case
    {
        const char *name;
        QList<qint32> received;
        const char *pane;
    };
    // CR and LF in either order make one line end, but CR CR makes two. A backspace or tab after a
    // waiting line end is used up in cancelling it: x, CR, backspace, y leaves "xy", with the x
    // untouched.
    const Case cases[] = {
        {"CR LF", {'a', 'b', CR, LF, 'c'}, "ab\nc"},
        {"LF CR", {LF, CR, 'c'}, "\nc"},
        {"CR CR", {CR, CR, 'c'}, "\n\nc"},
        {"backspace cancels the line end", {'x', CR, BS, 'y'}, "xy"},
        {"tab cancels the line end", {'a', CR, TAB, 'b'}, "ab"},
        {"code 0 is dropped", {'a', 0, 'b'}, "ab"},
        {"a line end waits for the next character", {'a', CR}, "a"},
    };
    MorvaneMain &main = startClear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        receive(c.received);
        deliver(); // one run of the timer drains it all
        EXPECT_EQ(main.panes().Display[0]->toPlainText(), c.pane);
        EXPECT_FALSE(psk::PSKXcvr::HoldsNewChar(0));
        // The rows share one running program, so both the text and a line end still waiting, as in
        // the last row, have to go before the next row.
        main.panes().Display[0]->clear();
        receive({BS, BS}); // clears a waiting line end, then finds the pane empty
        deliver();
    }
}

TEST_F(PaneTextTest, BackspaceRemovesTheLastCharacterAndArchivesAQuestionMark)
{
    MorvaneMain &main = startClear();
    receive({BS});
    deliver();
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "");
    // A backspace in an empty pane must not reach the archive either.
    EXPECT_TRUE(archived(0).isEmpty());

    receive({'x', BS});
    deliver();
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "");
    // The pane loses the x, but the archive keeps it and marks the erasure with a question mark.
    EXPECT_EQ(archived(0), "x?");
}

TEST_F(PaneTextTest, EchoesStartTheirOwnLineInTheTransmittedColour)
{
    MorvaneMain &main = startClear();
    QTextEdit &pane = *main.panes().Display[0];
    receive({'a', 'b'});
    deliver();
    // The operator's selection does not move where text lands.
    QTextCursor selection(pane.document());
    selection.setPosition(0);
    selection.setPosition(1, QTextCursor::KeepAnchor);
    pane.setTextCursor(selection);
    // The -1 marks these characters as an echo of transmitted text, not as received ones.
    receive({'c', 'd'}, -1);
    deliver();
    receive({'e'});
    deliver();
    EXPECT_EQ(pane.toPlainText(), "ab\ncd\ne");
    const QColor yellow(255, 255, 0);
    const QColor white(255, 255, 255);
    // Line ends take a position too: a 0, b 1, line end 2, c 3, d 4, line end 5, e 6. The end of
    // the text is therefore 7.
    EXPECT_EQ(colourAt(pane, 0), yellow);
    EXPECT_EQ(colourAt(pane, 3), white);
    EXPECT_EQ(colourAt(pane, 4), white);
    EXPECT_EQ(colourAt(pane, 6), yellow);
    EXPECT_FALSE(pane.textCursor().hasSelection());
    EXPECT_EQ(pane.textCursor().position(), 7);
    // The source changes twice, to the echo and back, and each change has to put one line end into
    // the archive.
    EXPECT_EQ(archived(0).count("\r\n"), 2);
}

TEST_F(PaneTextTest, TheSlashedZeroShowsInThePaneAndTheArchiveAndDeSlashUndoesIt)
{
    MorvaneMain &main = startClear();
    config::setSlashZero(true);
    receive({'1', '0'});
    deliver();
    const QString shown = main.panes().Display[0]->toPlainText();
    EXPECT_EQ(shown, QString("1") + QChar(216));
    // 0xD8 is 216: the archive holds the slashed zero as a single byte.
    EXPECT_EQ(archived(0), "1\xD8");
    EXPECT_EQ(PSKDisplay::DeSlash(shown), "10");
    // Switched off again so that the setting does not carry over into other tests.
    config::setSlashZero(false);
}

TEST_F(PaneTextTest, TheTransmitPaneLosesWhatWasHandedToTheTransmitter)
{
    MorvaneMain &main = startClear();
    main.Keyboard->setPlainText("CQ CQ de W1");
    PSKDisplay::SetAutostopKeyboardChar(5);
    PSKDisplay::ClearToAutostopKeyboardChar();
    // The mark of 5 covers "CQ CQ"; the blank after it has not been handed over and stays.
    EXPECT_EQ(main.Keyboard->toPlainText(), " de W1");
    EXPECT_EQ(PSKDisplay::GetAutostopKeyboardChar(), -1);

    main.Keyboard->setPlainText("CQ ");
    PSKDisplay::SetAutostopKeyboardChar(5);
    PSKDisplay::ClearToAutostopKeyboardChar();
    EXPECT_EQ(main.Keyboard->toPlainText(), "CQ ");
    // Three characters are fewer than the five marked, so neither the text nor the mark changes.
    EXPECT_EQ(PSKDisplay::GetAutostopKeyboardChar(), 5);
    // The mark is static and would otherwise outlive this test.
    PSKDisplay::SetAutostopKeyboardChar(-1);
}

TEST(PaneTextOperations, AccentsCapitalsAndSlashes)
{
    const QString accented = QString(QChar(233)) + QChar(209) + QChar(241);
    // 209 has no plain letter in the table and is returned as it came, while 233 and 241 become
    // "e" and "n".
    EXPECT_EQ(PSKDisplay::TranslateHighAsciiCodes(accented), QString("e") + QChar(209) + "n");
    QString all;
    for (int code = 192; code <= 255; ++code)
        all += QChar(code);
    // Running through all 64 codes catches a table entry that has slipped out of place. Exactly
    // three codes keep their value: 209, 215 and 247.
    EXPECT_EQ(PSKDisplay::TranslateHighAsciiCodes(all),
              QString("AAAAAAACEEEEIIIIE") + QChar(209) + "OOOOO" + QChar(215) +
                  "0UUUUYPBaaaaaaaceeeeiiiionooooo" + QChar(247) + "ouuuuypy");
    EXPECT_EQ(PSKDisplay::Capitalize("  mary   ann "), "Mary Ann");
    EXPECT_EQ(PSKDisplay::Capitalize("x"), "X");
    EXPECT_EQ(PSKDisplay::DeSlash(QString(QChar(216)) + "1" + QChar(216)), "010");
}

TEST_F(PaneTextTest, TheStartUpForgetsWhatEachPaneShowedLast)
{
    MorvaneMain &main = startClear();
    receive({'a', CR});
    receive({'z'}, -1);
    deliver();
    // The waiting CR and the change to an echo together give one line end, not two.
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "a\nz");
    TearDown();

    SetUp();
    MorvaneMain &again = startClear();
    receive({'b'});
    deliver();
    // After the restart b must stand alone. A remembered echo as the last source would have put a
    // line end before it.
    EXPECT_EQ(again.panes().Display[0]->toPlainText(), "b");
}

// Every writer folds its own lines: a line end PSK left waiting in a pane
// neither breaks nor is taken by another writer's text there. The colour
// follows the source, and the archive gets what the pane shows.
TEST_F(PaneTextTest, EachWriterFoldsItsOwnLinesInItsSourcesColour)
{
    using display::PaneSource;
    using display::PaneWriter;
    MorvaneMain &main = startClear();
    display::ReceivePanes &panes = main.panes();
    QTextEdit &pane = *panes.Display[0];
    const QColor yellow(255, 255, 0); // pane 0's colour
    const QColor white(255, 255, 255);

    EXPECT_TRUE(panes.write(0, 'a', PaneSource::pskChannel(0)));
    panes.write(0, CR, PaneSource::pskChannel(0));
    // The CR above waits for PSK only, so b follows a on the same line.
    panes.write(0, 'b', PaneSource::rtty(PaneWriter::RttyEngine, false, true));
    panes.write(0, CR, {PaneWriter::CwPartner, 0, false});
    panes.write(0, 'c', {PaneWriter::CwPartner, 0, false});
    // Now PSK's own CR takes effect, although two other writers have written since, and d starts a
    // new line.
    panes.write(0, 'd', PaneSource::pskChannel(0));
    EXPECT_EQ(pane.toPlainText(), "ab\nc\nd");
    EXPECT_EQ(colourAt(pane, 0), yellow);
    EXPECT_EQ(colourAt(pane, 1), white);
    EXPECT_EQ(colourAt(pane, 3), yellow);
    EXPECT_EQ(archived(0), "ab\r\nc\r\nd");

    // The keyer chip's lone backspace erases nothing; the engine's does.
    panes.write(0, BS, {PaneWriter::KeyerEcho, 0, true});
    EXPECT_EQ(pane.toPlainText(), "ab\nc\nd");
    panes.write(0, BS, PaneSource::rtty(PaneWriter::RttyEngine, false, false));
    EXPECT_EQ(pane.toPlainText(), "ab\nc\n");

    // A writer's reset forgets its waiting line end only.
    panes.write(0, CR, PaneSource::rtty(PaneWriter::Modem, false, false));
    panes.write(0, CR, PaneSource::rtty(PaneWriter::Decoder, false, false));
    panes.resetLines(PaneWriter::Modem);
    panes.write(0, 'e', PaneSource::rtty(PaneWriter::Modem, false, false));
    panes.write(0, 'f', PaneSource::rtty(PaneWriter::Decoder, false, false));
    // With its CR forgotten, the modem's e lands on the empty last line. The decoder's CR is still
    // waiting and puts f on a line of its own.
    EXPECT_EQ(pane.toPlainText(), "ab\nc\ne\nf");
    // Panes run from 0 to 2, so 3 is the first number to be refused.
    EXPECT_FALSE(panes.write(3, 'g', PaneSource::pskChannel(0)));
}
