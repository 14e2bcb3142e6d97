#pragma once

#include "common/SingleForm.h"
#include "suitelinks/SpotDirective.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace platform {
class DdeTopic;
}

namespace suitelinks {

// The program's own DDE server, topic "DDEServer": the items it serves and
// the commands partners execute on it. Never shown. The topic is offered on
// the session bus only (whose peers are the same user) from
// DDEServerModule::Initialize until the window is unloaded.
class DDEServer : public QWidget, public common::SingleForm<DDEServer>
{
public:
    ~DDEServer() override;

    // Served items: every change of their text reaches the partners linked
    // to them, in order.
    QLineEdit *Mode = nullptr;            // the current mode's name
    QLineEdit *RXFreq = nullptr;          // MHz, "###.######"
    QLineEdit *Freq = nullptr;            // MHz, "###.######"
    QLineEdit *MainWindowState = nullptr; // "0" normal, "1" minimised, "2" maximised
    QLineEdit *ContestMode = nullptr;     // "1" ticked, "0" not
    // Served and never written.
    QLineEdit *SpotCmd = nullptr;
    QLineEdit *SpotFreq = nullptr;
    QLineEdit *SpotMode = nullptr;
    QLineEdit *SpotCall = nullptr;
    QLineEdit *SpotKind = nullptr;
    QLineEdit *SpotNotes = nullptr;
    QLabel *DDECommand = nullptr; // served, unused

    // One-shot timers of the deferred commands.
    QTimer SetMVCallTimer;    // 1 ms
    QTimer LookupCmdTimer;    // 1 ms
    QTimer ActivateCmdTimer;  // 1 ms
    QTimer MacroTimer;        // 5 ms
    QTimer SoundCardCmdTimer; // 1 ms, the spot directives

    void Form_Load();
    void Form_Unload();

    // Makes the window the source of topic "DDEServer" under the program's
    // name; returns why it could not be offered, or "".
    QString ServeTopic();

    // The command's first three characters are the addressed server number;
    // the keyword follows in any letter case. cancel 0 accepts, -1 refuses.
    void Form_LinkExecute(const QString &command, qint16 &cancel);

    void SetMVCallTimer_Timer();
    void ActivateCmdTimer_Timer();
    void MacroTimer_Timer();
    // Carries out the last spot directive stored.
    void SoundCardCmdTimer_Timer();
    // "startmvlookup": a new-entry request from what the QSO info panel holds.
    void LookupCmdTimer_Timer();
    // True while a spot directive is being carried out.
    bool ServicingSRLDirective();

private:
    friend class common::SingleForm<DDEServer>;
    static constexpr auto kUnloadRank = common::UnloadRank::DDEServer;
    DDEServer();
    void connectSignals();
    bool dispatch(const QString &rest);
    // keyword: one of the three directives', in lower case.
    void storeDirective(const QString &keyword, const QString &record);
    // The directive's steps (DDEServerDirectives.cpp).
    void runDirective(const SpotDirective &d);

    qint16 m_macroNumber = -2;
    SpotDirective m_directive;
    bool m_servicing = false;
    // A directive stored while another one runs: the running one re-arms the
    // timer on its way out, so that the last one stored runs after it.
    bool m_directivePending = false;
    std::unique_ptr<platform::DdeTopic> m_source;
};

// The DDE server's module.
namespace DDEServerModule {

// Loads the window, serves the topic, publishes the contest mode and
// announces the program to the partners that are up and to the launcher.
void Initialize();
// Clears the QSO info, tells the launcher "stop" and unloads the window.
// No guard: each call repeats every step.
void Terminate();
// Sends "006start" to the application's topic "DDEClient".
void InformClient(const QString &application);
// Shows the program's main windows and cascades every loaded window from
// `top` twips, 25 twips further for each.
void ResetWindows(qint32 top);
// Keeps the record of the last "conveyalludfparameters" for the timer.
void ConveyUDFSettings(const QString &record);
QString ConveyedUDFSettings();
void HandleUDFSettingsTimer();
// Publishes the current mode's name in Mode and to the lookup application.
void UpdateOpMode();

} // namespace DDEServerModule
} // namespace suitelinks
