#include "display/PaneFixture.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/UserDefinedFieldsModule.h"

#include "platform/AppFolders.h"
#include "platform/testing/EventWait.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

using mainwindow::MorvaneMain;

class QSOInfoPanelTest : public PaneTest
{
protected:
    // Rows 1 to 3 always, and the given rows of 4 to 12.
    static void enableRows(std::initializer_list<int> rows)
    {
        auto &boxes = qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable;
        for (int row = 4; row <= 12; ++row)
            boxes[std::size_t(row)]->setChecked(std::find(rows.begin(), rows.end(), row)
                                                != rows.end());
        display::PSKDisplay::ResizeQSOInfoPanel();
    }
};

// The panel is as high as its rows, and the controls right of it make room
// by the count: beside the frequency frame with few rows, under it with more.
TEST_F(QSOInfoPanelTest, PanelHeightAndTheControlsRightOfItFollowTheRows)
{
    MorvaneMain &m = startPanes("0");
    struct Case
    {
        std::initializer_list<int> rows;
        int height;
        QPoint layoutFrame, config, modeLabel;
    };
    // Beside the frequency frame: right of it, which is as wide as its boxes.
    const int right = m.XcvrFreqFrame->x() + m.XcvrFreqFrame->width();
    const Case cases[] = {
        {{}, 92, {right + 3, 8}, {668, 76}, {right + 6, 55}},
        {{4}, 116, {right + 3, 8}, {668, 76}, {right + 6, 55}},
        {{4, 5}, 140, {664, 76}, {668, 120}, {right + 6, 8}},
        {{4, 5, 6}, 164, {664, 76}, {668, 120}, {668, 144}},
        {{4, 5, 6, 7, 8, 9, 10, 11, 12}, 308, {664, 76}, {668, 120}, {668, 144}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        enableRows(c.rows);
        EXPECT_EQ(m.QSOInfoFrame[0]->height(), c.height);
        EXPECT_EQ(m.LayoutFrame->pos(), c.layoutFrame);
        EXPECT_EQ(m.SetupCmd->pos(), c.config);
        EXPECT_EQ(m.HelpCmd->y(), c.config.y());
        EXPECT_EQ(m.modes.ModeLabel->pos(), c.modeLabel);
    }
}

// Disabled rows take no room: the enabled ones close up under row 3, and
// the controls of a disabled row are hidden.
TEST_F(QSOInfoPanelTest, EnabledRowsCloseUpUnderRowThree)
{
    MorvaneMain &m = startPanes("0");
    mainwindow::QSOFields &f = m.qsoFields;
    enableRows({4, 8});
    EXPECT_EQ(f.LookupIOTA->y(), 88);
    EXPECT_EQ(f.qsolabel[20]->y(), 91);
    EXPECT_EQ(m.LotWMemberCheck->y(), 90);
    EXPECT_EQ(f.CaptureUDFBox[0]->y(), 112);
    EXPECT_EQ(f.CaptureUDFLabel[4]->y(), 115);
    EXPECT_TRUE(f.CaptureUDFBox[4]->isVisible());
    EXPECT_FALSE(f.TransmitPower->isVisible());
    EXPECT_FALSE(f.PrevQSOs->isVisible());

    enableRows({12});
    EXPECT_EQ(f.PrevQSOs->y(), 88);
    EXPECT_EQ(f.LastQSOLabel->y(), 91);
    EXPECT_TRUE(f.LastQSOInfo->isVisible());
    // No duplicate is known: the flag stays hidden.
    EXPECT_FALSE(f.DupFlag->isVisible());
    EXPECT_FALSE(f.LookupIOTA->isVisible());
    // Rows 1 to 3 never move and always show.
    EXPECT_EQ(f.GridSquare->y(), 64);
    for (QWidget *w : {static_cast<QWidget *>(f.LookupCont), static_cast<QWidget *>(f.Award),
                       static_cast<QWidget *>(f.WPX), static_cast<QWidget *>(f.LookupCounty)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
}

// Of the controls that share one place, the layout shows one: the notes or
// the QSL message by the notes flag, a list or a box by the item's style.
TEST_F(QSOInfoPanelTest, OneOfTheControlsSharingAPlaceShows)
{
    MorvaneMain &m = startPanes("0");
    mainwindow::QSOFields &f = m.qsoFields;
    for (const bool notes : {true, false}) {
        SCOPED_TRACE(notes);
        display::PSKDisplay::SetNotesVisible(notes);
        qsoinfo::UserDefinedFieldsModule::UpdateParameter("UDFStyle-1",
                                                         notes ? "List" : "Alphanumeric");
        enableRows({4, 9});
        EXPECT_EQ(f.Notes->isVisible(), notes);
        EXPECT_EQ(f.qsolabel[11]->isVisible(), notes);
        EXPECT_EQ(f.QSLMsg->isVisible(), !notes);
        EXPECT_EQ(f.qsolabel[12]->isVisible(), !notes);
        EXPECT_TRUE(f.NotesFlipCmd->isVisible());
        EXPECT_EQ(f.CaptureUDFCombo[1]->isVisible(), notes);
        EXPECT_EQ(f.CaptureUDFBox[1]->isVisible(), !notes);
        EXPECT_TRUE(f.CaptureUDFBox[5]->isVisible());
        EXPECT_EQ(f.Notes->geometry().topLeft(), f.QSLMsg->geometry().topLeft());
    }
}

// The expand/contract button contracts once the last row shows.
TEST_F(QSOInfoPanelTest, TheAdjustButtonContractsOnceTheLastRowShows)
{
    MorvaneMain &m = startPanes("0");
    QPushButton *adjust = m.qsoFields.AdjustQSOInfoCmd;
    enableRows({4});
    EXPECT_EQ(adjust->property("picture").toString(), "expand.ico");
    EXPECT_TRUE(adjust->toolTip().startsWith("click to expand the QSO Info panel"));
    enableRows({12});
    EXPECT_EQ(adjust->property("picture").toString(), "contract.ico");
    EXPECT_TRUE(adjust->toolTip().startsWith("click to contract the QSO Info panel"));
}

// Without its pictures the button goes bare; the panel is laid out all the
// same and the missing file is reported once.
TEST_F(QSOInfoPanelTest, MissingPicturesStillLetThePanelBeLaidOut)
{
    MorvaneMain &m = startPanes("0");
    enableRows({4, 5});
    // A share folder of its own, without the pictures.
    const QTemporaryDir share;
    struct ShareFolder
    {
        explicit ShareFolder(const QString &folder) { platform::setShareFolderOverride(folder); }
        ~ShareFolder() { platform::setShareFolderOverride(QString()); }
    } const withoutPictures(share.path());
    const qsizetype before = logTexts().size();
    enableRows({4, 5});
    enableRows({4, 5});
    EXPECT_EQ(m.QSOInfoFrame[0]->height(), 140);
    EXPECT_EQ(m.SetupCmd->pos(), QPoint(668, 120));
    EXPECT_TRUE(m.qsoFields.RSTsent->isVisible());
    EXPECT_TRUE(m.qsoFields.TransmitPower->isVisible());
    EXPECT_TRUE(m.qsoFields.AdjustQSOInfoCmd->icon().isNull());
    EXPECT_EQ(logTexts().mid(before).filter("program error").size(), 1);
}

// The panel as the main window's first show finds it: every shown control
// of the panel, pair by pair.
class FirstShow : public QObject
{
public:
    explicit FirstShow(MorvaneMain &m)
        : m_main(m)
    {
        m.installEventFilter(this);
    }

    bool seen = false;
    int height = 0;
    QStringList overlaps;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_main && event->type() == QEvent::Show && !seen) {
            seen = true;
            QGroupBox *panel = m_main.QSOInfoFrame[0];
            height = panel->height();
            QList<QWidget *> shown;
            for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (w->isVisibleTo(panel) && w->width() > 0 && w->height() > 0)
                    shown << w;
            }
            for (int a = 0; a < shown.size(); ++a) {
                for (int b = a + 1; b < shown.size(); ++b) {
                    if (shown[a]->geometry().intersects(shown[b]->geometry()))
                        overlaps << QStringLiteral("%1 and %2").arg(name(shown[a]),
                                                                      name(shown[b]));
                }
            }
        }
        return false;
    }

private:
    static QString name(const QWidget *w)
    {
        if (const auto *label = qobject_cast<const QLabel *>(w))
            return QStringLiteral("label \"%1\"").arg(label->text());
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    }

    MorvaneMain &m_main;
};

// Started as the program starts, the window's first show already finds the
// panel laid out for the stored rows, before any resize.
TEST_F(QSOInfoPanelTest, TheFirstShowFindsThePanelLaidOut)
{
    const struct
    {
        const char *name;
        std::initializer_list<const char *> rows;
        int height;
    } starts[] = {{"empty store", {}, 92}, {"rows 5 and 12 stored", {"5", "12"}, 140}};
    allPanelRows = false;
    TearDown();
    SetUp();
    for (const auto &how : starts) {
        SCOPED_TRACE(how.name);
        for (const char *row : how.rows)
            platform::settingsFor("Morvane").setValue("QSOInfoConfiguration",
                                                      QStringLiteral("QSOInfoRowEnable") + row,
                                                      "1");
        setGeneral("Mode", "0");
        MorvaneMain &m = MorvaneMain::instance();
        FirstShow first(m);
        m.Form_Load();
        m.show();
        ASSERT_TRUE(first.seen);
        EXPECT_EQ(first.height, how.height);
        EXPECT_TRUE(first.overlaps.isEmpty()) << first.overlaps.join('\n').toStdString();
        m.removeEventFilter(&first);
        TearDown();
        SetUp();
    }
}

// Tab runs through the shown fields in reading order and, after the last,
// through the window's trap back to the callsign.
TEST_F(QSOInfoPanelTest, TabCyclesThroughTheShownFields)
{
    MorvaneMain &m = startPanes("0");
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m, platform::testing::kEventLimitMs));
    mainwindow::QSOFields &f = m.qsoFields;
    const auto tabFrom = [&](QWidget *from) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    enableRows({});
    EXPECT_EQ(tabFrom(f.LookupCounty), m.Callsign);
    EXPECT_EQ(tabFrom(f.RSTreceived), f.OperatorName);
    enableRows({5});
    EXPECT_EQ(tabFrom(f.LookupCounty), f.TransmitPower);
    enableRows({8});
    EXPECT_EQ(tabFrom(f.CaptureUDFBox[0]), f.CaptureUDFBox[4]);
}

} // namespace
