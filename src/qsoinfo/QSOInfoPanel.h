#pragma once

#include "qsoinfo/PaneFields.h"

#include <QtGlobal>

#include <functional>
#include <string_view>

class QObject;
class QPushButton;
class QWidget;

namespace qsoinfo {

struct FieldKeys;

// The QSO info panel's buttons and procedures on the main window.
class QSOInfoPanel
{
public:
    // Built by the main window, which fills what the panel asks of it
    // through QSOInfoShellLinks.
    explicit QSOInfoPanel(QWidget &window);
    // Disconnects the controls' handlers first: the window's controls
    // outlive this area while the window is destroyed.
    ~QSOInfoPanel();

    QPushButton *LogCmd = nullptr;
    QPushButton *LookupCmd = nullptr;
    QPushButton *SpotCmd = nullptr;

    // --- Log filters from the panel's labels ----------------------------------------
    // A double-click on label 0-51 asks the logging application to filter its
    // log by that item's value, and underlines the label for a second.
    void qsolabel_DblClick(qint16 Index);
    void HandleQSOLabelTimer(); // the underline goes
    qint16 UnderlinedQSOLabel = -1;
    // A press of any button on "Log" logs the current pane's QSO (Ctrl forces
    // the eQSL upload, Alt the LoTW upload) and clears it; the spot
    // directives press it with no button and no keys.
    void LogCmd_MouseDown(qint16 button, qint16 shift, qint32 x, qint32 y);
    // What the Log button tells of itself (the QSO audio adds its keys).
    void SetLogCmdToolTip(const QString &tip);
    void ClearQSOInfoCmd_Click(); // "X"
    void BeginCmd_Click();
    void StopCmd_Click(); // "End"
    // The expand/contract button: a Ctrl-press opens the layout window, any
    // other click adds a row or folds the panel; "~" flips row 4.
    void AdjustQSOInfoCmd_MouseDown(qint16 button, qint16 shift, qint32 x, qint32 y);
    void AdjustQSOInfoCmd_Click();
    void NotesFlipCmd_Click();
    qint16 AdjustQSOInfoShift = 0; // of the last press
    // Once the panel's design has made them: "End", the expand/contract
    // button and "~".
    void connectPanelButtons();
    // The comment and its editor.
    void Notes_Change();
    void Notes_DblClick();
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

    // --- The callsign box -------------------------------------------------------------
    // After the key map and the Ctrl-letter shortcuts, which the fields' own
    // handlers run first.
    void Callsign_KeyDown(qint16 &KeyCode, qint16 Shift);
    void Callsign_KeyPress(qint16 &KeyAscii);
    void Callsign_KeyUp();
    void Callsign_MouseDown(qint16 Shift);
    void Callsign_DblClick();
    void Callsign_Change();
    void Callsign_LostFocus();
    // The default antenna path when none is chosen and no lookup gives one.
    void ensureAntPath();
    void entryDone();
    void CallLostFocusTimer_Timer();
    void LookupCmd_Click();
    // From the callsign box losing the focus until CallLostFocusTimer's tick
    // or the RST-sent box taking it over.
    bool CallsignLostFocus = false;
    qint16 CallsignMouseShift = 0; // of the last press on the callsign box

    // --- The other fields at the keyboard ------------------------------------------
    // Every field of the key table gets its key handlers and its own events.
    void attachFieldKeys();
    void GridSquare_DblClick();
    void RSTsent_GotFocus(bool clicked = false);
    void RSTreceived_GotFocus();
    void CapitalizeField(QWidget *field); // the name and the QTH
    // The keys held at the last key-down in the grid fields; a double-click
    // on the grid turns the rotator by them.
    qint16 GridSquareShift = 0;

    // What the other rooms ask of this one.
    // The Log button's tip as given, the Lookup button's state.
    void setLogButtonTip(const QString &tip);
    void setLookupEnabled(bool enabled);
    void setLookupShown(bool shown);
    // Log, "?" and Spot, made on the window in its creation order; the Spot
    // button's press and click go to the spotting procedures given.
    void createLinkButtons(QWidget *window, std::function<void()> spotPressed,
                           std::function<void()> spotClicked);
    void setSpotEnabled(bool enabled);
    // The button the panel's design names ("LogCmd", "LookupCmd",
    // "SpotCmd"); null for any other name.
    QWidget *designedButton(std::string_view name) const;

private:
    void fieldKeyDown(const FieldKeys &row, QWidget *field, qint16 &KeyCode, qint16 Shift);
    void fieldKeyPress(const FieldKeys &row, QWidget *field, qint16 &KeyAscii);
    void connectCallsign();
    void connectUserItems();
    void connectLabelFilters();
    void startQSOAudio();
    void relabelForEntity();
    void applyAntPath();

    // The context of every connection and filter of this area.
    QObject *m_wiring = nullptr;
};

} // namespace qsoinfo
