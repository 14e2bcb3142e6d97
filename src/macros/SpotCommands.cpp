// The macro commands that spot the partner through the spot-collecting
// application, with the notes the spot options ask for.
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingPanel.h"
#include "logging/SpotNotes.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "position/DXGridModule.h"
#include "position/GPSSetup.h"
#include "psk/PskPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace macros {

namespace {

// The mode button index whose rule the macros' split follows in every mode:
// 0.3 kHz at least, in tenths.
constexpr qint16 kTenthsSplitMode = 1;

// The current mode's receive and transmit frequency labels.
struct SpotLabels
{
    // Kept as text because spotCommand passes the receive label on as it reads, and parses both
    // labels separately for the notes.
    QString receive;
    QString transmit;
};

// A template, so the panels need no common base, only the two text getters. It always yields a
// value; the optional return matches the overload below.
template <typename Panel>
std::optional<SpotLabels> labelsOf(const Panel *panel)
{
    return SpotLabels{panel->receiveFrequencyText(), panel->transmitFrequencyText()};
}

// Picks the panel by mode family, so the labels belong to the mode in use.
std::optional<SpotLabels> labelsOf(const MacroShellLinks &links)
{
    switch (links.family()) {
    case common::ModeFamily::PSK: return labelsOf(links.psk());
    case common::ModeFamily::RTTY: return labelsOf(links.rtty());
    case common::ModeFamily::CW: return labelsOf(links.cw());
    case common::ModeFamily::Phone: return labelsOf(links.phone());
    // Any other family has no labels: spotCommand then sends an empty frequency and builds its
    // notes from 0 for both frequencies.
    default: return std::nullopt;
    }
}

// A label's kHz; a caption that is no number ends the expansion.
double kilohertz(const QString &label)
{
    const platform::Result<double> value = platform::textToDouble(label);
    // The int thrown carries the error number and is not caught in spotCommand. Since the spot is
    // its last step, a bad label means nothing is spotted.
    if (!value)
        throw int(platform::Err::TypeMismatch);
    return *value;
}

} // namespace

// Preview only echoes the command. A run collects frequency, mode and notes, hands them to Spot
// and adds nothing to output.
CommandOutcome MorvaneMacros::spotCommand(const ScannedCommand &command, bool run, QString &output)
{
    if (!run) {
        output += QLatin1Char('<') + command.cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    const MacroShellLinks &links = shellLinks();
    // A callsign of blanks counts as none, and no spot is made.
    if (!links.window() || links.callsign().trimmed().isEmpty())
        return CommandOutcome::done();
    // Every command routed here other than spot_cluster gets kind 1.
    const qint16 kind = command.cmd == QLatin1String("spot_cluster") ? 0 : 1;

    const std::optional<SpotLabels> labels = labelsOf(links);
    QString frequency;
    double receive = 0;
    double transmit = 0;
    if (labels) {
        frequency = labels->receive;
        receive = kilohertz(labels->receive);
        transmit = kilohertz(labels->transmit);
    }
    const QString mode =
        logging::modeWord(links.currentMode(), config::qpskSelected(), config::phoneXcvrMode());

    // The position setup's grid comes first; the DDE link's is used only when that one is not a
    // valid grid square.
    QString own = position::GPSSetup::instance().MyGridSquare->text();
    if (!position::DXGridModule::IsGridSquare(own))
        own = suitelinks::DDEClient::instance().MyGrid.text();
    // The order here is the order handed to joinNotes: the operator's own text, the grid note,
    // then split and award notes. The format setting is folded to two values, so 0 stays 0 and 2
    // becomes 1.
    QStringList notes{config::spotNotes().trimmed(),
                      logging::gridNote(receive, own, links.qsoFields()->GridSquare->text(),
                                        config::spotPropagation(),
                                        config::spotGridsFormat() == 0 ? 0 : 1)};
    if (config::setupCheck(config::SetupCheck::SpotSplit) == 1)
        notes << logging::splitNote(kTenthsSplitMode, receive, transmit);
    notes << links.logging()->GetIOTAPOTASOTAWWFFNotes();
    display::PSKDisplay::Spot(links.callsign(), frequency, mode, kind,
                              logging::joinNotes(notes));
    return CommandOutcome::done();
}

} // namespace macros
