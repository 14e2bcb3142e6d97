// The macro commands that insert the partner's, the own station's and the
// clock's values, and the one that sets the station callsign.
#include "common/Checks.h"
#include "common/UTC.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroShellLinks.h"
#include "macros/MacroValues.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/QSOFields.h"
#include "platform/LocaleProvider.h"
#include "platform/Numbers.h"
#include "platform/Services.h"
#include "position/DXGridModule.h"
#include "position/GPSSetup.h"
#include "position/LatLonModule.h"
#include "psk/PskPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace macros {

namespace {

using display::PSKDisplay::DeSlash;
using display::PSKDisplay::TranslateHighAsciiCodes;

// The separator comes from the locale and not from a fixed pattern: five past two in the afternoon
// reads 14:05 or 14.05 by the user's settings.
QString shortTime(const QDateTime &time)
{
    return platform::formatDate(time, QStringLiteral("hh")) + platform::locale().timeSeparator()
           + platform::formatDate(time, QStringLiteral("nn"));
}

// The distance to the partner, or nothing when it cannot be computed.
std::optional<QString> partnerDistance(const mainwindow::QSOFields &fields)
{
    // The slashed zeros are undone first, since the grid check and the location lookup below both
    // work on this text.
    const QString grid = DeSlash(fields.GridSquare->text());
    const position::GPSSetup &own = position::GPSSetup::instance();
    // Only S and L are accepted as paths; any other choice, an empty one included, gives no
    // distance.
    const QString path = fields.AntPathCombo->currentText();
    if (!position::DXGridModule::IsGridSquare(grid)
        || !position::DXGridModule::IsGridSquare(own.MyGridSquare->text())
        || (path != QLatin1String("S") && path != QLatin1String("L")))
        return std::nullopt;
    // The partner is placed at the centre of the grid square, while the own position comes from
    // the latitude and longitude boxes. The own grid square only has to pass the check above and
    // takes no part in the calculation.
    position::LatLonPosition partner;
    position::DXGridModule::GetGridCenterLocation(grid, partner);
    const position::PathVector vector = position::LatLonModule::ComputeVector(
        own.MyLatitude->text(), own.MyLongitude->text(), partner, path.trimmed(), true);
    return distanceText(vector.Distance, own.distancesInKilometres(),
                        platform::locale().decimalSymbol());
}

// Takes the first source that is showing: the state list, then the province list, then the plain
// text box. Visibility is judged relative to the window, so hiding the window itself does not
// change the choice.
QString primarySubdivision(const mainwindow::QSOFields &fields)
{
    if (fields.LookupState->isVisibleTo(fields.LookupState->window()))
        return fields.LookupState->currentText();
    if (fields.LookupProvince->isVisibleTo(fields.LookupProvince->window()))
        return fields.LookupProvince->currentText();
    return fields.StateReplica->text();
}

} // namespace

// Handles the callsign setter and the clock values first, as they need no main window. The rest
// read the QSO fields and do nothing without that window. Most go through computeSubstitution,
// which is given the run flag; those that append directly show the same text in preview and run.
CommandOutcome MorvaneMacros::qsoStation(const ScannedCommand &command, bool run, QString &output)
{
    const QString &cmd = command.cmd;
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };

    if (is("setstationcall: ")) {
        // The prefix is 16 characters with its space. The call is put in capitals before the run
        // test, so preview shows it just as a run would store it. Slot 0 is the one stationCall
        // reads for mycall.
        const QString call = cmd.mid(16).trimmed().toUpper();
        if (run)
            config::setMyCallsign(0, call);
        else
            output += QStringLiteral("<SetStationCall: ") + call + QLatin1Char('>');
        return CommandOutcome::done();
    }
    // One reading of the clock serves whichever clock command follows; localtime converts this
    // same moment to the computer's time zone.
    const QDateTime utc = common::UTC::ToDateTime(common::UTC::CurrentTime());
    // Values of the clock: appended directly.
    if (is("utc")) {
        output += shortTime(utc);
        return CommandOutcome::done();
    }
    if (is("localtime")) {
        output += shortTime(utc.toLocalTime());
        return CommandOutcome::done();
    }
    if (is("date")) {
        output += platform::formatDate(utc, QStringLiteral("dd-mmm-yyyy"));
        return CommandOutcome::done();
    }
    if (is("utchour") || is("utcminute")) {
        output += platform::formatDate(utc, is("utchour") ? QStringLiteral("hh") : QStringLiteral("nn"));
        return CommandOutcome::done();
    }

    const MacroShellLinks &links = shellLinks();
    // Must stay ahead of the dereference of qsoFields just below.
    if (!links.window())
        return CommandOutcome::done();
    const mainwindow::QSOFields &fields = *links.qsoFields();
    // Replaces the whole output with the returned text, which already contains what came before.
    const auto substitute = [&](const QString &value) {
        output = computeSubstitution(cmd, run, output, value);
    };

    if (is("name") || is("nameonly")) {
        // An empty name becomes "om" for name but adds nothing for nameonly. Neither goes through
        // computeSubstitution, so preview shows no echo of the command.
        const QString name = TranslateHighAsciiCodes(fields.OperatorName->text());
        output += name.isEmpty() && is("name") ? QStringLiteral("om") : name;
    } else if (is("qth")) {
        substitute(TranslateHighAsciiCodes(fields.QTH->text()));
    } else if (is("via")) {
        substitute(TranslateHighAsciiCodes(fields.Via->text()));
    } else if (is("grid")) {
        substitute(DeSlash(fields.GridSquare->text()));
    } else if (is("dx")) {
        // No computable distance appends nothing, in preview too.
        if (const std::optional<QString> distance = partnerDistance(fields))
            substitute(*distance);
    } else if (is("antpath")) {
        substitute(antennaPathName(fields.AntPathCombo->currentText()));
    } else if (is("rstsent")) {
        // Trimmed so that a report of blanks counts as empty and falls back to the default report
        // for the current mode. The received report further down has no such fallback.
        QString report = fields.RSTsent->text().trimmed();
        if (report.isEmpty())
            report = common::Common::GetSignalReport(config::defaultRst(),
                                                     logging::PSKMinilog::CurrentMode());
        substitute(CWCutNumbers(DeSlash(report)));
        // Only a run continues the QSO in the current pane; a preview must leave the log's state
        // alone.
        if (run)
            logging::PSKMinilog::ContinueQSO(display::PSKDisplay::GetCurrentPane());
    } else if (is("rstreceived")) {
        substitute(CWCutNumbers(DeSlash(fields.RSTreceived->text())));
    } else if (is("peakimd")) {
        // A missing reading is spelled out in words, so the sentence around the command still
        // makes sense.
        const QString imd = DeSlash(links.psk()->peakImdText());
        output += imd.isEmpty() ? QStringLiteral("not measured") : imd;
    } else if (is("qsobeginutc")) {
        // A QSO never started gives an empty value: preview shows the command.
        const std::optional<QDateTime> start =
            logging::PSKMinilog::GetQSOStartTime(display::PSKDisplay::GetCurrentPane());
        // A start at 09:05 gives 0905, with no separator.
        substitute(start ? platform::formatDate(*start, QStringLiteral("hhnn")) : QString());
    } else if (is("prisub")) {
        substitute(CWCutNumbers(DeSlash(primarySubdivision(fields))));
    } else if (is("secsub")) {
        substitute(CWCutNumbers(DeSlash(fields.LookupCounty->text())));
    } else if (is("frequency")) {
        // The frequency skips CWCutNumbers, which the subdivision, county and power values pass
        // through.
        substitute(DeSlash(links.frequencyBoxes()->QSOFrequency->text()));
    } else if (is("transmit_power")) {
        substitute(CWCutNumbers(DeSlash(fields.TransmitPower->text())));
    }
    return CommandOutcome::done();
}

} // namespace macros
