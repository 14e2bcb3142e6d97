#include "mainwindow/LayoutFixture.h"
#include "common/Version.h"
#include "common/WindowPlacement.h"
#include "mainwindow/MorvaneInfo.h"
#include "platform/FakeShell.h"
#include "platform/Shell.h"
#include "platform/testing/EventWait.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using mainwindow::MorvaneMain;

// The main window shown and active, a fake shell and a help page.
class FocusTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        platform::installShell(&shell);
        QDir().mkpath(share.path() + "/Help");
        QFile page(share.path() + "/Help/Index.htm");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        // The first show lays the window out, which draws the shipped pictures.
        const QString shipped = platform::shareFolder();
        for (const char *picture : {"expand.ico", "contract.ico"})
            ASSERT_TRUE(QFile::copy(shipped + '/' + picture, share.path() + '/' + picture));
        platform::setShareFolderOverride(share.path());
        main().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main(), platform::testing::kEventLimitMs));
    }

    void TearDown() override
    {
        platform::setShareFolderOverride(QString());
        platform::installShell(nullptr);
        LayoutTest::TearDown();
    }

    static QWidget *focused() { return QApplication::focusWidget(); }

    platform::FakeShell shell;
    QTemporaryDir share;
};

TEST_F(FocusTest, FocusGoesToTheTransmitPaneOrInContestModeToTheSerialNumber)
{
    main().Callsign->setFocus();
    main().RestoreFocus();
    EXPECT_EQ(focused(), main().Keyboard);

    config::setContestMode(true);
    main().Callsign->setFocus();
    main().transmit.KeyDownTimer.start(); // a key was pressed just now
    main().RestoreFocus();
    EXPECT_EQ(focused(), main().Callsign);
    main().transmit.KeyDownTimer.stop();
    main().RestoreFocus();
    EXPECT_EQ(focused(), main().RXSerialNumber);

    // After a QSO was cleared the callsign is next.
    main().RestoreFocusAfterClear();
    EXPECT_EQ(focused(), main().Callsign);

    main().RXSerialNumber->hide();
    main().Keyboard->setFocus();
    main().RestoreFocus();
    EXPECT_EQ(focused(), main().Keyboard);
}

TEST_F(FocusTest, RestoreFocusDoesNothingWhileTheWindowOrThePaneIsHidden)
{
    main().Callsign->setFocus();
    main().Keyboard->hide();
    main().RestoreFocus();
    EXPECT_EQ(main().focusWidget(), main().Callsign);

    main().Keyboard->show();
    main().hide();
    platform::CallJournal::Clear();
    main().RestoreFocus();
    EXPECT_EQ(main().focusWidget(), main().Callsign);
    EXPECT_TRUE(platform::CallJournal::Entries().isEmpty());
}

TEST_F(FocusTest, HelpWithCtrlAloneOpensTheWikiOtherwiseTheHelpIndex)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool wiki;
    };
    const Case cases[] = {
        {"Ctrl", Qt::ControlModifier, true},
        {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, false},
        {"none", Qt::NoModifier, false},
        {"Ctrl+Alt", Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell.opened.clear();
        main().Callsign->setFocus();
        QTest::mouseClick(main().HelpCmd, Qt::LeftButton, c.modifiers, QPoint(5, 5));
        ASSERT_EQ(shell.opened.size(), 1);
        const QString opened = shell.openedText().first();
        if (c.wiki)
            EXPECT_EQ(opened, QString::fromLatin1(mainwindow::kWikiAddress));
        else
            EXPECT_TRUE(opened.startsWith("file://") && opened.endsWith("/Help/Index.htm"))
                << opened.toStdString();
        EXPECT_EQ(focused(), main().Keyboard);
    }
    EXPECT_EQ(main().HelpCmdShift, 6);
}

TEST_F(FocusTest, ShowConfigPlacesTheHiddenWindowFromItsSavedCorner)
{
    setGeneral("MorvaneSetupLeft", "1500");
    setGeneral("MorvaneSetupTop", "3000");
    ASSERT_FALSE(configWindow().isVisible());
    main().ShowConfig(9);
    EXPECT_TRUE(configWindow().isVisible());
    EXPECT_EQ(config::currentTab(), 9);
    EXPECT_EQ(configWindow().pos(), QPoint(100, 200));
    // Only its corner is placed: it does not take the main window's size.
    EXPECT_NE(common::Common::outerGeometry(&configWindow()).size(),
              common::Common::outerGeometry(&main()).size());
}

TEST_F(FocusTest, ShowConfigWithoutASavedPlaceOrOffScreenPullsItBack)
{
    main().ShowConfig(0); // -1, -1: the screen's corner
    EXPECT_EQ(configWindow().pos(), QPoint(0, 0));
    configWindow().hide();
    setGeneral("MorvaneSetupLeft", "999999");
    setGeneral("MorvaneSetupTop", "450");
    main().SetupCmd_Click();
    EXPECT_EQ(configWindow().pos(), QPoint(0, 30));
    EXPECT_EQ(config::currentTab(), 0);
}

TEST_F(FocusTest, ShowConfigOnAMinimizedWindowRestoresItInPlace)
{
    configWindow().show();
    configWindow().move(40, 50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&configWindow(), platform::testing::kEventLimitMs));
    configWindow().showMinimized();
    // Nothing stored: a placing would take it to the screen's corner.
    ASSERT_EQ(platform::settingsFor("Morvane").value("General", "MorvaneSetupLeft", "none"),
              "none");
    main().ShowConfig(9);
    EXPECT_FALSE(configWindow().isMinimized());
    EXPECT_EQ(config::currentTab(), 9);
    EXPECT_EQ(configWindow().pos(), QPoint(40, 50));
}

TEST_F(FocusTest, ShowConfigWithNoSuchTabFallsBackToTheCornerSilently)
{
    configWindow().show();
    configWindow().move(40, 50);
    main().ShowConfig(12);
    EXPECT_EQ(configWindow().pos(), QPoint(0, 0));
    EXPECT_TRUE(logTexts().isEmpty()) << logTexts().join("\n").toStdString();
}

TEST_F(FocusTest, AboutBoxShowsTheVersionsAndSavesItsPlaceWhenClosed)
{
    struct Case
    {
        qint32 version;
        const char *shown;
    };
    const Case cases[] = {{106, "1.06"}, {100, "1.00"}, {125, "1.25"}};
    mainwindow::MorvaneInfo &about = mainwindow::MorvaneInfo::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        engine.version = c.version;
        about.Form_Paint();
        EXPECT_EQ(about.PSKCoreVersionLabel->text(), c.shown);
    }
    EXPECT_EQ(about.MorvaneVersionLabel->text(), QStringLiteral("%1.%2.%3")
                                                     .arg(common::kVersionMajor)
                                                     .arg(common::kVersionMinor)
                                                     .arg(common::kVersionRevision));
    EXPECT_EQ(about.MMTTYVersionLabel->text(), "not yet run");
    EXPECT_EQ(about.windowTitle(), "Morvane Information");

    about.show();
    about.move(20, 30);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about, platform::testing::kEventLimitMs));
    main().Callsign->setFocus();
    about.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(mainwindow::MorvaneInfo::loaded(), nullptr);
    EXPECT_EQ(platform::settingsFor("Morvane").value("General", "MorvaneInfoLeft", ""), "300");
    EXPECT_EQ(platform::settingsFor("Morvane").value("General", "MorvaneInfoTop", ""), "450");
    EXPECT_EQ(main().focusWidget(), main().Keyboard);
}

} // namespace
