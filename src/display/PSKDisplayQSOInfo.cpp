// The QSO info panel's rows: the enabled ones packed under the three fixed
// rows, the panel as high as they need, and the controls right of it moved
// to suit that height. Lengths are pixels.
#include "common/Common.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/QSOPanelRows.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/UserDefinedFieldsModule.h"

#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSet>

namespace display::PSKDisplay {

namespace {

using mainwindow::MorvaneMain;
using mainwindow::PanelControl;

// Twelve rows with one enabled row after each of them: 12 means all.
constexpr int kLastRow = 12;

bool rowEnabled(int row)
{
    return qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[std::size_t(row)]->isChecked();
}

void qsoInfoDebug(const QString &line)
{
    common::Common::DebugLog(line);
}

// The expand/contract button: contract once the last row shows.
void refreshAdjustButton(MorvaneMain &m)
{
    QPushButton *button = m.qsoFields.AdjustQSOInfoCmd;
    const bool all = rowEnabled(kLastRow);
    SetControlToolTip(button,
        all ? QStringLiteral("click to contract the QSO Info panel; CTRL-click to display the "
                             "'QSO Info Layout' window")
            : QStringLiteral("click to expand the QSO Info panel; CTRL-click to display the "
                             "'QSO Info Layout' window"));
    const QString file = all ? QStringLiteral("contract.ico") : QStringLiteral("expand.ico");
    const QString path = platform::joinPath(platform::shareFolder(), file);
    if (!QFile::exists(path)) {
        // The layout goes on without the picture; the file is missed once a run.
        static QSet<QString> reported;
        if (!reported.contains(path)) {
            reported.insert(path);
            common::Common::ReportProgramError(platform::Err::FileNotFound,
                                               QStringLiteral("PSKDisplay.ResizeQSOInfoPanel, ") +
                                                   path);
        }
        button->setIcon(QIcon());
        button->setProperty("picture", QString());
        return;
    }
    button->setIcon(QIcon(path));
    button->setProperty("picture", file);
}

void setTop(QWidget *w, int top)
{
    w->move(w->x(), top);
}

int bottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

int rightOf(const QWidget *w)
{
    return w->x() + w->width();
}

// Layout frame, Config and Help, and the mode caption by the panel's rows.
void placeRightOfPanel(MorvaneMain &m, int rows, int spacer)
{
    const QWidget *freq = m.XcvrFreqFrame;
    QWidget *layoutFrame = m.LayoutFrame;
    QLabel *modeLabel = m.modes.ModeLabel;
    if (rows <= 4) {
        setTop(m.SetupCmd, bottomOf(freq) + spacer);
        setTop(m.HelpCmd, m.SetupCmd->y());
        layoutFrame->move(rightOf(freq) + spacer, freq->y());
        modeLabel->move(rightOf(freq) + 2 * spacer, bottomOf(layoutFrame) + 2 * spacer);
    } else {
        layoutFrame->move(freq->x(), bottomOf(freq) + spacer);
        setTop(m.SetupCmd, bottomOf(layoutFrame) + spacer);
        setTop(m.HelpCmd, m.SetupCmd->y());
        if (rows == 5)
            modeLabel->move(rightOf(freq) + 2 * spacer, freq->y());
        else
            modeLabel->move(m.SetupCmd->x(), bottomOf(m.SetupCmd) + spacer);
    }
    modeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Whether a control of an enabled row shows: some share one place with
// another, and the layout shows one of them.
bool shownInRow(MorvaneMain &m, const PanelControl &c)
{
    mainwindow::QSOFields &f = m.qsoFields;
    const QWidget *w = c.widget;
    if (c.row == 4) {
        const bool notes = GetNotesVisible();
        if (w == f.qsolabel[11] || w == f.Notes)
            return notes;
        if (w == f.qsolabel[12] || w == f.QSLMsg)
            return !notes;
        return true;
    }
    if (c.row >= 8 && c.row <= 11) {
        for (qint16 item = 0; item < qint16(f.CaptureUDFBox.size()); ++item) {
            const bool list = qsoinfo::UserDefinedFieldsModule::ListStyle(item);
            if (w == f.CaptureUDFBox[std::size_t(item)])
                return !list;
            if (w == f.CaptureUDFCombo[std::size_t(item)])
                return list;
        }
        return true;
    }
    if (w == f.DupFlag)
        return GetQSOCount(GetCurrentPane()) > 0;
    return true;
}

} // namespace

void ResizeQSOInfoPanel()
{
    record("ResizeQSOInfoPanel");
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel"), [] {
        MorvaneMain &m = MorvaneMain::instance();
        QGroupBox *panel = m.QSOInfoFrame[0];
        int rows = 0;
        for (int row = 1; row <= kLastRow; ++row)
            rows += rowEnabled(row) ? 1 : 0;
        qsoInfoDebug(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel"));
        qsoInfoDebug(QStringLiteral("   initial QSOInfoHeight = %1").arg(panel->height()));
        qsoInfoDebug(QStringLiteral("   QSOInfoRowsEnabled    = %1").arg(rows));
        refreshAdjustButton(m);

        const int spacer = GetQSOInfoPanelSpacer();
        const int boxHeight = m.qsoFields.GridSquare->height();
        panel->resize(panel->width(), (spacer + boxHeight) * rows + 20);
        qsoInfoDebug(QStringLiteral("   GridSquare.Height     = %1").arg(boxHeight));
        qsoInfoDebug(QStringLiteral("   QSOInfoPanelSpacer    = %1").arg(spacer));
        qsoInfoDebug(QStringLiteral("   new QSOInfoHeight     = %1").arg(panel->height()));
        placeRightOfPanel(m, rows, spacer);

        // Rows 4 to 12 in turn under row 3; a disabled row takes no room.
        const int pitch = m.qsoFields.Via->y() - m.Callsign->y();
        int rowTop = m.qsoFields.GridSquare->y();
        const std::vector<PanelControl> controls = mainwindow::qsoPanelControls(m);
        for (int row = 4; row <= kLastRow; ++row) {
            const bool enabled = rowEnabled(row);
            if (enabled)
                rowTop += pitch;
            for (const PanelControl &c : controls) {
                if (c.row != row)
                    continue;
                if (!enabled) {
                    c.widget->hide();
                    continue;
                }
                const int offset = c.part == PanelControl::Caption ? mainwindow::kPanelCaptionOffset
                                   : c.part == PanelControl::Check ? mainwindow::kPanelCheckOffset
                                                                   : 0;
                setTop(c.widget, rowTop + offset);
                c.widget->setVisible(shownInRow(m, c));
            }
        }
        qsoInfoDebug(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel complete"));
    });
}

// One row more, or back to rows 1 to 3 once the last row shows.
void AdjustQSOInfoPanel()
{
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.AdjustQSOInfoPanel"), [] {
        qsoInfoDebug(QStringLiteral("PSKDisplay.AdjustQSOInfoPanel"));
        auto &boxes = qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable;
        int last = kLastRow;
        while (last > 1 && !rowEnabled(last))
            --last;
        qsoInfoDebug(QStringLiteral("   LastEnabledRow = %1").arg(last));
        if (last == kLastRow) {
            for (int row = 4; row <= kLastRow; ++row)
                boxes[std::size_t(row)]->setChecked(false);
        } else {
            boxes[std::size_t(last + 1)]->setChecked(true);
        }
        MorvaneMain &m = MorvaneMain::instance();
        m.setWindowState(m.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        ResizeQSOInfoPanel();
        m.RestoreMainWindowState();
        qsoInfoDebug(QStringLiteral("PSKDisplay.AdjustQSOInfoPanel complete"));
    });
}

} // namespace display::PSKDisplay
