// What the receive panes' gestures reach in the display: suspension and the
// ID boxes, the current pane, maximised panes and the grid-square test. Pane
// shares, word capture and saving stand in, recording their calls, until the
// layout and pane work fill them.
#include "common/Checks.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneHolds.h"
#include "display/ReceivePanes.h"
#include "position/DXGridModule.h"

#include <QLabel>
#include <QTextEdit>
#include <array>

namespace display::PSKDisplay {

namespace {


// Also the answer of GetMaxPane when the mode has no column, so callers cannot tell that from a
// column with no maximised pane.
constexpr qint16 kNoPane = -1;

// The panes' shared state, reached through holds(). Fresh values mean no pane suspended or
// maximised, pane 0 current and full lookups.
struct PaneHolds
{
    std::array<bool, common::kReceivePaneCount> suspended{};
    std::array<qint16, 2> maxPane{kNoPane, kNoPane}; // PSK column, RTTY column
    std::array<qint16, common::kReceivePaneCount> mouseShift{}; // at the last press
    bool asyncLookup = false;
    qint16 currentPane = 0;
};

PaneHolds &holds()
{
    static PaneHolds h;
    return h;
}

// Has to be asked before a pane number is used as an index, as the arrays do no checking of their
// own.
bool isPane(qint16 pane)
{
    return pane >= 0 && pane < common::kReceivePaneCount;
}

// The maximised-pane slot of the current mode's column; none in CW and Phone.
qint16 *maxPaneOfMode()
{
    // Returning a pointer lets GetMaxPane and SetMaxPane share the choice of column. Before the
    // window is loaded there is no slot either, so both calls are harmless then.
    const ShellLinks &shell = shellLinks();
    if (!shell.windowLoaded())
        return nullptr;
    if (shell.modeIsPSK())
        return &holds().maxPane[0];
    if (shell.modeIsRTTY())
        return &holds().maxPane[1];
    return nullptr;
}

} // namespace

// Resets the stored values alone; the ID boxes and tooltips on screen are not redrawn, and the QSO
// contexts have their own reset.
void detail::resetPaneHolds()
{
    holds() = PaneHolds{};
}

// Addresses a column directly, whatever the mode and even before the window is loaded, unlike
// GetMaxPane. Columns other than 0 and 1 give kNoPane.
qint16 detail::maxPaneOfColumn(int column)
{
    return column == 0 || column == 1 ? holds().maxPane[std::size_t(column)] : kNoPane;
}

// Other columns are ignored. Passing -1 as the pane marks the column as having none maximised.
void detail::setMaxPaneOfColumn(int column, qint16 pane)
{
    if (column == 0 || column == 1)
        holds().maxPane[std::size_t(column)] = pane;
}

// A number that is no pane counts as not suspended.
bool PaneSuspended(qint16 pane)
{
    return isPane(pane) && holds().suspended[std::size_t(pane)];
}

void SetPaneSuspended(qint16 pane, bool flag)
{
    detail::announce("SetPaneSuspended", {QString::number(pane), detail::flagWord(flag)});
    common::trapErrors(QStringLiteral("PSKDisplay.SetPaneSuspended"), [&] {
        if (!isPane(pane) || !shellLinks().windowLoaded())
            return;
        // Stored before the tooltip is renewed, because UpdatePanelToolTip reads it back to choose
        // between "enable" and "suspend". Before the window is loaded the request is dropped, flag
        // included.
        holds().suspended[std::size_t(pane)] = flag;
        if (flag)
            shellLinks().panes()->PanelID[std::size_t(pane)]->clear();
        else
            UpdatePanelID(pane);
        UpdatePanelToolTip(pane);
    });
}

// Does not look at suspension: it fills the box even for a suspended pane. Callers test that
// first, as SetPaneSuspended and the pane switch do.
void UpdatePanelID(qint16 pane)
{
    const ShellLinks &shell = shellLinks();
    if (!isPane(pane) || !shell.windowLoaded())
        return;
    // In RTTY the box names the pane's source: the engine, the modem, the
    // decoder, tested in that order; a pane no source claims stays blank.
    QString id = QString::number(pane);
    // The order matters when two sources report the same pane: if the engine and the modem both
    // give pane 1, its box shows S.
    if (shell.modeIsRTTY()) {
        if (pane == shell.mmttyPane())
            id = QStringLiteral("S");
        else if (pane == shell.rttyModemPane())
            id = QStringLiteral("X");
        else if (pane == shell.sorrelinPane())
            id = QStringLiteral("2");
        else
            id.clear();
    }
    shellLinks().panes()->PanelID[std::size_t(pane)]->setText(id);
}

void UpdatePanelToolTip(qint16 pane)
{
    common::trapErrors(QStringLiteral("PSKDisplay.UpdatePanelToolTip"), [&] {
        const ShellLinks &shell = shellLinks();
        // With tooltips switched off the method leaves at once, so a tip set earlier stays on the
        // box.
        if (!isPane(pane) || !shell.windowLoaded() || config::setupCheck(config::SetupCheck::Tooltips) != 1)
            return;
        const QString n = QString::number(pane);
        QString tip = (PaneSuspended(pane) ? QStringLiteral("click to enable")
                                           : QStringLiteral("click to suspend"))
                      + QStringLiteral(" the display of incoming information on receive pane ") + n;
        // The first PSK slot is read directly because the mode has just been tested. In other
        // modes the tip ends with the pane number, without the CTRL-click hints.
        if (shell.modeIsPSK()) {
            tip += holds().maxPane[0] == pane
                       ? QStringLiteral("; CTRL-click to restore receive panes to their previous "
                                        "state, CTRL-ALT-click to divide space equally among "
                                        "previously visible panes")
                       : QStringLiteral("; CTRL-click to select and enlarge this receive pane");
        }
        shellLinks().panes()->PanelID[std::size_t(pane)]->setToolTip(tip);
    });
}

void SelectReceivePane(qint16 pane, qint32 /*x*/, qint32 /*y*/, qint16 /*button*/, qint16 shift)
{
    // The shift state is kept even when the pane change below is refused, so GetPaneMouseShift
    // reports the latest press in either case.
    if (isPane(pane))
        holds().mouseShift[std::size_t(pane)] = shift;
    // The pane is not changed during a transmission. An unknown transmit state counts as not
    // transmitting.
    if (!shellLinks().anybodyTransmitting().value_or(false))
        SetReceivePane(pane);
}

qint16 detail::currentPane()
{
    return holds().currentPane;
}

// Stores the number unchecked, so the caller must have tested it, as the pane switch does before
// it gets here.
void detail::setCurrentPane(qint16 pane)
{
    holds().currentPane = pane;
}

// Gives 0 for a number that is no pane, the same as for a pane not yet pressed.
qint16 GetPaneMouseShift(qint16 pane)
{
    return isPane(pane) ? holds().mouseShift[std::size_t(pane)] : 0;
}

// Takes effect at the next pane change, which reads the flag when it reaches its lookup step.
void SetAsyncLookup(bool flag)
{
    holds().asyncLookup = flag;
}

bool AsyncLookupFlag()
{
    return holds().asyncLookup;
}

bool IsPrimaryGridChar(const QString &text)
{
    return position::DXGridModule::IsPrimaryGridChar(text);
}

bool IsSecondaryGridChar(const QString &text)
{
    return position::DXGridModule::IsSecondaryGridChar(text);
}

// Left to right, the length first; the first character that fails ends it.
bool IsGridSquare(const QString &text)
{
    // FN42 and FN42ab have the right shape. FN4 fails on length before a character is looked at,
    // and FN4A fails at its fourth character, which must be a digit.
    const qsizetype n = text.size();
    if (n != 4 && n != 6)
        return false;
    const auto at = [&](qsizetype i) { return text.mid(i, 1); };
    if (!IsPrimaryGridChar(at(0)) || !IsPrimaryGridChar(at(1)))
        return false;
    if (!common::Common::IsDigit(at(2)) || !common::Common::IsDigit(at(3)))
        return false;
    // A four-character square is complete here; the last two characters are examined just for
    // length 6.
    return n == 4 || (IsSecondaryGridChar(at(4)) && IsSecondaryGridChar(at(5)));
}

void Clear(qint16 pane)
{
    common::trapErrors(QStringLiteral("PSKDisplay.Clear"), [&] {
        // Tested before the pane number is used as an index into the displays.
        if (!PaneEnabled(pane))
            return;
        shellLinks().panes()->Display[std::size_t(pane)]->clear();
        shellLinks().restoreFocus();
    });
}


// The slot is chosen by the mode at the time of the call, so the answer can change with a mode
// switch although no pane was touched.
qint16 GetMaxPane()
{
    const qint16 *slot = maxPaneOfMode();
    return slot ? *slot : kNoPane;
}

void SetMaxPane(qint16 pane)
{
    // Without a column for the mode there is nowhere to store the pane, and the request is dropped
    // without a report.
    if (qint16 *slot = maxPaneOfMode())
        *slot = pane;
}


} // namespace display::PSKDisplay
