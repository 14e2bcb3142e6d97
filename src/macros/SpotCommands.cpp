// The macro commands that spot the partner through the spot-collecting
// application, with the notes the spot options ask for.
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingPanel.h"
#include "logging/SpotNotes.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "position/DXGridModule.h"
#include "position/GPSSetup.h"
#include "psk/PskPanel.h"
#include "suitelinks/DDEClient.h"

#include <QLabel>
#include <QLineEdit>

namespace macros {

namespace {

// The mode button index whose rule the macros' split follows in every mode:
// 0.3 kHz at least, in tenths.
constexpr qint16 kTenthsSplitMode = 1;

struct SpotLabels
{
    const QLabel *receive = nullptr;
    const QLabel *transmit = nullptr;
};

SpotLabels labelsOf(mainwindow::MorvaneMain &main)
{
    switch (main.modes.family()) {
    case common::ModeFamily::PSK: return {main.psk().RXFreq, main.psk().TXFreq};
    case common::ModeFamily::RTTY: return {main.RTTYReceiveFreq, main.RTTYXmitFreq};
    case common::ModeFamily::CW: return {main.cw().CWReceiveFreq, main.cw().CWTransmitFreq};
    case common::ModeFamily::Phone:
        return {main.phone().PhoneReceiveFreq, main.phone().PhoneTransmitFreq};
    default: return {};
    }
}

// A label's kHz; a caption that is no number ends the expansion.
double kilohertz(const QLabel *label)
{
    const platform::Result<double> value = platform::textToDouble(label->text());
    if (!value)
        throw int(platform::Err::TypeMismatch);
    return *value;
}

} // namespace

CommandOutcome MorvaneMacros::spotCommand(const ScannedCommand &command, bool run, QString &output)
{
    if (!run) {
        output += QLatin1Char('<') + command.cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    if (!main || main->Callsign->text().trimmed().isEmpty())
        return CommandOutcome::done();
    const qint16 kind = command.cmd == QLatin1String("spot_cluster") ? 0 : 1;

    const SpotLabels labels = labelsOf(*main);
    QString frequency;
    double receive = 0;
    double transmit = 0;
    if (labels.receive) {
        frequency = labels.receive->text();
        receive = kilohertz(labels.receive);
        transmit = kilohertz(labels.transmit);
    }
    const QString mode =
        logging::modeWord(main->modes.currentMode(), config::qpskSelected(), config::phoneXcvrMode());

    QString own = position::GPSSetup::instance().MyGridSquare->text();
    if (!position::DXGridModule::IsGridSquare(own))
        own = suitelinks::DDEClient::instance().MyGrid.text();
    QStringList notes{config::spotNotes().trimmed(),
                      logging::gridNote(receive, own, main->qsoFields.GridSquare->text(),
                                        config::spotPropagation(),
                                        config::spotGridsFormat() == 0 ? 0 : 1)};
    if (config::setupCheck(config::SetupCheck::SpotSplit) == 1)
        notes << logging::splitNote(kTenthsSplitMode, receive, transmit);
    notes << main->logging().GetIOTAPOTASOTAWWFFNotes();
    display::PSKDisplay::Spot(main->Callsign->text(), frequency, mode, kind,
                              logging::joinNotes(notes));
    return CommandOutcome::done();
}

} // namespace macros
