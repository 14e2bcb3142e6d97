// The macro commands that choose and load macro banks, stamp the archive,
// choose and retune the PSK receive channels, set the transmit audio
// frequency, switch net and AFC and move to the optimal offset.
#include "common/Common.h"
#include "display/PSKDisplay.h"
#include "macros/MacroFiles.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>

#include <cmath>

namespace macros {

// Neither failure is passed back: it is logged, shown in a message box, and the caller still
// reports done, so the macro goes on.
void MorvaneMacros::loadBankCommand(const QString &argument, bool full)
{
    const QString name = full ? QStringLiteral("LoadFullMacrobank") : QStringLiteral("LoadMacrobank");
    // The plain command looks below the user's Scripts folder, so "dx.txt" becomes
    // userFile("Scripts/dx.txt"); the full command takes its argument as the whole path.
    const QString path =
        full ? argument : platform::userFile(QStringLiteral("Scripts/") + argument);
    const QString title = QStringLiteral("Morvane Macro Execution");
    const FileLookup found = lookUpFile(path);
    switch (found.kind) {
    case FileLookup::NotFound:
        common::Common::DebugLog(QStringLiteral("MorvaneMacros.ExpandMacroContents: file specified in ")
                         + name + QStringLiteral(" macro command does not exist: ") + path);
        platform::prompts().messageBox(title,
                                       QStringLiteral("File specified in ") + name
                                           + QStringLiteral(" macro command does not exist: ")
                                           + path,
                                       platform::Msg::OkOnly);
        return;
    case FileLookup::Failed: {
        const QString text = name + QStringLiteral(" macro command cannot locate file ") + path
                             + QStringLiteral(" because ") + found.description;
        common::Common::DebugLog(QStringLiteral("MorvaneMacros.ExpandMacroContents: ") + text);
        platform::prompts().messageBox(title, text, platform::Msg::OkOnly);
        return;
    }
    case FileLookup::Found:
        // The load goes into the bank held in MacroCommandBank, so a macrobank command earlier in
        // the same macro decides where the file lands.
        LoadMacroBank(found.path, MacroCommandBank);
        return;
    case FileLookup::NoLength:
        // A pattern names no one file: the load reports that it cannot open it.
        LoadMacroBank(path, MacroCommandBank);
        return;
    }
}

namespace {

// Switches net when the flag is set and AFC otherwise, on the panel of the current mode. Text that
// does not convert counts as 0 and so switches off, while a number such as 2 is ignored.
void netOrAfc(bool net, const QString &argument)
{
    const qint16 n = platform::textToInt16(argument).valueOr(0);
    if (n != 0 && n != 1)
        return;
    const MacroShellLinks &links = shellLinks();
    // The PSK family is tested first and mode 1 second; in other modes the command does nothing.
    if (links.family() == common::ModeFamily::PSK) {
        psk::PskPanel &panel = *links.psk();
        if (net)
            panel.setNet(n == 1);
        else
            panel.setAfc(n == 1);
    } else if (links.isMode(1)) {
        // Net would move the transmit frequency of a split transceiver.
        if (net && n == 1 && suitelinks::PSKDDEClient::ServerConnected(common::Server::XcvrControl)
            && suitelinks::PSKDDEClient::RadioIsSplit())
            return;
        // Reached for AFC, for net off, and for net on unless a connected transceiver server
        // reports a split radio.
        rtty::RttyPanel &panel = *links.rtty();
        if (net)
            panel.setNet(n == 1);
        else
            panel.setAfc(n == 1);
    }
}

// A PSK receive channel made active or retuned; false when the channel is
// not a number, which abandons the expansion.
bool receiveChannel(const QString &argument)
{
    // The first blank parts the channel from the frequency: "1 1500" retunes channel 1 to 1500,
    // while "1" alone makes channel 1 the active one.
    const qsizetype blank = argument.indexOf(QLatin1Char(' '));
    const QString channelText = blank < 0 ? argument : argument.left(blank).trimmed();
    const platform::Result<double> number = platform::textToDouble(channelText);
    if (!number)
        return false;
    // A number outside 0 to 2 is ignored but still returns true, so the macro goes on. The test
    // comes before the cast, so a large number is not narrowed to qint16.
    if (*number < 0 || *number > 2)
        return true;
    // A fraction is rounded down, so 1.7 means channel 1; 2.5 has already been turned away by the
    // range test.
    const auto channel = qint16(std::floor(*number));
    if (blank < 0) {
        psk::PSKXcvr::SelectActiveChannel(channel, false);
        return true;
    }
    // A frequency that is not a number leaves the channel as it was and does not abandon the
    // expansion; only a bad channel does that.
    if (const platform::Result<double> hz = platform::textToDouble(argument.mid(blank + 1).trimmed()))
        psk::PSKXcvr::SetChannelReceiveFrequency(channel, *hz);
    return true;
}

} // namespace

CommandOutcome MorvaneMacros::bankArchiveChannel(const ScannedCommand &command, bool run,
                                                 QString &output)
{
    const QString &cmd = command.cmd;
    // Without run the command is put back in its brackets and nothing is switched, loaded or
    // tuned.
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    // The keyword comes from the table entry that the scan matched. It carries its own colon and
    // blank, so cutting its length from the command leaves just the argument.
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const QString argument = cmd.mid(keyword.size()).trimmed();
    // The net, AFC and offset commands need the window. Without one their branches are skipped and
    // the command ends as done.
    const bool haveWindow = shellLinks().window() != nullptr;

    if (is("macrobank: ")) {
        // Anything but exactly "2" selects bank 1, so the value is 1 or 2 when it picks the button
        // in BankSel below.
        MacroCommandBank = argument == QLatin1String("2") ? 2 : 1;
        if (MacroCommandBank == 2)
            display::PSKDisplay::DisplayAltMacros();
        else
            display::PSKDisplay::DisplayNormalMacros();
        BankSel[std::size_t(MacroCommandBank)]->setChecked(true);
    } else if (is("loadmacrobank: ") || is("loadfullmacrobank: ")) {
        loadBankCommand(argument, is("loadfullmacrobank: "));
    } else if (is("archivetimestamp")) {
        display::PSKDisplay::Archive(psk::PSKXcvr::ActiveChannel(), QString(), true);
    } else if (is("rcvchannel: ")) {
        // The one branch that can fail: a channel that is not a number stops the expansion with a
        // type mismatch.
        if (!receiveChannel(argument))
            return CommandOutcome::failed(int(platform::Err::TypeMismatch));
    } else if (is("txaudiofreq: ")) {
        // Text that is not a number skips the update, but SetTransmitFrequency below runs either
        // way.
        if (const platform::Result<double> hz = platform::textToDouble(argument))
            psk::PSKXcvr::UpdateTransmitFrequency(*hz);
        psk::PSKXcvr::SetTransmitFrequency();
    } else if (is("bidirectional")) {
        // Lets Qt handle the events already waiting before the macro goes on.
        QCoreApplication::processEvents();
    } else if (haveWindow && (is("net: ") || is("afc: "))) {
        netOrAfc(is("net: "), argument);
    } else if (haveWindow && (is("optoffset") || is("optoffsetdisableafc"))) {
        // The variant that keeps AFC off acts in mode 1 only. In the PSK family it does nothing,
        // while plain optoffset moves to the optimal receive frequency there.
        const bool keepAfcOff = is("optoffsetdisableafc");
        if (shellLinks().isMode(1))
            rtty::MMTTYModule::SetOptimalRcvFrequency(keepAfcOff);
        else if (!keepAfcOff && shellLinks().family() == common::ModeFamily::PSK)
            psk::PSKXcvr::SetOptimalRcvFrequency();
    }
    return CommandOutcome::done();
}

} // namespace macros
