// Making another receive pane current: its QSO context comes back into the
// panel, the old pane's is kept, and the restored callsign is looked up.
#include "common/Common.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/PaneHolds.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "platform/LiteralText.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"
#include "qsoinfo/PaneFields.h"
#include "suitelinks/radio/RadioControl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <utility>

namespace display::PSKDisplay {

namespace {

constexpr qint16 kRTTYMode = 1;

// This state outlives a single pane change. The running mark and the deferred pane belong to
// SetReceivePane; the contexts are filled and read by changePane.
struct PaneSwitch
{
    // Indexed by pane, 0 to 2. A pane's entry is written when the pane is left and read when it is
    // entered again, so the current pane's entry can lag behind what the panel shows.
    std::array<qsoinfo::PaneContext, 3> contexts{};
    bool running = false;
    qint16 deferredPane = -1; // asked for while a change ran; -1 none
};

PaneSwitch &paneSwitch()
{
    static PaneSwitch s;
    return s;
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// The unselected ID takes the background colour of its pane's text display, and the selected one
// gets its own colour and bold type. The text is renewed as well, except that a suspended pane's
// box is kept empty, as SetPaneSuspended leaves it.
void markPaneID(ReceivePanes &panes, qint16 pane, bool selected)
{
    QLabel *id = panes.PanelID[std::size_t(pane)];
    setTextColor(id, selected ? GetSelectedPanelIDFontColor()
                              : backColor(panes.Display[std::size_t(pane)]));
    // A copy has to be changed and handed back, since a label's font cannot be altered in place.
    QFont font = id->font();
    font.setBold(selected);
    id->setFont(font);
    if (PaneSuspended(pane))
        id->clear();
    else
        UpdatePanelID(pane);
}

// When this holds, the new pane receives the QSO now in the panel; otherwise the new pane's own
// stored QSO is brought back.
bool transmitSelectorCase(const ShellLinks &m)
{
    return m.isMode(kRTTYMode) && m.rttyTransmitPaneChosen();
}

void changePane(qint16 thePane)
{
    // Remembers the pane being left, because detail::currentPane gives the new one from step 2
    // onwards.
    const qint16 c = detail::currentPane();
    // Goes into the error reports as theState. A failure in UpdateQSOInfoCaption, for instance, is
    // reported with theState = 5.
    int step = 0;
    try {
        const ShellLinks &m = shellLinks();
        ReceivePanes &panes = *m.panes();
        PaneSwitch &s = paneSwitch();
        common::Common::DebugLog(QStringLiteral("PSKDisplay.SetReceivePane, thePane = ")
                                 + QString::number(thePane) + QStringLiteral(", CurrentPane = ")
                                 + QString::number(c) + QStringLiteral(", AsyncLookupFlag = ")
                                 + flagText(AsyncLookupFlag()));
        // Both numbers index the contexts and the ID boxes below, so both are checked before the
        // first use. At this point nothing has been changed.
        if (thePane < 0 || thePane > 2 || c < 0 || c > 2)
            throw platform::Err::SubscriptOutOfRange;
        suitelinks::radio::startOpModeTimer(500, true);

        step = 1;
        markPaneID(panes, c, false);

        step = 2;
        // Must come before the restore, which replaces what the panel shows; afterwards the old
        // pane's entries could not be collected.
        s.contexts[std::size_t(c)] = m.saveQSOContext();

        if (transmitSelectorCase(m)) {
            common::Common::DebugLog(QStringLiteral("   copying QSO Info to pane ")
                                     + QString::number(thePane));
            detail::copyPrevQSOs(c, thePane);
            // The context on display is the new pane's now, so that the
            // lookup below and its answers belong to it.
            s.contexts[std::size_t(thePane)] = s.contexts[std::size_t(c)];
            detail::setCurrentPane(thePane);
        } else {
            common::Common::DebugLog(QStringLiteral("   restoring QSO Info from pane ")
                                     + QString::number(thePane));
            // Set before the restore, so that whatever asks for the current pane while the fields
            // are being filled gets the new one.
            detail::setCurrentPane(thePane);
            // A pane that has not been left since the last reset still has a default context.
            // Going from pane 0 to pane 1 for the first time stores entry 0 and restores the
            // untouched entry 1.
            m.restoreQSOContext(s.contexts[std::size_t(thePane)]);
        }
        common::Common::DebugLog(QStringLiteral("   QSO Info updated, CurrentPane = ")
                                 + QString::number(detail::currentPane()));

        step = 3;
        QComboBox *prefix = m.controls().lookupDXCCPrefix;
        step = 4;
        // A failure over the tooltip is dropped here, so that the caption, the lookup and the ID
        // box are still brought up to date.
        try {
            prefix->setToolTip(
                QStringLiteral("DXCC prefix of the station with whom you are in QSO"));
            // Row 0 is the blank prefix, which keeps the general tip. For other rows the item
            // data, not the row number, is the index GetEntity expects.
            if (prefix->currentIndex() > 0)
                prefix->setToolTip(platform::literalText(
                    GetEntity(prefix->itemData(prefix->currentIndex()).toInt())));
        } catch (...) {
        }
        common::Common::DebugLog(QStringLiteral("   MorvaneMain.LookupDXCCPrefix = ")
                                 + prefix->currentText());

        step = 5;
        UpdateQSOInfoCaption();
        UpdatePrevQSOInfo(detail::currentPane());

        step = 6;
        // The lookup takes its input from the stored context, not from the panel's controls. In
        // the copying case this is the copy made in step 2.
        const qsoinfo::PaneContext &stored = s.contexts[std::size_t(detail::currentPane())];
        const QString call = at(stored, qsoinfo::PaneField::Callsign).text;
        const QString dxcc = at(stored, qsoinfo::PaneField::LookupDXCCPrefix).text;
        const QString grid = at(stored, qsoinfo::PaneField::GridSquare).text;
        // With the asynchronous flag set, a prefix lookup is started; otherwise the full lookup
        // runs, unless a spot directive is being serviced, in which case no lookup is made here.
        if (AsyncLookupFlag())
            suitelinks::radio::asyncPrefixLookup(call, dxcc, grid, true);
        else if (!suitelinks::radio::servicingSpotDirective())
            suitelinks::radio::lookup(call, grid, detail::currentPane());

        step = 7;
        markPaneID(panes, detail::currentPane(), true);
        step = 8;
        SetModeCaptions();
        tuning::TuningPanel &tuning = *m.tuningPanel();
        if (config::setupCheck(config::SetupCheck::Tooltips) == 1)
            tuning.setDisplayToolTip(QStringLiteral("click to select channel ")
                                     + QString::number(thePane)
                                     + QStringLiteral("'s receive frequency"));
        common::Common::DebugLog(QStringLiteral("PSKDisplay.SetReceivePane complete"));
    } catch (int error) {
        // A thrown number is reported as it is; other exceptions carry none that is used and are
        // reported as an invalid procedure call.
        common::Common::ReportProgramError(
            error, QStringLiteral("PSKDisplay.SetReceivePane, thePane = ") + QString::number(thePane)
                       + QStringLiteral(", theState = ") + QString::number(step));
    } catch (...) {
        common::Common::ReportProgramError(
            platform::Err::InvalidProcedureCall,
            QStringLiteral("PSKDisplay.SetReceivePane, thePane = ") + QString::number(thePane)
                + QStringLiteral(", theState = ") + QString::number(step));
    }
}

} // namespace

// Clears the stored contexts alone. The running mark and the deferred pane stay, so a reset in the
// middle of a change does not let a second change start inside it.
void detail::resetPaneContexts()
{
    paneSwitch().contexts = {};
}

// The full lookup waits in the message loop, where a timer or a click may
// ask for another pane. That change runs once, with the last pane asked
// for, after this one returns, so that the first lookup's answers stay with
// the pane they were asked for.
void SetReceivePane(qint16 pane)
{
    detail::announce("SetReceivePane", {QString::number(pane)});
    PaneSwitch &s = paneSwitch();
    // The caller gets control back before its pane is current. Later requests overwrite earlier
    // ones: if 2 and then 0 are asked for while pane 1 is being set, just 0 follows.
    if (s.running) {
        s.deferredPane = pane;
        return;
    }
    s.running = true;
    changePane(pane);
    while (s.deferredPane >= 0) {
        // The request is taken out before the change starts, so one that arrives during that
        // change is kept and picked up by the next round of the loop.
        const qint16 next = std::exchange(s.deferredPane, qint16(-1));
        changePane(next);
    }
    s.running = false;
}

} // namespace display::PSKDisplay
