#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace macros {

// The macro language without windows: the scan of a macro's text, its
// command table, and the small texts built around them.

// How a table entry matches the lower-cased command text.
enum class CommandMatch {
    Prefix,  // begins with the keyword
    Exact,   // is the keyword
    Logging, // begins with "log_" and ends with "qso" or "qso: audio"
};

// The subsystem part that carries a command out.
enum class CommandFamily {
    FileInsertion,
    ModeBandFrequency,
    PreviousQso,
    XcvrSequence,
    BankArchiveChannel,
    XcvrFrequency,
    ModeSetting,
    StationCall,
    QsoStation,
    TransmitControl,
    LoggingQso,
    Spot,
    StationContest,
    PhoneSound,
    TuneSpeed,
};

struct CommandEntry
{
    const char *keyword;
    const char *second; // the one entry with two keywords; else nullptr
    CommandMatch match;
    CommandFamily family;
};

// The 148 entries in the order they are tried.
const std::vector<CommandEntry> &commandTable();
// The first entry that takes the command; -1 when none does.
int findCommand(const QString &cmd);
// A logging command: begins with "log_", ends with "qso" or "qso: audio",
// in any case.
bool isLoggingCommand(const QString &cmd);

// What a command's handler reports.
struct CommandOutcome
{
    enum Kind { Done, Fatal, Failed } kind = Done;
    QString text;   // Fatal: the error text for the message box
    int number = 0; // Failed: the error number
    static CommandOutcome done() { return {}; }
    static CommandOutcome fatal(const QString &text) { return {Fatal, text, 0}; }
    static CommandOutcome failed(int number) { return {Failed, {}, number}; }
};

// A command found by the scan: its table entry, its text lower-cased and as
// written. The handler appends to output.
struct ScannedCommand
{
    int entry;
    QString cmd;
    QString written;
};
using CommandHandler = std::function<CommandOutcome(const ScannedCommand &, QString &output)>;

// The end of a scan: the output, or why it was abandoned.
struct ScanResult
{
    QString output;
    CommandOutcome::Kind ending = CommandOutcome::Done;
    QString errorText;  // Fatal
    int errorNumber = 0; // Failed
    QString remaining;  // Failed: the text after the failing command
    bool ok() const { return ending == CommandOutcome::Done; }
};

// Error numbers of the scan's own failures.
inline constexpr int kErrorOverflow = 6; // a "<" or ">" past 32,767 characters

// Scans a macro's text: plain text is copied, "<<" is one "<", "<>" is
// nothing, a numeric command is a character (run) or its echo (preview),
// and every other command goes to the handler with its table entry. An
// unknown command, a malformed one or a code of 0 or above 255 ends the
// scan. Only the transmit-control and speed commands leave NULs in the
// output (their triples); any other NUL is dropped.
ScanResult scanMacro(const QString &input, bool run, const CommandHandler &handler);

// "Error in macro activated by SHIFT F12: " and the text, or the start-up
// macro's form; nullopt when the macro number names no slot (0 included).
std::optional<QString> macroErrorMessage(int macroNumber, const QString &errorText);

// A value appended to the output: as it is in run; in preview a blank
// value shows as the command itself.
QString computeSubstitution(const QString &cmd, bool run, const QString &output,
                            const QString &value);

// Every "0" as "T" (zeroAsT) or "O", every "9" as "N".
QString cutNumbers(const QString &text, bool zeroAsT);

// A control triple of the output: NUL, the code and the argument's character
// (19 start, 17 stop, 18 CW identification, 1 CW speed).
QString controlTriple(int code, int argument = 0);

// The text without its degree signs (character 176).
QString removeDegrees(const QString &text);

// Line ends as the explanation popup shows them: a CR becomes CR LF and a
// LF is dropped, so a lone LF joins its two lines.
QString insertLF(const QString &text);

// The explanation popup's text: the preview (a notice past 10,000
// characters), a blank line and the editing hint.
QString explanationText(const QString &preview);

// The explanation popup's extent in the units widthOf measures: the widest
// line with "WW" before it, at most maxWidth, and the rows the text takes
// once lines wider than maxWidth wrap. Lines end at CR LF.
struct PopupExtent
{
    qint64 width = 0;
    qint64 rows = 0;
};
PopupExtent popupExtent(const QString &text, qint64 maxWidth,
                        const std::function<double(const QString &)> &widthOf);

} // namespace macros
