#pragma once

#include <QtGlobal>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mainwindow {

class MorvaneMain;

// The QSO info panel's fields as the keyboard reaches them: the Ctrl-letter
// and Alt-letter shortcuts that move between the fields, switch the notes
// and the QSL message, and start, log and clear the QSO. Callsign and
// RXSerialNumber belong to the panel's frame and stay on the window.
class QSOFields
{
public:
    explicit QSOFields(MorvaneMain &main);

    void createControls();
    void connectSignals();

    // Ctrl-letter characters (1 to 26) and Alt-letter key codes (65 to 90,
    // 191 for "/"); true when the shortcut acted and the key is consumed.
    bool Navigate(qint16 KeyAscii);
    bool AltNavigate(qint16 KeyCode);
    void QSLRequested_Click();
    // The callsign box's key handlers; the other fields follow the QSO info
    // panel's key table.
    void Callsign_KeyDown(qint16 &KeyCode, qint16 Shift);
    void Callsign_KeyUp(qint16 &KeyCode, qint16 Shift);
    void Callsign_KeyPress(qint16 &KeyAscii);

    QLineEdit *OperatorName = nullptr;
    QLineEdit *QTH = nullptr;
    QLineEdit *RSTreceived = nullptr;
    QLineEdit *RSTsent = nullptr;
    QLineEdit *GridSquare = nullptr;
    QLineEdit *Notes = nullptr;
    QComboBox *QSLMsg = nullptr;
    QLineEdit *StateReplica = nullptr;
    QComboBox *LookupState = nullptr;
    QComboBox *LookupProvince = nullptr;
    QLineEdit *LookupCounty = nullptr;
    QComboBox *LookupDXCCPrefix = nullptr;
    QLineEdit *LookupIOTA = nullptr;
    QLineEdit *LookupCQ = nullptr;
    QLineEdit *LookupITU = nullptr;
    QLineEdit *TransmitPower = nullptr;
    QComboBox *ContestName = nullptr;
    QLineEdit *Via = nullptr;
    QLineEdit *TXSerialNumber = nullptr;
    QCheckBox *QSLRequested = nullptr;      // "QSL requested"
    QLineEdit *QSLRequestedValue = nullptr; // hidden: the box's state for the partners
    std::array<QLabel *, 52> qsolabel{};    // 11 "Comment", 12 "QSL msg"

    // The rest of the fields that show the panel's font, and the contest box,
    // which mirrors the configuration window's "contest mode".
    QComboBox *LookupCont = nullptr; // the continent: "", NA, SA, EU, AF, OC, AS, AN
    QLineEdit *GridSquare2 = nullptr;
    QLineEdit *GridSquare3 = nullptr;
    QLineEdit *GridSquare4 = nullptr;
    QLineEdit *Award = nullptr;
    QLineEdit *WPX = nullptr;
    QLineEdit *SOTA = nullptr;
    QComboBox *AntPathCombo = nullptr; // "", "S", "L", "G", "O"
    QLineEdit *PrevQSOs = nullptr;
    QLineEdit *LastQSOInfo = nullptr;
    std::array<QLineEdit *, 8> CaptureUDFBox{};
    std::array<QComboBox *, 8> CaptureUDFCombo{};
    QCheckBox *QSOContestCheck = nullptr;
    void QSOContestCheck_Click();

    // The rest of the panel's designed controls; their work belongs to the
    // QSO info panel, which finds them here.
    QPushButton *ClearQSOInfoCmd = nullptr;  // "X"
    QPushButton *StopCmd = nullptr;          // "End"
    QPushButton *AdjustQSOInfoCmd = nullptr; // expand/contract picture
    QPushButton *NotesFlipCmd = nullptr;     // "~": notes or QSL message
    QCheckBox *BuroCheck = nullptr;
    QLineEdit *SIG = nullptr;
    QLineEdit *SIG_INFO = nullptr;
    std::array<QLabel *, 8> CaptureUDFLabel{};
    QLabel *DupFlag = nullptr; // "Dup!"
    QLabel *PrevQSOLabel = nullptr;
    QLabel *LastQSOLabel = nullptr;
    QLabel *LocalTimeLabel = nullptr;
    // Made once the window's other controls exist; places every panel
    // control at its designed left, width and, for rows 1 to 3, top.
    void createPanelDesign();

private:
    // Tab runs through the panel's fields in reading order, then into the
    // window's trap, which hands the focus back to the callsign.
    void setPanelTabOrder();
    void createPanelFields();
    MorvaneMain &m_main;
};

} // namespace mainwindow
