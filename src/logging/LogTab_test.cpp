/*
 * Exercises the Log tab of the setup window together with the places it reaches: the settings
 * store, the main window's QSO fields, the minilog file, the Outgoing Spot window and a fake
 * logging partner. A test writes stored values first and then calls load(), because the tab takes
 * them while it loads; after that it drives widgets or handlers and checks widgets, store or disk.
 * Answers to dialogs are queued on prompts before the click or key that asks for them. A test that
 * loads a second time calls restart() in between.
 */
#include "common/Version.h"
#include "config/SetupFixture.h"
#include "config/tabs/ContestTab.h"
#include "logging/LogTab.h"
#include "logging/OutgoingSpot.h"
#include "logging/PSKMinilog.h"
#include "psk/PskPanel.h"
#include "qsoinfo/FieldEditor.h"
#include "suitelinks/DDECommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

using config::MorvaneSetup;

// Written in the "title: text" form that boxes() builds, so the part before the first colon is
// checked as the box's title and the rest as its text.
constexpr const char *kNotice =
    "Morvane Candidate QSL Messages: with this panel's 'Use Ledgerly's Candidate QSL Messages' "
    "option enabled, changes to 'Candidate QSL Messages' can only be made on the 'QSL Messages' "
    "tab of Ledgerly's 'QSL Configuration' window";

// Adds shortcuts for stored values, keys, files and shown message boxes to the setup fixture. The
// static ones touch no fixture state; boxes() reads prompts and loadWithCandidates() runs the
// fixture's load().
class LogTabTest : public SetupTest
{
protected:
    // A key that is not stored comes back as "(missing)", which keeps it apart from a key stored
    // with an empty text.
    static QString logKey(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Log", key).value_or("(missing)");
    }
    static void setLog(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("Log", key, value);
    }
    // sendEvent delivers both events before it returns, so the box's handlers have run by the time
    // a test looks at the result, and no event loop has to turn. The key code may be 0 where the
    // text alone is to decide.
    static void press(QWidget *box, int key, const QString &text = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, {}, text);
        QCoreApplication::sendEvent(box, &down);
        QKeyEvent up(QEvent::KeyRelease, key, {}, text);
        QCoreApplication::sendEvent(box, &up);
    }
    // A file that cannot be opened reads as "(missing)", so a test comparing contents fails on it
    // instead of taking it for an empty file.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // ASSERT_TRUE leaves only this helper when the open fails; the calling test goes on with the
    // failure recorded. The bytes reach the disk when f is destroyed and so closed.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The message boxes shown so far, as "title: text".
    QStringList boxes() const
    {
        QStringList shown;
        // Other kinds of prompt are passed over, so a count of this list is a count of message
        // boxes alone.
        for (const auto &asked : prompts.asked()) {
            if (asked.kind == "messageBox")
                shown << asked.title + ": " + asked.text;
        }
        return shown;
    }
    // Eight stored candidates "M0" ... "M7", so that both lists hold nine entries.
    MorvaneSetup &loadWithCandidates()
    {
        // Stored before load(), which fills the boxes and lists from them. Candidate i becomes
        // item i + 1 of a list, the first item being blank: box 3 is checked at item 4, box 5 at
        // item 6.
        for (int i = 0; i < 8; ++i)
            setLog(QStringLiteral("CandidateQSLMsg%1").arg(i), QStringLiteral("M%1").arg(i));
        return load();
    }
    static QComboBox *mainQslMsg() { return mainwindow::MorvaneMain::instance().qsoFields.QSLMsg; }
};

// Covers the default report from the store, through typing, to the stored value and the caption
// that quotes it.
TEST_F(LogTabTest, TheDefaultReportTakesDigitsAndSlashesAndCaptionsThePresetBox)
{
    // A stored report of nothing but blanks counts as none, so the box shows the built-in
    // "59/599".
    setLog("DefaultRST", "   ");
    MorvaneSetup &setup = load();
    EXPECT_EQ(setup.page<config::LogTab>().DefaultRST->text(), "59/599");

    setup.page<config::LogTab>().DefaultRST->clear();
    // The keys add up to "59/5", then a refused "a", then "99". Had the letter been taken, the
    // text would read "59/5a99". The digits and the slash are sent with key code 0, so their text
    // is what identifies them.
    for (const char *key : {"5", "9", "/", "5"})
        press(setup.page<config::LogTab>().DefaultRST, 0, key);
    press(setup.page<config::LogTab>().DefaultRST, Qt::Key_A, "a");
    for (const char *key : {"9", "9"})
        press(setup.page<config::LogTab>().DefaultRST, 0, key);
    EXPECT_EQ(setup.page<config::LogTab>().DefaultRST->text(), "59/599");
    EXPECT_EQ(logKey("DefaultRST"), "59/599");
    EXPECT_EQ(setup.page<config::LogTab>().PresetRSTCheckbox->text(), "initialize RST items to 59/599");
}

// Follows a candidate sent by the partner into the tab's box, the tab's list and the main window's
// list, first by a direct call and then through the DDE server.
TEST_F(LogTabTest, APartnersCandidateFillsItsBoxAndBothListsOnlyWhenTheOptionIsTicked)
{
    MorvaneSetup &setup = loadWithCandidates();
    ASSERT_EQ(setup.page<config::LogTab>().QSLMsg->count(), 9);
    ASSERT_EQ(mainQslMsg()->count(), 9);
    // A text that is no entry of the list. Rewriting an item must not disturb what the operator
    // has in the edit line, so "shown" is looked for again after both updates.
    mainQslMsg()->setEditText("shown");

    setup.page<config::LogTab>().UpdateCandidateQSLMsg("3", "TNX");
    EXPECT_EQ(setup.page<config::LogTab>().CandidateQSLMsg[3]->text(), "M3"); // the option is clear

    // The option is consulted at each update: the same call that did nothing above now takes
    // effect, with no reload between.
    setup.page<config::LogTab>().LedgerlyQSLMessagesCheck->setChecked(true);
    setup.page<config::LogTab>().UpdateCandidateQSLMsg("3", "TNX");
    EXPECT_EQ(setup.page<config::LogTab>().CandidateQSLMsg[3]->text(), "TNX");
    EXPECT_EQ(setup.page<config::LogTab>().QSLMsg->itemText(4), "TNX");
    EXPECT_EQ(mainQslMsg()->itemText(4), "TNX");
    EXPECT_EQ(mainQslMsg()->currentText(), "shown");

    // Only a whole number 0 to 7 names a box; a negative one is ignored quietly.
    for (const char *index : {"-1", "9", "x", "8", " 2.5"}) {
        SCOPED_TRACE(index);
        setup.page<config::LogTab>().UpdateCandidateQSLMsg(index, "BAD");
        for (QLineEdit *box : setup.page<config::LogTab>().CandidateQSLMsg)
            EXPECT_NE(box->text(), "BAD");
    }
    // Five bad indexes leave four trapped errors, because "-1" is the quiet one. "9" and "8" lie
    // above the last box, "x" is no number and " 2.5" is not whole.
    EXPECT_EQ(errorsOf("MorvaneSetup.UpdateCandidateQSLMsg").size(), 4);

    // The same through the DDE server, the partner's text made safe.
    QString message = "A\r\nB" + QString(QChar(0)) + "C";
    // The text so far has 6 characters, so 294 of "x" bring it to 300. Without the CR, LF and NUL
    // 297 remain, which are then cut to 255.
    message += QString(300 - message.size(), 'x');
    // Starts at a value the server is not expected to give, so the 0 below proves that the handler
    // set it.
    qint16 cancel = -1;
    suitelinks::DDEServer::instance().Form_LinkExecute(
        "001conveyqslmsg" + suitelinks::DDECommon::EncodeField("index", "5") +
            suitelinks::DDECommon::EncodeField("message", message),
        cancel);
    EXPECT_EQ(cancel, 0);
    // Built with more "x" than needed: "ABC" and the first 252 of them make up the 255 characters
    // that are kept.
    const QString expected = ("ABC" + QString(300, 'x')).left(255);
    EXPECT_EQ(setup.page<config::LogTab>().CandidateQSLMsg[5]->text(), expected);
    EXPECT_EQ(setup.page<config::LogTab>().QSLMsg->itemText(6), expected);
    EXPECT_EQ(mainQslMsg()->itemText(6), expected);
    EXPECT_EQ(mainQslMsg()->currentText(), "shown");
}

// While the partner's messages are in use a candidate box is read-only in effect, and each attempt
// to type says why; clearing the option gives the box back.
TEST_F(LogTabTest, WhileThePartnersMessagesAreUsedEachKeyInACandidateShowsOneNotice)
{
    MorvaneSetup &setup = loadWithCandidates();
    QLineEdit *box = setup.page<config::LogTab>().CandidateQSLMsg[1];
    setup.page<config::LogTab>().LedgerlyQSLMessagesCheck->setChecked(true);
    // One answer for each of the three keys below, queued first because the box is asked for while
    // press() is still running.
    for (int i = 0; i < 3; ++i)
        prompts.answerNext(platform::Msg::Ok);
    // A letter, Backspace and Delete are tried because each would change the text in its own way.
    // A press with its release must give one notice, so the three keys make three boxes and not
    // six.
    press(box, Qt::Key_A, "a");
    press(box, Qt::Key_Backspace, "\b");
    press(box, Qt::Key_Delete, QString(QChar(127)));
    EXPECT_EQ(box->text(), "M1");
    EXPECT_EQ(boxes(), QStringList(3, kNotice));
    EXPECT_EQ(prompts.asked().last().buttons, platform::Msg::OkOnly);

    // With the option clear the same box takes keys again. Box 1 is item 2 of both lists, the main
    // window's edit line keeps its own text, and the count of notices stays at three.
    setup.page<config::LogTab>().LedgerlyQSLMessagesCheck->setChecked(false);
    mainQslMsg()->setEditText("shown");
    press(box, Qt::Key_Z, "z");
    EXPECT_EQ(box->text(), "M1z");
    EXPECT_EQ(setup.page<config::LogTab>().QSLMsg->itemText(2), "M1z");
    EXPECT_EQ(mainQslMsg()->itemText(2), "M1z");
    EXPECT_EQ(mainQslMsg()->currentText(), "shown");
    EXPECT_EQ(boxes().size(), 3);
}

// Takes the minilog through choosing, cancelling and clearing, then checks the file name made from
// the callsign when no path is stored.
TEST_F(LogTabTest, TheMinilogIsChosenKeptClearedAndHeadedAsADIF)
{
    // The angle brackets are there to be dropped: the expected header has plain K1ABC, since "<"
    // opens a tag in ADIF and would upset a reader of the header.
    setGeneral("Callsign", "<K1ABC>");
    MorvaneSetup &setup = load();
    const QString folder = platform::userFolder();
    // The time in the header is a fixed text, so the test depends on the fixture holding the clock
    // still.
    const QByteArray header = "ADIF export file for K1ABC\r\n"
                              "created by Morvane " +
                              QStringLiteral("%1.%2.%3")
                                  .arg(common::kVersionMajor)
                                  .arg(common::kVersionMinor)
                                  .arg(common::kVersionRevision)
                                  .toLatin1() +
                              " on 01-May-2024 1200:00 UTC\r\n<EOH>\r\n";
    const QString fresh = platform::joinPath(folder, "fresh.adi");
    const QString existing = platform::joinPath(folder, "existing.adi");
    // Contents without a header, so that any header added by merely choosing the file would show.
    write(existing, "kept");

    // The steps run in order on one setup window, and each starts from the state the one before it
    // left. That is why the cancelled choice and the "No" expect the path and contents of the
    // second step.
    struct Step
    {
        const char *action;
        std::function<void()> act;
        QString path;        // the minilog afterwards
        QByteArray contents; // of that file afterwards
    };
    // A new name gets a file with just the header, while an existing file is taken as it is.
    // Clearing with Yes swaps the contents for the header but keeps the path.
    const Step steps[] = {
        {"select a new name",
         [&] {
             prompts.answerNextFile(1, fresh);
             setup.page<config::LogTab>().MinilogControlCmd[0]->click();
         },
         fresh, header},
        {"select an existing file",
         [&] {
             prompts.answerNextFile(1, existing);
             setup.page<config::LogTab>().MinilogControlCmd[0]->click();
         },
         existing, "kept"},
        {"select, cancelled",
         [&] {
             prompts.answerNextFile(255, QString());
             setup.page<config::LogTab>().MinilogControlCmd[0]->click();
         },
         existing, "kept"},
        {"clear, No",
         [&] {
             prompts.answerNext(platform::Msg::No);
             setup.page<config::LogTab>().MinilogControlCmd[2]->click();
         },
         existing, "kept"},
        {"clear, Yes",
         [&] {
             prompts.answerNext(platform::Msg::Yes);
             setup.page<config::LogTab>().MinilogControlCmd[2]->click();
         },
         existing, header},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.action);
        step.act();
        EXPECT_EQ(setup.page<config::LogTab>().MinilogPathname->text(), step.path);
        EXPECT_EQ(logKey("LogFilename"), step.path);
        EXPECT_EQ(bytesOf(step.path), step.contents);
        // Checked after the cancelled steps too: a flag left set would keep later dialogs from
        // opening, as the font test shows.
        EXPECT_FALSE(setup.DialogBusy);
    }
    // The first request belongs to the first step. It is a save dialog without the overwrite
    // question, in keeping with an existing file being continued and not replaced, and it starts
    // at the user's folder.
    const platform::FileDialogRequest &request = prompts.fileRequests().first();
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.noOverwriteQuestion);
    EXPECT_EQ(request.filters, QStringList({"ADIF (*.adi)", "*.adi"}));
    EXPECT_EQ(request.defaultExtension, "adi");
    EXPECT_EQ(request.fileName, folder);
    // Only the two clear steps ask, once for No and once for Yes; choosing a file shows no message
    // box.
    EXPECT_EQ(boxes(), QStringList({"Morvane: clear the minilog?", "Morvane: clear the minilog?"}));

    // With no path stored the callsign names the file, which stays in the folder.
    struct Case
    {
        const char *callsign, *file;
    };
    // Slashes, backslashes and dots of the callsign turn into hyphens. In "../../x" the six
    // characters before the "x" give six hyphens, so nothing is left that could climb out of the
    // folder.
    for (const Case &c : {Case{"DL/K1ABC\\P", "DL-K1ABC-P.ADI"}, Case{"../../x", "------x.ADI"}}) {
        SCOPED_TRACE(c.callsign);
        restart();
        // Set between restart() and load(), because the path is already made from the callsign
        // when load() returns.
        setGeneral("Callsign", c.callsign);
        const QString path = load().page<config::LogTab>().MinilogPathname->text();
        EXPECT_EQ(path, platform::joinPath(folder, c.file));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        // Loading also creates the file; no button has been pressed here.
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

// The 48 fields that show the QSO info font, in the order they take it.
QList<QWidget *> fontFields()
{
    // The result is used by position: index 3 is the DXCC prefix box and the last entry is the
    // field editor's text, so a change of order here changes what the font test checks.
    mainwindow::MorvaneMain &m = mainwindow::MorvaneMain::instance();
    mainwindow::QSOFields &f = m.qsoFields;
    QList<QWidget *> fields = {f.RSTsent,
                               f.RSTreceived,
                               f.OperatorName,
                               f.LookupDXCCPrefix,
                               f.Via,
                               f.LookupCQ,
                               f.LookupITU,
                               f.QTH,
                               f.LookupCont,
                               f.GridSquare,
                               f.GridSquare2,
                               f.GridSquare3,
                               f.GridSquare4,
                               f.Award,
                               f.WPX,
                               f.LookupState,
                               f.LookupProvince,
                               f.StateReplica,
                               f.LookupCounty,
                               f.LookupIOTA,
                               f.SOTA,
                               m.RotorHeading,
                               f.AntPathCombo,
                               f.QSLMsg,
                               f.Notes,
                               f.TransmitPower,
                               f.TXSerialNumber,
                               m.RXSerialNumber,
                               f.ContestName,
                               f.PrevQSOs,
                               f.LastQSOInfo};
    // The 31 fields above, a box and a combo for each of the eight user-defined items, and the
    // field editor's text make 48.
    for (std::size_t i = 0; i < 8; ++i)
        fields << f.CaptureUDFBox[i] << f.CaptureUDFCombo[i];
    fields << qsoinfo::FieldEditor::instance().FieldText;
    return fields;
}

// Chooses a font under a decimal point and again under a decimal comma, and then checks how the
// stored size is read at the next start.
TEST_F(LogTabTest, TheChosenQSOInfoFontReachesAllFortyEightFieldsAndIsStoredInTheLocalesForm)
{
    struct Case
    {
        const char *decimal, *storedSize;
    };
    for (const Case &c : {Case{".", "9.75"}, Case{",", "9,75"}}) {
        SCOPED_TRACE(c.decimal);
        // The first case runs on the fixture's fresh state; only the second needs a new start
        // before its load().
        if (c.decimal[0] == ',')
            restart();
        locale.decimal = c.decimal;
        // The group sign is swapped along with the decimal sign, so the two never coincide and
        // "9,75" cannot be read as a grouped number.
        locale.group = c.decimal[0] == ',' ? "." : ",";
        MorvaneSetup &setup = load();
        QLineEdit *callsign = mainwindow::MorvaneMain::instance().Callsign;
        const QList<QWidget *> fields = fontFields();
        ASSERT_EQ(fields.size(), 48);
        QFont bold = fields[3]->font();
        bold.setBold(true);
        fields[3]->setFont(bold); // a field's own bold stays

        // The answer carries both bold and italic. Italic must reach the fields, but bold must
        // not: a field keeps the boldness it had, which only fields[3] shows.
        prompts.answerNextFont(1, {"DejaVu Sans", 9.75, true, true});
        setup.page<config::LogTab>().QSOInfoConfigCmd[0]->click();
        EXPECT_FALSE(prompts.fontRequests().last().bold);
        EXPECT_EQ(callsign->font().family(), "DejaVu Sans");
        EXPECT_FALSE(callsign->font().bold());
        for (QWidget *field : fields) {
            SCOPED_TRACE(field->objectName().toStdString());
            EXPECT_EQ(field->font().family(), "DejaVu Sans");
            EXPECT_DOUBLE_EQ(field->font().pointSizeF(), 9.75);
            EXPECT_TRUE(field->font().italic());
            EXPECT_EQ(field->font().bold(), field == fields[3]);
        }
        EXPECT_EQ(logKey("QSOInfoFontName"), "DejaVu Sans");
        // The size is stored as the locale writes it: 9.75 becomes "9.75" in the first case and
        // "9,75" in the second.
        EXPECT_EQ(logKey("QSOInfoFontSize"), c.storedSize);
        EXPECT_EQ(logKey("QSOInfoFontItalic"), "True");

        // A cancel, or another dialog open, changes nothing.
        prompts.answerNextFont(255);
        setup.page<config::LogTab>().QSOInfoFontCmd_Click();
        setup.DialogBusy = true;
        // Counted after the cancelled dialog, so that an equal count afterwards means the busy
        // flag stopped the handler before it asked.
        const qsizetype asked = prompts.asked().size();
        setup.page<config::LogTab>().QSOInfoFontCmd_Click();
        EXPECT_EQ(prompts.asked().size(), asked);
        // Set by the test and so cleared by the test.
        setup.DialogBusy = false;
        EXPECT_EQ(fields.last()->font().family(), "DejaVu Sans");
        EXPECT_EQ(logKey("QSOInfoFontSize"), c.storedSize);
    }
    // The next start reads the size as a whole number.
    restart();
    locale.decimal = ",";
    locale.group = ".";
    // Under a decimal comma this is 9.75, which rounds to 10. Cutting off the fraction would give
    // 9, and missing the comma 975.
    setLog("QSOInfoFontSize", "9,75");
    load();
    EXPECT_DOUBLE_EQ(mainwindow::MorvaneMain::instance().Callsign->font().pointSizeF(), 10);
    EXPECT_DOUBLE_EQ(fontFields().last()->font().pointSizeF(), 10);
}

// Checks both directions for the default values: from the store into the widgets at load, and from
// the widgets through their handlers back into the store.
TEST_F(LogTabTest, DefaultsLoadFromTheStoreAndTheTabsHandlersSaveThem)
{
    // The user-items button opens the logger's own configuration there.
    const platform::FakePartner &logger = addLogger();
    setLog("SpotNotes", "tnx");
    // Stored in lower case on purpose; the list's entry "L" must still be found.
    setLog("DefaultAntPath", "l");
    setLog("QSLMsg", "PSE");
    setLog("RequireDXCC", "0");
    setLog("LoTWUpload", "1");
    MorvaneSetup &setup = load();
    EXPECT_EQ(setup.page<config::LogTab>().SpotNotes->text(), "tnx");
    EXPECT_EQ(setup.page<config::LogTab>().DefaultAntPath->currentText(), "L");
    EXPECT_EQ(setup.page<config::LogTab>().QSLMsg->currentText(), "PSE");
    // This test stores nothing for the box, so the tick is its default, whereas the stored "0" and
    // "1" below decide theirs.
    EXPECT_TRUE(setup.page<config::LogTab>().FlagInvalidCallsignsCheck->isChecked());
    EXPECT_FALSE(setup.page<config::LogTab>().RequireDXCCCheck->isChecked());
    EXPECT_TRUE(setup.page<config::LogTab>().OnlineUploadCheck[1]->isChecked());
    EXPECT_EQ(mainwindow::MorvaneMain::instance().qsoFields.AntPathCombo->count(), 5);

    // A choice from the list is saved as typed text is.
    setup.page<config::LogTab>().DefaultAntPath->setCurrentIndex(4);
    EXPECT_EQ(logKey("DefaultAntPath"), "O");
    // The shown Outgoing Spot window takes the default notes at once.
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.psk().RXFreq->setText("14,070.000");
    main.psk().TXFreq->setText("14,070.000");
    // Shown before the notes change, because UpdateOutgoingSpot() returns at once for a hidden
    // window.
    logging::OutgoingSpot::instance().show();
    setup.page<config::LogTab>().SpotNotes->setText("up 2");
    EXPECT_EQ(logKey("SpotNotes"), "up 2");
    EXPECT_EQ(logging::OutgoingSpot::instance().OutgoingNotes->text(), "up 2");
    logging::OutgoingSpot::instance().hide();

    setup.page<config::LogTab>().UDFSetupCmd_Click();
    // Stops the test on an empty list, where last() below would have nothing to return.
    ASSERT_FALSE(logger.executes().isEmpty());
    // Only the end of the command is compared, so what precedes the name is left open.
    EXPECT_TRUE(logger.executes().last().endsWith("showconfigtab6")) << logger.executes().last().toStdString();

    // A stored path that is no entry leaves the text empty.
    restart();
    setLog("DefaultAntPath", "X");
    EXPECT_EQ(load().page<config::LogTab>().DefaultAntPath->currentText(), "");
}

// With the partner connected and the option stored, its configuration supplies the candidates in
// place of the tab's own.
TEST_F(LogTabTest, WithTheLoggerConnectedAndTheOptionStoredTheCandidatesAreItsOwn)
{
    platform::SettingsStore &ledgerly = platform::settingsFor("Ledgerly");
    // The partner keeps candidate 0 under the plain key "QSLMsg" and candidate 2 under a numbered
    // one. Candidate 1 is left out on purpose, to see how a gap is shown.
    ledgerly.setValue("Configuration", "QSLMsg", "TNX QSO");
    ledgerly.setValue("Configuration", "QSLMsgCandidate2", "PSE QSL");
    addLogger();
    setLog("LedgerlyQSLMessages", "1");
    // Must give way to the partner's "TNX QSO", while the chosen message stored next stays the
    // tab's own.
    setLog("CandidateQSLMsg0", "mine");
    setLog("QSLMsg", "TU");
    MorvaneSetup &setup = load();
    // The checks below mean something only with the connection up, so the test ends here without
    // it.
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(1));
    EXPECT_TRUE(setup.page<config::LogTab>().LedgerlyQSLMessagesCheck->isChecked());
    EXPECT_EQ(setup.page<config::LogTab>().CandidateQSLMsg[0]->text(), "TNX QSO");
    EXPECT_EQ(setup.page<config::LogTab>().CandidateQSLMsg[1]->text(), "");
    EXPECT_EQ(setup.page<config::LogTab>().CandidateQSLMsg[2]->text(), "PSE QSL");
    // The empty candidate 1 keeps its box but gets no list entry, so candidate 2 moves up to item
    // 2. The rule of item i + 1 therefore holds only while no earlier candidate is empty.
    const QStringList lists = {"", "TNX QSO", "PSE QSL"};
    for (const QComboBox *combo : {static_cast<const QComboBox *>(setup.page<config::LogTab>().QSLMsg),
                                   static_cast<const QComboBox *>(mainQslMsg())}) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        EXPECT_EQ(texts, lists);
    }
    EXPECT_EQ(setup.page<config::LogTab>().QSLMsg->currentText(), "TU");
    // Flushed before the file is removed, so that no pending value is left to write it again.
    ledgerly.flush();
    QFile::remove(platform::settingsFilePath("Ledgerly"));
}

// Changes widgets and then runs the two closing saves, since these values are stored at the end
// and not by a handler as they change.
TEST_F(LogTabTest, TheEndSavesTheBoxesAndMessagesThatHaveNoHandlerOfTheirOwn)
{
    MorvaneSetup &setup = load();
    setup.page<config::LogTab>().RequireDXCCCheck->setChecked(false);
    setup.page<config::LogTab>().OnlineUploadCheck[3]->setChecked(true);
    setup.page<config::LogTab>().CandidateQSLMsg[7]->setText("73");
    setup.page<config::LogTab>().QSLMsg->setEditText("TU");
    setup.page<config::LogTab>().PresetBuroCheck->setChecked(true);
    logging::PSKMinilog::Terminate();
    display::PSKDisplay::SaveDisplaySetup();
    // This box was not touched, nor were the two found as "0" below: the closing save writes
    // defaults as well as changes.
    EXPECT_EQ(logKey("FlagInvalidCallsigns"), "1");
    EXPECT_EQ(logKey("RequireDXCC"), "0");
    EXPECT_EQ(logKey("QRZUpload"), "1");
    EXPECT_EQ(logKey("eQSLUpload"), "0");
    EXPECT_EQ(logKey("CandidateQSLMsg7"), "73");
    EXPECT_EQ(logKey("QSLMsg"), "TU");
    EXPECT_EQ(logKey("LedgerlyQSLMessages"), "0");
    // Kept under "Display" and not under "Log", so logKey() would not find it.
    EXPECT_EQ(platform::settingsFor("Morvane").value("Display", "PresetBuro").value_or(""), "1");
}

} // namespace
