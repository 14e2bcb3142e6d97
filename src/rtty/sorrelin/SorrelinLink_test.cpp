// The decoder link through a fake engine-client control: activation, the
// control's events, the start-up watch and the decoded text in pane 2.
#include "common/Common.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "rtty/RttyPanel.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/FakeEngineClient.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/sorrelin/Sorrelin.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QFile>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <unistd.h>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
using platform::CallJournal::Entries;

// Gives every test a real executable file in the program's folder, because ActivateSorrelin starts
// a name only if FindSorrelinPrograms lists it from there. The control itself is a fake that
// records property writes as text, so the tests check what would be sent and raise the control's
// events by hand. The process number in the name keeps two test runs on one machine from removing
// each other's file.
class SorrelinLinkTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A decoder program in the program's folder, named for this process.
        decoder = "SorrelinUnit" + QString::number(::getpid());
        // The name has to begin with "Sorrelin", in any letter case, or the listing passes over
        // it.
        path = platform::joinPath(platform::executableFolder(), decoder);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Without the owner's execute right the listing would leave the file out and the selector
        // would hold only its blank entry.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        QFile::remove(path);
        MainWindowTest::TearDown();
    }

    // Morvane in PSK with the decoder chosen and ticked, its control a fake.
    MorvaneMain &startWithDecoder(bool choose = true)
    {
        MorvaneMain &main = startShown("0");
        auto fake = std::make_unique<platform::FakeEngineClient>();
        // The window takes ownership of the fake in the next step; this plain pointer stays usable
        // only as long as the window keeps that control.
        client = fake.get();
        Sorrelin::instance().useClient(std::move(fake));
        // Fills the list again and leaves nothing selected, so the index set below is a real
        // change even when it is 0, the blank entry.
        SorrelinModule::PopulateSorrelinSelector();
        QComboBox *selector = config::rttyList(config::RttyList::Sorrelin);
        selector->setCurrentIndex(choose ? selector->findText(decoder) : 0);
        // Ticked after the choice, since choosing an entry clears the box.
        config::setRttyCheck(config::RttyCheck::SorrelinEnabled, true);
        // Both records are emptied last, so that the tests can compare whole lists without the
        // calls of this preparation.
        platform::CallJournal::Clear();
        client->calls.clear();
        return main;
    }
    QString paneText(MorvaneMain &main) { return main.panes().Display[2]->toPlainText(); }

    QString decoder;
    QString path;
    platform::FakeEngineClient *client = nullptr;
};

TEST_F(SorrelinLinkTest, ActivationStartsTheListedDecoderAndItsEventsSetTheLink)
{
    startWithDecoder();
    SorrelinModule::ActivateSorrelin();
    // The order matters as much as the values: the program path has to be in place before property
    // 10 turns the control on.
    EXPECT_EQ(client->calls,
              (QStringList{"property 3 False", "property 11 " + path, "property 10 True"}));
    EXPECT_TRUE(Sorrelin::instance().SorrelinErrorTimer.isActive());

    client->connected();
    EXPECT_TRUE(SorrelinModule::GetSorrelinRunning());
    EXPECT_TRUE(SorrelinModule::GetSorrelinEnabled());
    EXPECT_TRUE(Entries().contains("RTTYXcvr.UpdateChannelSelection(True)"));

    // Status 1 leaves the link standing; status 0 is the one that ends it, and the enabled state
    // falls with it.
    client->disconnected(1);
    EXPECT_TRUE(SorrelinModule::GetSorrelinRunning());
    client->disconnected(0);
    EXPECT_FALSE(SorrelinModule::GetSorrelinRunning());
    EXPECT_FALSE(SorrelinModule::GetSorrelinEnabled());
}

// Property 3 is written before the name is looked at, and the blank name then returns ahead of the
// path, the activation and the error poll.
TEST_F(SorrelinLinkTest, AnEmptySelectorWritesOnlyPropertyThree)
{
    startWithDecoder(false);
    SorrelinModule::ActivateSorrelin();
    EXPECT_EQ(client->calls, QStringList{"property 3 False"});
    EXPECT_FALSE(Sorrelin::instance().SorrelinErrorTimer.isActive());
}

TEST_F(SorrelinLinkTest, TheDecoderHearsMorvanesRttyInputCard)
{
    startWithDecoder();
    const QString ini = platform::programIniPath(decoder);
    QComboBox *card = config::soundList(config::SoundList::PskRttyInput);
    // Signals are blocked so that the change of card runs no handler, which leaves
    // ActivateSorrelin as the writer of the file under test.
    const auto chooseCard = [card](const QString &name) {
        const QSignalBlocker quiet(card);
        if (card->findText(name) < 0)
            card->addItem(name);
        card->setCurrentIndex(card->findText(name));
    };
    // Reads the file afresh at each call, so each check sees what the last activation left on
    // disk.
    const auto input = [&ini] {
        return common::Common::GetIniFileSetting(ini, "Sorrelin", "RXnameid", false);
    };

    // No settings file yet: one is made holding the card.
    QFile::remove(ini);
    chooseCard("pulse");
    SorrelinModule::ActivateSorrelin();
    EXPECT_EQ(input(), "pulse");

    // An existing file keeps its other lines; only the card's line changes.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Sorrelin]\r\nRXid=3\r\nRXnameid=Line In\r\n");
    file.close();
    chooseCard("default");
    SorrelinModule::ActivateSorrelin();
    EXPECT_EQ(input(), "default");
    EXPECT_EQ(common::Common::GetIniFileSetting(ini, "Sorrelin", "RXid", false), "3");

    // A file an earlier run of the decoder left without the key gets it,
    // and one without the section gets both.
    for (const QByteArray &before : {QByteArray("[Sorrelin]\r\nRXid=3\r\n"),
                                     QByteArray("[Other]\r\nA=1")}) {
        // The second text ends without a line end, so one has to be added before the new section.
        // It becomes "[Other]", "A=1", "[Sorrelin]" and "RXnameid=default" on four lines; without
        // that step the header would be glued to "A=1".
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(before);
        file.close();
        SorrelinModule::ActivateSorrelin();
        EXPECT_EQ(input(), "default") << before.constData();
        if (before.startsWith("[Sorrelin]"))
            EXPECT_EQ(common::Common::GetIniFileSetting(ini, "Sorrelin", "RXid", false), "3");
        else
            EXPECT_EQ(common::Common::GetIniFileSetting(ini, "Other", "A", false), "1");
    }

    // With no card chosen the decoder's own choice stands.
    {
        const QSignalBlocker quiet(card);
        // Index -1 makes the card's text empty, which skips the write, so the "default" of the
        // loop's last pass is still there.
        card->setCurrentIndex(-1);
    }
    SorrelinModule::ActivateSorrelin();
    EXPECT_EQ(input(), "default");
    QFile::remove(ini);
}

TEST_F(SorrelinLinkTest, TheStoredChoiceMatchesAnyCaseAndIsNeverEmptyWhileADecoderIsListed)
{
    startWithDecoder();
    const auto stored = [] {
        return platform::settingsFor("Morvane").value("Sorrelin", "SorrelinFilename", QString());
    };
    QComboBox *selector = config::rttyList(config::RttyList::Sorrelin);
    // Stored in lower case while the listed name has capitals, so an exact match would fail here.
    platform::settingsFor("Morvane").setValue("Sorrelin", "SorrelinFilename", decoder.toLower());
    platform::settingsFor("Morvane").setValue("Sorrelin", "SorrelinEnabled", "1");
    SorrelinModule::Initialize();
    EXPECT_EQ(selector->currentText(), decoder);
    EXPECT_TRUE(config::rttyCheck(config::RttyCheck::SorrelinEnabled));

    // The empty name matches the blank entry at index 0 and "Gone" matches nothing, giving -1;
    // both have to end on a listed program with the box cleared.
    for (const QString &name : {QString(), QStringLiteral("Gone")}) {
        platform::settingsFor("Morvane").setValue("Sorrelin", "SorrelinFilename", name);
        SorrelinModule::Initialize();
        EXPECT_GT(selector->currentIndex(), 0) << qPrintable(name);
        // Initialize does not save the name itself. The saving comes from the change of selection,
        // so this also shows that the change was signalled.
        EXPECT_EQ(stored(), selector->currentText()) << qPrintable(name);
        EXPECT_FALSE(config::rttyCheck(config::RttyCheck::SorrelinEnabled));
    }
}

TEST_F(SorrelinLinkTest, ADecoderThatNeverConnectsLetsTheEngineStartAfterFiveTicks)
{
    FakeEngineProgram program(engineLauncher);
    MorvaneMain &main = startWithDecoder();
    config::setMmttyEnabled(true);
    main.modes.setMode(common::OperatingMode::RTTY);
    // Runs what the mode change left in the event queue, so that the activation has happened
    // before the counts are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(client->calls.count("property 10 True"), 1);
    // While the decoder may still connect, the engine has to wait.
    EXPECT_TRUE(engineLauncher.launches.empty());
    Sorrelin &window = Sorrelin::instance();
    // The ticks are called directly, which stands for the five seconds of the watch without
    // waiting for them.
    for (int tick = 0; tick < 5; ++tick)
        window.SorrelinStartupTimer_Timer();
    EXPECT_FALSE(window.SorrelinStartupTimer.isActive());
    EXPECT_EQ(client->calls.back(), "property 10 False");
    FakeEngineProgram::completeStart(main);
    EXPECT_EQ(engineLauncher.launches.size(), 1u);
    // Still one: the engine's start after the watch ran out did not try the decoder a second time.
    EXPECT_EQ(client->calls.count("property 10 True"), 1);
    EXPECT_TRUE(MMTTYModule::GetEnabled());
}

TEST_F(SorrelinLinkTest, DecodedTextFoldsLineEndsInPaneTwo)
{
    MorvaneMain &main = startWithDecoder();
    // Feeds the codes in as the control's event would, checks that they armed the drain timer,
    // then runs the drain at once instead of waiting for it.
    const auto burst = [&](std::initializer_list<qint16> codes) {
        for (qint16 code : codes)
            Sorrelin::instance().XMMR_OnCharRcvd(code);
        ASSERT_TRUE(main.rtty().SorrelinCharTimer.isActive());
        main.rtty().SorrelinCharTimer_Timer();
    };
    // Return and line feed together make one line end, while the two returns of the next burst
    // make two.
    burst({65, 13, 10, 66});
    EXPECT_EQ(paneText(main), "A\nB");
    burst({13, 13, 67});
    EXPECT_EQ(paneText(main), "A\nB\n\nC");
    // The backspace takes back the line end before it, so D follows C on the same line.
    burst({13, 8, 68});
    EXPECT_EQ(paneText(main), "A\nB\n\nCD");
    // A code 0 among the characters ends nothing.
    burst({97, 0, 98});
    EXPECT_EQ(paneText(main), "A\nB\n\nCDab");

    // While the pane is locked the characters wait.
    ASSERT_TRUE(main.panes().tryHold(2, display::PaneOwner::Rtty));
    // The drain runs while another holder has the pane, so E must neither show nor be lost; the
    // tick after the release writes it.
    burst({69});
    EXPECT_EQ(paneText(main), "A\nB\n\nCDab");
    main.panes().release(2, display::PaneOwner::Rtty);
    main.rtty().SorrelinCharTimer_Timer();
    EXPECT_EQ(paneText(main), "A\nB\n\nCDabE");
}

} // namespace
} // namespace rtty
