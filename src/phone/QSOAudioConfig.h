#pragma once

#include "common/SingleForm.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace phone {

// "Morvane Audio Recording Configuration": whether QSO audio is recorded,
// whether it starts and stops by itself, the input and the folder. Its
// controls are the live settings; each change is saved at once. Created
// hidden at start-up; its close box hides it, the program's unload ends it.
class QSOAudioConfig : public QWidget, public common::SingleForm<QSOAudioConfig>
{
public:
    ~QSOAudioConfig() override;

    QCheckBox *QSOAudioEnable = nullptr;        // "Enable"
    QCheckBox *QSOAudioAutoStartStop = nullptr; // "Automatically start and stop recording"
    // The input devices; an entry's item data is its device number.
    QComboBox *AudioRecordingSoundcardCombo = nullptr;
    std::array<QLabel *, 2> AudioRecordingLabel{};
    QLineEdit *QSOAudioFolderPathname = nullptr; // shown, never typed
    QPushButton *AudioRecordingHelpCmd = nullptr;
    QPushButton *QSOAudioFolderCmd = nullptr;       // "Display"
    QPushButton *QSOAudioSelectFolderCmd = nullptr; // "Select"
    QLineEdit *FocusTrap = nullptr;

    void QSOAudioEnable_Click();
    void QSOAudioAutoStartStop_Click();
    void AudioRecordingSoundcardCombo_Click();
    void QSOAudioFolderCmd_Click();
    void QSOAudioSelectFolderCmd_Click();
    void AudioRecordingHelpCmd_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The chosen card runs while QSO audio is on, so a recording loses
    // nothing of its start.
    void standBy();
    friend class common::SingleForm<QSOAudioConfig>;
    static constexpr auto kUnloadRank = common::UnloadRank::QSOAudioConfig;
    QSOAudioConfig();
    void Form_Load();
};

} // namespace phone
