// The macro commands of the previous QSOs with the partner, the greeting by
// the partner's local time, and the user items.
#include "common/Checks.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroShellLinks.h"
#include "macros/MacroValues.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/QSOFields.h"
#include "platform/Numbers.h"
#include "suitelinks/DDEClient.h"

#include <QLabel>
#include <QLineEdit>

namespace macros {

namespace {

// Reads the facts afresh on each call. The mode comes from the DDE client and stays empty when
// none is loaded; when holds no value if the stored date cannot be parsed, which the caller takes
// as no known previous QSO.
PreviousQso previousQso()
{
    PreviousQso qso;
    qso.when = common::Common::ParseDate(display::PSKDisplay::GetLastQSODateTime());
    qso.count = display::PSKDisplay::GetLastQSOCount();
    qso.frequency = display::PSKDisplay::GetLastQSOFreq();
    qso.band = display::PSKDisplay::GetLastQSOBand();
    qso.qslReceived = display::PSKDisplay::GetLastQSLRcvd();
    if (const suitelinks::DDEClient *client = suitelinks::DDEClient::loaded())
        qso.mode = client->LastQSOMode.text();
    return qso;
}

// The partner's local hour, from the QSO panel's local-time label while it shows.
std::optional<int> partnerHour(const mainwindow::QSOFields &fields)
{
    const QLabel *label = fields.LocalTimeLabel;
    // isVisibleTo asks whether the label would show if its window did, so a hidden main window
    // does not by itself cost the partner's hour.
    if (!label->isVisibleTo(label->window()))
        return std::nullopt;
    // Skips the label's first seven characters and parses at most the next 23. A shorter text
    // gives an empty string rather than an error.
    const std::optional<QDateTime> local = common::Common::ParseDate(label->text().mid(7, 23));
    if (!local)
        return std::nullopt;
    return local->time().hour();
}

} // namespace

// The commands that need no previous QSO come first and return, so previousQso gathers its facts
// only for the lastqso family.
CommandOutcome MorvaneMacros::previousQsoCommand(const ScannedCommand &command, bool run,
                                                 QString &output)
{
    const QString &cmd = command.cmd;
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    const QString echo = QLatin1Char('<') + cmd + QLatin1Char('>');
    const platform::NumberSymbols symbols = platform::currentSymbols();
    const mainwindow::QSOFields *fields = shellLinks().qsoFields();

    if (is("prev_callsign")) {
        // computeSubstitution takes the output so far and returns the whole new text, hence an
        // assignment and not an append.
        output = computeSubstitution(
            cmd, run, output,
            display::PSKDisplay::DeSlash(logging::PSKMinilog::GetPrevQSOCallsign()));
        return CommandOutcome::done();
    }
    if (is("greeting") || is("greeting_abbrev")) {
        // Run is not consulted, so preview shows the greeting itself. Without the QSO fields or a
        // readable local time, greeting receives no hour.
        output += greeting(fields ? partnerHour(*fields) : std::nullopt, is("greeting_abbrev"));
        return CommandOutcome::done();
    }
    if (is("useritem: ")) {
        if (!run) {
            output += echo;
        } else if (fields) {
            // The prefix is ten characters long, so "useritem: 2" gives 2, a zero-based index. A
            // text that is no number becomes -1, fails the range test below and adds nothing.
            const qint16 n = platform::textToInt16(cmd.mid(10).trimmed()).valueOr(-1);
            if (n >= 0 && n < qint16(fields->CaptureUDFBox.size()))
                output += fields->CaptureUDFBox[std::size_t(n)]->text();
        }
        return CommandOutcome::done();
    }
    const PreviousQso qso = previousQso();
    if (is("lastqso")) {
        // Added in preview and run alike, even when no previous QSO is known; previousQsoSentence
        // receives the facts as they are.
        output += previousQsoSentence(qso, symbols);
        return CommandOutcome::done();
    }
    // The facts of a known previous QSO; without one, nothing, or the echo
    // in preview.
    std::optional<QString> fact;
    // The date decides for all of these: without it even a count or band that was read is not
    // used. In the date patterns mm is the month and nn the minutes.
    if (qso.when) {
        if (is("lastqsocount"))
            fact = QString::number(qso.count);
        else if (is("lastqsodate"))
            fact = platform::formatDate(*qso.when, QStringLiteral("yyyy-mm-dd"), {});
        else if (is("lastqsotime"))
            fact = platform::formatDate(*qso.when, QStringLiteral("hh:nn"), {});
        else if (is("lastqsofreq"))
            fact = previousQsoFrequency(qso, symbols);
        else if (is("lastqsoband"))
            fact = qso.band;
        else if (is("lastqsomode") && !qso.mode.isEmpty())
            fact = qso.mode;
        else if (is("lastqsostatus"))
            fact = qslConfirmed(qso.qslReceived) ? QStringLiteral("confirmed")
                                                 : QStringLiteral("unconfirmed");
    }
    // A known fact shows in preview too, in place of the echo. An empty mode leaves fact unset, so
    // lastqsomode then echoes in preview and adds nothing in a run.
    if (fact)
        output += *fact;
    else if (!run)
        output += echo;
    return CommandOutcome::done();
}

} // namespace macros
