#include "config/SetupFixture.h"
#include "platform/testing/ClippedTexts.h"
#include "platform/testing/EventWait.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QScrollArea>
#include <QScreen>
#include <QTest>

namespace {

using config::MorvaneSetup;

// The widgets whose children we place: the tab pages, frames and the plain
// holders of their rows; a control's own insides are its own business.
bool placesChildren(const QWidget *w)
{
    return qobject_cast<const QGroupBox *>(w) || w->metaObject() == &QWidget::staticMetaObject;
}

QString nameOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QString::fromLatin1(w->metaObject()->className()) + ' ' + w->objectName();
}

// Opened from the main window as the operator opens it, on each tab: the
// window comes up at its laid-out size, nothing overlaps or sticks out, and
// nothing the operator reads is blank or cut. MORVANE_GRAB_DIR keeps a picture of
// each tab there.
TEST_F(SetupTest, EveryTabOpensLaidOutWithEveryCaption)
{
    setGeneral("Debug", "1");
    host->inputs = {"HDA Intel PCH: ALC892 Analog (hw:0,0)"};
    host->outputs = {"HDA Intel PCH: ALC892 Analog (hw:0,0)"};
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    const QByteArray grabs = qgetenv("MORVANE_GRAB_DIR");
    for (qint16 tab = 0; tab < MorvaneSetup::kTabs; ++tab) {
        SCOPED_TRACE(setup.SetupTab->tabText(tab).toStdString());
        main.ShowConfig(tab);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup, platform::testing::kEventLimitMs));
        EXPECT_EQ(setup.SetupTab->currentIndex(), tab);
        EXPECT_GE(setup.width(), setup.sizeHint().width());
        EXPECT_GE(setup.height(), setup.sizeHint().height());

        const QTabBar *bar = setup.SetupTab->tabBar();
        for (int t = 0; t < bar->count(); ++t)
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(t))) << bar->tabText(t).toStdString();

        // A page higher or wider than the screen scrolls inside its tab.
        auto *scroll = qobject_cast<QScrollArea *>(setup.SetupTab->currentWidget());
        ASSERT_TRUE(scroll);
        QWidget *page = scroll->widget();
        // Its height fits the screen (its width is the twelve tab captions').
        const QRect free = setup.screen()->availableGeometry();
        EXPECT_GE(setup.frameGeometry().top(), free.top());
        EXPECT_LE(setup.frameGeometry().bottom(), free.bottom());
        QList<QWidget *> holders{page};
        holders += page->findChildren<QWidget *>();
        for (QWidget *holder : holders) {
            if (!holder->isVisible() || !placesChildren(holder))
                continue;
            QList<QWidget *> shown;
            for (QWidget *child : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (child->isVisible())
                    shown << child;
            }
            for (qsizetype i = 0; i < shown.size(); ++i) {
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                        << nameOf(shown[i]).toStdString() << " / "
                        << nameOf(shown[j]).toStdString();
            }
        }
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
            EXPECT_TRUE(page->rect().contains(inPage)) << nameOf(w).toStdString();
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w) ||
                qobject_cast<QGroupBox *>(w)) {
                EXPECT_FALSE(nameOf(w).trimmed().isEmpty()) << w->metaObject()->className();
            }
        }
        const QStringList cut = platform::testing::clippedCaptions(page);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        if (!grabs.isEmpty())
            setup.grab().save(QStringLiteral("%1/config_tab_%2.png")
                                  .arg(QString::fromLocal8Bit(grabs))
                                  .arg(tab, 2, 10, QLatin1Char('0')));
        setup.windowHandle()->close();
    }
}

} // namespace
