#include "common/CommonShell.h"

#include "CommonTestFixture.h"
#include "platform/AppFolders.h"
#include "platform/FakeShell.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>

#include <signal.h>
#include <cerrno>

namespace {

// A fake shell and a share folder whose path holds a blank, no browser set.
class ShellTest : public CommonTest
{
protected:
    void SetUp() override
    {
        CommonTest::SetUp();
        platform::installShell(&shell);
        share = dir.path() + QStringLiteral("/share folder");
        QDir().mkpath(share + QStringLiteral("/Help"));
        QFile page(share + QStringLiteral("/Help/Index.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        platform::setShareFolderOverride(share);
    }

    void TearDown() override
    {
        platform::setShareFolderOverride(QString());
        platform::installShell(nullptr);
        CommonTest::TearDown();
    }

    platform::FakeShell shell;
    QString share;
};

TEST_F(ShellTest, HelpOpensTheFileAddressWithItsAnchor)
{
    common::Common::InvokeHelp(QStringLiteral("Index.htm#Start"));
    const QString folder = QString(share).replace(QLatin1Char(' '), QStringLiteral("%20"));
    EXPECT_EQ(shell.openedText(), QStringList{QStringLiteral("file://") + folder +
                                              QStringLiteral("/Help/Index.htm#Start")});
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(ShellTest, MissingHelpFileIsShownAndNothingOpens)
{
    prompts.answerNext(platform::Msg::Ok);
    common::Common::InvokeHelp(QStringLiteral("Nope.htm#x"));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().first().title, QStringLiteral("Morvane"));
    EXPECT_EQ(prompts.asked().first().text,
              QStringLiteral("missing help file: ") + share + QStringLiteral("/Help/Nope.htm"));
    EXPECT_TRUE(shell.opened.isEmpty());
}

// A help page that exists and that the desktop cannot show (no handler, no
// browser program) is said so; one it shows asks nothing.
TEST_F(ShellTest, HelpThatTheDesktopCannotShowIsSaid)
{
    const QString page = share + QStringLiteral("/Help/Index.htm#Start");
    struct Case
    {
        const char *name;
        QString browser;
        bool accepts;
        bool said;
    } cases[] = {
        {"handler shows it", QString(), true, false},
        {"no handler", QString(), false, true},
        {"browser starts", QStringLiteral("/bin/sh"), true, false},
        {"browser does not start", QStringLiteral("/bin/sh"), false, true},
        {"browser is no program", QStringLiteral("/no/such/browser"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        common::Common::SetBrowserPathname(c.browser);
        shell.accepts = c.accepts;
        prompts.answerNext(platform::Msg::Ok);
        common::Common::InvokeHelp(QStringLiteral("Index.htm#Start"));
        if (c.said) {
            ASSERT_EQ(prompts.asked().size(), 1);
            EXPECT_EQ(prompts.asked().first().text,
                      QStringLiteral("no program to show help file: ") + page);
        } else {
            EXPECT_TRUE(prompts.asked().isEmpty());
        }
    }
    common::Common::SetBrowserPathname(QString());
}

TEST_F(ShellTest, BrowseAcceptsOnlyWebAddresses)
{
    struct Case { const char *address; const char *opened; };
    const Case cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"javascript:x", nullptr},
        {"http://", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        shell.opened.clear();
        common::Common::Browse(QString::fromLatin1(c.address));
        common::Common::DisplayWiki(QString::fromLatin1(c.address));
        if (c.opened)
            EXPECT_EQ(shell.openedText(), QStringList(2, QString::fromLatin1(c.opened)));
        else
            EXPECT_TRUE(shell.opened.isEmpty());
    }
    shell.opened.clear();
    common::Common::DisplayWiki(QStringLiteral("   "));
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST_F(ShellTest, ChosenBrowserGetsTheAddressAsOneArgument)
{
    const QString browser = QStringLiteral("/bin/true");
    common::Common::SetBrowserPathname(browser);
    common::Common::Browse(QStringLiteral("http://example.org/?q=a%20b\"c"));
    common::Common::InvokeHelp(QStringLiteral("Index.htm"));
    ASSERT_EQ(shell.started.size(), 2);
    EXPECT_EQ(shell.started.at(0).program, browser);
    EXPECT_EQ(shell.started.at(0).arguments,
              QStringList{QStringLiteral("http://example.org/?q=a%20b%22c")});
    EXPECT_EQ(shell.started.at(1).arguments.size(), 1);
    EXPECT_TRUE(shell.started.at(1).arguments.first().endsWith(QStringLiteral("/Help/Index.htm")));
    EXPECT_TRUE(shell.opened.isEmpty());

    common::Common::SetBrowserPathname(QString());
    common::Common::Browse(QStringLiteral("www.example.org"));
    EXPECT_EQ(shell.openedText(), QStringList{QStringLiteral("http://www.example.org")});
}

TEST_F(ShellTest, RunShellExecuteOpensLocalThingsAndRefusesTheRest)
{
    const QString helpPage = share + QStringLiteral("/Help/Index.htm");
    common::Common::RunShellExecute(QStringLiteral("Open"), share);
    common::Common::RunShellExecute(QStringLiteral("open"), helpPage);
    common::Common::RunShellExecute(QStringLiteral("runas"), helpPage);
    common::Common::RunShellExecute(QStringLiteral("Open"), share + QStringLiteral("/none.txt"));
    common::Common::RunShellExecute(QStringLiteral("Open"), QStringLiteral("javascript:x"));
    common::Common::RunShellExecute(QStringLiteral("Open"), helpPage, QStringLiteral("arg"));
    ASSERT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(shell.opened.at(0).toLocalFile(), share);
    EXPECT_EQ(shell.opened.at(1).toLocalFile(), helpPage);
    EXPECT_TRUE(shell.started.isEmpty()); // a page is no program
}

TEST(HTTPFilename, BlanksOnlyAreEncoded)
{
    EXPECT_EQ(common::Common::HTTPFilename(QStringLiteral("/opt/My Help/a#b c%.htm")),
              QStringLiteral("file:///opt/My%20Help/a#b%20c%.htm"));
}

// The real shell: only a program started under the title is ended.
TEST(TerminateWindowProcess, EndsOnlyTheProgramKeptUnderThatTitle)
{
    platform::QtShell shell;
    platform::installShell(&shell);
    ASSERT_TRUE(shell.startTitled(QStringLiteral("Sound"), QStringLiteral("/bin/cat"), {}));
    const qint64 pid = shell.processId(QStringLiteral("Sound"));
    ASSERT_GT(pid, 0);

    EXPECT_FALSE(common::Common::TerminateWindowProcess(QStringLiteral("Other")));
    EXPECT_EQ(::kill(pid_t(pid), 0), 0);

    EXPECT_TRUE(common::Common::TerminateWindowProcess(QStringLiteral("Sound")));
    EXPECT_EQ(shell.processId(QStringLiteral("Sound")), 0);
    errno = 0;
    EXPECT_EQ(::kill(pid_t(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(common::Common::TerminateWindowProcess(QStringLiteral("Sound")));
    platform::installShell(nullptr);
}

} // namespace
