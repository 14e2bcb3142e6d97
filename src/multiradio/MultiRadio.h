#pragma once

#include "common/SingleForm.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;

namespace multiradio {

// The multiple-radio window: the settings of up to four transceivers and
// the switch between them. Until its own work fills it, its operations
// record their calls and return their defaults.
class MultiRadio : public QWidget, public common::SingleForm<MultiRadio>
{
public:
    static constexpr int kRadios = 4;

    // The window's load: runs once, when the configuration window's load
    // first reaches it.
    void Form_Load();
    void Initialize();
    void NewTransceiver();
    qint16 GetCurrentTransceiver(); // 0 to 3, -1 when none
    qint16 GetPrevTransceiver();
    bool GetXcvrChangeInProgress();
    // What GetXcvrChangeInProgress answers until the switch between radios is built.
    void SetXcvrChangeInProgress(bool inProgress) { m_xcvrChangeInProgress = inProgress; }
    void CurrentXcvrChangeTimer_Timer();
    // "CurrXcvr = n, PrevXcvr = m", for log lines.
    QString GetTransceiverStatus();

    // Radio n's CW keying mode ("WinKey", ...) and CW serial port.
    std::array<QComboBox *, kRadios> MultiRadioCWKeying{};
    std::array<QComboBox *, kRadios> MultiRadioCWSerialPort{};
    QTimer CurrentXcvrChangeTimer;
    QCheckBox *MultiRadioEnabled = nullptr; // "Enabled"

private:
    friend class common::SingleForm<MultiRadio>;
    static constexpr auto kUnloadRank = common::UnloadRank::MultiRadio;
    MultiRadio();
    bool m_xcvrChangeInProgress = false;
};

} // namespace multiradio
