/*
 * Checks the commands sent to the transceiver-control application against a fake partner that
 * records what it receives. A test usually connects through connectTransceiver, discards the
 * traffic so far with newExecutes, calls PSKDDEClient functions and compares the new commands, the
 * new log lines and the connection state. The cases cover command texts, the two reasons for
 * dropping a command (inhibited or not connected), failed and unanswered sends, the CW key latch
 * and the commands that are skipped on purpose. Table tests whose rows can break the connection or
 * change the settings call restart between rows.
 */
#include "SuiteLinksFixture.h"

#include "cw/CwPanel.h"
#include "platform/ErrorNumbers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <functional>

using namespace suitelinks;
using Reply = platform::FakePartner::Reply;

namespace {

// Adds a connected transceiver partner and a reading mark over its recorded commands to the
// suite-links fixture.
class XcvrCommandTextTest : public SuiteLinksTest
{
protected:
    // The transceiver-control application, connected, commands allowed.
    platform::FakePartner &connectTransceiver()
    {
        // The partner has to exist before Initialize, which makes the connection. The inhibit flag
        // is lifted last because Initialize leaves it set, and every command would be dropped.
        platform::FakePartner &p = addTransceiver();
        PSKDDEClient::Initialize();
        PSKDDEClient::SetInhibitXcvrCommands(false);
        return p;
    }

    // What the partner received since the last call.
    QStringList newExecutes(const platform::FakePartner &p)
    {
        // Moves the mark to the end on each call: with three commands recorded and m_seen at 2, it
        // returns the third and sets m_seen to 3. Tests also call it and ignore the result, to
        // skip earlier traffic.
        const QStringList all = p.executes();
        const QStringList fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh;
    }

    // Takes the text from the platform's own error table, so the expected log lines follow its
    // wording.
    static QString refused() { return platform::ErrorText(platform::DdeErr::Refused); }

    // A fresh start for the next row of a table.
    void restart()
    {
        // GoogleTest calls SetUp before the test body and TearDown after it, so this order keeps
        // the pairs balanced. The mark returns to 0 because the next partner starts with an empty
        // record; a row must also fetch its partner again through connectTransceiver.
        TearDown();
        SetUp();
        m_seen = 0;
    }

private:
    // One mark for the whole fixture, so newExecutes can follow one partner at a time.
    qsizetype m_seen = 0;
};

// Covers the exact text of each command as well as the state of the conversation at the moment the
// command arrives.
TEST_F(XcvrCommandTextTest, EachCommandGoesOutAsItsTextOnThePreparedConversation)
{
    platform::FakePartner &transceiver = connectTransceiver();
    platform::DdeLink &conversation = DDEClient::instance().DDETransceiverControl;
    QStringList unprepared;
    // The link's properties are read while the command is being handled, when they are the ones it
    // was sent with. Offending commands are collected rather than asserted here, so that the final
    // comparison names them.
    transceiver.onExecute = [&](const QString &, const QString &command) {
        if (conversation.LinkTopic() != "CI-V Tunewright|DDEServer" ||
            conversation.LinkItem() != "DDECommand" || conversation.LinkMode() != 1 ||
            conversation.LinkTimeout() != 10)
            unprepared << command;
    };
    QCheckBox *tune = mainwindow::MorvaneMain::instance().cw().CWTuneCheck;
    // Skips whatever was received while connecting, so that the first row sees its own command
    // alone.
    newExecutes(transceiver);

    struct Case
    {
        const char *name;
        std::function<void()> call;
        QStringList executed;
    };
    // Each tagged field carries the length of its value: "Tune" gives usercmdname:4, "-5" gives
    // setslidervalue:2 and "14071.5" gives xcvrfreq:7. SetXcvrSplit uses the short form when both
    // suppress arguments are false and the tagged form when dual is suppressed. The tune box
    // chooses between cwtuneon and cwkeyon for key down, while key up sends cwkeyoff even with the
    // box ticked.
    const Case cases[] = {
        {"transmit", [] { PSKDDEClient::Transmit(); }, {"000transmit"}},
        {"split on", [] { PSKDDEClient::EnableXcvrSplit(); }, {"000setsplitON"}},
        {"split off", [] { PSKDDEClient::DisableXcvrSplit(); }, {"000setsplitOFF"}},
        {"equal VFOs", [] { PSKDDEClient::EqualizeVFOs(); }, {"000setvboequal"}},
        {"sequence name", [] { PSKDDEClient::SetCommandSequenceName(7, "Tune"); },
         {"000setusercmdname<usercmdnumber:1>7<usercmdname:4>Tune"}},
        {"slider", [] { PSKDDEClient::SetSlider(2, -5); },
         {"000setslidercmd<setsliderId:1>2<setslidervalue:2>-5"}},
        {"plain split", [] { PSKDDEClient::SetXcvrSplit("14071.5", false, false); },
         {"000split14071.5"}},
        {"split suppressing dual", [] { PSKDDEClient::SetXcvrSplit("14071.5", true, false); },
         {"000xcvrsplitsuppressdualupdatemode<xcvrfreq:7>14071.5<suppressdual:1>Y"
          "<suppressmodeupdate:1>N"}},
        {"frequency and mode", [] { PSKDDEClient::XCVRFreqMode("14070.0", "USB", ""); },
         {"000xcvrfreqmode<xcvrfreq:7>14070.0<xcvrmode:3>USB"}},
        {"frequency and mode preserving split",
         [] { PSKDDEClient::XCVRFreqMode("14070.0", "USB", "Y"); },
         {"000xcvrfreqmode<xcvrfreq:7>14070.0<xcvrmode:3>USB<preservesplitanddual:1>Y"}},
        {"key down tuning", [tune] { tune->setChecked(true); PSKDDEClient::KeyCW(true); },
         {"000cwtuneon"}},
        {"key down", [tune] { tune->setChecked(false); PSKDDEClient::KeyCW(true); },
         {"000cwkeyon"}},
        {"key up", [tune] { tune->setChecked(true); PSKDDEClient::KeyCW(false); },
         {"000cwkeyoff"}},
        {"characters", [] { PSKDDEClient::TransmitCharacters("CQ CQ"); }, {"000cwcharsCQ CQ"}},
        {"clear CW", [] { PSKDDEClient::ClearCWBuffer(); }, {"000cwclear"}},
        {"stop RTTY", [] { PSKDDEClient::StopRTTYTransmission(); }, {"000rttystop"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        QStringList expected;
        // The partner records the topic in front of the command, whereas onExecute receives the
        // two separately.
        for (const QString &command : c.executed)
            expected << "DDEServer " + command;
        EXPECT_EQ(newExecutes(transceiver), expected);
    }
    EXPECT_EQ(unprepared, QStringList());
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));

    // Kept out of the table because this command must also write no log line at all.
    markLog();
    PSKDDEClient::SetCommandSequenceLEDColor(3, "red");
    EXPECT_EQ(newExecutes(transceiver),
              QStringList({"DDEServer 000setusercmdledcolor<usercmdnumber:1>3<usercmdledcolor:3>red"}));
    EXPECT_EQ(newLogTexts(), QStringList());
    EXPECT_EQ(PSKDDEClient::BooleanParamString(false), "");
    EXPECT_EQ(PSKDDEClient::BooleanParamString(true), "Y");
}

// The inhibit flag is tested while the partner is connected, so it alone accounts for the missing
// commands. The log differs by function: Transmit writes nothing, ClearCWBuffer one line, and the
// others their call line followed by the reason.
TEST_F(XcvrCommandTextTest, InhibitedCommandsAreDroppedWithTheirOwnLines)
{
    platform::FakePartner &transceiver = connectTransceiver();
    mainwindow::MorvaneMain::instance().SetCurrentOperatingMode("RTTY");
    PSKDDEClient::SetInhibitXcvrCommands(true);
    newExecutes(transceiver);

    struct Case
    {
        const char *name;
        std::function<void()> call;
        QStringList lines;
    };
    const Case cases[] = {
        {"transmit", [] { PSKDDEClient::Transmit(); }, {}},
        {"QSY", [] { PSKDDEClient::QSY(7040); },
         {"PSKDDEClient.QSY: 7040", "PSKDDEClient.QSY: inhibited"}},
        {"frequency and mode", [] { PSKDDEClient::XCVRFreqMode("7040.0", "RTTY", ""); },
         {"PSKDDEClient.XCVRFreqMode, theFreq = 7040.0, theMode = RTTY",
          "PSKDDEClient.XCVRFreqMode: inhibited"}},
        {"characters", [] { PSKDDEClient::TransmitCharacters("CQ"); },
         {"PSKDDEClient.TransmitCharacters: theChars = CQ",
          "PSKDDEClient.TransmitCharacters: InhibitXcvrCommandFlag=True"}},
        {"clear CW", [] { PSKDDEClient::ClearCWBuffer(); },
         {"PSKDDEClient.ClearCWBuffer: InhibitXcvrCommandFlag = True"}},
    };
    // Still the initial value, which shows that the name read after the loop was set by the
    // XCVRFreqMode row.
    EXPECT_EQ(PSKDDEClient::GetXcvrOperatingMode(), "~");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        markLog();
        c.call();
        EXPECT_EQ(newLogTexts(), c.lines);
    }
    EXPECT_EQ(newExecutes(transceiver), QStringList());
    // XCVRFreqMode records the operating mode before it gives up, so the name changes although
    // nothing was sent.
    EXPECT_EQ(PSKDDEClient::GetXcvrOperatingMode(), "RTTY");
}

TEST_F(XcvrCommandTextTest, CommandsToALostPartnerAreDroppedNotQueued)
{
    // No partner has been added yet, so the connection fails; with the inhibit flag lifted below,
    // the missing connection is what drops the commands.
    PSKDDEClient::Initialize();
    PSKDDEClient::SetInhibitXcvrCommands(false);
    markLog();
    PSKDDEClient::SwapVFOs();
    PSKDDEClient::XCVRFreqMode("7040.0", "LSB", "");
    PSKDDEClient::KeyCW(true);
    EXPECT_TRUE(inOrder(newLogTexts(),
                        {"PSKDDEClient.SwapVFOs: XcvrControlServer not connected",
                         "PSKDDEClient.XcvrFreqMode: XcvrControlServer not connected",
                         "PSKDDEClient.KeyCW: XcvrControlServer not connected"}));

    platform::FakePartner &transceiver = addTransceiver();
    // The partner announces itself with 000start, which connects it without waiting for the retry
    // timer.
    ASSERT_EQ(transceiver.execute("Morvane", "DDEClient", "000start"), 0);
    ASSERT_TRUE(PSKDDEClient::ServerConnected(0));
    // Gives anything still waiting in the event loop its chance to go out; the empty record below
    // then shows that the three earlier commands were not kept.
    QCoreApplication::processEvents();
    EXPECT_EQ(transceiver.executes(), QStringList());
}

// Runs each kind of failure on a fresh connection. A refusal loses the partner, except for the
// mono split command, and a cancelled send leaves it connected.
TEST_F(XcvrCommandTextTest, AFailedCommandMarksThePartnerLostUnlessCancelledOrMonoSplit)
{
    const QString R = refused();
    struct Case
    {
        const char *name;
        Reply reply;
        // An error raised on our side of the transport; the cancelled row needs it because its
        // partner would otherwise acknowledge the command.
        int injected; // 0: none
        std::function<void()> call;
        QStringList lines; // after the call's first line
        bool stillConnected;
    };
    const Case cases[] = {
        {"refused", Reply::Nack, 0, [] { PSKDDEClient::Transmit(); },
         {"PSKDDEClient.Transmit: " + R}, false},
        {"cancelled", Reply::Ack, platform::DdeErr::Cancelled, [] { PSKDDEClient::Transmit(); },
         {}, true},
        {"mono split", Reply::Nack, 0, [] { PSKDDEClient::SetXCVRMonoSplit("14071"); },
         {"PSKDDEClient.SetXCVRMonoSplit: " + R}, true},
        {"raw command", Reply::Nack, 0, [] { PSKDDEClient::ExecuteXcvrCommand("FE FE"); },
         {"PSKDDEClient.ExecuteXcvrCommand error: " + R + ", theCommand = FE FE"}, false},
        {"frequency and mode", Reply::Nack, 0,
         [] { PSKDDEClient::XCVRFreqMode("7040.0", "LSB", ""); },
         {"PSKDDEClient.XCVRFreqMode: " + R}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::FakePartner &transceiver = connectTransceiver();
        transceiver.setReply(c.reply);
        if (c.injected != 0)
            ours.injectError(platform::DdeInMemoryTransport::Call::Execute, c.injected);
        markLog();
        c.call();
        const QStringList lines = newLogTexts();
        EXPECT_TRUE(inOrder(lines, c.lines)) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter("completed").isEmpty());
        if (c.stillConnected) {
            // Rows that stay connected must log nothing beyond the call line and the listed ones:
            // one line for the cancelled row, two for mono split. A loss adds the lines of
            // SetServerConnected, so those rows are checked for order alone.
            EXPECT_EQ(lines.size(), 1 + c.lines.size()) << lines.join('\n').toStdString();
        }
        EXPECT_EQ(PSKDDEClient::ServerConnected(0), c.stillConnected);
        QTimer *retry = PSKDDEClient::ServerRetryTimer();
        ASSERT_NE(retry, nullptr);
        // The timer runs from the load of the Timers window in Initialize, so rows that stay
        // connected claim nothing about it.
        if (!c.stillConnected) {
            EXPECT_TRUE(retry->isActive());
        }
        restart();
    }
}

TEST_F(XcvrCommandTextTest, AnUnansweredQsyWaitsItsSecondThenSkipsTheSequence)
{
    platform::FakePartner &transceiver = connectTransceiver();
    // Without a configured sequence there would be nothing to skip, and the single command
    // expected below would prove little.
    config::setPostQsyCommand("Tune");
    transceiver.setReply(Reply::Silent);
    newExecutes(transceiver);
    const qint64 before = bus.elapsedMs();
    markLog();
    PSKDDEClient::QSY(7040);
    // Time is read from the bus rather than from a wall clock, which allows an exact comparison.
    EXPECT_EQ(bus.elapsedMs() - before, 1000);
    const QStringList lines = newLogTexts();
    EXPECT_TRUE(lines.contains("PSKDDEClient.QSY: Timeout while waiting for DDE response"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains("PSKDDEClient.QSY: completed"));
    // The partner records a command even when it does not answer. No 000seqnameTune follows,
    // because the sequence waits for the QSY to succeed.
    EXPECT_EQ(newExecutes(transceiver), QStringList({"DDEServer 000qsy7040"}));
    EXPECT_FALSE(PSKDDEClient::ServerConnected(0));
}

TEST_F(XcvrCommandTextTest, PostQsySequenceAndTheLocalesDecimalSeparator)
{
    struct Case
    {
        const char *postQsy;
        const char *decimal;
        std::function<void()> call;
        QStringList executed;
    };
    // The sequence name is trimmed, so "  Tune  " is sent as Tune and a name of blanks sends no
    // sequence. QSY formats its number with the locale's separator, turning 14070.15 into 14070,15
    // under a comma, while XCVRFreqMode passes on the text it was given.
    const Case cases[] = {
        {"  Tune  ", ".", [] { PSKDDEClient::QSY(7040); }, {"000qsy7040", "000seqnameTune"}},
        {"   ", ".", [] { PSKDDEClient::QSY(7040); }, {"000qsy7040"}},
        {"Tune", ".", [] { PSKDDEClient::XCVRFreqMode("7040.0", "LSB", ""); },
         {"000xcvrfreqmode<xcvrfreq:6>7040.0<xcvrmode:3>LSB", "000seqnameTune"}},
        {"", ".", [] { PSKDDEClient::QSY(14070.15); }, {"000qsy14070.15"}},
        {"", ",", [] { PSKDDEClient::QSY(14070.15); }, {"000qsy14070,15"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.postQsy) + c.decimal);
        locale.decimal = c.decimal;
        platform::FakePartner &transceiver = connectTransceiver();
        config::setPostQsyCommand(c.postQsy);
        newExecutes(transceiver);
        markLog();
        c.call();
        QStringList expected;
        for (const QString &command : c.executed)
            expected << "DDEServer " + command;
        EXPECT_EQ(newExecutes(transceiver), expected);
        // The first command tells which function the row called, and the completed line must be
        // the last one even when a sequence was sent after it.
        const QString completed = c.executed.first().startsWith("000qsy")
                                      ? "PSKDDEClient.QSY: completed"
                                      : "PSKDDEClient.XCVRFreqMode: completed";
        EXPECT_EQ(newLogTexts().last(), completed);
        restart();
    }
}

// Follows CWKeyingInProgress through its two ways out: AbortCW, and a reconnection that clears it
// in the connection effects.
TEST_F(XcvrCommandTextTest, AFailedKeyLatchesUntilAbortOrReconnection)
{
    platform::FakePartner &transceiver = connectTransceiver();
    platform::DdeLink &conversation = DDEClient::instance().DDETransceiverControl;
    // Counts closings of the conversation, which tell an abort with the latch set from one without
    // it.
    int closes = 0;
    QObject::connect(&conversation, &platform::DdeLink::LinkClose, [&] { ++closes; });
    newExecutes(transceiver);

    // Cancelled: still connected, and every key command sends nothing.
    ours.injectError(platform::DdeInMemoryTransport::Call::Execute, platform::DdeErr::Cancelled);
    // The cancelled send leaves the latch set although the partner is still connected, so no
    // reconnection will come to clear it.
    PSKDDEClient::KeyCW(true);
    ASSERT_TRUE(PSKDDEClient::ServerConnected(0));
    markLog();
    PSKDDEClient::KeyCW(true);
    PSKDDEClient::KeyCW(false);
    EXPECT_EQ(newLogTexts(), QStringList());
    EXPECT_EQ(newExecutes(transceiver), QStringList());
    PSKDDEClient::AbortCW();
    EXPECT_EQ(newLogTexts().value(0), "PSKDDEClient.AbortCW");
    // With the latch set, AbortCW closes the conversation once and then sends the key up, which
    // goes out again now that the latch is clear.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(newExecutes(transceiver), QStringList({"DDEServer 000cwkeyoff"}));

    // Latch clear: the conversation stays open.
    PSKDDEClient::AbortCW();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(newExecutes(transceiver), QStringList({"DDEServer 000cwkeyoff"}));

    // Refused: lost; the reconnection clears the latch without sending.
    transceiver.scriptReplies({Reply::Nack});
    // The one scripted refusal is used up here, so the retry and the last key down are answered
    // normally.
    PSKDDEClient::KeyCW(true);
    ASSERT_FALSE(PSKDDEClient::ServerConnected(0));
    newExecutes(transceiver);
    // Calls the tick's handler directly instead of waiting for the interval. The dead flag set by
    // the refusal makes RetryDeadServers connect server 0 again.
    PSKDDEClient::ServerRetryTimer_Timer();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(0));
    EXPECT_EQ(newExecutes(transceiver), QStringList());
    PSKDDEClient::KeyCW(true);
    EXPECT_EQ(newExecutes(transceiver), QStringList({"DDEServer 000cwkeyon"}));
}

TEST_F(XcvrCommandTextTest, AKeyUpArrivingWhileKeyDownWaitsSendsNothing)
{
    platform::FakePartner &transceiver = connectTransceiver();
    newExecutes(transceiver);
    // Calls KeyCW from inside the partner's handler, while the outer call is still waiting for its
    // acknowledgement; this is how an overlapping key up is produced.
    transceiver.onExecute = [](const QString &, const QString &command) {
        if (command == "000cwkeyon")
            PSKDDEClient::KeyCW(false);
    };
    PSKDDEClient::KeyCW(true);
    EXPECT_EQ(newExecutes(transceiver), QStringList({"DDEServer 000cwkeyon"}));
    // The acknowledged key down releases the latch, so the dropped key up does not block later key
    // commands.
    EXPECT_FALSE(PSKDDEClient::state().CWKeyingInProgress);
}

TEST_F(XcvrCommandTextTest, ASuppressedSpeedUpdateSkipsOnlyTheNextOne)
{
    platform::FakePartner &transceiver = connectTransceiver();
    newExecutes(transceiver);
    PSKDDEClient::SuppressDDECWSpeedUpdate(true);
    // An update while inhibited is not the one suppressed.
    PSKDDEClient::SetInhibitXcvrCommands(true);
    // The inhibit test comes before the suppression test, so this update is dropped without using
    // up the suppression.
    PSKDDEClient::UpdateCWSpeed("22");
    PSKDDEClient::SetInhibitXcvrCommands(false);
    EXPECT_TRUE(PSKDDEClient::state().SuppressDDECWSpeedUpdateFlag);
    // This is the update that consumes the flag; the same speed sent again below goes through.
    PSKDDEClient::UpdateCWSpeed("25");
    EXPECT_EQ(newExecutes(transceiver), QStringList());
    PSKDDEClient::UpdateCWSpeed("25");
    EXPECT_EQ(newExecutes(transceiver), QStringList({"DDEServer 000cwspeed25"}));
}

TEST_F(XcvrCommandTextTest, AModeCommandGoesOutOnlyWhenItDiffersFromTheTransceivers)
{
    platform::FakePartner &transceiver = connectTransceiver();
    DDEClient &client = DDEClient::instance();
    // The test rests on this starting mode: "USB" has to be the value that counts as unchanged.
    ASSERT_EQ(client.RadioMode.text(), "USB");
    // Ends any mode change still marked from the connection, so that the flag read below reflects
    // the SetXCVRMode calls.
    client.ModeChangeInProgressTimer_Timer();
    newExecutes(transceiver);
    markLog();
    PSKDDEClient::SetXCVRMode("");
    PSKDDEClient::SetXCVRMode("USB");
    // An empty mode and the current one return before the log line, so they leave no trace in the
    // log or at the partner.
    EXPECT_EQ(newLogTexts(), QStringList());
    EXPECT_EQ(newExecutes(transceiver), QStringList());
    EXPECT_FALSE(client.ModeChangeInProgress);

    // The comparison is case-sensitive: "usb" differs from "USB" and is sent exactly as given.
    PSKDDEClient::SetXCVRMode("usb");
    EXPECT_EQ(newExecutes(transceiver),
              QStringList({"DDEServer 000xcvrsetmodecmd<xcvrsetmodearg:3>usb"}));
    EXPECT_TRUE(client.ModeChangeInProgress);
    EXPECT_EQ(newLogTexts(), QStringList({"PSKDDEClient.SetXcvrMode: theMode = usb"}));
}

} // namespace
