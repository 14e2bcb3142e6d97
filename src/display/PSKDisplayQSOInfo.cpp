// The QSO info panel's rows: the enabled ones packed under the three fixed
// rows, the panel as high as they need, and the controls right of it moved
// to suit that height. The geometry is worked out in twips and placed here in
// pixels.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneLayout.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "qsoinfo/PanelGeometry.h"

#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSet>

namespace display::PSKDisplay {

namespace {

using detail::toPixels;
using detail::toTwips;

// Twelve rows with one enabled row after each of them: 12 means all.
constexpr int kLastRow = 12;

// Asks the shell at each call and keeps no copy, so a row switched just before is seen at once.
bool rowEnabled(int row)
{
    return shellLinks().qsoInfoRowShown(qint16(row));
}

void qsoInfoDebug(const QString &line)
{
    common::Common::DebugLog(line);
}

// The expand/contract button: contract once the last row shows.
void refreshAdjustButton(const ShellControls &m)
{
    QPushButton *button = m.adjustQSOInfoCmd;
    // Only row 12 is asked. With rows 5 to 11 off and 12 on, the button already offers to
    // contract, which matches the test in AdjustQSOInfoPanel.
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
        // Icon and property are cleared together, so that a picture set earlier does not stay and
        // tell the wrong direction.
        button->setIcon(QIcon());
        button->setProperty("picture", QString());
        return;
    }
    button->setIcon(QIcon(path));
    // Records which picture is shown, since the icon itself cannot be asked for its file name.
    button->setProperty("picture", file);
}

void setTop(QWidget *w, int top)
{
    w->move(w->x(), top);
}

qsoinfo::TwipsRect twipsOf(const QWidget *w)
{
    return {toTwips(w->x()), toTwips(w->y()), toTwips(w->width()), toTwips(w->height())};
}

// Takes only the position from the rectangle; its width and height are not applied.
void moveTo(QWidget *w, const qsoinfo::TwipsRect &r)
{
    w->move(toPixels(r.left), toPixels(r.top));
}

// The panel's geometry as the window has it now.
qsoinfo::PanelDesign currentDesign(const ShellControls &m)
{
    qsoinfo::PanelDesign d;
    d.callsignTop = toTwips(m.callsign->y());
    d.viaTop = toTwips(m.via->y());
    d.gridSquareTop = toTwips(m.gridSquare->y());
    d.boxHeight = toTwips(m.gridSquare->height());
    d.spacer = toTwips(GetQSOInfoPanelSpacer());
    d.xcvrFreqFrame = twipsOf(m.xcvrFreqFrame);
    d.layoutFrame = twipsOf(m.layoutFrame);
    d.setupCmd = twipsOf(m.setupCmd);
    d.helpCmd = twipsOf(m.helpCmd);
    d.modeLabel = twipsOf(m.modeLabel);
    return d;
}

// Gathers what decides the layout apart from the measurements: the enabled rows, notes or QSL
// message, each item's list style and the current pane's duplicates. Rows are indexed by their own
// number from 1, so slot 0 is not written.
qsoinfo::PanelChoices currentChoices()
{
    qsoinfo::PanelChoices c;
    for (int row = 1; row <= kLastRow; ++row)
        c.rowEnabled[std::size_t(row)] = rowEnabled(row);
    c.notesVisible = GetNotesVisible();
    for (qint16 item = 0; item < qint16(c.listStyle.size()); ++item)
        c.listStyle[std::size_t(item)] = shellLinks().udfListStyle(item);
    c.duplicateCount = GetQSOCount(GetCurrentPane());
    return c;
}

} // namespace

void ResizeQSOInfoPanel()
{
    common::trapErrors(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel"), [] {
        const ShellControls m = shellLinks().controls();
        QGroupBox *panel = m.qsoInfoFrame;
        // Measured before anything moves, because the setup and help buttons, the layout frame and
        // the mode label are both read here and placed again below.
        const qsoinfo::PanelDesign design = currentDesign(m);
        const std::optional<qsoinfo::PanelGeometry> g =
            qsoinfo::QSOInfoPanelGeometry(currentChoices(), design);
        const int rows = g ? g->rowsEnabled : 0;
        qsoInfoDebug(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel"));
        qsoInfoDebug(
            QStringLiteral("   initial QSOInfoHeight = %1").arg(toTwips(panel->height())));
        qsoInfoDebug(QStringLiteral("   QSOInfoRowsEnabled    = %1").arg(rows));
        // Comes before the check of the geometry, so the button matches the enabled rows even when
        // the layout cannot be worked out.
        refreshAdjustButton(m);
        // Thrown before the first resize or move, so a failed calculation leaves the panel and its
        // neighbours where they were.
        if (!g)
            throw platform::Err::Overflow;

        panel->resize(panel->width(), toPixels(qint64(g->height)));
        qsoInfoDebug(QStringLiteral("   GridSquare.Height     = %1").arg(design.boxHeight));
        qsoInfoDebug(QStringLiteral("   QSOInfoPanelSpacer    = %1").arg(design.spacer));
        qsoInfoDebug(QStringLiteral("   new QSOInfoHeight     = %1").arg(double(g->height)));
        // Both branches put the same three controls at the places worked out in g; only the order
        // of the moves differs.
        if (rows <= 4) {
            moveTo(m.setupCmd, g->setupCmd);
            moveTo(m.helpCmd, g->helpCmd);
            moveTo(m.layoutFrame, g->layoutFrame);
        } else {
            moveTo(m.layoutFrame, g->layoutFrame);
            moveTo(m.setupCmd, g->setupCmd);
            moveTo(m.helpCmd, g->helpCmd);
        }
        moveTo(m.modeLabel, g->modeLabel);
        m.modeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        // The window's controls in the design's order.
        const std::vector<QWidget *> controls = shellLinks().qsoPanelControls();
        // Controls and places are paired by index alone, so the shell's list must keep the order
        // used by the geometry. If the lengths differ, the surplus of the longer one is left
        // untouched.
        for (std::size_t i = 0; i < controls.size() && i < g->controls.size(); ++i) {
            const qsoinfo::PanelControlPlace &place = g->controls[i];
            QWidget *w = controls[i];
            // Position and visibility are separate choices: a control may be moved without being
            // shown or hidden, and one with neither mark keeps its state.
            if (place.moved)
                setTop(w, toPixels(place.top));
            if (place.changesVisibility)
                w->setVisible(place.visible);
        }
        qsoInfoDebug(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel complete"));
    });
}

// One row more, or back to rows 1 to 3 once the last row shows.
void AdjustQSOInfoPanel()
{
    common::trapErrors(QStringLiteral("PSKDisplay.AdjustQSOInfoPanel"), [] {
        qsoInfoDebug(QStringLiteral("PSKDisplay.AdjustQSOInfoPanel"));
        const ShellLinks &shell = shellLinks();
        int last = kLastRow;
        // Finds the highest enabled row, stopping at 1 at the latest. Gaps do not count: with rows
        // 1 to 3 and 5 on it stops at 5, so row 6 is switched on next and row 4 stays off.
        while (last > 1 && !rowEnabled(last))
            --last;
        qsoInfoDebug(QStringLiteral("   LastEnabledRow = %1").arg(last));
        if (last == kLastRow) {
            // Starts at 4 because the first three rows are fixed.
            for (int row = 4; row <= kLastRow; ++row)
                shell.showQSOInfoRow(qint16(row), false);
        } else {
            shell.showQSOInfoRow(qint16(last + 1), true);
        }
        QWidget &m = *shell.controls().window;
        // A minimized or maximized window is brought to its normal state before the layout
        // changes; other state bits are kept. The remembered state is put back only after
        // ResizeQSOInfoPanel has run.
        m.setWindowState(m.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        ResizeQSOInfoPanel();
        shell.restoreMainWindowState();
        qsoInfoDebug(QStringLiteral("PSKDisplay.AdjustQSOInfoPanel complete"));
    });
}

} // namespace display::PSKDisplay
