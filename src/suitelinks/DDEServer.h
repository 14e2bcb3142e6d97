#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QLineEdit;

namespace suitelinks {

// The program's own DDE server, topic "DDEServer": the items it serves and
// the commands partners execute on it. So far the commands arrive only from
// inside the program; the suite-links work puts the topic on the session bus.
class DDEServer : public QWidget, public common::SingleForm<DDEServer>
{
public:
    QLineEdit *Mode = nullptr;            // item "Mode": the current mode's name
    QLineEdit *MainWindowState = nullptr; // item "MainWindowState"
    QLineEdit *ContestMode = nullptr;     // item "ContestMode"
    // The PSK panel's RF frequencies in MHz ("###.######").
    QLineEdit *RXFreq = nullptr; // item "RXFreq": receive
    QLineEdit *Freq = nullptr;   // item "Freq": transmit

    // The command's first three characters are the addressed server number;
    // the keyword follows in any letter case. cancel 0 accepts, -1 refuses.
    void Form_LinkExecute(const QString &command, qint16 &cancel);

private:
    friend class common::SingleForm<DDEServer>;
    static constexpr auto kUnloadRank = common::UnloadRank::DDEServer;
    DDEServer();
};

// The DDE server's module.
namespace DDEServerModule {

void Initialize(); // loads the DDEServer window
void Terminate();  // unloads it
// Keeps the record of the last "conveyalludfparameters" for the timer.
void ConveyUDFSettings(const QString &record);
QString ConveyedUDFSettings();
void HandleUDFSettingsTimer();
void UpdateOpMode();

} // namespace DDEServerModule
} // namespace suitelinks
