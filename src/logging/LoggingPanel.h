#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace logging {

// The spotting procedures on the main window: the spot values of the mode,
// the frequency labels and the QSO fields, the Spot button and the Outgoing
// Spot window's refresh.
class LoggingPanel
{
public:
    // Built by the main window, which fills what the panel asks of it
    // through LoggingShellLinks.
    explicit LoggingPanel(QWidget &window);

    // Refreshes the spot frequency, mode and notes; an error, or Phone with
    // no transceiver mode, leaves them as they were.
    void GetSpotInfo();
    QString GetSpotFreq() const { return m_spotFreq; }
    QString GetSpotMode() const { return m_spotMode; }
    QString GetSpotNotes() const { return m_spotNotes; }
    // The QSO's IOTA, SOTA, POTA and WWFF references while the option to
    // spot them is ticked; "" otherwise.
    QString GetIOTAPOTASOTAWWFFNotes();
    // A spot of the QSO's callsign; Shift (1) or Alt (4) make it local.
    void GenerateSpot(qint16 theShift);
    // The Spot button: its press records the modifiers (1 Shift, 2 Ctrl,
    // 4 Alt); a click with Ctrl alone opens the Outgoing Spot window, any
    // other spots at once with the default notes.
    void SpotCmd_MouseDown(qint16 button, qint16 shift, qint32 x, qint32 y);
    void SpotCmd_Click();
    void SetSpotCmdShift(qint16 shift) { m_spotCmdShift = shift; }
    // Refreshes the Outgoing Spot window while it is shown.
    void UpdateOutgoingSpot();

private:
    QString m_spotFreq;
    QString m_spotMode;
    QString m_spotNotes;
    qint16 m_spotCmdShift = 0;
};

} // namespace logging
