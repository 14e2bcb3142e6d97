// The macro commands of the station's and the partner's callsigns, the
// rotator, auto-archiving and the macro page.
#include "common/CommonShell.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLineEdit>

namespace macros {

CommandOutcome MorvaneMacros::stationCall(const ScannedCommand &command, bool run, QString &output)
{
    const QString &cmd = command.cmd;
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const auto substitute = [&](const QString &text) {
        output = computeSubstitution(cmd, run, output, display::PSKDisplay::DeSlash(text.trimmed()));
    };
    static const char *const kOwnCalls[] = {"mycall", "opcall", "ownercall", "opfirstname"};
    for (qint16 i = 0; i < 4; ++i) {
        if (is(kOwnCalls[i])) {
            substitute(config::myCallsign(i));
            return CommandOutcome::done();
        }
    }
    if (is("callsign")) {
        if (shellLinks().window())
            substitute(shellLinks().callsign());
        return CommandOutcome::done();
    }
    // The rest act in run and show themselves in preview.
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    if (is("rotatesp") || is("rotatelp")) {
        suitelinks::PSKDDEClient::DoRotate(is("rotatesp") ? 2 : 4);
    } else if (is("autoarchive: ")) {
        const QString argument = cmd.mid(13).trimmed().toLower();
        if (argument == QLatin1String("on") || argument == QLatin1String("off"))
            config::setSetupCheck(config::SetupCheck::AutoArchive,
                                  argument == QLatin1String("on") ? 1 : 0);
    } else if (is("removemoodyparrot")) {
        // An address with parameters would be taken for a program: none given.
        common::Common::RunShellExecute(QStringLiteral("Open"),
                                        QString::fromLatin1(kMacroPageAddress));
    }
    return CommandOutcome::done();
}

} // namespace macros
