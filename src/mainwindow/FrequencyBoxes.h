#pragma once

#include <QtGlobal>

class QComboBox;
class QLineEdit;

namespace platform {
class DdeLink;
}

namespace mainwindow {

class MorvaneMain;

// The transceiver frequency boxes: the operator's entry (FreqCombo), the
// QSO and receive frequencies linked to the transceiver's partner, and the
// refresh of the mode's frequency displays when either linked box changes.
class FrequencyBoxes
{
public:
    explicit FrequencyBoxes(MorvaneMain &main);

    // The linked boxes come first among the suite-link controls and the
    // entry after them, the order that sets the tab order.
    void createLinkedBoxes();
    void createControls();
    void connectSignals();

    void FreqCombo_Change();
    void FreqCombo_Click();
    void FreqCombo_KeyDown(qint16 &KeyCode, qint16 Shift);
    void FreqCombo_KeyPress(qint16 &KeyAscii);
    void XCVR_RXFreq_KeyUp(qint16 KeyCode, qint16 Shift);
    void QSOFrequency_KeyPress(qint16 &KeyAscii);
    void QSOFrequency_Change();
    void XCVR_RXFreq_Change();
    void QSOFrequency_LinkClose();
    void QSOFrequency_LinkOpen();

    // The frequency entry, with the twelve presets in its list.
    QComboBox *FreqCombo = nullptr;
    QLineEdit *QSOFrequency = nullptr;
    QLineEdit *XCVR_RXFreq = nullptr;
    // The QSO's band, which follows the QSO frequency; hidden, it has no
    // place in the panel, and the transceivers and macros read it.
    QComboBox *BandCombo = nullptr;
    // The partner's items behind the two linked boxes.
    platform::DdeLink *QSOFrequencyLink = nullptr;
    platform::DdeLink *XCVR_RXFreqLink = nullptr;

private:
    void qsyToQSOFrequency();

    MorvaneMain &m_main;
};

} // namespace mainwindow
