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

// The Contest tab: contest mode, identifier and serial number.
class ContestTab : public TabBase
{
public:
    explicit ContestTab(MorvaneSetup &setup);
    void connectSignals();
    QWidget *page();

    QCheckBox *ContestModeCheckbox = nullptr;
    QCheckBox *GrabFocusOnSpotCheck = nullptr;
    QCheckBox *IgnoreContestInfoIfNoContestCheck = nullptr;
    QComboBox *ContestIDCombo = nullptr; // typed or chosen; "" and the contest identifiers
    QLineEdit *ContestID = nullptr;      // the combo's text, for the contest logic
    QLineEdit *TXSerialNumber = nullptr; // the next serial number sent
    QCheckBox *IncrementTXSerialNumber = nullptr;
    void ContestModeCheckbox_Click();
    void GrabFocusOnSpotCheck_Click();
    void IgnoreContestInfoIfNoContestCheck_Click();
    void ContestIDCombo_Change();
    void TXSerialNumber_Change();
    void IncrementTXSerialNumber_Click();
    void InitializeContestCombo();
    void UpdateContestModeVisibility();
    QPushButton *ResetTXSerialNumberCmd = nullptr; // "X"
    void ResetTXSerialNumberCmd_Click();

private:
    void createControls();

};

} // namespace config
