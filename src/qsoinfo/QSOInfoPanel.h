#pragma once

#include "qsoinfo/PaneFields.h"

#include <QtGlobal>

class QPushButton;

namespace mainwindow {
class MorvaneMain;
}

namespace qsoinfo {

// The QSO info panel's buttons and procedures on the main window; the
// procedures record their calls until the QSO info panel's work fills them.
class QSOInfoPanel
{
public:
    explicit QSOInfoPanel(mainwindow::MorvaneMain &main);

    QPushButton *LogCmd = nullptr;
    QPushButton *LookupCmd = nullptr;
    QPushButton *SpotCmd = nullptr;

    void HandleQSOLabelTimer();
    // What the suite links' spot directives reach: the Log button's press,
    // which logs the current pane's QSO (Ctrl forces the eQSL upload, Alt the
    // LoTW upload).
    void LogCmd_MouseDown(qint16 button, qint16 shift, qint32 x, qint32 y);
    void ClearQSOInfoCmd_Click();
    // As if the callsign had been typed into the Callsign box and entered.
    void ProcessCallsignEnter(bool clearQSOInfo);

    void connectSignals();

    // --- The fields kept per receive pane -----------------------------------------
    // What the panel's controls hold, and bringing a context back into them
    // in the order the handlers need (the entity before its subdivisions,
    // the membership boxes after the rest). Each assignment that changes a
    // control runs its handler, as the operator's change would.
    PaneContext saveContext() const;
    void restoreContext(const PaneContext &context);

    // --- The lookup fields and the items they feed ---------------------------------
    // Field 0 (entity code) relabels the subdivision items; field 13 (the
    // lookup application's antenna path) selects the path. Others do nothing.
    void LookupField_Change(int index);
    void AntPathCombo_Click();
    void LookupCont_Click();
    void LookupDXCCPrefix_Click();
    void RotorHeading_KeyDown(qint16 &KeyCode, qint16 Shift);
    void RotorHeading_KeyPress(qint16 &KeyAscii);
    void RotorHeading_Change();

private:
    void relabelForEntity();
    void applyAntPath();

    mainwindow::MorvaneMain &m_main;
};

} // namespace qsoinfo
