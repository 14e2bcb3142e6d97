#pragma once

#include "common/SingleForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class QCloseEvent;

namespace logging {

// "Morvane Outgoing Spot": a spot to review, edit and send. A user's close
// saves the place and hides the window; the program's unload destroys it.
class OutgoingSpot : public QWidget, public common::SingleForm<OutgoingSpot>
{
public:
    QLineEdit *SpotCall = nullptr;         // "spot callsign"
    QLabel *Freq = nullptr;                // the spot's frequency, kHz ("###,###.0")
    QLabel *Mode = nullptr;
    QLineEdit *SpotPropagation = nullptr;  // above 50 MHz, upper case
    QLineEdit *SpotNotes = nullptr;        // the operator's own notes
    QPushButton *SpotNotesClear = nullptr; // "X"
    QLabel *OutgoingModeAndNotes = nullptr; // preview: 29 mode characters, a blank, the notes
    QLabel *OutgoingNotes = nullptr;        // hidden: the whole notes the buttons send
    QPushButton *SpotCluster = nullptr;     // "Cluster"
    QPushButton *SpotLocal = nullptr;       // "Local"
    QLineEdit *CursorTrap = nullptr;        // takes the focus after a spot

    void Form_Load();
    void Form_QueryUnload(qint16 &Cancel);
    void SpotCluster_Click();
    void SpotLocal_Click();
    void SpotNotes_Change();
    void SpotNotesClear_Click();
    void SpotPropagation_Change();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<OutgoingSpot>;
    static constexpr auto kUnloadRank = common::UnloadRank::OutgoingSpot;
    OutgoingSpot();
    void send(qint16 kind);
};

} // namespace logging
