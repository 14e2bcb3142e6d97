// The macro commands that log and clear the QSO, look the callsign up,
// advance the serial number and empty a receive pane.
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroShellLinks.h"
#include "macros/MacroValues.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "platform/Numbers.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLineEdit>
#include <QTextEdit>

namespace macros {

namespace {

// Callers pass any number from 0 up; a pane that PaneEnabled refuses, such as 3, is left alone.
void clearPane(qint16 pane)
{
    if (display::PSKDisplay::PaneEnabled(pane))
        shellLinks().panes()->clearPane(pane);
}

} // namespace

CommandOutcome MorvaneMacros::loggingQso(const ScannedCommand &command, bool run, QString &output)
{
    const QString &cmd = command.cmd;
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    const MacroShellLinks &links = shellLinks();
    // Each command below needs the main window, so without one a run does nothing and still counts
    // as done.
    const QWidget *main = links.window();
    if (!main)
        return CommandOutcome::done();
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const qint16 current = display::PSKDisplay::GetCurrentPane();

    // The 19 characters cut below are this keyword with its colon. The trim then makes ": 1" and
    // ":1" both mean pane 1.
    if (is("clear_receive_pane:")) {
        // Not a number, or a pane that is not there: nothing, and the macro goes on.
        const platform::Result<qint16> pane = platform::textToInt16(cmd.mid(19).trimmed());
        if (pane && *pane >= 0)
            clearPane(*pane);
    } else if (is("clear_receive_pane")) {
        clearPane(current);
    } else if (is("lookup")) {
        const QString call = links.callsign();
        // An empty callsign starts no search; other text is passed on as typed, trailing blanks
        // included.
        if (!call.isEmpty())
            suitelinks::PSKDDEClient::SearchCallbook(call, links.qsoFields()->GridSquare->text(),
                                                     current, false);
    } else if (is("log_")) {
        const UploadFlags flags = uploadFlags(cmd);
        // The recording is renamed before the QSO is logged, and only if the command is spelled
        // exactly as the standard form of its flags. "log_eqsl_lotw_qso: audio" renames, while
        // "log_lotw_eqsl_qso: audio" sets the same flags and only logs.
        if (cmd == standardLogForm(flags) + QLatin1String(": audio"))
            links.phone()->RenameAudioFile();
        if (!logging::PSKMinilog::LogQSO(current, flags.eQSL, flags.LoTW, flags.ClubLog,
                                         flags.QRZ, 0))
            m_loggingFailed = true;
    } else if (is("clear_qso")) {
        // A log that failed earlier in the macro keeps the QSO, so "<log_qso><clear_qso>" does not
        // wipe a contact that was not saved.
        if (!m_loggingFailed) {
            logging::PSKMinilog::ClearQSOInfo(false);
            suitelinks::PSKDDEClient::ClearCapture();
        }
        // The focus moves in contest mode whether or not the fields were cleared.
        if (main->isVisible() && config::contestMode())
            links.focusCallsign();
    } else if (is("advance_tx_serial_number")) {
        logging::PSKMinilog::IncrementTXSerialNumber();
    }
    return CommandOutcome::done();
}

} // namespace macros
