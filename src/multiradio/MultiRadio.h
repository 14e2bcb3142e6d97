#pragma once

#include "common/SingleForm.h"
#include "multiradio/RadioSettings.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace multiradio {

// The Multiple Radios window: the settings of up to four transceivers,
// saved as they change, and the switch that applies the current radio's to
// the live configuration.
class MultiRadio : public QWidget, public common::SingleForm<MultiRadio>
{
public:
    static constexpr int kRadios = multiradio::kRadios;
    template <typename T> using PerRadio = std::array<T *, kRadios>;

    // The window's load: runs once, when the configuration window's load
    // first reaches it (its sound-card lists are filled by then).
    void Form_Load();
    // Saves the place; a close by the operator (mode 0) only hides.
    void Form_QueryUnload(qint16 mode);
    // Fills every selector and loads every value, saving nothing.
    void InitializeSettings();
    // "Set": radio n's decoder sound card from the decoder's own settings file.
    void SetSorrelinInputSoundcard_Click(qint16 radio);
    void UpdateFSKControlCmd_Click();
    // The four FSK selectors refilled from the RTTY engine's list.
    void PopulateFSKSelectors();

    // The load, the start-up and each mode switch place Form_Load, Initialize
    // and NewTransceiver among the other modules' calls; an observer hears
    // each ("NewTransceiver") as it begins.
    static void setLifecycleObserver(std::function<void(const char *procedure)> observer);

    // --- The switch between radios -------------------------------------------------
    // Start-up: applies the radio current then, when enabled and connected.
    void Initialize();
    // Applies radio CurrXcvr while a change is in progress.
    void NewTransceiver();
    qint16 GetCurrentTransceiver() const; // 0 to 3, -1 when none
    qint16 GetPrevTransceiver() const;
    bool GetXcvrChangeInProgress() const;
    void CurrentXcvrChangeTimer_Timer();
    // "CurrXcvr = n, PrevXcvr = m", for log lines.
    QString GetTransceiverStatus() const;
    // Radio n's values as its controls hold them.
    RadioValues values(int radio) const;

    QTabWidget *MultiRadioTab = nullptr;
    QCheckBox *MultiRadioEnabled = nullptr; // "Enabled"
    PerRadio<QComboBox> MultiRadioPTTMode{}, MultiRadioPTTPort{}, MultiRadioCWKeying{},
        MultiRadioCWSerialPort{}, MultiRadioPSKXcvrMode{}, MultiRadioRTTYModulation{},
        MultiRadioRTTYXcvrMode{}, MultiRadioRTTYXFSKControl{}, MultiRadioPhoneXcvrMode{},
        MultiRadioInputSoundcard{}, MultiRadioPSKRTTYOutputSoundcard{},
        MultiRadioPhoneOutputSoundcard{};
    PerRadio<QCheckBox> MultiRadioWK1{}, MultiRadioWK2{}, MultiRadioPhonePTT{};
    PerRadio<QLineEdit> MultiRadioRTTYMarkOffset{}, MultiRadioRTTYOptimalOffset{},
        MultiRadioSorrelinInputSoundcard{}, MultiRadioPSKStartupMacro{},
        MultiRadioRTTYStartupMacro{}, MultiRadioCWStartupMacro{}, MultiRadioPhoneStartupMacro{};
    PerRadio<QPushButton> SetSorrelinInputSoundcard{};
    QPushButton *UpdateFSKControlCmd = nullptr;
    QTimer CurrentXcvrChangeTimer;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<MultiRadio>;
    static constexpr auto kUnloadRank = common::UnloadRank::MultiRadio;
    MultiRadio();
    void Form_Unload();
    void buildTabs();
    void connectSaves();
    QWidget *control(RadioSetting setting, int radio) const;
    void save(RadioSetting setting, int radio, const char *event);
    void apply(const RadioValues &radio, int &state, qint32 &value, qint16 &sideband);

    qint16 m_currXcvr = -1;
    qint16 m_prevXcvr = -1;
    bool m_xcvrChangeInProgress = false;
};

} // namespace multiradio
