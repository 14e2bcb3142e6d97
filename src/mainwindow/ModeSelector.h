#pragma once

#include "common/SharedTypes.h"

#include <QString>
#include <QTimer>

#include <array>

class QColor;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace mainwindow {

class MorvaneMain;

// The operating-mode selector: six mode buttons with their captions, the
// mode label, and the mode state that the rest of the program reads. The
// switch itself (ModeButton_Click) stays on the main window, which it lays
// out and whose transceivers it changes.
class ModeSelector
{
public:
    explicit ModeSelector(MorvaneMain &main);

    // Widgets are made in the window's creation order, which sets the tab order.
    void createControls();
    void connectSignals();

    void ModeCaption_Click(qint16 Index);
    void ModeCaption_DblClick(qint16 Index);
    void ModeCaptionTimer_Timer();
    bool ModeIsPSK() const;
    bool ModeIsRTTY() const;

    // What the other folders ask instead of reading the buttons. The mode is
    // the one whose button is set (NoMode while none is); CurrentMode below
    // is the one the last switch completed, which lags it during a switch.
    qint16 currentMode() const;
    common::ModeFamily family() const;
    bool isMode(qint16 mode) const;
    // Sets the mode's button as a press does, which runs the switch.
    void setMode(qint16 mode);
    // Sets the mode's button without running the switch or any listener.
    void setModeQuietly(qint16 mode);
    void setModeEnabled(qint16 mode, bool enabled);
    // Whether the mode's button takes a press (false for no mode).
    bool isModeEnabled(qint16 mode) const;
    // The button's text colour and tooltip, which a transceiver's state shows.
    void setModeLook(qint16 mode, const QColor &text, const QString &toolTip);
    // The button itself, for the tests that press it and watch it.
    QRadioButton *button(qint16 mode) const;

    QGroupBox *ModeFrame = nullptr; // "Operating Mode"
    // Indexed by common::OperatingMode; the selected one is the mode.
    std::array<QRadioButton *, common::OperatingMode::kCount> ModeButton{};
    std::array<QLabel *, common::OperatingMode::kCount> ModeCaption{};
    QLabel *ModeLabel = nullptr;
    // A caption click selects its mode 250 ms later; a double-click in
    // between drops that and opens the mode's configuration tab.
    QTimer ModeCaptionTimer;

    QString CurrentOperatingMode = QStringLiteral("!");
    qint16 CurrentMode = 0;
    qint16 PrevMode = -1; // the mode whose transceiver module is enabled; -1 none
    bool ModeButtonClickInProgress = false;
    qint16 ModeCaptionIndex = 0; // the caption clicked last, waiting for ModeCaptionTimer

private:
    MorvaneMain &m_main;
    bool m_modeButtonWasSelected = false; // the pressed mode button was already selected
};

} // namespace mainwindow
