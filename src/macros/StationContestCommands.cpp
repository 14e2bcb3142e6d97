// The macro commands of contest serials and identifiers, SIG fields, the
// own station's position and QTH record, and the program's version.
#include "common/Checks.h"
#include "common/Common.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroShellLinks.h"
#include "macros/MacroValues.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/QSOFields.h"
#include "position/GPSSetup.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLineEdit>

namespace macros {

namespace {

// The logging application's MyQTHInfo fields, by their commands.
constexpr std::pair<const char *, qint16> kQthInfo[] = {
    {"myqthcity", 1}, {"myqthprimarysubdivision", 2}, {"myqthsecondarysubdivision", 3},
    {"myqthcqzone", 4}, {"myqthituzone", 5}, {"myqthiota", 6}, {"myqthrig", 7},
    {"myqthant", 8}, {"myqthsig", 9}, {"myqthsiginfo", 10}};

} // namespace

// Version, QTH record and position commands are answered first because they work without the main
// window. The contest, SIG, serial and band antenna commands read its fields and come after the
// window check.
CommandOutcome MorvaneMacros::stationContest(const ScannedCommand &command, bool run,
                                             QString &output)
{
    using display::PSKDisplay::DeSlash;
    const QString &cmd = command.cmd;
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const auto substitute = [&](const QString &value) {
        output = computeSubstitution(cmd, run, output, value);
    };

    if (is("revision")) {
        // Appended directly, so versions 1, 2 and 3 read 1.2.3 in preview as in a run.
        output += QStringLiteral("%1.%2.%3")
                      .arg(common::kVersionMajor)
                      .arg(common::kVersionMinor)
                      .arg(common::kVersionRevision);
        return CommandOutcome::done();
    }
    // The first matching name supplies the field number, so myqthiota asks for field 6. A new
    // plain QTH field needs only a table row here, besides its entry in the command table.
    for (const auto &[name, field] : kQthInfo) {
        if (is(name)) {
            substitute(suitelinks::PSKDDEClient::GetMyQTHInfo(field));
            return CommandOutcome::done();
        }
    }
    // These three are read from the link's own text fields and not through GetMyQTHInfo, which is
    // why they are not in kQthInfo.
    const suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    if (is("myqthgrid") || is("myqthlatitude") || is("myqthlongitude")) {
        substitute(is("myqthgrid")       ? client.LedgerlyMyGrid.text()
                   : is("myqthlatitude") ? client.LedgerlyMyLatitude.text()
                                         : client.LedgerlyMyLongitude.text());
        return CommandOutcome::done();
    }
    const position::GPSSetup &own = position::GPSSetup::instance();
    if (is("mylatitude") || is("mylongitude") || is("mygrid") || is("mycourse")
        || is("myspeed")) {
        // The enclosing test admits just five commands, so the final case can only be myspeed. A
        // command added to that test needs its own case here, or it would insert the speed.
        const QLineEdit *box = is("mylatitude")    ? own.MyLatitude
                               : is("mylongitude") ? own.MyLongitude
                               : is("mygrid")      ? own.MyGridSquare
                               : is("mycourse")    ? own.MyCourse
                                                   : own.MySpeed;
        substitute(box->text());
        return CommandOutcome::done();
    }

    const MacroShellLinks &links = shellLinks();
    // Guards the dereference of qsoFields that follows; without the window the command adds
    // nothing, in preview too.
    if (!links.window())
        return CommandOutcome::done();
    const mainwindow::QSOFields &fields = *links.qsoFields();
    if (is("myqthbandant")) {
        // Starts from field 8, the same antenna text that myqthant inserts whole, and has
        // SelectAntennaDescription choose from it by the band currently selected.
        substitute(common::Common::SelectAntennaDescription(
            suitelinks::PSKDDEClient::GetMyQTHInfo(8),
            links.frequencyBoxes()->BandCombo->currentText()));
    } else if (is("contest_id") || is("sig") || is("sig_info")) {
        // The contest name comes from a combo box and the two SIG values from line edits, but all
        // three get the same removal of slashed zeros.
        const QString text = is("contest_id") ? fields.ContestName->currentText()
                             : is("sig")      ? fields.SIG->text()
                                              : fields.SIG_INFO->text();
        substitute(DeSlash(text));
    } else if (is("rx_serial_number") || is("tx_serial_number")
               || is("prev_tx_serial_number")) {
        // The received serial comes through the links, the sent one from its box, and the previous
        // sent one from the minilog.
        const QString text = is("rx_serial_number")   ? links.receivedSerialNumber()
                             : is("tx_serial_number") ? fields.TXSerialNumber->text()
                                                      : logging::PSKMinilog::PreviousTXSerialNumber();
        if (is("tx_serial_number"))
            common::Common::DebugLog(QStringLiteral("   MorvaneMain.TXSerialNumber.Text = ") + text);
        // Before the slashed zeros: a serial typed with one is not a number.
        const bool counted =
            config::setupCheck(config::SetupCheck::IncrementTXSerialNumber) == 1;
        // Works from the inside out: serialForm sees the text as typed, DeSlash cleans its result
        // and CWCutNumbers comes last. The counted flag holds only when the setting is exactly 1.
        substitute(CWCutNumbers(DeSlash(serialForm(text, counted, platform::currentSymbols()))));
        if (is("tx_serial_number")) {
            // Logs the whole expansion so far, not just the serial, so it has to follow the
            // substitution.
            common::Common::DebugLog(QStringLiteral("   TheOutput = ") + output);
            // Sending the serial in a run continues the QSO in the current pane, as rstsent does
            // in qsoStation. The received and previous serials do not.
            if (run)
                logging::PSKMinilog::ContinueQSO(display::PSKDisplay::GetCurrentPane());
        }
    }
    return CommandOutcome::done();
}

} // namespace macros
