/*
 * Exercises the display's pane labels, tooltips, transmit pane height, shutdown saving, and file
 * and clipboard transfer against a running main window. A test starts the panes in a mode given as
 * text, calls PSKDisplay functions, then reads back widgets, stored settings, the recorded engine
 * calls or the call journal. File dialogs and message boxes take answers queued beforehand, so an
 * answer must be queued before the call that asks for it. Settings that must influence the start
 * are stored before startPanes.
 */
#include "display/PaneFixture.h"
#include "display/PaneHolds.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "macros/MorvaneMacroEditor.h"
#include "macros/MorvaneMacros.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "tuning/TuningPanel.h"
#include "rtty/FakeRttySource.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using mainwindow::MorvaneMain;
namespace PSKDisplay = display::PSKDisplay;

class DisplaySetupTest : public PaneTest
{
protected:
    // The "(missing)" default tells a key that was never written from one stored with an empty
    // value.
    static QString displayKey(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Display", key, "(missing)");
    }

    // Both tooltip helpers walk this list, so their results cover the same windows.
    static QList<QWidget *> sixWindows()
    {
        return {&MorvaneMain::instance(), &config::window(),
                &macros::MorvaneMacros::instance(), &macros::MorvaneMacroEditor::instance(),
                &monitor::MonitorForm::instance(), &monitor::HeardForm::instance()};
    }

    // Keyed by the control itself, so two snapshots compare equal even if the windows list their
    // children in another order.
    static QHash<QWidget *, QString> tipsByControl()
    {
        QHash<QWidget *, QString> tips;
        for (QWidget *window : sixWindows())
            for (QWidget *control : window->findChildren<QWidget *>())
                tips.insert(control, control->toolTip());
        return tips;
    }

    static int withTips()
    {
        int n = 0;
        for (QWidget *window : sixWindows())
            for (QWidget *control : window->findChildren<QWidget *>())
                n += control->toolTip().isEmpty() ? 0 : 1;
        return n;
    }

    // filter keeps entries that contain the text anywhere, not just at their start.
    static QStringList fromJournal(const QString &prefix) { return journal().filter(prefix); }
    // What the PSK transmitter handed the engine: its start and its characters.
    QStringList transmitterCalls() const
    {
        // The anchor and the trailing space limit the match to these two calls, so a test can
        // compare the whole list without status or abort calls in it.
        return engine.calls.filter(QRegularExpression("^fn(StartTX|SendTXCharacter) "));
    }
};

// --- Identity --------------------------------------------------------------------

TEST_F(DisplaySetupTest, IDBoxesNameTheRTTYSourcesAndThePSKChannels)
{
    MorvaneMain &m = startPanes("1");
    // Refreshes each box before reading it, because the tests change the receive pane and the mode
    // without asking for new labels.
    const auto ids = [&m] {
        QStringList texts;
        for (qint16 i = 0; i < 3; ++i) {
            PSKDisplay::UpdatePanelID(i);
            texts << m.panes().PanelID[std::size_t(i)]->text();
        }
        return texts;
    };
    // With pane 1 as the modem's receive pane its box reads "X"; with pane 0 it is blank, while
    // the boxes beside it do not change.
    rtty::RTTYModemModule::SetReceivePane(1);
    EXPECT_EQ(ids(), QStringList({"S", "X", "2"}));
    rtty::RTTYModemModule::SetReceivePane(0); // keying CW: pane 1 is nobody's
    EXPECT_EQ(ids(), QStringList({"S", "", "2"}));
    rtty::RTTYModemModule::SetReceivePane(1);
    // In mode 0 the boxes fall back to plain channel numbers, whatever the RTTY receive pane is.
    PSKDisplay::SetMode(0);
    EXPECT_EQ(ids(), QStringList({"0", "1", "2"}));
}

TEST_F(DisplaySetupTest, IDBoxTooltipOffersWhatAClickDoes)
{
    MorvaneMain &m = startPanes("0");
    const QString suspend = "click to suspend the display of incoming information on receive pane ";
    const QString enable = "click to enable the display of incoming information on receive pane ";
    PSKDisplay::UpdatePanelToolTip(1);
    EXPECT_EQ(m.panes().PanelID[1]->toolTip(),
              suspend + "1; CTRL-click to select and enlarge this receive pane");
    // Marks pane 1 as the enlarged one of column 0, which turns the CTRL-click part of the text
    // from "enlarge" to "restore". The text must follow without a further UpdatePanelToolTip call.
    PSKDisplay::detail::setMaxPaneOfColumn(0, 1);
    PSKDisplay::SetPaneSuspended(1, true);
    EXPECT_EQ(m.panes().PanelID[1]->toolTip(),
              enable + "1; CTRL-click to restore receive panes to their previous state, "
                       "CTRL-ALT-click to divide space equally among previously visible panes");
    PSKDisplay::SetPaneSuspended(1, false);
    // -1 stands for no enlarged pane and undoes the setting above before the mode changes.
    PSKDisplay::detail::setMaxPaneOfColumn(0, -1);

    // In mode 3 the text ends after the pane number, with no CTRL-click part.
    PSKDisplay::SetMode(3);
    PSKDisplay::SetPaneSuspended(0, true);
    EXPECT_EQ(m.panes().PanelID[0]->toolTip(), enable + "0");
    PSKDisplay::SetPaneSuspended(0, false);
}

TEST_F(DisplaySetupTest, PressWhileTransmittingKeepsTheQSOPane)
{
    startPanes("0");
    // The status is 1 just for the press. The press must still record its shift value, 4, but must
    // not reach SetReceivePane, which would show in the journal.
    pskStatus(1);
    PSKDisplay::SelectReceivePane(2, 0, 0, 1, 4);
    pskStatus(0);
    EXPECT_EQ(PSKDisplay::GetPaneMouseShift(2), 4);
    EXPECT_TRUE(fromJournal("PSKDisplay.SetReceivePane").isEmpty());
}

// --- Persistence ------------------------------------------------------------------

TEST_F(DisplaySetupTest, SizeButtonCyclesTheTransmitPaneLines)
{
    MorvaneMain &m = startPanes("0");
    ASSERT_EQ(PSKDisplay::GetKeyboardDisplayLines(), 1);
    const int outer = m.outerHeightTwips();
    const int line = QFontMetrics(m.Keyboard->font()).height();
    QStringList seen;
    // Five presses from 1 line pass the wrap and go one step beyond it, so both picture changes
    // and the return to normal counting are seen.
    for (int press = 0; press < 5; ++press) {
        PSKDisplay::ChangeKeyboardDisplayLines();
        const qint16 lines = PSKDisplay::GetKeyboardDisplayLines();
        seen << QString::number(lines) + ":" + m.ResizeKeyboardCmd->property("picture").toString();
        // The count is stored at each press, not just at shutdown.
        EXPECT_EQ(displayKey("KeyboardLines"), QString::number(lines));
        // The same sum as in UpdateKeyboardHeight: with a line height of 16, four lines give 4 *
        // 16 + 7 = 71 pixels.
        EXPECT_EQ(m.Keyboard->height(), lines * line + 7);
    }
    EXPECT_EQ(seen, QStringList({"2:expand.ico", "3:expand.ico", "4:contract.ico", "1:expand.ico",
                                 "2:expand.ico"}));
    // In PSK the receive panes give the room.
    EXPECT_EQ(m.outerHeightTwips(), outer);
}

TEST_F(DisplaySetupTest, PanelessCWWindowGrowsWithTheTransmitPane)
{
    MorvaneMain &m = startPanes("3");
    // The window is placed by its outer values once the event loop runs, as
    // the program's is straight after the start.
    QCoreApplication::processEvents();
    const int outer = m.outerHeightTwips();
    const int before = m.Keyboard->height();
    PSKDisplay::ChangeKeyboardDisplayLines();
    // Pixels times 15 twips: a pane that grows by 16 pixels must make the window 240 twips higher.
    EXPECT_EQ(m.outerHeightTwips() - outer, (m.Keyboard->height() - before) * 15);
}

TEST_F(DisplaySetupTest, ShutdownSavesOptionsPanesAndTheNormalWindow)
{
    MorvaneMain &m = startPanes("0");
    config::setSetupCheck(config::SetupCheck::Tooltips, 0);
    config::setSetupCheck(config::SetupCheck::PresetBuro, 1);
    config::setSetupCheck(config::SetupCheck::AutoProp, 0);
    // Column 1, pane 2 is saved as RTTYPaneSize2. 0.25 has an exact binary form, so the stored
    // text has no rounding digits.
    PSKDisplay::SetPanePercentage(1, 2, 0.25);
    m.setGeometry(40, 50, 700, 650);
    // Taken before maximising, because the stored place must be the normal one although the stored
    // state is 2. Without a frame, x = 40 is stored as 600 and a width of 700 as 10500.
    const QRect normal = m.frameGeometry();
    m.setWindowState(Qt::WindowMaximized);
    PSKDisplay::Terminate();
    // The tooltip option is stored as a word, the two after it as digits; the expected texts pin
    // both forms.
    EXPECT_EQ(displayKey("ShowTooltips"), "False");
    EXPECT_EQ(displayKey("PresetBuro"), "1");
    EXPECT_EQ(displayKey("AutoProp"), "0");
    EXPECT_EQ(displayKey("RTTYPaneSize2"), "0.25");
    EXPECT_EQ(displayKey("KeyboardLines"), "1");
    const auto general = [](const char *key) {
        return platform::settingsFor("Morvane").value("General", key, "(missing)");
    };
    EXPECT_EQ(general("MorvaneMainWindowState"), "2");
    EXPECT_EQ(general("MorvaneMainLeft"), QString::number(normal.x() * 15));
    EXPECT_EQ(general("MorvaneMainWidth"), QString::number(normal.width() * 15));
    EXPECT_EQ(general("MorvaneMainHeight"), QString::number(normal.height() * 15));
    // Saving the normal place must not take the window out of its maximised state.
    EXPECT_TRUE(m.isMaximized());
    config::setSetupCheck(config::SetupCheck::Tooltips, 1);
    EXPECT_EQ(PSKDisplay::GetOriginalWaterfallHeightTwips() % 2, 0);
}

// --- Explanations ------------------------------------------------------------------

TEST_F(DisplaySetupTest, ExplanationsStartOffWhenStoredFalse)
{
    // Stored before startPanes, since the start has to find the option already off.
    platform::settingsFor("Morvane").setValue("Display", "ShowTooltips", "False");
    startPanes("0");
    EXPECT_EQ(withTips(), 0);
    // Switching on must bring back texts that were never visible in this run, so the start has to
    // keep them somewhere while it blanks the controls.
    config::setSetupCheck(config::SetupCheck::Tooltips, 1);
    EXPECT_GT(withTips(), 10);
    MorvaneMain &m = MorvaneMain::instance();
    EXPECT_EQ(m.panes().Display[1]->toolTip(), "information received from channel 1");
    EXPECT_FALSE(m.tuning().VerticalHeightDownCmd->toolTip().isEmpty());
    EXPECT_FALSE(monitor::HeardForm::instance().findChildren<QWidget *>().isEmpty());
}

TEST_F(DisplaySetupTest, ExplanationsOnByDefaultAndPanesFollowTheMode)
{
    MorvaneMain &m = startPanes("0");
    // The count with the default option is the baseline for the off and on steps that follow.
    const int designed = withTips();
    EXPECT_GT(designed, 10);
    const QHash<QWidget *, QString> before = tipsByControl();
    config::setSetupCheck(config::SetupCheck::Tooltips, 0);
    EXPECT_EQ(withTips(), 0);
    // A layout in between raises controls, which reorders their window's list.
    PSKDisplay::ResizeWindow();
    EXPECT_EQ(withTips(), 0);
    config::setSetupCheck(config::SetupCheck::Tooltips, 1);
    // The count may rise but not fall; the comparison by control below is the exact check.
    EXPECT_GE(withTips(), designed);
    // Each control gets its own explanation back, not a neighbour's.
    EXPECT_EQ(tipsByControl(), before);

    // The mode is passed directly, without SetMode, so this tests the choice of text alone. Pane 2
    // names its channel in mode 0 and the engine in modes 1 and 3.
    PSKDisplay::UpdateDisplayToolTips(0);
    EXPECT_EQ(m.panes().Display[2]->toolTip(), "information received from channel 2");
    PSKDisplay::UpdateDisplayToolTips(1);
    EXPECT_EQ(m.panes().Display[2]->toolTip(), "information received from the Sorrelin engine");
    PSKDisplay::UpdateDisplayToolTips(3);
    EXPECT_EQ(m.panes().Display[0]->toolTip(), "information received from the CW modem");
    EXPECT_EQ(m.panes().Display[1]->toolTip(), "information received from the RTTY modem");
    EXPECT_EQ(m.panes().Display[2]->toolTip(), "information received from the Sorrelin engine");
}

// --- Files and clipboard ------------------------------------------------------------

TEST_F(DisplaySetupTest, FileIsSentByteByByteWithoutNulsAndNotStopped)
{
    MorvaneMain &m = startPanes("0");
    QTemporaryDir dir;
    const QString path = dir.filePath("send.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length of 8 keeps the NUL and the "e" after it; without it the array would end
    // at "cd".
    f.write(QByteArray("ab\r\ncd\0e", 8));
    f.close();
    prompts.answerNextFile(1, path);
    engine.calls.clear();
    PSKDisplay::TransmitFile();
    // Seven characters for eight bytes: the NUL is skipped, while carriage return (13) and line
    // feed (10) are sent as they are.
    EXPECT_EQ(transmitterCalls(),
              QStringList({"fnStartTX 0", "fnSendTXCharacter 97 0", "fnSendTXCharacter 98 0",
                           "fnSendTXCharacter 13 0", "fnSendTXCharacter 10 0",
                           "fnSendTXCharacter 99 0", "fnSendTXCharacter 100 0",
                           "fnSendTXCharacter 101 0"}));
    // "ab" is gone from the pane once its line has ended; what came after the line end remains.
    EXPECT_EQ(m.Keyboard->toPlainText(), "cde");
    EXPECT_EQ(prompts.fileRequests().last().title, "Transmit contents of selected file");

    // The folder does not exist, so opening fails and a message box follows. Its answer is queued
    // here as well.
    prompts.answerNextFile(1, dir.filePath("missing/none.txt"));
    prompts.answerNext(1);
    PSKDisplay::TransmitFile();
    EXPECT_EQ(prompts.asked().last().kind, "messageBox");
    EXPECT_EQ(prompts.asked().last().title, "Morvane");
    EXPECT_EQ(prompts.asked().last().text, "unable to open selected file");
    // The next dialog opens where the last file was chosen.
    prompts.answerNextFile(255, QString());
    PSKDisplay::TransmitFile();
    // The folder is remembered from the choice itself, even though opening that file failed.
    EXPECT_TRUE(prompts.fileRequests().last().fileName.startsWith(dir.filePath("missing")));
}

TEST_F(DisplaySetupTest, SaveFileWritesThePaneInTheRememberedFolder)
{
    MorvaneMain &m = startPanes("0");
    QTemporaryDir first;
    QTemporaryDir second;
    // saveFileFolder returns a reference, so the test can set the starting folder by assignment.
    PSKDisplay::detail::saveFileFolder() = first.path();
    m.panes().Display[1]->setPlainText("cq 1" + QString(QChar(216)) + "\nde k1abc");
    const QString target = second.filePath("pane.txt");
    prompts.answerNextFile(1, target);
    PSKDisplay::SaveFile(1);
    const platform::FileDialogRequest &asked = prompts.fileRequests().last();
    EXPECT_EQ(asked.title, "Save text from receive pane 1 to selected file");
    EXPECT_TRUE(asked.fileName.startsWith(first.path()));
    EXPECT_TRUE(asked.save);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Character 216 is written as the single byte D8, not as two UTF-8 bytes, and the pane's line
    // feed becomes a carriage return and line feed.
    EXPECT_EQ(saved.readAll(), QByteArray("cq 1\xd8\r\nde k1abc"));
    // A completed save moves the remembered folder to that of the chosen file.
    EXPECT_EQ(PSKDisplay::detail::saveFileFolder(), second.path());

    const QString other = second.filePath("other.txt");
    // A path is supplied along with the answer 255, so the missing file shows that the answer
    // decides and not the path.
    prompts.answerNextFile(255, other);
    PSKDisplay::SaveFile(1);
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(DisplaySetupTest, ClipboardGoesToTheTransmitPaneAndByModeToTheTransmitter)
{
    MorvaneMain &m = startPanes("0");
    engine.calls.clear();
    QGuiApplication::clipboard()->setText("cq test");
    PSKDisplay::TransmitClipboard(true);
    EXPECT_EQ(m.Keyboard->toPlainText(), "cq test");
    // With no transmission running in mode 0, the text waits in the pane and nothing goes to the
    // engine.
    EXPECT_TRUE(transmitterCalls().isEmpty());

    // No limit on the length, and nothing aborted.
    m.Keyboard->clear();
    // 79 characters and a line feed, 500 times, make the 40000 characters expected below.
    QGuiApplication::clipboard()->setText((QString(79, 'x') + '\n').repeated(500));
    PSKDisplay::TransmitClipboard(true);
    EXPECT_EQ(m.Keyboard->toPlainText().size(), 40000);
    EXPECT_FALSE(engine.calls.contains("fnAbortTX"));

    // The Abort button stops it after the character being sent.
    m.Keyboard->clear();
    // With status 1 the pasted characters go on to the engine, which gives the abort something to
    // stop.
    pskStatus(1);
    QGuiApplication::clipboard()->setText("abc");
    // The action runs inside the engine call for the first character, so the abort arrives in
    // mid-loop: "a" (97) goes out, "b" and "c" do not.
    platform::CallJournal::SetAction("PskEngine.fnSendTXCharacter",
                                     [] { PSKDisplay::AbortMassTransmission(); });
    engine.calls.clear();
    PSKDisplay::TransmitClipboard(true);
    EXPECT_EQ(transmitterCalls(), QStringList{"fnSendTXCharacter 97 0"});
    // Removed before the next part, or a later call to the same engine function would abort again.
    platform::CallJournal::ClearActions();
    pskStatus(0);

    PSKDisplay::SetMode(1);
    m.rtty().RTTYModemImmediateTransmitCheck->setChecked(true);
    platform::CallJournal::Clear();
    rtty::FakeRttySource rtty;
    // The fake is a local object, so it is taken out again below before it goes out of scope.
    rtty::RTTYXcvr::installSources(&rtty, &rtty);
    QGuiApplication::clipboard()->setText("ry");
    PSKDisplay::TransmitClipboard(true);
    rtty::RTTYXcvr::installSources(nullptr, nullptr);
    // "r" is 114 and "y" is 121: with immediate transmit checked, each character goes straight to
    // the RTTY source.
    EXPECT_EQ(rtty.calls, QStringList({"char 114", "char 121"}));
    EXPECT_TRUE(fromJournal("TransmitCharacter").isEmpty());
}

} // namespace
