// The logging application's eight user-defined items: definitions arrive
// as whole sets through the DDE server, then show, filter and mirror.
#include "mainwindow/Timers.h"
#include "qsoinfo/QSOInfoFixture.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/DDEServer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using mainwindow::MorvaneMain;
namespace Udf = qsoinfo::UserDefinedFieldsModule;
using suitelinks::DDECommon::EncodeField;

// Sends definitions the way the logging application does and types into the boxes key by key, so
// both the DDE path and the key filters are exercised.
class UserItemTest : public QSOInfoTest
{
protected:
    void TearDown() override
    {
        // The definitions live as long as the program: each test starts afresh.
        for (int i = 0; i < 8; ++i) {
            Udf::UpdateParameter(QStringLiteral("UDFDefault-%1").arg(i), "");
            Udf::UpdateParameter(QStringLiteral("UDFInitialize-%1").arg(i), "0");
        }
        Udf::ClearNewUDFCombos();
        Udf::Initialize();
        suitelinks::DDEServer::unload();
        QSOInfoTest::TearDown();
    }

    // A whole set as the logging application sends it, applied by the timer.
    static void convey(const QList<QPair<QString, QString>> &parameters)
    {
        QString record;
        for (const auto &[name, value] : parameters)
            record += EncodeField(name, value);
        // Starts at 1, so the 0 checked below can only come from the server accepting the command.
        qint16 cancel = 1;
        suitelinks::DDEServer::instance().Form_LinkExecute("006conveyalludfparameters" + record,
                                                           cancel);
        ASSERT_EQ(cancel, 0);
        // The server only takes the set in; the timer's handler applies it and is called directly,
        // so the definitions are in force when convey returns.
        mainwindow::Timers::instance().UDFSettingsDDETimer_Timer();
    }

    // Goes through the key handlers, which setText would bypass, so characters that a filter
    // refuses are missing from the result.
    static QString typed(QLineEdit *box, const QString &text)
    {
        box->clear();
        for (QChar c : text)
            key(box, c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), {}, QString(c));
        return box->text();
    }
};

TEST_F(UserItemTest, BeforeAnyDefinitionEveryKeyPasses)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    EXPECT_EQ(f.CaptureUDFLabel[3]->text(), "user-defined 3");
    for (QLineEdit *box : f.CaptureUDFBox)
        EXPECT_EQ(typed(box, "a-1.,Z"), "a-1.,Z");
}

TEST_F(UserItemTest, EachStyleFiltersItsKeys)
{
    // Set before the window starts; the decimal comma decides which separator the "Number" style
    // lets through.
    locale.decimal = ",";
    locale.group = ".";
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    convey({{"UDFStyle-0", "Positive Integer"},
            {"UDFStyle-1", "Number"},
            {"UDFStyle-2", "Upper Alphabetic"}});
    // The minus, the point and the letter are refused, which leaves 12.
    EXPECT_EQ(typed(f.CaptureUDFBox[0], "-1.a2"), "12");
    // The first comma passes as the decimal sign; the second comma and the point are dropped. A
    // minus passes even at the end, giving -1,23-.
    EXPECT_EQ(typed(f.CaptureUDFBox[1], "-1,2,.3-"), "-1,23-");
    // Letters are turned into capitals, the space and the digit are refused.
    EXPECT_EQ(typed(f.CaptureUDFBox[2], "ab 1x"), "ABX");
    // An accented letter is no key for the alphabetic style, while Backspace has to pass the
    // integer style: 12 becomes 1.
    key(f.CaptureUDFBox[2], 0xE9, {}, QString(QChar(0xE9)));
    key(f.CaptureUDFBox[0], Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(f.CaptureUDFBox[2]->text(), "ABX");
    EXPECT_EQ(f.CaptureUDFBox[0]->text(), "1");
}

TEST_F(UserItemTest, ListsLoadFromTheWholeSetAndHideWithTheirRow)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    // The second part of each pair becomes the list entry. The empty one counts too, so three
    // pairs give three entries.
    const QString list = EncodeField("a", "A") + EncodeField("b", "B") + EncodeField("c", "");
    convey({{"UDFStyle-7", "List"}, {"UDFPathname-7", list}});
    ASSERT_EQ(f.CaptureUDFCombo[7]->count(), 3);
    EXPECT_EQ(f.CaptureUDFCombo[7]->itemText(1), "B");
    EXPECT_EQ(f.CaptureUDFCombo[7]->itemText(2), "");
    EXPECT_TRUE(Udf::ListStyle(7));
    // A later set without a list for item 7 keeps its entries; one sent
    // alone never reaches the list.
    convey({{"UDFCaption-7", "Band"}});
    EXPECT_EQ(f.CaptureUDFCombo[7]->count(), 3);
    Udf::UpdateParameter("UDFPathname-7", EncodeField("x", "X"));
    EXPECT_EQ(f.CaptureUDFCombo[7]->count(), 3);

    // Items 1 and 5 share row 9. With the row off, neither the list nor the box of item 5 may
    // appear, whatever style arrives.
    qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[9]->setChecked(false);
    convey({{"UDFStyle-5", "List"}});
    EXPECT_FALSE(f.CaptureUDFCombo[5]->isVisible());
    EXPECT_FALSE(f.CaptureUDFBox[5]->isVisible());
    qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[9]->setChecked(true);
    convey({{"UDFStyle-5", "list"}}); // no such style: the style stays, the row is shown
    EXPECT_TRUE(f.CaptureUDFCombo[5]->isVisible());
    EXPECT_FALSE(f.CaptureUDFBox[5]->isVisible());
}

TEST_F(UserItemTest, CaptionsShowAsWrittenAndMarkTheReferenceItems)
{
    MorvaneMain &m = startPSK();
    QLabel *label = m.qsoFields.CaptureUDFLabel[6];
    // The item is found by its caption without regard to case, while the label keeps the caption
    // exactly as sent.
    convey({{"UDFCaption-6", "pota"}, {"UDFCaption-2", "WWFF"}});
    EXPECT_EQ(Udf::GetPOTAField(), 6);
    EXPECT_EQ(Udf::GetWWFFField(), 2);
    EXPECT_EQ(label->text(), "pota");
    convey({{"UDFCaption-6", "<b>Park"}});
    // A new caption takes the mark away again, and -1 stands for no such item.
    EXPECT_EQ(Udf::GetPOTAField(), -1);
    EXPECT_EQ(label->text(), "<b>Park");
    // By default a QLabel guesses the format and would render the tag as bold type; plain text
    // shows it literally.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Malformed names change nothing.
    for (const char *name : {"UDFCaption6", "udfcaption-6", "UDFCaption-8", "UDFCaption-"})
        Udf::UpdateParameter(name, "x");
    EXPECT_EQ(label->text(), "<b>Park");
}

TEST_F(UserItemTest, DefaultsAtTheNextCallsignEntry)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    convey({{"UDFStyle-0", "List"},
            {"UDFDefault-0", "X"},
            {"UDFPathname-0", EncodeField("a", "A") + EncodeField("b", "B")},
            {"UDFDefault-1", "dflt"}});
    f.CaptureUDFCombo[0]->setCurrentIndex(1);
    f.CaptureUDFBox[1]->setText("typed");
    m.Callsign->setText("DL1ABC");
    m.qsoInfo().ProcessCallsignEnter(false);
    // The default "X" is not among A and B, so the operator's choice stays; a text box has no such
    // limit and takes its default over the typed text.
    EXPECT_EQ(f.CaptureUDFCombo[0]->currentText(), "B");
    EXPECT_EQ(f.CaptureUDFBox[1]->text(), "dflt");

    convey({{"UDFPathname-0", EncodeField("a", "A") + EncodeField("x", "x")}});
    // The default "X" from the first set still holds and now matches the entry "x", as case is
    // ignored.
    m.qsoInfo().ProcessCallsignEnter(false);
    EXPECT_EQ(f.CaptureUDFCombo[0]->currentText(), "x");
}

TEST_F(UserItemTest, EveryChangeIsMirroredToTheLoggingApplication)
{
    platform::FakePartner &logger = addLogger();
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    convey({{"UDFStyle-3", "List"}, {"UDFPathname-3", EncodeField("a", "A")}});
    const auto mirrored = [&logger](qsizetype from) {
        return logger.executes().mid(from).filter("updatecaptureitem");
    };
    qsizetype before = logger.executes().size();
    typed(f.CaptureUDFBox[1], "k");
    ASSERT_FALSE(mirrored(before).isEmpty());
    // The message ends with the item's name and its new value; only the last one is checked, as it
    // carries the final text.
    EXPECT_TRUE(mirrored(before).last().endsWith(EncodeField("updatecaptureitemname", "UDFBox-1") +
                                                 EncodeField("updatecaptureitemvalue", "k")));

    before = logger.executes().size();
    f.CaptureUDFCombo[3]->setCurrentIndex(0);
    // One choice in a list must give exactly one message.
    ASSERT_EQ(mirrored(before).size(), 1);
    EXPECT_TRUE(mirrored(before)[0].contains(EncodeField("updatecaptureitemname", "UDFCombo-3")));

    // A pane switch and a clear set the boxes by code: mirrored too.
    before = logger.executes().size();
    // Box 1 holds "k" and pane 1 is empty, so the switch changes the box and that change is sent.
    display::PSKDisplay::SetReceivePane(1);
    EXPECT_FALSE(mirrored(before).filter("UDFBox-1").isEmpty());
}

} // namespace

namespace {

TEST(UserItemRows, TwoItemsARowFromRowEight)
{
    using qsoinfo::QSOInfoLayout;
    // Items four apart share a row: 0 and 4 are on row 8, while 7 is on row 8 + 3 = 11. An index
    // outside 0 to 7 gives -1.
    const std::pair<qint16, qint16> cases[] = {{0, 8}, {4, 8}, {1, 9}, {6, 10}, {7, 11},
                                               {8, -1}, {-1, -1}};
    for (const auto &[item, row] : cases)
        EXPECT_EQ(QSOInfoLayout::QSOInfoUserRow(item), row) << item;
}

} // namespace
