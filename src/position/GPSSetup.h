#pragma once

#include "common/SingleForm.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace position {

// "Position and Vector Configuration": the station's own position (the
// program's record of it), the GPS receiver's vector and satellites, the GPS
// port's settings and the DX units. Loaded from start-up to shutdown; its
// close box only hides it.
class GPSSetup : public QWidget, public common::SingleForm<GPSSetup>
{
public:
    QCheckBox *GPSEnabledCheck = nullptr;
    QLabel *GPSsatcount = nullptr;
    QLabel *GPSsatlabel = nullptr;
    // Option arrays indexed as their captions are numbered; entry 0 unused.
    std::array<QRadioButton *, 17> GPSPortButton{};
    std::array<QRadioButton *, 8> GPSSpeedButton{};
    std::array<QRadioButton *, 4> GPSWordlenButton{};
    std::array<QRadioButton *, 4> GPSStopBitsButton{};
    std::array<QRadioButton *, 6> GPSParityButton{};
    std::array<QRadioButton *, 2> DXUnits{}; // 0 miles, 1 kilometres
    QLineEdit *MyLatitude = nullptr;
    QLineEdit *MyLongitude = nullptr;
    QLineEdit *MyGridSquare = nullptr;
    QLineEdit *MyCourse = nullptr;
    QLineEdit *MySpeed = nullptr;
    QLabel *SpeedLabel = nullptr;
    QPushButton *HelpCmd = nullptr;

    void Form_Load();
    void Form_Unload();
    void GPSEnabledCheck_Click();
    void DXUnits_Click(int index);
    void HelpCmd_Click();
    void MyGridSquare_Change();
    void MyGridSquare_KeyPress(qint16 &KeyAscii);
    void MyLatitude_KeyPress(qint16 &KeyAscii);
    void MyLongitude_KeyPress(qint16 &KeyAscii);

    bool gpsEnabled() const;
    bool distancesInKilometres() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<GPSSetup>;
    static constexpr auto kUnloadRank = common::UnloadRank::GPSSetup;
    GPSSetup();
    void createPortControls();
    void createPositionControls();
    void connectSignals();
    void positionKeyPress(qint16 &KeyAscii, char north, char south);

    QButtonGroup *m_ports = nullptr;
    QButtonGroup *m_speeds = nullptr;
    QButtonGroup *m_wordLengths = nullptr;
    QButtonGroup *m_stopBits = nullptr;
    QButtonGroup *m_parities = nullptr;
    QButtonGroup *m_units = nullptr;
};

} // namespace position
