/*
 * Holds the shipped help pages against the program itself. One group of tests works on files
 * alone: it scans the sources for the page names they ask for, follows the links between pages and
 * looks up the macro keywords. The other group loads the real windows, lets a recording shell
 * catch the page each Help button opens, and compares that page's text with the captions shown and
 * the settings stored. Both read pages through one cache, which lives for the whole run.
 */
#include "config/SetupFixture.h"
#include "macros/MacroLanguage.h"
#include "macros/MorvaneMacros.h"
#include "monitor/HeardForm.h"
#include "phone/QSOAudioConfig.h"
#include "platform/AppFolders.h"
#include "platform/FakeShell.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "position/GPSSetup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <set>

// The shipped help pages, read where the program reads them: the share folder.
namespace {

QString shippedHelpFolder()
{
    return platform::shareFolder() + "/Help/";
}

QString readWholeText(const QString &path)
{
    // A file that cannot be opened reads as empty text, so callers that need the file check for it
    // separately.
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
    // The names a link's "#part" can point to.
    std::set<QString> anchors;
};

// Pages are read once a run: the shipped files do not change under the tests,
// and the links' check reads each linked page for every anchor it is asked.
const LoadedHelpPage &loadHelpPage(const QString &name)
{
    static std::map<QString, LoadedHelpPage> loaded;
    const QString path = shippedHelpFolder() + name;
    const auto known = loaded.find(path);
    if (known != loaded.end())
        return known->second;
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(path));
    // The entry is filled in place and handed out by reference; a std::map never moves its
    // entries, so earlier references stay good while more pages are loaded.
    LoadedHelpPage &page = loaded[path];
    QTextDocument *doc = browser.document();
    page.title = doc->metaInformation(QTextDocument::DocumentTitle);
    page.text = doc->toPlainText().simplified();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Anchor names belong to the character format of a text fragment, so each fragment of each
        // block has to be visited to gather them.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            for (const QString &a : it.fragment().charFormat().anchorNames())
                page.anchors.insert(a);
        }
    }
    return page;
}

// Every page name the program asks for: the literal of each help call, the
// configuration window's own tabs and the pages registered with it, read
// from the sources.
QStringList pagesAskedByTheCode()
{
    // Run from the build tree, the share folder is the source tree's data folder.
    const QString sources = platform::shareFolder() + "/../src";
    // Shows that the relative path really leads to the sources. It is an EXPECT because
    // GoogleTest's ASSERT macros return without a value and cannot be used in a function that
    // returns a list.
    EXPECT_TRUE(QFileInfo(sources + "/common/CommonShell.cpp").isFile());
    QStringList names;
    const QRegularExpression call(R"(InvokeHelp\(\s*QStringLiteral\(\s*"([^"]+)\"\s*\))");
    // Captures everything between the braces of a kHelpPages array; the next pattern then picks
    // the single names out of that capture. Both it and the tab pattern allow an anchor after
    // ".htm", as in "Page.htm#part".
    const QRegularExpression table(R"(kHelpPages\s*\[[^\]]*\]\s*=\s*\{([^}]*)\})");
    const QRegularExpression literal(R"("([^"]+\.htm[^"]*)\")");
    // A tab of the configuration window: {index, caption, help page, ...}.
    const QRegularExpression tab(R"(\{\s*\d+,\s*"[^"]*",\s*"([^"]+\.htm[^"]*)\")");
    QDirIterator it(sources, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Tests name pages too, this one included, and those are not requests made by the program.
        if (path.endsWith("_test.cpp"))
            continue;
        const QString code = readWholeText(path);
        for (auto m = call.globalMatch(code); m.hasNext();)
            names << m.next().captured(1);
        for (auto m = tab.globalMatch(code); m.hasNext();)
            names << m.next().captured(1);
        for (auto m = table.globalMatch(code); m.hasNext();) {
            const QString list = m.next().captured(1);
            for (auto l = literal.globalMatch(list); l.hasNext();)
                names << l.next().captured(1);
        }
    }
    // Several places may ask for the same page, so the caller's minimum count is one of distinct
    // names.
    names.removeDuplicates();
    return names;
}

// Gives a caption as the screen shows it. A doubled ampersand stands for a real one, so it is
// parked as character 1 while the single mnemonic marks are removed: "Save && E&xit" becomes "Save
// & Exit". Line breaks and runs of spaces shrink to one space, as in the loaded page text, so the
// two can be compared.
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
        // Set after the base set-up, so that these choices are the ones in force during the test.
        platform::setShareFolderOverride({});
        platform::installShell(&shell);
    }
    void TearDown() override
    {
        // The installed shell is a member of this fixture, so the pointer must be withdrawn before
        // the fixture is destroyed.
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
    // The minimum above gives this loop its worth: if the patterns stopped matching the sources,
    // an empty list would pass here unnoticed.
    for (const QString &topic : asked) {
        SCOPED_TRACE(topic.toStdString());
        const QString file = topic.section('#', 0, 0);
        ASSERT_TRUE(QFileInfo(shippedHelpFolder() + file).isFile());
        // Everything after the first '#': "Page.htm#part" gives "part", and a plain "Page.htm"
        // gives an empty text, which needs no anchor check.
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
    // Links are taken from the raw HTML rather than the loaded document, so the sources of images
    // are checked along with the links.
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
            // A colon gives away a scheme such as "http:" or "mailto:" as well as a drive letter;
            // a leading "//" is a link to another host without a scheme.
            ASSERT_FALSE(link.contains(':') || link.startsWith("//"))
                << "a remote or absolute link";
            const QString file = link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            // A link of the form "#part" has no file name and points into the page it stands on.
            const QString target = file.isEmpty() ? name : file;
            ASSERT_TRUE(QFileInfo(shippedHelpFolder() + target).isFile());
            if (!anchor.isEmpty()) {
                EXPECT_EQ(loadHelpPage(target).anchors.count(anchor), 1u);
            }
            if (name == "Index.htm")
                linkedFromIndex.insert(target);
        }
    }
    // Each page except the index itself must be linked straight from the index; a link from some
    // other page does not count.
    for (const QString &name : pages)
        EXPECT_TRUE(name == "Index.htm" || linkedFromIndex.count(name)) << name.toStdString();
}

TEST(HelpPages, MacrosPageNamesEveryKeywordOfTheCommandTable)
{
    // The page text is lowered but the keywords are not, so the comparison relies on the command
    // table holding them in lower case.
    const QString text = loadHelpPage("Macros.htm").text.toLower();
    for (const macros::CommandEntry &entry : macros::commandTable()) {
        for (const char *keyword : {entry.keyword, entry.second}) {
            if (!keyword)
                continue;
            QString word = QString::fromLatin1(keyword).trimmed();
            if (word.endsWith(':'))
                word.chop(1);
            // Only the opening bracket and the word are looked for: a keyword "word:" is searched
            // as "<word", so the page is free to show an argument after it.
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
        // Emptied for each tab, so the single entry expected below is the page this tab opened.
        shell.opened.clear();
        setup.SetupHelpCmd_Click(tab);
        ASSERT_EQ(shell.opened.size(), 1);
        const QString page = QFileInfo(shell.opened[0].toLocalFile()).fileName();
        SCOPED_TRACE(page.toStdString());
        const QString text = loadHelpPage(page).text;
        QStringList captions;
        for (QWidget *w : pane->findChildren<QWidget *>()) {
            // Visibility is judged relative to the pane, which leaves out controls hidden within
            // the tab whatever the state of the windows around it.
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
        {phone::QSOAudioConfig::instance().AudioRecordingHelpCmd,
         "AudioRecordingConfiguration.htm"},
        {mainwindow::MorvaneMain::instance().HelpCmd, "Index.htm"},
    };
    // Clicked after all the tabs' buttons, which puts their pages at the end of the shell's list;
    // the check by position below depends on this order.
    for (const auto &[button, page] : others)
        button->click();
    for (const QUrl &url : shell.opened)
        opened << url.toLocalFile();
    // Must hold before the entries are indexed: one click that opened nothing would shift all
    // later pages by one place.
    ASSERT_EQ(opened.size(), config::MorvaneSetup::kTabs + std::size(others));
    for (const QString &file : opened)
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    for (std::size_t i = 0; i < std::size(others); ++i)
        EXPECT_TRUE(
            opened[config::MorvaneSetup::kTabs + i].endsWith(QString("/Help/") + others[i].second));
    for (const auto &asked : prompts.asked())
        EXPECT_NE(asked.kind, "messageBox") << asked.text.toStdString();
}

// Every stored key as "[Section] Key" with its text.
std::map<QString, QString> storedSettings()
{
    std::map<QString, QString> all;
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    for (const QString &section : store.sections()) {
        for (const QString &key : store.keys(section))
            all['[' + section + "] " + key] = store.value(section, key).value_or(QString());
    }
    return all;
}

// Changes a control as the operator would; false for controls that hold no
// value of their own.
bool changeLikeTheOperator(QWidget *w)
{
    if (auto *check = qobject_cast<QCheckBox *>(w)) {
        check->click();
    } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
        // Clicking a radio button that is already checked changes nothing.
        if (radio->isChecked())
            return false;
        radio->click();
    } else if (auto *list = qobject_cast<QComboBox *>(w)) {
        if (list->count() < 2)
            return false;
        // Steps to the next entry and wraps at the end: with five entries, index 4 goes to (4 + 1)
        // % 5 = 0. At least two entries are needed for this to be a change.
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    } else if (auto *slider = qobject_cast<QSlider *>(w)) {
        // Steps down only at the maximum, where a step up would be clamped and leave the value as
        // it was.
        slider->setValue(slider->value() == slider->maximum() ? slider->value() - 1
                                                              : slider->value() + 1);
        // setValue does not emit this signal, so a handler that waits for the operator to let go
        // of the slider would otherwise not run.
        emit slider->sliderReleased();
    } else if (auto *box = qobject_cast<QLineEdit *>(w)) {
        // The edit field inside a combo box is skipped because the combo box is changed as a
        // control of its own.
        if (qobject_cast<QComboBox *>(box->parentWidget()) || box->isReadOnly())
            return false;
        box->setFocus();
        // Real key presses are sent because setText would not emit textEdited; the cursor goes to
        // the end first, so the digit is appended to the present text.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, "1");
    } else {
        return false;
    }
    return true;
}

// A page names a key as "[Section] Key"; keys that repeat per item are
// named by their first and last ("PresetFreq0 ... PresetFreq11").
bool pageNamesKey(const QString &pageText, const QString &stored)
{
    // Splits at the first space, so "[Presets] PresetFreq11" gives "[Presets]" and, once the
    // digits are dropped, "PresetFreq". The two parts may stand apart on the page. A section name
    // with a space in it would be split in the wrong place.
    const QString section = stored.section(' ', 0, 0);
    QString key = stored.section(' ', 1);
    while (!key.isEmpty() && key.back().isDigit())
        key.chop(1);
    return pageText.contains(section) && pageText.contains(key);
}

TEST_F(HelpPagesTest, EachTabsPageNamesTheSettingEveryControlSaves)
{
    config::MorvaneSetup &setup = load();
    setup.show();
    // Some changes ask the operator to confirm (a port taken by another use).
    for (int i = 0; i < 100; ++i)
        prompts.answerNext(1);
    int controlsThatSave = 0;
    for (int tab = 0; tab < setup.SetupTab->count(); ++tab) {
        setup.SetupTab->setCurrentIndex(tab);
        QWidget *pane = setup.SetupTab->widget(tab);
        shell.opened.clear();
        setup.SetupHelpCmd_Click(tab);
        ASSERT_EQ(shell.opened.size(), 1);
        const QString page = QFileInfo(shell.opened[0].toLocalFile()).fileName();
        const QString text = loadHelpPage(page).text;
        // Only a change saves, so the store after one change is the store
        // before the next: one reading of it a change.
        auto before = storedSettings();
        for (QWidget *w : pane->findChildren<QWidget *>()) {
            // Asked when the control's turn comes, not when the list is made, so a control that an
            // earlier change hid or disabled is left out.
            if (!w->isVisibleTo(pane) || !w->isEnabled())
                continue;
            if (!changeLikeTheOperator(w))
                continue;
            auto after = storedSettings();
            QStringList saved;
            for (const auto &[key, value] : after) {
                const auto was = before.find(key);
                // Counts keys that are new or hold another text; a key that a change removed is
                // not counted.
                if (was == before.end() || was->second != value)
                    saved << key;
            }
            // Done before the early exit below, so the next control is always compared with the
            // latest reading. The names in the saved list are copies and outlive the move.
            before = std::move(after);
            if (saved.isEmpty())
                continue;
            ++controlsThatSave;
            // A change may also save a partner control's key.
            const bool named = std::any_of(saved.begin(), saved.end(), [&](const QString &key) {
                return pageNamesKey(text, key);
            });
            EXPECT_TRUE(named) << page.toStdString() << ": a " << w->metaObject()->className()
                               << " saves " << saved.join(", ").toStdString();
        }
    }
    // Guards against a sweep that passes because hardly any control was changed or saved anything.
    EXPECT_GT(controlsThatSave, 100);
}

// The main window's page is the contents page: it names every caption of the
// main window in each operating mode, but not the values that labels show nor
// the macros' own titles.
TEST_F(HelpPagesTest, ContentsPageNamesEveryCaptionOfTheMainWindow)
{
    load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.show();
    const QString text = loadHelpPage("Index.htm").text;
    const QRegularExpression value(R"(^[-+]?[0-9.]*$)");
    for (qint16 mode = 0; mode < common::OperatingMode::kCount; ++mode) {
        SCOPED_TRACE(mode);
        // A click on a disabled button does nothing, and the captions of the previous mode would
        // then be checked a second time.
        ASSERT_TRUE(main.modes.button(mode)->isEnabled());
        main.modes.button(mode)->click();
        for (QWidget *w : main.findChildren<QWidget *>()) {
            if (!w->isVisibleTo(&main) || w->objectName().startsWith("MacroCmd"))
                continue;
            QString caption;
            if (auto *label = qobject_cast<QLabel *>(w))
                caption = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                caption = button->text();
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                // "(BPSK31 USB)" follows the mode, ": psk sample" the macro bank.
                caption = box->title().section(" (", 0, 0).section(": ", 0, 0);
            caption = captionWithoutMnemonics(caption);
            // Labels that show bare numbers, such as "-3.5", are readings and not captions, so the
            // page need not name them.
            if (!caption.isEmpty() && !value.match(caption).hasMatch()) {
                EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
            }
        }
    }
}

} // namespace
