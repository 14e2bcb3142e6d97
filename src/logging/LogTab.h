#pragma once

#include "config/SetupPage.h"

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace config {

// The Log tab: minilog, QSO Info options and font, what a new QSO starts
// with, the candidate QSL messages, uploads and the logging application's
// user items.
class LogTab : public SetupPage
{
public:
    explicit LogTab(MorvaneSetup &setup);
    void connectSignals() override;
    QWidget *page() override;
    QCheckBox *setupCheckBox(SetupCheck which) const override;

    QCheckBox *LedgerlyQSLMessagesCheck = nullptr;
    QPushButton *UDFSetupCmd = nullptr;
    std::array<QCheckBox *, 4> OnlineUploadCheck{}; // eQSL, LoTW, ClubLog, QRZ
    QCheckBox *PresetQSLRequestCheck = nullptr;
    QCheckBox *PresetBuroCheck = nullptr;
    QCheckBox *PresetRSTCheckbox = nullptr;
    QCheckBox *ClearQSOInfoOnCaptureCheck = nullptr;
    QCheckBox *StartQSORSTRcvdCheckbox = nullptr;
    QCheckBox *StartQSOOnLookupCheckbox = nullptr;
    QCheckBox *QSOInfoOverwriteCheck = nullptr;
    QCheckBox *GenerateMyQTHID = nullptr;
    QCheckBox *AutoLookupCheckbox = nullptr;
    QCheckBox *LogSpecialCallsignTagsCheckbox = nullptr;
    QCheckBox *AutoPropCheckbox = nullptr;
    QCheckBox *LocalSpotOnAcquisitionCheckbox = nullptr;
    QCheckBox *UseSightrellColorsCheckbox = nullptr; // "use Sightrell's callsign colors"
    // Focus after a callsign is entered: 0 "Transmit pane", 1 "RST Sent item".
    std::array<QRadioButton *, 2> ItemFocus{};
    void ItemFocus_Click(qint16 index);
    void UseSightrellColorsCheckbox_Click();
    void PropagateQSOInfoFontMetrics();
    // Minilog: the file's path (locked), 0 "Select", 1 "Display", 2 "Clear".
    QLineEdit *MinilogPathname = nullptr;
    std::array<QPushButton *, 3> MinilogControlCmd{};
    // 0 "Select Font", 1 "Arrange Items".
    std::array<QPushButton *, 2> QSOInfoConfigCmd{};
    QCheckBox *FlagInvalidCallsignsCheck = nullptr;
    QCheckBox *FlagNonstandardReportsCheck = nullptr;
    QCheckBox *RequireDXCCCheck = nullptr;
    // What a new QSO starts with. QSLMsg's list: "", then the non-empty candidates.
    QComboBox *QSLMsg = nullptr;
    QLineEdit *DefaultRST = nullptr;      // "59/599": phone before the slash, others after
    QComboBox *DefaultAntPath = nullptr;  // "", "S", "L", "G", "O", or typed
    QLineEdit *SpotNotes = nullptr;
    std::array<QLineEdit *, 8> CandidateQSLMsg{};

    void MinilogControlCmd_Click(qint16 index);
    void MinilogSelectCmd_Click();
    void DisplayMinilogCmd_Click();
    void ClearMinilogCmd_Click();
    void QSOInfoConfigCmd_Click(qint16 index);
    void QSOInfoFontCmd_Click();
    void UDFSetupCmd_Click();
    void DefaultRST_Change();
    // A choice from the list changes the text too, and is saved alike.
    void DefaultAntPath_Change();
    void SpotNotes_Change();
    void LedgerlyQSLMessagesCheck_Click();
    // While the logging application's messages are used, the boxes refuse
    // every key with a notice; a key code or character set to 0 is swallowed.
    void CandidateQSLMsg_KeyDown(qint16 index, qint16 &KeyCode, qint16 Shift);
    void CandidateQSLMsg_KeyPress(qint16 index, qint16 &KeyAscii);
    void CandidateQSLMsg_Change(qint16 index);
    // The logging application's candidate message; index "0" to "7", anything
    // else changes nothing.
    void UpdateCandidateQSLMsg(const QString &index, const QString &message);

private:
    void createControls();
    void showCandidateNotice();
    QButtonGroup *m_itemFocusGroup = nullptr;
};

} // namespace config

namespace logging {
// Brings the Log tab into the configuration window.
void registerSetupPage();
} // namespace logging
