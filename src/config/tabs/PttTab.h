#pragma once

#include "config/tabs/TabBase.h"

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

// The PTT tab: the one PTT method and port every transmitter shares.
class PttTab : public TabBase
{
public:
    explicit PttTab(MorvaneSetup &setup);
    void connectSignals();
    QWidget *page();

    QLabel *ScommVersion = nullptr; // the serial layer's version text
    // none, RTS, DTR, RTS + DTR, Xcvr Ctrl App
    std::array<QRadioButton *, 5> XmitPTTButton{};
    QComboBox *XmitPTTPortSel = nullptr; // "none", "COM1" ... "COM64"
    QGroupBox *PTTPortFrame = nullptr; // its caption names what the port serves
    void XmitPTTButton_Click(qint16 index);
    void UpdatePTTPortFrameCaption();
    void XmitPTTPortSel_Click();

private:
    void createControls();
    QButtonGroup *m_pttModeGroup = nullptr;

};

} // namespace config
