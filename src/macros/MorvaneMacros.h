#pragma once

#include "common/SingleForm.h"
#include "macros/MacroLanguage.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace macros {

// The page of the macro language's documentation, which a macro can open.
inline constexpr char kMacroPageAddress[] = "https://quorrel.example.org/wiki/Macros";

// The Macros window: the 36 macro slots in two banks. Its controls are the
// slot table; every change of one is saved to the settings store at once.
class MorvaneMacros : public QWidget, public common::SingleForm<MorvaneMacros>
{
public:
    // BankSel(1) and BankSel(2); index 0 does not exist.
    std::array<QRadioButton *, 3> BankSel{};
    std::array<QLineEdit *, 36> MacroTitle{};
    std::array<QLineEdit *, 36> MacroContents{};
    std::array<QCheckBox *, 32> MacroExplainCheck{};
    // The "set" buttons of the font and button colours.
    std::array<QPushButton *, 32> SetFontColorCmd{};
    std::array<QPushButton *, 32> SetButtonColorCmd{};
    // The key caption of each row: "F5" ... or "alt shift F12".
    std::array<QLabel *, 16> Flabel{};
    QWidget *ButtonBackground = nullptr; // the grey panel behind the "set" buttons
    QGroupBox *MacroFrame = nullptr;
    QCheckBox *SaveColorsCheck = nullptr;
    QPushButton *LoadCmd = nullptr;
    QPushButton *SaveCmd = nullptr;
    QPushButton *MacroFontCmd = nullptr;
    QPushButton *HelpCmd = nullptr;
    // Ticked: the mode runs its start-up slot once each time it is enabled.
    QCheckBox *PSKStartupMacroCheck = nullptr;
    QCheckBox *RTTYStartupMacroCheck = nullptr;
    QCheckBox *CWStartupMacroCheck = nullptr;
    QCheckBox *PhoneStartupMacroCheck = nullptr;
    // Single-shot: each sends its pending text once; a new delayed command
    // replaces the one waiting.
    QTimer DelayedXcvrCommandTimer;
    QTimer DelayedXcvrSequenceTimer;
    QString PendingXcvrCommand;
    QString PendingXcvrSequence;

    // Bank records; index 0 is never used.
    std::array<QString, 3> BankCaption;
    std::array<QString, 3> BankFilename;
    std::array<bool, 3> BankModified{};
    bool InitializingMacros = false;
    // The bank the bank-loading macro commands load into.
    qint16 MacroCommandBank = 1;
    // Shift (1), Ctrl (2) and Alt (4) at the last press on a "set" button.
    qint16 ColorButtonShift = 0;
    bool ClearTuneOnMacroExecution = true;

    // The start-up slots.
    static constexpr qint16 PSKMacro() { return 32; }
    static constexpr qint16 RTTYMacro() { return 33; }
    static constexpr qint16 CWMacro() { return 34; }
    static constexpr qint16 PhoneMacro() { return 35; }

    // Fills the table from the settings store; run once, when the window is made.
    void InitializeMacros();
    // Shows bank 1 or 2; any other number does nothing.
    void SelectBank(qint16 bank);
    void UpdateBankCaption(qint16 bank);
    // Sets the main window's macro frame caption for a bank (1 or 2).
    void UpdateMacroFrameCaption(qint16 bank);
    // Colours are 0x00BBGGRR or a system colour; slot 0-35.
    void SetFontColor(qint32 color, qint16 slot, qint16 bank);
    void SetButtonColor(qint32 color, qint16 slot, qint16 bank);
    void SetExplanation(bool flag, qint16 slot, qint16 bank);
    qint32 fontColor(qint16 slot) const { return m_fontColor.at(std::size_t(slot)); }
    qint32 buttonColor(qint16 slot) const { return m_buttonColor.at(std::size_t(slot)); }
    // Loads a bank file into bank 1 or 2. Only a regular file that opens is
    // recorded as the bank's file.
    void LoadMacroBank(const QString &MacroFilename, qint16 Bank);
    // Writes a bank to a file in one step: nothing is written, and the old
    // file and the bank records stay, when a slot is too long or the write
    // fails. True when saved.
    bool SaveMacroBank(const QString &MacroFilename, qint16 Bank);
    void LoadCmd_Click();
    void SaveCmd_Click();
    // Ctrl alone: black, or the button face; otherwise the colour dialog.
    void SetFontColorCmd_Click(qint16 slot);
    void SetButtonColorCmd_Click(qint16 slot);
    // The font dialog, preset from button 0; a cancel changes nothing.
    void MacroFontCmd_Click();
    void HelpCmd_Click();
    // Opens the macro editor on a slot (0-35).
    void MacroContents_DblClick(qint16 index);
    // A dropped file name becomes a file command: appended when the caret
    // stands at 0, else inserted at the caret.
    void MacroContents_DragDrop(qint16 index, const QString &fileName);
    // Shows the window at its saved place; a coordinate never saved stays.
    void showAtSavedPlace();
    // The current mode's transmitter is sending.
    bool currentModeTransmitting() const;
    // The macro interpreter: the output text of a macro's text, whose
    // commands act only when ExecuteActions is set. Empty when the
    // expansion was abandoned; MacroNumber (slot + 1, 0 for none) names the
    // macro in the error box.
    QString ExpandMacroContents(bool ExecuteActions, qint16 MacroNumber, const QString &theInput);
    void MacroError(qint16 MacroNumber, const QString &ErrorText);
    bool GetClearTuneOnMacroExecution() const;
    void DelayedXcvrCommandTimer_Timer();
    void DelayedXcvrSequenceTimer_Timer();
    // Cut numbers in CW when the configuration asks for them.
    QString CWCutNumbers(const QString &text) const;

    // 1 or 2 as the option buttons say.
    qint16 selectedBank() const;

protected:
    // The operator's close only hides the window, and is refused while the
    // current mode transmits; the place is saved whenever it goes ahead.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class common::SingleForm<MorvaneMacros>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneMacros;
    MorvaneMacros();
    void Form_Load();
    void Form_Unload();

    void MacroTitle_Change(qint16 slot);
    void MacroContents_Change(qint16 slot);
    void MacroExplainCheck_Click(qint16 slot);
    void markChanged();
    void SelectSubBank(int first, int last, bool visible);
    void createControls();
    void placeControls();
    // The main-window button that shows the slot of that bank now, -1 none.
    static qint16 shownButton(qint16 slot, qint16 bank);
    void savePlace();

    CommandOutcome transmitControl(const ScannedCommand &command, bool run, QString &output);
    // The partner's, the own station's and the clock's values.
    CommandOutcome qsoStation(const ScannedCommand &command, bool run, QString &output);
    // The callsigns, the rotator, auto-archiving and the macro page.
    CommandOutcome stationCall(const ScannedCommand &command, bool run, QString &output);
    // Logging, clearing and looking up the QSO; receive panes; serials.
    CommandOutcome loggingQso(const ScannedCommand &command, bool run, QString &output);
    // Serials, contest and SIG fields, the own station, the version.
    CommandOutcome stationContest(const ScannedCommand &command, bool run, QString &output);
    // The previous QSOs, the greeting and the user items.
    CommandOutcome previousQsoCommand(const ScannedCommand &command, bool run, QString &output);
    // The QSO count, the band, the mode and its frequencies.
    CommandOutcome modeBandFrequency(const ScannedCommand &command, bool run, QString &output);
    // A cluster or local spot of the partner.
    CommandOutcome spotCommand(const ScannedCommand &command, bool run, QString &output);
    // Tuning and the CW speed.
    CommandOutcome tuneSpeed(const ScannedCommand &command, bool run, QString &output);
    // The mode with its modulation, the RTTY settings, the tuning display.
    CommandOutcome modeSetting(const ScannedCommand &command, bool run, QString &output);
    // Text and raw files.
    CommandOutcome fileInsertion(const ScannedCommand &command, bool run, qint16 macroNumber,
                                 QString &output);
    // Banks and bank files, the archive stamp, the PSK channels, net and AFC.
    CommandOutcome bankArchiveChannel(const ScannedCommand &command, bool run, QString &output);
    // The transceiver's sequences, raw and delayed commands, sliders, mode.
    CommandOutcome xcvrSequence(const ScannedCommand &command, bool run, QString &output);
    // The transceiver's frequency, VFOs and split.
    CommandOutcome xcvrFrequency(const ScannedCommand &command, bool run, QString &output);
    // Voice messages, sound cards and QSO recording.
    CommandOutcome phoneSound(const ScannedCommand &command, bool run, QString &output);
    // Loads a bank file a macro names into MacroCommandBank; `full` for the
    // path as given, else a name in the operator's Scripts folder.
    void loadBankCommand(const QString &argument, bool full);
    // One expansion's CW speed and logging-failed flag.
    qint16 m_cwSpeed = 15;
    bool m_loggingFailed = false;

    std::array<qint32, 36> m_fontColor{};
    std::array<qint32, 36> m_buttonColor{};
    QButtonGroup *m_bankGroup = nullptr;
};

} // namespace macros
