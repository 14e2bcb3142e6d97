// The macro commands that speak in Phone, choose the sound cards and
// control the QSO recording.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "platform/Numbers.h"

#include <QLineEdit>

namespace macros {

namespace {

// The index handed to isMode; phoneSound lets its speaking commands act only while this mode is
// current.
constexpr qint16 kPhoneMode = 4;

// "##000": at least three digits; a text that is no number as it stands.
QString serialDigits(const QString &text)
{
    // A text of 7 is spoken as 007, while 1234 keeps its four digits.
    const platform::Result<double> number = platform::textToDouble(text);
    return number ? platform::formatNumber(*number, QStringLiteral("##000")) : text;
}

} // namespace

// Preview echoes the command in angle brackets and returns before a panel is touched. A run works
// by side effects alone and leaves output as it was, and a command that cannot act still returns
// done, so the expansion goes on.
CommandOutcome MorvaneMacros::phoneSound(const ScannedCommand &command, bool run, QString &output)
{
    const QString &cmd = command.cmd;
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    const MacroShellLinks &links = shellLinks();
    if (!links.window())
        return CommandOutcome::done();
    // The table's keyword picks the branch, and its length cuts off the argument: "play: cq" loses
    // the six characters of "play: " and leaves "cq".
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const QString argument = cmd.mid(keyword.size()).trimmed();
    // Tested inside each speaking branch, so outside that mode the command is used up without a
    // sound. The sound card and recording commands ignore it.
    const bool phone = links.isMode(kPhoneMode);
    using phone::PhoneXcvr::Announce;

    if (is("play: ")) {
        if (phone && !argument.isEmpty())
            phone::PhoneXcvr::EnqueueAnnouncement(argument);
    } else if (is("say: ") || is("sayphonetics: ")) {
        if (phone)
            Announce(argument, is("sayphonetics: "));
    } else if (is("saycallsignphonetics") || is("saycallsign")) {
        if (phone)
            Announce(links.callsign(), is("saycallsignphonetics"));
    } else if (is("saytransmitpanephonetics") || is("saytransmitpane")) {
        if (phone)
            Announce(links.transmitPaneText(), is("saytransmitpanephonetics"));
    } else if (is("saytxserial")) {
        if (phone)
            Announce(serialDigits(links.qsoFields()->TXSerialNumber->text()), false);
    } else if (is("digirxsound:") || is("digitxsound:") || is("phonetxsound:")) {
        // The enclosing test admits just three keywords, so the last case can only be
        // phonetxsound.
        const config::SoundList list = is("digirxsound:")   ? config::SoundList::PskRttyInput
                                       : is("digitxsound:") ? config::SoundList::PskRttyOutput
                                                            : config::SoundList::PhoneOutput;
        common::Common::SetCombo(config::soundList(list), argument);
    } else if (is("audio_record_enable") || is("audio_record_disable")) {
        // The keyword test doubles as the flag: the enable form gives true, the disable form
        // false.
        links.phone()->SetQSOAudioEnable(is("audio_record_enable"));
    } else if (is("audio_autostartstop_enable") || is("audio_autostartstop_disable")) {
        links.phone()->SetQSOAudioAutoStartStop(is("audio_autostartstop_enable"));
    } else if (is("audio_record_start")) {
        links.phone()->StartAudioRecording();
    } else if (is("audio_record_stop:")) {
        links.phone()->StopAudioRecording(argument);
    }
    return CommandOutcome::done();
}

} // namespace macros
