// The QSO info panel's rows: the enabled ones packed under the three fixed
// rows, the panel as high as they need, and the controls right of it moved
// to suit that height. The geometry is worked out in twips and placed here in
// pixels.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/QSOPanelRows.h"
#include "mainwindow/Twips.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "qsoinfo/PanelGeometry.h"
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

qsoinfo::TwipsRect twipsOf(const QWidget *w)
{
    using mainwindow::toTwips;
    return {toTwips(w->x()), toTwips(w->y()), toTwips(w->width()), toTwips(w->height())};
}

void moveTo(QWidget *w, const qsoinfo::TwipsRect &r)
{
    w->move(mainwindow::toPixels(r.left), mainwindow::toPixels(r.top));
}

// The panel's geometry as the window has it now.
qsoinfo::PanelDesign currentDesign(const MorvaneMain &m)
{
    using mainwindow::twipsTop;
    qsoinfo::PanelDesign d;
    d.callsignTop = twipsTop(m.Callsign);
    d.viaTop = twipsTop(m.qsoFields.Via);
    d.gridSquareTop = twipsTop(m.qsoFields.GridSquare);
    d.boxHeight = mainwindow::twipsHeight(m.qsoFields.GridSquare);
    d.spacer = mainwindow::toTwips(GetQSOInfoPanelSpacer());
    d.xcvrFreqFrame = twipsOf(m.XcvrFreqFrame);
    d.layoutFrame = twipsOf(m.LayoutFrame);
    d.setupCmd = twipsOf(m.SetupCmd);
    d.helpCmd = twipsOf(m.HelpCmd);
    d.modeLabel = twipsOf(m.modes.ModeLabel);
    return d;
}

qsoinfo::PanelChoices currentChoices()
{
    qsoinfo::PanelChoices c;
    for (int row = 1; row <= kLastRow; ++row)
        c.rowEnabled[std::size_t(row)] = rowEnabled(row);
    c.notesVisible = GetNotesVisible();
    for (qint16 item = 0; item < qint16(c.listStyle.size()); ++item)
        c.listStyle[std::size_t(item)] = qsoinfo::UserDefinedFieldsModule::ListStyle(item);
    c.duplicateCount = GetQSOCount(GetCurrentPane());
    return c;
}

} // namespace

void ResizeQSOInfoPanel()
{
    record("ResizeQSOInfoPanel");
    common::trapErrors(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel"), [] {
        MorvaneMain &m = MorvaneMain::instance();
        QGroupBox *panel = m.QSOInfoFrame[0];
        const qsoinfo::PanelDesign design = currentDesign(m);
        const std::optional<qsoinfo::PanelGeometry> g =
            qsoinfo::QSOInfoPanelGeometry(currentChoices(), design);
        const int rows = g ? g->rowsEnabled : 0;
        qsoInfoDebug(QStringLiteral("PSKDisplay.ResizeQSOInfoPanel"));
        qsoInfoDebug(
            QStringLiteral("   initial QSOInfoHeight = %1").arg(mainwindow::twipsHeight(panel)));
        qsoInfoDebug(QStringLiteral("   QSOInfoRowsEnabled    = %1").arg(rows));
        refreshAdjustButton(m);
        if (!g)
            throw platform::Err::Overflow;

        panel->resize(panel->width(), mainwindow::toPixels(qint64(g->height)));
        qsoInfoDebug(QStringLiteral("   GridSquare.Height     = %1").arg(design.boxHeight));
        qsoInfoDebug(QStringLiteral("   QSOInfoPanelSpacer    = %1").arg(design.spacer));
        qsoInfoDebug(QStringLiteral("   new QSOInfoHeight     = %1").arg(double(g->height)));
        if (rows <= 4) {
            moveTo(m.SetupCmd, g->setupCmd);
            moveTo(m.HelpCmd, g->helpCmd);
            moveTo(m.LayoutFrame, g->layoutFrame);
        } else {
            moveTo(m.LayoutFrame, g->layoutFrame);
            moveTo(m.SetupCmd, g->setupCmd);
            moveTo(m.HelpCmd, g->helpCmd);
        }
        moveTo(m.modes.ModeLabel, g->modeLabel);
        m.modes.ModeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        // The window's controls in the design's order.
        const std::vector<PanelControl> controls = mainwindow::qsoPanelControls(m);
        for (std::size_t i = 0; i < controls.size() && i < g->controls.size(); ++i) {
            const qsoinfo::PanelControlPlace &place = g->controls[i];
            QWidget *w = controls[i].widget;
            if (place.moved)
                setTop(w, mainwindow::toPixels(place.top));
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
