/*
 * Checks how the answer to a callbook search fills the logging fields, colours the callsign and is
 * dropped when it no longer applies. Where a whole search is run, a fake logger is added first,
 * the client is initialised, the fields get their starting text, and the answer arrives once the
 * event loop runs. The other tests set the client's items directly or call a helper on its own.
 */
#include "SuiteLinksFixture.h"

#include "display/PSKDisplay.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace suitelinks;

namespace {

namespace Udf = qsoinfo::UserDefinedFieldsModule;

class CallbookResultsTest : public SuiteLinksTest
{
protected:
    // Puts the parameters of all eight user-defined fields back, since a test may change one (the
    // first sets UDFInitialize-2 to 1) and the value could otherwise reach the next test.
    void TearDown() override
    {
        for (qint16 i = 0; i < 8; ++i) {
            Udf::UpdateParameter(QStringLiteral("UDFStyle-%1").arg(i), "Alphanumeric");
            Udf::UpdateParameter(QStringLiteral("UDFInitialize-%1").arg(i), "0");
        }
        SuiteLinksTest::TearDown();
    }

    // The logging application with every item the answer reads, empty; it
    // answers a search with `answer` and then names the callsign and the result.
    platform::FakePartner &addCallbook(const QList<QPair<QString, QString>> &answer,
                                       const QString &callsign = "K1ABC")
    {
        platform::FakePartner &p = addPartner("Ledgerly");
        QStringList items = {"DDECommand",   "CallbookName",     "CallbookAddress",
                             "CallbookCounty", "CallbookState",  "CallbookProvince",
                             "CallbookQTH",  "CallbookGrid",     "CallbookGrid2",
                             "CallbookGrid3", "CallbookGrid4",   "CallbookLatitude",
                             "CallbookLongitude", "CallbookEmail", "CallbookWeb",
                             "LastQSOCount", "DupCount",         "LookupCallsign",
                             "SearchComplete", "DXCCPrefix",     "DXCCID",
                             "Cont",         "CQ",               "ITU",
                             "Iota",         "LotW",             "QSLVia",
                             "Needed",       "SpecialCallsignTags", "eQSL",
                             "Region",       "ARRLSection"};
        for (int i = 0; i < 8; ++i)
            items << QStringLiteral("UDF(%1)").arg(i);
        for (const QString &item : items)
            p.setItem("DDEServer", item, "");
        // The handler runs after this function has returned, so the answer and callsign are
        // captured by value; p is held by reference and must outlive the handler.
        p.onExecute = [&p, answer, callsign](const QString &, const QString &command) {
            if (!command.startsWith("001searchcallbook"))
                return;
            for (const auto &[item, value] : answer)
                p.pushItem("DDEServer", item, value);
            // The callsign goes before SearchComplete because the client compares it as soon as
            // the result arrives; in the other order it would find the old one.
            p.pushItem("DDEServer", "LookupCallsign", callsign);
            p.pushItem("DDEServer", "SearchComplete", "Y");
        };
        return p;
    }

    mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }
};

// Runs one search against a mix of empty and filled fields. The empty name takes the callbook's
// value, the typed QTH keeps its own but is cleared and set again, and user field 2 is
// overwritten, its UDFInitialize parameter being 1.
TEST_F(CallbookResultsTest, TheAnswerFillsEmptyFieldsAndPulsesFilledOnes)
{
    addCallbook({{"CallbookName", "John"},
                 {"CallbookQTH", "Hartford"},
                 {"CallbookGrid", " fn31PV "},
                 {"CallbookState", "CT"},
                 {"ARRLSection", "CT"},
                 {"UDF(2)", "harvested"},
                 {"LotW", "y"},
                 {"Needed", "1"}});
    platform::FakePartner &lookup = addLookup();
    lookup.setItem("DDEServer", "DXCCID", "110");
    PSKDDEClient::Initialize();
    mainwindow::QSOFields &fields = main().qsoFields;
    main().Callsign->setText("k1abc");
    fields.QTH->setText("Boston");
    fields.CaptureUDFBox[2]->setText("typed");
    Udf::UpdateParameter("UDFInitialize-2", "1");
    QObject context;
    QStringList qthSeen;
    QObject::connect(fields.QTH, &QLineEdit::textChanged, &context,
                     [&](const QString &text) { qthSeen << text; });

    // Previous QSOs from an earlier callsign, and a head not yet refreshed.
    display::PSKDisplay::SetPrevQSOInfo(0, "3", "", "", "", "", "", "0");
    main().QSOInfoFrame[0]->setTitle(QString());

    PSKDDEClient::SearchCallbook("k1abc", "", 0, false);
    markLog();
    QCoreApplication::processEvents(); // the logger's answer arrives
    EXPECT_EQ(fields.OperatorName->text(), "John");
    EXPECT_EQ(fields.QTH->text(), "Boston");
    EXPECT_EQ(qthSeen, QStringList({"", "Boston"}));
    // Trimmed, with the first letters in upper case and the last pair in lower case: " fn31PV "
    // becomes FN31pv.
    EXPECT_EQ(fields.GridSquare->text(), "FN31pv");
    // The callbook's CT does not win here; HI is expected while the lookup partner reports DXCCID
    // 110.
    EXPECT_EQ(fields.StateReplica->text(), "HI");
    EXPECT_EQ(fields.Award->text(), "CT");
    EXPECT_EQ(fields.CaptureUDFBox[2]->text(), "harvested");
    EXPECT_TRUE(main().LotWMemberCheck->isChecked());
    EXPECT_EQ(main().LookupField[4]->text(), "Y");
    EXPECT_EQ(main().LookupField[2]->text(), "TimeZone?");
    EXPECT_EQ(PSKDDEClient::state().CurrentSpotColorType, 2);
    EXPECT_TRUE(main().qsoInfo().LookupCmd->isEnabled());
    // The pending callsign is cleared once the answer is handled, so a repeated result finds no
    // search to match.
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "");
    EXPECT_TRUE(newLogTexts().contains("PSKDDEClient.SearchComplete complete"));
    // The logger knows no previous QSO: the row is emptied, and the head
    // refreshed for the current pane.
    EXPECT_EQ(display::PSKDisplay::GetLastQSOCount(), 0);
    EXPECT_EQ(fields.PrevQSOs->text(), "");
    EXPECT_EQ(main().QSOInfoFrame[0]->title(), "QSO Info (Receive Pane 0)");
}

// Feeds results straight into the client's items to show when a fill runs. It takes a pending
// search, a lookup callsign that matches after trimming and ignoring case, and a result of Y, or
// of E with AutoLookup on, which gives only the partial fill.
TEST_F(CallbookResultsTest, OnlyAPendingSearchForTheWorkedCallsignIsAnswered)
{
    platform::FakePartner &route = addQSLRoute();
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    main().Callsign->setText("k1abc");
    const QString full = "PSKDDEClient.SearchComplete, UpdateSearchResultsOnly = False";
    const QString partial = "PSKDDEClient.SearchComplete, UpdateSearchResultsOnly = True";
    struct Case
    {
        const char *result;
        const char *lookupCallsign;
        bool pending;
        qint16 autoLookup;
        QString ran; // the first line of the fill, or "" when none ran
    };
    const Case cases[] = {
        {"y", " K1ABC ", true, 0, full},   {"E", "K1ABC", true, 1, partial},
        {"E", "K1ABC", true, 0, ""},       {"Y", "K2XYZ", true, 0, ""},
        {"Y", "K1ABC", false, 0, ""},      {"X", "K1ABC", true, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.result) + " " + c.lookupCallsign);
        config::setSetupCheck(config::SetupCheck::AutoLookup, c.autoLookup);
        PSKDDEClient::LastSearchCallbookCallsign(c.pending ? "k1abc" : "");
        // Emptied because neighbouring rows repeat a result (E then E, Y then Y), so that each row
        // really changes the text.
        client.SearchComplete.setText("");
        client.LookupCallsign.setText(c.lookupCallsign);
        display::PSKDisplay::SetPrevQSOInfo(0, "3", "", "", "", "", "", "0");
        const qsizetype routed = route.executes().size();
        markLog();
        client.SearchComplete.setText(c.result);
        // The comma limits the filter to the opening line of a fill; the closing lines have a
        // space after SearchComplete instead.
        const QStringList fill = newLogTexts().filter("PSKDDEClient.SearchComplete, ");
        EXPECT_EQ(fill, c.ran.isEmpty() ? QStringList() : QStringList({c.ran}));
        if (c.ran == partial) {
            EXPECT_EQ(display::PSKDisplay::GetLastQSOCount(), 3); // left as it was
            EXPECT_EQ(route.executes().size(), routed);
        }
        if (c.ran == full) {
            EXPECT_EQ(route.executes().size(), routed + 1);
        }
    }
}

// Runs the fill directly, with no search pending. Need codes 1 and 2 cross over to types 2 and 1,
// 0 becomes 5, 6 stays 6, and empty, 4 or non-numeric codes give 0. Tags take precedence, so code
// 1 with tag x gives 7, but the noprune marker alone does not count and code 2 still gives 1.
TEST_F(CallbookResultsTest, TagsOrTheNeedCodeColourTheCallsign)
{
    PSKDDEClient::Initialize();
    DDEClient &client = DDEClient::instance();
    struct Case
    {
        const char *need;
        const char *tags;
        qint16 type;
    };
    const Case cases[] = {{"0", "", 5}, {"1", "", 2},          {"2", "", 1},  {"6", "", 6},
                          {"4", "", 0}, {"", "", 0},           {"1", "x", 7}, {"2", " <noprune> ", 1},
                          {"abc", "", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.need) + "/" + c.tags);
        client.LedgerlyNeeded.setText(c.need);
        client.LedgerlySpecialCallsignTags.setText(c.tags);
        PSKDDEClient::SearchComplete(true);
        EXPECT_EQ(PSKDDEClient::state().CurrentSpotColorType, c.type);
    }
}

// The filled QTH is pulsed, and its empty moment starts a timer that switches panes before the
// grid is reached. The fill must then stop, because the same widgets now show pane 1 and would
// take values meant for pane 0.
TEST_F(CallbookResultsTest, APaneSwitchDuringTheFillLeavesTheNewPaneAlone)
{
    addCallbook({{"CallbookName", "John"}, {"CallbookQTH", "Hartford"}, {"CallbookGrid", "FN31"}});
    PSKDDEClient::Initialize();
    mainwindow::QSOFields &fields = main().qsoFields;
    main().Callsign->setText("K1ABC");
    fields.QTH->setText("Boston");
    // A timer switches panes while the QTH is pulsed.
    QObject::connect(fields.QTH, &QLineEdit::textChanged, fields.QTH, [](const QString &text) {
        if (text.isEmpty())
            QTimer::singleShot(0, [] { display::PSKDisplay::SetReceivePane(1); });
    });
    PSKDDEClient::SearchCallbook("K1ABC", "", 0, false);
    markLog();
    QCoreApplication::processEvents();
    // Pane 1's own fields show, untouched by the fill.
    EXPECT_EQ(fields.OperatorName->text(), "");
    EXPECT_EQ(fields.QTH->text(), "");
    EXPECT_EQ(fields.GridSquare->text(), "");
    EXPECT_TRUE(newLogTexts().contains(
        "PSKDDEClient.SearchComplete abandoned: receive pane or callsign changed"));
    EXPECT_FALSE(newLogTexts().contains("PSKDDEClient.SearchComplete complete"));
    EXPECT_TRUE(main().qsoInfo().LookupCmd->isEnabled());
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "");
    // What was filled before the switch stays with pane 0; the grid was not.
    display::PSKDisplay::SetReceivePane(0);
    // The fill reaches the name before the QTH and the grid after it, so only the name was stored.
    EXPECT_EQ(fields.OperatorName->text(), "John");
    EXPECT_EQ(fields.GridSquare->text(), "");
}

// Tags are looked for inside the notes, not the reverse: "abc T1" already holds T1 and stays as it
// is, whereas "bc" does not hold abc and becomes "bc abc". Empty notes get no leading space, and
// trimming happens even with no tag or with the setting off.
TEST_F(CallbookResultsTest, TagsAreAppendedOnceToTheTrimmedNotes)
{
    config::setSetupCheck(config::SetupCheck::LogSpecialCallsignTags, 1);
    struct Case
    {
        const char *text, *tags, *result;
    };
    const Case cases[] = {{"abc", "T1", "abc T1"}, {"abc T1", "T1", "abc T1"},
                          {"bc", "abc", "bc abc"}, {"", "T", "T"},
                          {"  abc  ", "", "abc"}};
    for (const Case &c : cases)
        EXPECT_EQ(PSKDDEClient::AppendSpecialCallsignTags(c.text, c.tags), c.result) << c.text;
    config::setSetupCheck(config::SetupCheck::LogSpecialCallsignTags, 0);
    EXPECT_EQ(PSKDDEClient::AppendSpecialCallsignTags("abc ", "T1"), "abc");
}

// A pulse selects entry 0 and then the former entry, so a box at 3 reports 0 and 3. With nothing
// selected (-1) there is nothing to return to, and no signal may be sent.
TEST_F(CallbookResultsTest, PulseComboReselectsOnlyWhatWasSelected)
{
    QComboBox box;
    QList<int> selections;
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box,
                     [&](int index) { selections << index; });
    box.addItems({"", "a", "b", "c"});
    // Adding items to an empty box makes Qt select the first one, so the selection has to be
    // removed explicitly.
    box.setCurrentIndex(-1);
    selections.clear();
    PSKDDEClient::PulseCombo(&box);
    EXPECT_TRUE(selections.isEmpty());

    box.setCurrentIndex(3);
    selections.clear();
    PSKDDEClient::PulseCombo(&box);
    EXPECT_EQ(selections, QList<int>({0, 3}));
}

} // namespace
