#include "config/SetupFixture.h"
#include "config/KeyFilters.h"
#include "logging/LogTab.h"
#include "psk/settings/PskTab.h"
#include "rtty/settings/RttyTab.h"
#include "platform/SystemClose.h"
#include "platform/SettingsStore.h"
#include "platform/testing/EventWait.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

QByteArray settingsBytes()
{
    platform::settingsFor("Morvane").flush();
    QFile file(platform::settingsFilePath("Morvane"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The boxes of the window that refuse a typed letter: its numeric boxes,
// found as the operator would find them, by typing. Each is named by its
// tab and its place among the tab's boxes.
QList<std::pair<QString, QLineEdit *>> numericBoxes(config::MorvaneSetup &setup)
{
    QList<std::pair<QString, QLineEdit *>> found;
    for (int tab = 0; tab < setup.SetupTab->count(); ++tab) {
        const QList<QLineEdit *> boxes = setup.SetupTab->widget(tab)->findChildren<QLineEdit *>();
        for (int i = 0; i < boxes.size(); ++i) {
            QLineEdit *box = boxes[i];
            if (!box->isEnabled() || box->isReadOnly())
                continue;
            const QString before = box->text();
            box->setCursorPosition(int(before.size()));
            QTest::keyClick(box, Qt::Key_A);
            // The shift is the running engine's, put in each time it starts.
            if (box->text() != before || box == setup.page<config::RttyTab>().MMTTYShift) {
                QTest::keyClick(box, Qt::Key_Backspace);
                continue;
            }
            const QString name = QStringLiteral("%1 box %2").arg(setup.SetupTab->tabText(tab)).arg(i);
            found.append({name, box});
        }
    }
    return found;
}

// Types the text over the box's whole contents, as an operator does.
void typeOver(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Whatever an operator types into a numeric box, what the box shows once the
// typing is done is what it shows after a restart: a default, a clamp or a
// refusal, never a value stored that comes back as another.
TEST_F(SetupTest, EveryNumericBoxReadsBackAsShownAfterARestart)
{
    const char *const typed[] = {"abc", "", "99999999999", "-99999999999", "1-2", "7"};
    for (const char *text : typed) {
        SCOPED_TRACE(testing::Message() << "typed \"" << text << '"');
        config::MorvaneSetup &setup = load();
        // Shown and active, as the operator has it: a box's typing ends when
        // the focus leaves it.
        setup.show();
        setup.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&setup, platform::testing::kEventLimitMs));
        const auto boxes = numericBoxes(setup);
        ASSERT_GT(boxes.size(), 40);
        QStringList withoutRange;
        for (const auto &[name, box] : boxes) {
            if (!config::rangeOf(box) && box != setup.page<config::PskTab>().ClockAdjust
                && box != setup.page<config::LogTab>().DefaultRST)
                withoutRange << name + " (" + box->toolTip().left(50) + ')';
        }
        EXPECT_TRUE(withoutRange.isEmpty()) << withoutRange.join('\n').toStdString();
        // A box may refuse an entry with a message; the operator answers it.
        for (int i = 0; i < 100; ++i)
            prompts.answerNext(platform::Msg::Ok);
        QStringList unsigned_;
        QStringList outOfRange;
        for (const auto &[name, box] : boxes) {
            typeOver(box, QString::fromLatin1(text));
            const QString typed = box->text();
            // Leaving the box ends its typing.
            setup.SetupTab->setFocus();
            QCoreApplication::processEvents();
            const std::optional<config::NumberRange> range = config::rangeOf(box);
            if (!range)
                continue; // the report and the clock adjustment: their own rules
            if (config::checkRange(*range, box->text(), {}, '.').kind
                != config::RangeVerdict::Kept)
                outOfRange << name + ": \"" + box->text() + '"';
            const bool typedKept =
                config::checkRange(*range, typed, {}, '.').kind == config::RangeVerdict::Kept;
            if (!typedKept && config::rangeSignOf(box).isEmpty())
                unsigned_ << name + ": \"" + typed + "\" became \"" + box->text() + '"';
        }
        EXPECT_TRUE(outOfRange.isEmpty()) << outOfRange.join('\n').toStdString();
        EXPECT_TRUE(unsigned_.isEmpty()) << unsigned_.join('\n').toStdString();
        QStringList shown;
        for (const auto &[name, box] : boxes)
            shown << box->text();
        prompts.clear();
        // The operator closes the program: what is saved at its end is saved.
        mainwindow::MorvaneMain::instance().closeFor(platform::CloseReason::System);
        const QByteArray stored = settingsBytes();

        restart();
        {
            QFile file(platform::settingsFilePath("Morvane"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(stored);
        }
        config::MorvaneSetup &again = load();
        const auto reloaded = numericBoxes(again);
        ASSERT_EQ(reloaded.size(), boxes.size());
        QStringList differ;
        for (int i = 0; i < reloaded.size(); ++i) {
            if (reloaded[i].second->text() != shown[i])
                differ << QStringLiteral("%1 (%2): shown \"%3\", after a restart \"%4\"")
                              .arg(reloaded[i].first, reloaded[i].second->toolTip().left(50),
                                   shown[i], reloaded[i].second->text());
        }
        EXPECT_TRUE(differ.isEmpty()) << differ.join('\n').toStdString();
        restart();
    }
}

} // namespace
