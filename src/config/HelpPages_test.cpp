#include "config/SetupFixture.h"
#include "macros/MacroLanguage.h"
#include "macros/MorvaneMacros.h"
#include "monitor/HeardForm.h"
#include "phone/QSOAudioConfig.h"
#include "position/GPSSetup.h"
#include "platform/AppFolders.h"
#include "platform/FakeShell.h"
#include "platform/Shell.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <set>

// The shipped help pages, read where the program reads them: the share folder.
namespace {

QString shippedHelpFolder()
{
    return platform::shareFolder() + "/Help/";
}

QString readWholeText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList shippedPageNames()
{
    return QDir(shippedHelpFolder()).entryList({"*.htm"}, QDir::Files, QDir::Name);
}

// The page as Qt's own text browser reads it.
struct LoadedHelpPage
{
    QString title;
    QString text; // the visible text, whitespace collapsed
    std::set<QString> anchors;
};

LoadedHelpPage loadHelpPage(const QString &name)
{
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(shippedHelpFolder() + name));
    LoadedHelpPage page;
    QTextDocument *doc = browser.document();
    page.title = doc->metaInformation(QTextDocument::DocumentTitle);
    page.text = doc->toPlainText().simplified();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            for (const QString &a : it.fragment().charFormat().anchorNames())
                page.anchors.insert(a);
        }
    }
    return page;
}

// Every page name the program asks for: the literal of each help call and
// the configuration window's table of tab pages, read from the sources.
QStringList pagesAskedByTheCode()
{
    // Run from the build tree, the share folder is the source tree's data folder.
    const QString sources = platform::shareFolder() + "/../src";
    EXPECT_TRUE(QFileInfo(sources + "/common/CommonShell.cpp").isFile());
    QStringList names;
    const QRegularExpression call(R"(InvokeHelp\(\s*QStringLiteral\(\s*"([^"]+)\"\s*\))");
    const QRegularExpression table(R"(kHelpPages\s*\[[^\]]*\]\s*=\s*\{([^}]*)\})");
    const QRegularExpression literal(R"("([^"]+\.htm[^"]*)\")");
    QDirIterator it(sources, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith("_test.cpp"))
            continue;
        const QString code = readWholeText(path);
        for (auto m = call.globalMatch(code); m.hasNext();)
            names << m.next().captured(1);
        for (auto m = table.globalMatch(code); m.hasNext();) {
            const QString list = m.next().captured(1);
            for (auto l = literal.globalMatch(list); l.hasNext();)
                names << l.next().captured(1);
        }
    }
    names.removeDuplicates();
    return names;
}

QString captionWithoutMnemonics(QString caption)
{
    caption.replace("&&", QChar(0x1));
    caption.remove('&');
    caption.replace(QChar(0x1), '&');
    return caption.simplified();
}

// The configuration window over the real share folder, with a shell that
// records what would be opened.
class HelpPagesTest : public SetupTest
{
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        platform::setShareFolderOverride({});
        platform::installShell(&shell);
    }
    void TearDown() override
    {
        platform::installShell(nullptr);
        SetupTest::TearDown();
    }
    platform::FakeShell shell;
};

TEST(HelpPages, EveryPageTheCodeAsksForExistsWithItsAnchor)
{
    const QStringList asked = pagesAskedByTheCode();
    // The main window's, the twelve tabs' and the other windows' pages.
    ASSERT_GE(asked.size(), 14);
    for (const QString &topic : asked) {
        SCOPED_TRACE(topic.toStdString());
        const QString file = topic.section('#', 0, 0);
        ASSERT_TRUE(QFileInfo(shippedHelpFolder() + file).isFile());
        const QString anchor = topic.section('#', 1);
        if (!anchor.isEmpty()) {
            EXPECT_EQ(loadHelpPage(file).anchors.count(anchor), 1u);
        }
    }
}

TEST(HelpPages, EveryPageHasATitleAndEveryLinkResolvesLocally)
{
    const QStringList pages = shippedPageNames();
    ASSERT_TRUE(pages.contains("Index.htm"));
    const QRegularExpression href(R"((?:href|src)\s*=\s*"([^"]*)\")",
                                  QRegularExpression::CaseInsensitiveOption);
    std::set<QString> linkedFromIndex;
    for (const QString &name : pages) {
        SCOPED_TRACE(name.toStdString());
        const LoadedHelpPage page = loadHelpPage(name);
        EXPECT_FALSE(page.title.trimmed().isEmpty());
        const QString html = readWholeText(shippedHelpFolder() + name);
        EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString link = m.next().captured(1);
            SCOPED_TRACE(link.toStdString());
            ASSERT_FALSE(link.contains(':') || link.startsWith("//")) << "a remote or absolute link";
            const QString file = link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            const QString target = file.isEmpty() ? name : file;
            ASSERT_TRUE(QFileInfo(shippedHelpFolder() + target).isFile());
            if (!anchor.isEmpty()) {
                EXPECT_EQ(loadHelpPage(target).anchors.count(anchor), 1u);
            }
            if (name == "Index.htm")
                linkedFromIndex.insert(target);
        }
    }
    for (const QString &name : pages)
        EXPECT_TRUE(name == "Index.htm" || linkedFromIndex.count(name)) << name.toStdString();
}

TEST(HelpPages, MacrosPageNamesEveryKeywordOfTheCommandTable)
{
    const QString text = loadHelpPage("Macros.htm").text.toLower();
    for (const macros::CommandEntry &entry : macros::commandTable()) {
        for (const char *keyword : {entry.keyword, entry.second}) {
            if (!keyword)
                continue;
            QString word = QString::fromLatin1(keyword).trimmed();
            if (word.endsWith(':'))
                word.chop(1);
            EXPECT_TRUE(text.contains('<' + word)) << keyword;
        }
    }
}

TEST_F(HelpPagesTest, EachTabsPageNamesEveryCaptionTheTabShows)
{
    config::MorvaneSetup &setup = load();
    ASSERT_EQ(setup.SetupTab->count(), config::MorvaneSetup::kTabs);
    setup.show();
    for (int tab = 0; tab < setup.SetupTab->count(); ++tab) {
        setup.SetupTab->setCurrentIndex(tab);
        QWidget *pane = setup.SetupTab->widget(tab);
        shell.opened.clear();
        setup.SetupHelpCmd_Click(tab);
        ASSERT_EQ(shell.opened.size(), 1);
        const QString page = QFileInfo(shell.opened[0].toLocalFile()).fileName();
        SCOPED_TRACE(page.toStdString());
        const QString text = loadHelpPage(page).text;
        QStringList captions;
        for (QWidget *w : pane->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(pane))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                captions << label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                captions << button->text();
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                captions << box->title();
        }
        for (const QString &raw : captions) {
            const QString caption = captionWithoutMnemonics(raw);
            if (!caption.isEmpty()) {
                EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
            }
        }
    }
}

TEST_F(HelpPagesTest, EveryHelpButtonOpensAShippedPageWithoutAMessage)
{
    config::MorvaneSetup &setup = load();
    QStringList opened;
    for (int tab = 0; tab < config::MorvaneSetup::kTabs; ++tab) {
        setup.SetupTab->setCurrentIndex(tab);
        setup.SetupHelpCmd[tab]->click();
    }
    // The other windows' Help buttons.
    const std::pair<QPushButton *, const char *> others[] = {
        {macros::MorvaneMacros::instance().HelpCmd, "Macros.htm"},
        {position::GPSSetup::instance().HelpCmd, "PositionVector.htm"},
        {monitor::HeardForm::instance().HelpCmd, "BroadbandDecode.htm"},
        {phone::QSOAudioConfig::instance().AudioRecordingHelpCmd, "AudioRecordingConfiguration.htm"},
        {mainwindow::MorvaneMain::instance().HelpCmd, "Index.htm"},
    };
    for (const auto &[button, page] : others)
        button->click();
    for (const QUrl &url : shell.opened)
        opened << url.toLocalFile();
    ASSERT_EQ(opened.size(), config::MorvaneSetup::kTabs + std::size(others));
    for (const QString &file : opened)
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    for (std::size_t i = 0; i < std::size(others); ++i)
        EXPECT_TRUE(opened[config::MorvaneSetup::kTabs + i].endsWith(QString("/Help/") + others[i].second));
    for (const auto &asked : prompts.asked())
        EXPECT_NE(asked.kind, "messageBox") << asked.text.toStdString();
}

} // namespace
