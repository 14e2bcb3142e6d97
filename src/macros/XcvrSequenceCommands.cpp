// The macro commands that hand work to the transceiver-control
// application: its sequences, raw and delayed commands, sliders, the
// primary transceiver, its mode and filter group.
#include "macros/MacroFiles.h"
#include "macros/MorvaneMacros.h"
#include "platform/Numbers.h"
#include "suitelinks/PSKDDEClient.h"

namespace macros {

namespace {

namespace client = suitelinks::PSKDDEClient;

// A sequence by its number when the text is one of 0 or more, else by name.
void runSequence(const QString &sequence)
{
    const platform::Result<qint16> index = platform::textToInt16(sequence);
    if (index && *index >= 0)
        client::ExecuteUserSequenceIndex(*index);
    else
        client::ExecuteNamedUserSequence(sequence);
}

} // namespace

CommandOutcome MorvaneMacros::xcvrSequence(const ScannedCommand &command, bool run,
                                           QString &output)
{
    const QString &cmd = command.cmd;
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const QString argument = cmd.mid(keyword.size()).trimmed();

    if (is("xcvrsequence: ")) {
        if (!argument.isEmpty())
            runSequence(argument);
    } else if (is("setxcvrsequencename: ") || is("setxcvrsequenceledcolor: ")) {
        // The name or colour keeps the case it was written in.
        const std::optional<CommaPair> parts =
            splitAtComma(command.written.mid(keyword.size()).trimmed());
        if (!parts)
            return CommandOutcome::done();
        const qint16 number = platform::textToInt16(parts->before).valueOr(-1);
        if (number < 0)
            return CommandOutcome::done();
        if (is("setxcvrsequencename: "))
            client::SetCommandSequenceName(number, parts->after);
        else
            client::SetCommandSequenceLEDColor(number, parts->after);
    } else if (is("prixcvr: ")) {
        const qint16 n = platform::textToInt16(argument).valueOr(0);
        if (n > 0)
            client::SelectXcvr(qint16(n - 1));
    } else if (is("xcvrcommand: ")) {
        if (!argument.isEmpty())
            client::ExecuteXcvrCommand(argument);
    } else if (is("delayedxcvrcommand: ") || is("delayedxcvrsequence: ")) {
        const bool sequence = is("delayedxcvrsequence: ");
        QTimer &timer = sequence ? DelayedXcvrSequenceTimer : DelayedXcvrCommandTimer;
        // Whatever follows, the one waiting is cancelled.
        timer.stop();
        if (const std::optional<DelayedCommand> delayed = delayedCommand(argument)) {
            (sequence ? PendingXcvrSequence : PendingXcvrCommand) = delayed->pending;
            timer.setInterval(delayed->delayMs);
            timer.start();
        }
    } else if (is("xcvrslider: ")) {
        if (const std::optional<CommaPair> parts = splitAtComma(argument))
            client::SetSlider(platform::textToInt16(parts->before).valueOr(-1),
                              platform::textToInt16(parts->after).valueOr(0));
    } else if (is("xcvrmode: ")) {
        client::SetXCVRMode(argument);
    } else if (is("xcvrfiltergroup: ")) {
        client::SetFilterGroup(argument);
    }
    return CommandOutcome::done();
}

void MorvaneMacros::DelayedXcvrCommandTimer_Timer()
{
    DelayedXcvrCommandTimer.stop();
    client::ExecuteXcvrCommand(PendingXcvrCommand);
}

void MorvaneMacros::DelayedXcvrSequenceTimer_Timer()
{
    DelayedXcvrSequenceTimer.stop();
    runSequence(PendingXcvrSequence);
}

} // namespace macros
