#include "display/PaneFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

namespace {

using mainwindow::MorvaneMain;

class LookTest : public PaneTest
{
};

// Each mode's main window as the operator first sees it, saved beside the
// test program for looking at.
TEST_F(LookTest, EachModeIsGrabbedAtTwoSizes)
{
    const char *modes[] = {"0", "1", "2", "3", "4", "5"};
    for (const char *mode : modes) {
        SCOPED_TRACE(mode);
        MorvaneMain &m = startPanes(mode);
        for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            m.resize(size);
            display::PSKDisplay::ResizeWindow();
            const QPixmap shot = m.grab();
            EXPECT_FALSE(shot.isNull());
            const QString name = QStringLiteral("mainwindow_mode%1_%2x%3.png")
                                     .arg(mode)
                                     .arg(size.width())
                                     .arg(size.height());
            shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        }
        TearDown();
        SetUp();
    }
}

} // namespace
