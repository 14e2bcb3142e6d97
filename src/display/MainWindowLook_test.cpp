#include "display/PaneFixture.h"
#include "macros/MacroPanel.h"
#include "mainwindow/SplitterBar.h"
#include "psk/PskPanel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

namespace {

using mainwindow::MorvaneMain;

// What an operator sees of the main window: the controls standing directly
// on the window or in one of its frames. A frame's children are its own
// business, so only siblings are compared.
class LookTest : public PaneTest
{
protected:
    static QList<QWidget *> shownChildren(QWidget *parent)
    {
        QList<QWidget *> shown;
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
                continue;
            shown.append(w);
        }
        return shown;
    }

    static QString nameOf(const QWidget *w)
    {
        if (!w->objectName().isEmpty())
            return w->objectName();
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            return QStringLiteral("frame \"%1\"").arg(box->title());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            return QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), button->text());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            return QStringLiteral("label \"%1\"").arg(label->text());
        return QString::fromLatin1(w->metaObject()->className());
    }

    static QString where(const QWidget *w)
    {
        const QRect r = w->geometry();
        const QWidget *parent = w->parentWidget();
        return QStringLiteral("%1 (%2,%3 %4x%5 in %6)")
            .arg(nameOf(w))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(parent ? nameOf(parent) : QString());
    }

    // Labels that show a reading, which may be blank, and the macro buttons,
    // whose captions are the operator's titles.
    static bool reading(const MorvaneMain &m, const QWidget *w)
    {
        const QList<const QWidget *> readings = {
            m.QSOStatus, m.qsoFields.LocalTimeLabel, m.modes.ModeLabel,
            m.psk().RXFreq,    m.psk().TXFreq,                   m.psk().RcvIMD,
            m.psk().PeakIMD,   m.psk().RcvSquelchThresholdDisplay, m.tuning().SignalStrengthLabel, m.tuning().SignalQualityLabel,
            m.psk().ReceiveStatus};
        // An ID box too low for its identifier, or of a pane no source
        // claims, is blank.
        return readings.contains(w)
               || std::find(m.macros().MacroCmd.begin(), m.macros().MacroCmd.end(), w) != m.macros().MacroCmd.end()
               || std::find(m.panes().PanelID.begin(), m.panes().PanelID.end(), w) != m.panes().PanelID.end();
    }

    // A button, box or label said what it is, itself or through a label
    // that names it as its buddy.
    static bool captioned(const QWidget *w, const QList<QWidget *> &siblings)
    {
        const auto named = [&] {
            return std::any_of(siblings.begin(), siblings.end(), [w](const QWidget *s) {
                const auto *label = qobject_cast<const QLabel *>(s);
                return label && label->buddy() == w && !label->text().isEmpty();
            });
        };
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            return !box->title().isEmpty();
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            return !button->text().isEmpty() || !button->icon().isNull() || named();
        if (const auto *label = qobject_cast<const QLabel *>(w))
            return !label->text().isEmpty() || !label->pixmap().isNull();
        return true;
    }

    // Controls whose place over another is their purpose.
    static bool overlayByDesign(const MorvaneMain &m, const QWidget *a, const QWidget *b)
    {
        const auto either = [&](const QWidget *w) { return a == w || b == w; };
        // The shading lies behind the IMD readings.
        if (either(m.psk().IMDShading))
            return true;
        // The ID boxes reach half-way into the splitters' gaps; with one
        // splitter, bar 1 lies on bar 0.
        const bool bar = either(m.Splitter[0]) || either(m.Splitter[1]);
        return bar
               && (either(m.Splitter[0]) + either(m.Splitter[1]) == 2
                   || std::any_of(m.panes().PanelID.begin(), m.panes().PanelID.end(), either));
    }

    // Every fault of the window as it stands, one line each.
    static QStringList faults(MorvaneMain &m)
    {
        QStringList found;
        QList<QWidget *> containers{&m};
        for (int i = 0; i < containers.size(); ++i) {
            QWidget *parent = containers[i];
            const QList<QWidget *> shown = shownChildren(parent);
            const QRect inside = parent == &m ? m.rect() : QRect(QPoint(0, 0), parent->size());
            for (int a = 0; a < shown.size(); ++a) {
                QWidget *w = shown[a];
                if (qobject_cast<QGroupBox *>(w))
                    containers.append(w);
                if (!inside.contains(w->geometry()))
                    found << QStringLiteral("outside its parent: ") + where(w);
                if (!reading(m, w) && !captioned(w, shown))
                    found << QStringLiteral("no caption: ") + where(w);
                for (int b = a + 1; b < shown.size(); ++b) {
                    if (shown[a]->geometry().intersects(shown[b]->geometry())
                        && !overlayByDesign(m, shown[a], shown[b]))
                        found << QStringLiteral("overlap: %1 and %2")
                                     .arg(where(shown[a]), where(shown[b]));
                }
            }
        }
        for (qint16 i = 0; i < common::OperatingMode::kCount; ++i) {
            if (!m.modes.button(i)->isVisible() || !m.modes.ModeCaption[std::size_t(i)]->isVisible())
                found << QStringLiteral("mode button %1 not seen").arg(i);
        }
        return found;
    }

    static void save(MorvaneMain &m, const char *mode, QSize size)
    {
        const QPixmap shot = m.grab();
        ASSERT_FALSE(shot.isNull());
        const QString name = QStringLiteral("mainwindow_mode%1_%2x%3.png")
                                 .arg(QLatin1String(mode))
                                 .arg(size.width())
                                 .arg(size.height());
        shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    }
};

// Each mode's main window as the operator first sees it, at two sizes: no
// control hides another or leaves its frame, each says what it is, and the
// mode buttons are there. The pictures are saved beside the test program.
TEST_F(LookTest, EachModeShowsEveryControlWhole)
{
    // The modes and the row of frames each shows: 0 PSK, 1 RTTY, 3 CW, 4 Phone.
    const struct
    {
        const char *mode;
        int family;
    } modes[] = {{"0", 0}, {"1", 1}, {"2", 0}, {"3", 3}, {"4", 4}, {"5", 0}};
    for (const auto [mode, family] : modes) {
        SCOPED_TRACE(mode);
        MorvaneMain &m = startPanes(mode);
        // Each mode shows its own receive and transmit frames side by side.
        const QGroupBox *frames[][2] = {{m.ReceiveFrame, m.psk().TransmitFrame},
                                        {m.RTTYReceiveFrame, m.RTTYTransmitFrame},
                                        {nullptr, nullptr},
                                        {m.CWReceiveFrame, m.CWTransmitFrame},
                                        {m.PhoneReceiveFrame, m.PhoneTransmitFrame}};
        for (int f = 0; f < 5; ++f) {
            for (const QGroupBox *frame : frames[f]) {
                if (frame) {
                    EXPECT_EQ(frame->isVisible(), f == family) << frame->title().toStdString();
                }
            }
        }
        for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            m.resize(size);
            display::PSKDisplay::ResizeWindow();
            QCoreApplication::processEvents();
            const QStringList found = faults(m);
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(frames[family][0]->y(), frames[family][1]->y());
            // The broadband box keeps its caption beside it.
            EXPECT_EQ(m.psk().BroadBandDecodeCheck->geometry().center().y(),
                      m.psk().BBDLabel->geometry().center().y());
            save(m, mode, size);
        }
        TearDown();
        SetUp();
    }
}

// A click on each mode button switches to its mode.
TEST_F(LookTest, EveryModeButtonSwitchesTheMode)
{
    MorvaneMain &m = startPanes("0");
    for (qint16 mode : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(mode);
        m.modes.button(qint16(mode))->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(m.modes.CurrentMode, mode);
        EXPECT_TRUE(m.modes.isMode(qint16(mode)));
    }
}

} // namespace
