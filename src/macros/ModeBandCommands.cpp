// The macro commands of the QSO count, the band, the mode and the current
// mode's frequencies.
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/FrequencyBoxes.h"
#include "phone/PhonePanel.h"
#include "psk/PskPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLabel>

#include <optional>

namespace macros {

namespace {

// The Phone mode's name as the transceiver reports it.
QString phoneModeName()
{
    // Without a connected transceiver link, or with a reported mode other than AM and FM, the
    // answer is SSB: a radio that reports usb gives SSB, one that reports fm gives FM.
    const suitelinks::DDEClient *client = suitelinks::DDEClient::loaded();
    if (!client || !suitelinks::PSKDDEClient::ServerConnected(common::Server::XcvrControl))
        return QStringLiteral("SSB");
    const QString radio = client->RadioMode.text().toUpper();
    return radio == QLatin1String("AM") || radio == QLatin1String("FM") ? radio
                                                                        : QStringLiteral("SSB");
}

// The name of the mode whose button is set; empty with none.
QString modeName()
{
    const bool qpsk = config::qpskSelected();
    // The prefix goes before the PSK names alone: with QPSK selected, mode button 2 gives QPSK63,
    // while RTTY stays RTTY.
    const QString prefix = qpsk ? QStringLiteral("Q") : QString();
    switch (shellLinks().currentMode()) {
    case 0: return prefix + QStringLiteral("PSK31");
    case 2: return prefix + QStringLiteral("PSK63");
    case 5: return prefix + QStringLiteral("PSK125");
    case 1: return QStringLiteral("RTTY");
    case 3: return QStringLiteral("CW");
    case 4: return phoneModeName();
    default: return {};
    }
}

// The current mode's transmit or receive frequency label; none with no mode.
std::optional<QString> frequencyText(bool transmit)
{
    const MacroShellLinks &links = shellLinks();
    // PSK and RTTY have separate transmit and receive labels; CW and Phone give their receive
    // frequency for both requests. The panels are used without a null test, so the panel of the
    // current family has to exist by now.
    switch (links.family()) {
    case common::ModeFamily::PSK: {
        const psk::PskPanel &psk = *links.psk();
        return transmit ? psk.transmitFrequencyText() : psk.receiveFrequencyText();
    }
    case common::ModeFamily::RTTY: {
        const rtty::RttyPanel &rtty = *links.rtty();
        return transmit ? rtty.transmitFrequencyText() : rtty.receiveFrequencyText();
    }
    case common::ModeFamily::CW: return links.cw()->receiveFrequencyText();
    case common::ModeFamily::Phone: return links.phone()->receiveFrequencyText();
    default: return std::nullopt;
    }
}

} // namespace

CommandOutcome MorvaneMacros::modeBandFrequency(const ScannedCommand &command, bool run,
                                                QString &output)
{
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    // computeSubstitution gets the output so far, and its result replaces that output instead of
    // being added to it.
    const auto substitute = [&](const QString &value) {
        output = computeSubstitution(command.cmd, run, output, value);
    };
    // The QSO count comes from the display alone, so it is answered before the test for the
    // frequency boxes, without which the other keywords add nothing.
    if (is("qsonumber")) {
        substitute(QString::number(display::PSKDisplay::GetLastQSOCount()));
        return CommandOutcome::done();
    }
    const mainwindow::FrequencyBoxes *boxes = shellLinks().frequencyBoxes();
    if (!boxes)
        return CommandOutcome::done();
    if (is("band")) {
        substitute(boxes->BandCombo->currentText());
    } else if (is("mode")) {
        // No mode: nothing at all, in preview too.
        const QString name = modeName();
        if (!name.isEmpty())
            substitute(name);
    } else if (const std::optional<QString> text = frequencyText(is("tx_freq"))) {
        // A keyword other than tx_freq that gets this far reads the receive frequency.
        substitute(*text);
    }
    return CommandOutcome::done();
}

} // namespace macros
