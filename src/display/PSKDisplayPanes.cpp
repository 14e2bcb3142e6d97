// What the receive panes' gestures reach in the display: suspension and the
// ID boxes, the current pane, maximised panes and the grid-square test. Pane
// shares, word capture and saving stand in, recording their calls, until the
// layout and pane work fill them.
#include "common/SharedTypes.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "display/PaneHolds.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextEdit>
#include <array>

namespace display::PSKDisplay {

namespace {

using platform::CallJournal::Flag;

constexpr qint16 kNoPane = -1;

struct PaneHolds
{
    std::array<bool, common::kReceivePaneCount> suspended{};
    std::array<qint16, 2> maxPane{kNoPane, kNoPane}; // PSK column, RTTY column
    bool asyncLookup = false;
    qint16 currentPane = 0;
};

PaneHolds &holds()
{
    static PaneHolds h;
    return h;
}

bool isPane(qint16 pane)
{
    return pane >= 0 && pane < common::kReceivePaneCount;
}

// The maximised-pane slot of the current mode's column; none in CW and Phone.
qint16 *maxPaneOfMode()
{
    const mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (!main)
        return nullptr;
    if (main->ModeIsPSK())
        return &holds().maxPane[0];
    if (main->ModeIsRTTY())
        return &holds().maxPane[1];
    return nullptr;
}

} // namespace

void detail::resetPaneHolds()
{
    holds() = PaneHolds{};
}

bool PaneSuspended(qint16 pane)
{
    return isPane(pane) && holds().suspended[std::size_t(pane)];
}

void SetPaneSuspended(qint16 pane, bool flag)
{
    record("SetPaneSuspended", {QString::number(pane), Flag(flag)});
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.SetPaneSuspended"), [&] {
        mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
        if (!isPane(pane) || !main)
            return;
        holds().suspended[std::size_t(pane)] = flag;
        if (flag)
            main->PanelID[std::size_t(pane)]->clear();
        else
            UpdatePanelID(pane);
        UpdatePanelToolTip(pane);
    });
}

void UpdatePanelID(qint16 pane)
{
    record("UpdatePanelID", {QString::number(pane)});
    mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (!isPane(pane) || !main)
        return;
    // In RTTY the box names the pane's source: the engine, the modem, the decoder.
    static const std::array<QString, common::kReceivePaneCount> kRttySources{
        QStringLiteral("S"), QStringLiteral("X"), QStringLiteral("2")};
    main->PanelID[std::size_t(pane)]->setText(main->ModeIsRTTY() ? kRttySources[std::size_t(pane)]
                                                                 : QString::number(pane));
}

void UpdatePanelToolTip(qint16 pane)
{
    record("UpdatePanelToolTip", {QString::number(pane)});
}

void SelectReceivePane(qint16 pane, qint32 x, qint32 y, qint16 button, qint16 shift)
{
    record("SelectReceivePane", {QString::number(pane), QString::number(x), QString::number(y),
                                 QString::number(button), QString::number(shift)});
    if (!mainwindow::MorvaneMain::instance().AnybodyTransmitting().value_or(false))
        SetReceivePane(pane);
}

qint16 detail::currentPane()
{
    return holds().currentPane;
}

void detail::setCurrentPane(qint16 pane)
{
    holds().currentPane = pane;
}

void SetReceivePane(qint16 pane)
{
    record("SetReceivePane", {QString::number(pane)});
    detail::setCurrentPane(pane);
}

void SetAsyncLookup(bool flag)
{
    holds().asyncLookup = flag;
}

bool AsyncLookupFlag()
{
    return holds().asyncLookup;
}

void SelectClickedWord(qint16 pane, qint32 position, qint32 colour)
{
    record("SelectClickedWord",
           {QString::number(pane), QString::number(position), QString::number(colour)});
}

void RTTYShiftClickedWord(qint16 pane, qint32 position, qint32 colour)
{
    record("RTTYShiftClickedWord",
           {QString::number(pane), QString::number(position), QString::number(colour)});
}

void RestoreRTTYShiftedWord(qint16 pane)
{
    record("RestoreRTTYShiftedWord", {QString::number(pane)});
}

bool IsGridSquare(const QString &text)
{
    static const QRegularExpression kLocator(QStringLiteral("^[A-Ra-r]{2}[0-9]{2}([A-Xa-x]{2})?$"));
    return kLocator.match(text).hasMatch();
}

void Clear(qint16 pane)
{
    mainwindow::trapErrors(QStringLiteral("PSKDisplay.Clear"), [&] {
        if (!PaneEnabled(pane))
            return;
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        main.Display[std::size_t(pane)]->clear();
        main.RestoreFocus();
    });
}

void SaveFile(qint16 pane)
{
    record("SaveFile", {QString::number(pane)});
}

void EqualizeAllPaneSplits()
{
    record("EqualizeAllPaneSplits");
    holds().maxPane.fill(kNoPane);
}

void ResetPaneSplits()
{
    record("ResetPaneSplits");
    holds().maxPane.fill(kNoPane);
}

qint16 GetMaxPane()
{
    const qint16 *slot = maxPaneOfMode();
    return slot ? *slot : kNoPane;
}

void SetMaxPane(qint16 pane)
{
    if (qint16 *slot = maxPaneOfMode())
        *slot = pane;
}

void SavePSKPaneSplits()
{
    record("SavePSKPaneSplits");
}

void RestorePSKPaneSplits()
{
    record("RestorePSKPaneSplits");
}

void EqualizeActivePSKPaneSplits()
{
    record("EqualizeActivePSKPaneSplits");
}

void SetPanePercentage(qint16 column, qint16 pane, double share)
{
    record("SetPanePercentage",
           {QString::number(column), QString::number(pane), QString::number(share, 'f', 1)});
}

} // namespace display::PSKDisplay
