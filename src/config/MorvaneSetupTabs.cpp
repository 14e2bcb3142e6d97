// Where the configuration window's controls stand: each tab a grid of its
// captioned frames, its Help button at the bottom right. Frames that a later
// tab's work fills stand empty with their captions.
#include "config/MorvaneSetup.h"
#include "config/SetupPage.h"
#include "config/tabs/SoundcardTab.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/ContestTab.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/GeneralTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace config {

namespace {
// The tab widget's own frame around a page, and room for the window
// manager's frame and title bar (not known before the window is mapped).
constexpr int kPageFrame = 8;
const QSize kFrameAllowance(16, 48);
} // namespace

namespace {

// A tab page: frames placed on a grid, then a row of loose controls with the
// Help button at its right end.
struct Page
{
    QWidget *widget = new QWidget;
    QGridLayout *grid = new QGridLayout;
    QHBoxLayout *bottom = new QHBoxLayout;

    Page()
    {
        auto *layout = new QVBoxLayout(widget);
        layout->addLayout(grid);
        layout->addStretch(1);
        layout->addLayout(bottom);
    }
    void add(QWidget *w, int row, int col, int rows = 1, int cols = 1)
    {
        grid->addWidget(w, row, col, rows, cols);
    }
    void finish(QPushButton *help)
    {
        bottom->addStretch(1);
        bottom->addWidget(help);
    }
};

} // namespace

void MorvaneSetup::layoutTabs()
{
    std::array<Page, kTabs> pages;

    // 0 General.
    {
        Page &p = pages[0];
        p.add(general().page(), 0, 0);
        for (QPushButton *b : general().ConfigCmd)
            p.bottom->addWidget(b);
    }
    // 1 Display.
    {
        Page &p = pages[1];
        p.add(display().page(), 0, 0);
        p.bottom->addWidget(display().DefaultColorCmd);
    }
    // 2 PTT, 3 Soundcard, 11 Contest; the registered pages between them.
    pages[2].add(ptt().page(), 0, 0);
    pages[3].add(soundcard().page(), 0, 0);
    pages[11].add(contest().page(), 0, 0);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (SetupPage *page = m_byTab[i])
            pages[i].add(page->page(), 0, 0);
    }
    // Each page scrolls inside its tab on a screen too small for it, so that
    // the window fits the screen and no row is cut off.
    QSize largest;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (m_captions[i].isEmpty()) {
            // A page no folder registered: its Help button has no tab.
            delete pages[i].widget;
            continue;
        }
        pages[i].finish(SetupHelpCmd[i]);
        largest = largest.expandedTo(pages[i].widget->sizeHint());
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(pages[i].widget);
        SetupTab->addTab(scroll, m_captions[i]);
    }
    // Every tab's caption in sight: the window is as wide as the twelve.
    SetupTab->setUsesScrollButtons(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SetupTab);
    // As large as its largest page where the screen has room, else as the screen.
    const QMargins margins = layout->contentsMargins();
    QSize whole(std::max(largest.width(), SetupTab->tabBar()->sizeHint().width()),
                largest.height() + SetupTab->tabBar()->sizeHint().height());
    whole += QSize(margins.left() + margins.right() + kPageFrame,
                   margins.top() + margins.bottom() + kPageFrame);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        whole = whole.boundedTo(screen->availableGeometry().size() - kFrameAllowance);
    resize(whole);
}

} // namespace config
