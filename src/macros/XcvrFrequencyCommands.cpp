// The macro commands that tune the transceiver: to a frequency or by an
// offset, the two VFOs, the split transmit offset and split itself.
#include "common/Common.h"
#include "macros/MacroFiles.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/FrequencyBoxes.h"
#include "platform/Numbers.h"
#include "psk/PskPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace macros {

namespace {

namespace client = suitelinks::PSKDDEClient;

constexpr int kGeneralDigits = 15;

double boxKHz(const QLineEdit *box)
{
    return platform::textToDouble(box->text()).valueOr(0);
}

// A split PSK set-up is taken off split for the move and put back on it
// with both VFOs on the new frequency.
void splitKeepingQsy(const MacroShellLinks &links, double kHz)
{
    const bool restore = links.family() == common::ModeFamily::PSK && links.psk()->splitTicked();
    if (restore)
        client::DisableXcvrSplit();
    client::QSY(kHz);
    // The partner's new frequency, when it has already come, is taken in.
    QCoreApplication::processEvents();
    links.applyFrequencyBoxes();
    if (restore) {
        client::EqualizeVFOs();
        client::EnableXcvrSplit();
    }
}

void transmitOffset(const MacroShellLinks &links, const QString &argument)
{
    // A typo must not put the transmitter on the station being worked:
    // an offset that is no number does nothing.
    const platform::Result<float> offset =
        platform::textToSingle(argument, platform::currentSymbols());
    if (!offset)
        return;
    const platform::Result<double> receive =
        platform::textToDouble(links.frequencyBoxes()->XCVR_RXFreq->text());
    const double transmit = receive ? *receive + double(*offset) / 1000 : 0;
    const bool split = client::RadioIsSplit();
    const platform::NumberSymbols symbols = platform::currentSymbols();
    const QString text = platform::generalNumberText(transmit, kGeneralDigits, symbols);
    common::Common::DebugLog(
        QStringLiteral("   <xcvrxmitoffset>, XcvrOffset = ")
        + platform::generalNumberText(double(*offset), 7, symbols)
        + QStringLiteral(", TXFreq = ") + text + QStringLiteral(", RadioIsSplit = ")
        + (split ? QStringLiteral("True") : QStringLiteral("False")));
    if (!split || transmit <= 0)
        return;
    client::SetXcvrSplit(text, true, true);
    QCoreApplication::processEvents();
    links.applyFrequencyBoxes();
}

} // namespace

CommandOutcome MorvaneMacros::xcvrFrequency(const ScannedCommand &command, bool run,
                                            QString &output)
{
    const QString &cmd = command.cmd;
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    const MacroShellLinks &links = shellLinks();
    if (!links.window())
        return CommandOutcome::done();
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const QString argument = cmd.mid(keyword.size()).trimmed();

    if (is("xcvrfreq: ")) {
        const double kHz = platform::textToDouble(argument).valueOr(0);
        if (kHz > 0)
            splitKeepingQsy(links, kHz);
    } else if (is("xcvrqsy: ")) {
        const double offset = platform::textToDouble(argument).valueOr(0);
        if (offset == 0)
            return CommandOutcome::done();
        const double kHz =
            boxKHz(links.frequencyBoxes()->QSOFrequency) + roundedQsyOffset(offset) / 1000;
        if (kHz > 0)
            splitKeepingQsy(links, kHz);
    } else if (is("xcvra=b")) {
        client::EqualizeVFOs();
        QCoreApplication::processEvents();
    } else if (is("xcvraxb")) {
        client::SwapVFOs();
        QCoreApplication::processEvents();
    } else if (is("xcvrxmitoffset: ")) {
        transmitOffset(links, argument);
    } else if (is("xcvrsplit: ")) {
        if (argument == QLatin1String("on"))
            client::EnableXcvrSplit();
        else if (argument == QLatin1String("off"))
            client::DisableXcvrSplit();
    }
    return CommandOutcome::done();
}

} // namespace macros
