#include "qsoinfo/QSOInfoFixture.h"

#include "display/PaneColors.h"
#include "phone/PhonePanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/DDEServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

using mainwindow::MorvaneMain;
namespace Display = display::PSKDisplay;

// Gives the tests one list of the stored controls, a way to fill them and a way to read them, so
// that a whole pane can be compared in a loop.
class PaneContextTest : public QSOInfoTest
{
protected:
    // Every text box and list of the stored rows.
    static std::vector<QWidget *> storedTexts(MorvaneMain &m)
    {
        // Every entry has to be a QLineEdit or a QComboBox, because textOf knows only these two
        // and uses the second cast without a check.
        mainwindow::QSOFields &f = m.qsoFields;
        std::vector<QWidget *> all = {
            m.Callsign,      f.OperatorName,  f.QTH,          f.RSTsent,       f.RSTreceived,
            f.GridSquare,    f.GridSquare2,   f.GridSquare3,  f.GridSquare4,   m.LookupField[9],
            m.LookupField[10], m.LookupField[11], m.LookupField[12], m.phone().AudioFilename,
            f.StateReplica,  f.LookupProvince, f.LookupCounty, m.LookupField[1], m.LookupField[0],
            f.LookupDXCCPrefix, f.LookupCont, f.LookupCQ,     f.LookupITU,     f.LookupIOTA,
            f.SOTA,          m.LookupField[2], f.Via,         f.Notes,         f.QSLMsg,
            f.TransmitPower, f.ContestName,   m.RXSerialNumber, f.Award,       m.RotorHeading,
            f.AntPathCombo};
        for (std::size_t i = 0; i < 8; ++i)
            all.push_back(f.CaptureUDFBox[i]);
        return all;
    }

    static QString textOf(QWidget *w)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        return qobject_cast<QComboBox *>(w)->currentText();
    }

    static void fill(MorvaneMain &m)
    {
        mainwindow::QSOFields &f = m.qsoFields;
        // Each line edit gets its own object name plus "x", so a text restored into the wrong box
        // shows up. The entity code is the exception: it has to be a real code, as its handler
        // decides how the state is entered.
        for (QWidget *w : storedTexts(m)) {
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->setText(w == m.LookupField[0] ? "230" : w->objectName() + "x");
        }
        // The loop above passes over the combo boxes. These four get an entry by index, the next
        // two a typed text.
        for (QComboBox *box : {f.LookupProvince, f.LookupDXCCPrefix, f.LookupCont, f.AntPathCombo})
            box->setCurrentIndex(2);
        f.QSLMsg->setEditText("tnx");
        f.ContestName->setEditText("CQWW");
        for (QCheckBox *box : {f.QSLRequested, f.BuroCheck, m.LotWMemberCheck, m.eQSLMemberCheck})
            box->setChecked(true);
    }
};

TEST_F(PaneContextTest, EachPaneKeepsItsOwnFields)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    fill(m);
    m.Callsign->setText("DL1ABC");
    display::setTextColor(m.Callsign, 0xFF0000); // blue
    f.OperatorName->setText("Hans");
    // The expected texts are read back from the controls rather than taken from fill, so whatever
    // the handlers made of the values counts as the pane's contents.
    std::map<QWidget *, QString> before;
    for (QWidget *w : storedTexts(m))
        before[w] = textOf(w);
    // Every lookup empties the time zone until the lookup application answers.
    before[m.LookupField[2]] = "";

    // Pane 1 has held nothing so far, so its context is empty: the texts go blank and the boxes
    // are unchecked, with nothing left over from pane 0.
    Display::SetReceivePane(1);
    EXPECT_EQ(Display::GetCurrentPane(), 1);
    for (QWidget *w : storedTexts(m)) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(textOf(w), "");
    }
    for (QCheckBox *box : {f.QSLRequested, f.BuroCheck, m.LotWMemberCheck, m.eQSLMemberCheck})
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_EQ(m.QSOInfoFrame[0]->title(), "QSO Info (Receive Pane 1)");

    Display::SetReceivePane(0);
    for (QWidget *w : storedTexts(m)) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(textOf(w), before[w]);
    }
    EXPECT_EQ(m.Callsign->text(), "DL1ABC");
    // The colour of the callsign belongs to the pane's context just as its text does.
    EXPECT_EQ(display::textColor(m.Callsign), 0xFF0000);
    EXPECT_EQ(f.OperatorName->text(), "Hans");
    // Fields 4 and 5 are not in the list of stored texts. With the membership boxes checked again
    // they read "Y" and "A".
    EXPECT_EQ(m.LookupField[4]->text(), "Y");
    EXPECT_EQ(m.LookupField[5]->text(), "A");
    EXPECT_EQ(m.QSOInfoFrame[0]->title(), "QSO Info (Receive Pane 0)");
}

// The box has three states and all of them must survive the round trip. A checked box puts "Y"
// into field 4, a grey one leaves it empty.
TEST_F(PaneContextTest, GreyMembershipComesBackGreyWithoutTheFlag)
{
    MorvaneMain &m = startPSK();
    m.LotWMemberCheck->setTristate(true);
    m.LotWMemberCheck->setCheckState(Qt::PartiallyChecked);
    Display::SetReceivePane(1);
    Display::SetReceivePane(0);
    EXPECT_EQ(m.LotWMemberCheck->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(m.LookupField[4]->text(), "");
}

// The entity code comes back first: a code that hides the state list puts
// the stored state into the text box.
TEST_F(PaneContextTest, TheStateGoesWhereTheRestoredEntityShowsIt)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    m.LookupField[0]->setText("230");
    f.StateReplica->setText("NRW");
    Display::SetReceivePane(1);
    // Code 291 shows the state list, so pane 1 keeps its state there, while pane 0 with code 230
    // keeps its own in the text box.
    m.LookupField[0]->setText("291");
    ASSERT_FALSE(f.LookupState->isHidden());
    f.LookupState->setCurrentIndex(f.LookupState->findText("CA"));
    // The list of code 291 is still on display at this moment. Were the state restored before the
    // entity code, "NRW" would be meant for a list that is about to be hidden.
    Display::SetReceivePane(0);
    EXPECT_TRUE(f.LookupState->isHidden());
    EXPECT_EQ(f.StateReplica->text(), "NRW");
    Display::SetReceivePane(1);
    EXPECT_EQ(f.LookupState->currentText(), "CA");
}

TEST_F(PaneContextTest, TheRTTYTransmitSelectorCarriesTheFieldsOver)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    enableRow12();
    m.Callsign->setText("DL1ABC");
    // The first value after the pane, 3, and the last, 1, are the two looked for under pane 2
    // below.
    Display::SetPrevQSOInfo(0, "3", "2008-03-05 14:23", "7035.5", "40M", "PSK31", "Y", "1");
    // RTTY, with the selector shown and set.
    m.modes.setModeQuietly(1);
    m.rtty().RTTYXmitPaneCombo->setVisible(true);
    m.rtty().RTTYXmitPaneCombo->setCurrentIndex(m.rtty().RTTYXmitPaneCombo->findText("S"));
    // With an entry chosen in the selector the change does not swap contexts: callsign, previous
    // QSOs and count go along to pane 2, and only the title tells the new pane.
    Display::SetReceivePane(2);
    EXPECT_EQ(m.Callsign->text(), "DL1ABC");
    EXPECT_EQ(m.QSOInfoFrame[0]->title(), "QSO Info (Receive Pane 2)");
    EXPECT_EQ(f.PrevQSOs->text(), "3");
    EXPECT_EQ(Display::GetQSOCount(2), 1);

    // Visible but empty: the panes swap as in PSK.
    m.rtty().RTTYXmitPaneCombo->setCurrentIndex(m.rtty().RTTYXmitPaneCombo->findText(""));
    Display::SetReceivePane(1);
    EXPECT_EQ(m.Callsign->text(), "");
    // Pane 2 kept what was on display as its own.
    Display::SetReceivePane(2);
    EXPECT_EQ(m.Callsign->text(), "DL1ABC");
}

TEST_F(PaneContextTest, IDBoxesShowTheCurrentPane)
{
    MorvaneMain &m = startPSK();
    Display::SetPaneSuspended(1, true);
    Display::SetReceivePane(1);
    // A suspended pane shows no number, yet its box still turns bold as the current one; pane 0
    // shows its number in normal weight.
    EXPECT_EQ(m.panes().PanelID[1]->text(), "");
    EXPECT_TRUE(m.panes().PanelID[1]->font().bold());
    EXPECT_FALSE(m.panes().PanelID[0]->font().bold());
    EXPECT_EQ(m.panes().PanelID[0]->text(), "0");
    Display::SetPaneSuspended(1, false);
}

TEST_F(PaneContextTest, EachChangePublishesTheModeHalfASecondLater)
{
    platform::FakePartner &lookup = addLookup();
    startPSK();
    QTimer &timer = suitelinks::DDEClient::instance().OpModeTimer;
    // Starting up may have set the timer going. Once it is stopped, only the pane change can make
    // it active again.
    timer.stop();
    Display::SetReceivePane(1);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.interval(), 500);
    const qsizetype before = lookup.executes().size();
    // Raising the signal by hand saves the wait and does not itself stop the timer, so finding it
    // inactive afterwards shows that the handler stopped it.
    QMetaObject::invokeMethod(&timer, "timeout");
    EXPECT_FALSE(timer.isActive());
    // The number in each tag is the length of the value behind it: PSK31 has 5 characters.
    EXPECT_TRUE(lookup.executes().mid(before).contains("DDEServer 003newopmode<opmode:5>PSK31"));
}

} // namespace

namespace {

// Adds a lookup partner that records what it is sent. Tests have to begin with startWithLookup, as
// lookupCommands reads through the pointer set there.
class PaneLookupTest : public PaneContextTest
{
protected:
    // Takes the number of commands recorded before the step under test and returns the later ones
    // without their leading "DDEServer ", 10 characters long.
    QStringList lookupCommands(qsizetype from) const
    {
        QStringList texts;
        for (const QString &e : m_lookup->executes().mid(from))
            texts << e.mid(QStringLiteral("DDEServer ").size());
        return texts;
    }

    mainwindow::MorvaneMain &startWithLookup()
    {
        m_lookup = &addLookup();
        return startPSK();
    }

    platform::FakePartner *m_lookup = nullptr;
};

TEST_F(PaneLookupTest, TheStoredCallsignIsLookedUp)
{
    MorvaneMain &m = startWithLookup();
    Display::SetReceivePane(1);
    m.Callsign->setText("K1ABC");
    m.qsoFields.GridSquare->setText("FN31");
    Display::SetReceivePane(0);

    // Counted after the setup, so the lookups caused by filling the panes are left out.
    qsizetype before = m_lookup->executes().size();
    Display::SetAsyncLookup(true);
    Display::SetReceivePane(1);
    Display::SetAsyncLookup(false);
    // The asynchronous form carries the grid in the same command; the waiting form below sends it
    // as a second one after the prefix lookup.
    EXPECT_EQ(lookupCommands(before),
              QStringList({"003asyncprefixlookup<prefix:0><call:5>K1ABC<ignorable:1>Y<grid:4>FN31"}));

    before = m_lookup->executes().size();
    // Pane 1 is current already; asking for it again still looks its callsign up.
    Display::SetReceivePane(1);
    EXPECT_EQ(lookupCommands(before),
              QStringList({"003prefixlookup<prefix:0><call:5>K1ABC", "003updatewithgridFN31"}));
}

// A pane asked for while the lookup waits is made current once that
// change is over: the first lookup's answers stay with its own pane.
TEST_F(PaneLookupTest, APaneChangeDuringTheLookupWaitsForIt)
{
    MorvaneMain &m = startWithLookup();
    Display::SetReceivePane(1);
    m.Callsign->setText("K1ABC");
    Display::SetReceivePane(0);
    bool asked = false;
    platform::FakePartner &lookup = *m_lookup;
    // Answers while the command is being executed, with entity 291 and CQ zone 5 for K1ABC and
    // with empty items for any other prefix lookup.
    lookup.onExecute = [&lookup, &asked](const QString &, const QString &command) {
        if (!command.startsWith("003prefixlookup"))
            return;
        const bool k1abc = command.contains("K1ABC");
        lookup.pushItem("DDEServer", "DXCCID", k1abc ? "291" : "");
        lookup.pushItem("DDEServer", "CQ", k1abc ? "5" : "");
        // The zero timer fires only when an event loop runs, which happens here while the lookup
        // waits inside SetReceivePane(1). The exchange lets this request for pane 2 be made just
        // once.
        if (k1abc && !std::exchange(asked, true))
            QTimer::singleShot(0, [] { display::PSKDisplay::SetReceivePane(2); });
    };
    Display::SetReceivePane(1);
    EXPECT_TRUE(asked);
    // Pane 2 is current as soon as the call for pane 1 returns, and its fields are empty. Had the
    // change happened at once, zone 5 could have landed in pane 2.
    EXPECT_EQ(Display::GetCurrentPane(), 2);
    EXPECT_EQ(m.Callsign->text(), "");
    EXPECT_EQ(m.qsoFields.LookupCQ->text(), "");

    // Pane 1 kept its answers; brought back without a waiting lookup.
    Display::SetAsyncLookup(true);
    // The command now begins with 003asyncprefixlookup, which the partner above does not answer,
    // so 291 and 5 can come only from what pane 1 stored.
    Display::SetReceivePane(1);
    Display::SetAsyncLookup(false);
    EXPECT_EQ(m.Callsign->text(), "K1ABC");
    EXPECT_EQ(m.LookupField[0]->text(), "291");
    EXPECT_EQ(m.qsoFields.LookupCQ->text(), "5");
}

// A spot directive writes the fields itself: a pane change inside it asks
// the lookup application nothing; outside one it does.
TEST_F(PaneLookupTest, APaneChangeInsideASpotDirectiveLooksNothingUp)
{
    MorvaneMain &m = startWithLookup();
    Display::SetReceivePane(1);
    m.Callsign->setText("K1ABC");
    Display::SetReceivePane(0);
    suitelinks::DDEServer &server = suitelinks::DDEServer::instance();
    bool servicing = false;
    // Stays empty until the handler has run, which keeps "never reached" apart from "reached and
    // sent nothing".
    std::optional<QStringList> sent;
    // The directive writes the frequency box while it is being serviced, so this signal gives a
    // moment inside the directive at which to change the pane. Only the first change is used.
    QObject::connect(m.frequency.QSOFrequency, &QLineEdit::textChanged, &server, [&] {
        if (sent)
            return;
        servicing = server.ServicingSRLDirective();
        const qsizetype before = m_lookup->executes().size();
        Display::SetReceivePane(1);
        sent = lookupCommands(before);
    });
    using suitelinks::DDECommon::EncodeField;
    qint16 cancel = 1;
    server.Form_LinkExecute("004setsrlfreqmode" + EncodeField("f1", "14070") + EncodeField("f2", "")
                                + EncodeField("f3", "PSK31") + EncodeField("f4", "W1AW"),
                            cancel);
    ASSERT_EQ(cancel, 0);
    // Receiving the directive only queues it; the timer's handler carries it out and is called
    // here directly instead of being waited for.
    server.SoundCardCmdTimer_Timer();
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(servicing);
    EXPECT_EQ(*sent, QStringList());
    EXPECT_EQ(Display::GetCurrentPane(), 1);

    // The same change from pane 0 to 1 outside a directive, as the counterpart: now a prefix
    // lookup must go out.
    Display::SetReceivePane(0);
    const qsizetype before = m_lookup->executes().size();
    Display::SetReceivePane(1);
    EXPECT_FALSE(lookupCommands(before).filter("prefixlookup").isEmpty());
    suitelinks::DDEServer::unload();
}

} // namespace
