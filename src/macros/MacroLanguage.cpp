/*
 * Expands a macro's text into output, and builds the error messages, previews and popup sizes
 * around it. scanMacro goes from one "<" to the next, copies what lies between, handles escapes
 * and character codes itself, and looks up other commands with findCommand in an ordered table
 * whose index it passes to the caller's handler. The handler appends to the output, which is not
 * scanned again, so a "<" in an inserted value stays plain text. NUL marks control triples in the
 * output, so it is filtered from copied text and from what other command families add.
 */
#include "macros/MacroLanguage.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace macros {

namespace {

using F = CommandFamily;
using M = CommandMatch;

// Positions count from the start of the text still to be scanned, so a longer macro passes if its
// brackets are close enough together.
constexpr int kMaxPosition = std::numeric_limits<qint16>::max();

} // namespace

// Built once on the first call and unchanged afterwards, so an index from findCommand stays valid.
// The first match wins, so a longer keyword must come before a Prefix keyword that begins it:
// "lastqsocount" before "lastqso", "greeting_abbrev" before "greeting", "saycallsignphonetics"
// before "saycallsign".
const std::vector<CommandEntry> &commandTable()
{
    static const std::vector<CommandEntry> table = [] {
        std::vector<CommandEntry> t;
        const auto add = [&t](M match, F family, std::initializer_list<const char *> keywords) {
            for (const char *keyword : keywords)
                t.push_back({keyword, nullptr, match, family});
        };
        add(M::Prefix, F::FileInsertion, {"file: ", "fileraw: "});
        add(M::Prefix, F::ModeBandFrequency, {"qsonumber", "band", "mode", "tx_freq", "rx_freq"});
        add(M::Prefix, F::PreviousQso,
            {"lastqsocount", "lastqsodate", "lastqsotime", "lastqsofreq", "lastqsoband",
             "lastqsomode", "lastqsostatus", "lastqso", "prev_callsign", "greeting_abbrev",
             "greeting", "useritem: "});
        add(M::Prefix, F::XcvrSequence,
            {"xcvrsequence: ", "setxcvrsequencename: ", "setxcvrsequenceledcolor: ", "prixcvr: ",
             "xcvrcommand: ", "delayedxcvrcommand: ", "delayedxcvrsequence: ", "xcvrslider: "});
        add(M::Prefix, F::BankArchiveChannel,
            {"macrobank: ", "loadmacrobank: ", "loadfullmacrobank: "});
        add(M::Exact, F::BankArchiveChannel, {"archivetimestamp"});
        add(M::Prefix, F::BankArchiveChannel, {"rcvchannel: ", "txaudiofreq: "});
        add(M::Prefix, F::XcvrFrequency, {"xcvrfreq: ", "xcvrqsy: ", "xcvra=b", "xcvraxb"});
        add(M::Prefix, F::BankArchiveChannel, {"bidirectional"});
        add(M::Prefix, F::XcvrFrequency, {"xcvrxmitoffset: ", "xcvrsplit: "});
        add(M::Prefix, F::BankArchiveChannel, {"net: ", "afc: "});
        add(M::Prefix, F::XcvrSequence, {"xcvrmode: ", "xcvrfiltergroup: "});
        add(M::Exact, F::BankArchiveChannel, {"optoffset", "optoffsetdisableafc"});
        add(M::Prefix, F::ModeSetting,
            {"rtty:", "modulation:", "scrttybaud:", "scrttyshift:", "xmrttybaud:",
             "xmrttyshift:"});
        add(M::Prefix, F::StationCall, {"rotatesp", "rotatelp"});
        add(M::Prefix, F::ModeSetting, {"tunefreq:", "rttychannel:"});
        add(M::Prefix, F::TuneSpeed, {"tune:", "cwspeed:"});
        add(M::Prefix, F::StationCall, {"autoarchive: "});
        add(M::Exact, F::StationCall,
            {"removemoodyparrot", "mycall", "opcall", "ownercall", "opfirstname", "callsign"});
        add(M::Prefix, F::QsoStation, {"setstationcall: "});
        add(M::Exact, F::QsoStation,
            {"name", "nameonly", "qth", "via", "grid", "dx", "antpath", "rstsent", "rstreceived",
             "peakimd", "utc", "localtime", "date", "utchour", "utcminute", "qsobeginutc",
             "prisub", "secsub"});
        add(M::Exact, F::TransmitControl,
            {"beginqso", "endqso", "start", "stop", "cwid", "enter", "newline"});
        add(M::Exact, F::QsoStation, {"frequency", "transmit_power"});
        add(M::Exact, F::TransmitControl, {"clear_transmit_pane"});
        add(M::Prefix, F::LoggingQso, {"clear_receive_pane:"});
        add(M::Exact, F::LoggingQso, {"clear_receive_pane", "lookup"});
        // The keyword is not compared for a Logging entry; isLoggingCommand decides, so "log_"
        // with another ending is no match here.
        add(M::Logging, F::LoggingQso, {"log_"});
        add(M::Exact, F::LoggingQso, {"clear_qso"});
        // Pushed directly because add leaves second null.
        t.push_back({"spot_cluster", "spot_local", M::Exact, F::Spot});
        add(M::Exact, F::LoggingQso, {"advance_tx_serial_number"});
        add(M::Exact, F::StationContest,
            {"rx_serial_number", "tx_serial_number", "prev_tx_serial_number", "contest_id", "sig",
             "sig_info", "mylatitude", "mylongitude", "mygrid", "mycourse", "myspeed",
             "myqthgrid", "myqthlatitude", "myqthlongitude", "myqthcity",
             "myqthprimarysubdivision", "myqthsecondarysubdivision", "myqthcqzone",
             "myqthituzone", "myqthiota", "myqthrig", "myqthant", "myqthbandant", "myqthsig",
             "myqthsiginfo", "revision"});
        add(M::Prefix, F::PhoneSound,
            {"play: ", "say: ", "sayphonetics: ", "saycallsignphonetics", "saycallsign",
             "saytransmitpanephonetics", "saytransmitpane", "saytxserial"});
        add(M::Prefix, F::TransmitControl, {"comment:", "winkeyoutport: ", "repeat:", "focus: "});
        add(M::Prefix, F::PhoneSound,
            {"digirxsound:", "digitxsound:", "phonetxsound:", "audio_record_enable",
             "audio_record_disable", "audio_autostartstop_enable", "audio_autostartstop_disable",
             "audio_record_start", "audio_record_stop:"});
        return t;
    }();
    return table;
}

bool isLoggingCommand(const QString &cmd)
{
    return cmd.startsWith(QLatin1String("log_"), Qt::CaseInsensitive)
           && (cmd.endsWith(QLatin1String("qso"), Qt::CaseInsensitive)
               || cmd.endsWith(QLatin1String("qso: audio"), Qt::CaseInsensitive));
}

// Prefix and Exact compare case-sensitively with lower-case keywords, so the caller must
// lower-case cmd first, as scanMacro does.
int findCommand(const QString &cmd)
{
    const std::vector<CommandEntry> &table = commandTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandEntry &entry = table[i];
        bool matches = false;
        switch (entry.match) {
        // A keyword's trailing space or colon counts: "file:x" does not match "file: ".
        case CommandMatch::Prefix: matches = cmd.startsWith(QLatin1String(entry.keyword)); break;
        case CommandMatch::Exact:
            matches = cmd == QLatin1String(entry.keyword)
                      || (entry.second && cmd == QLatin1String(entry.second));
            break;
        case CommandMatch::Logging: matches = isLoggingCommand(cmd); break;
        }
        if (matches)
            return int(i);
    }
    return -1;
}

namespace {

// True for an empty text, so scanMacro skips "<>" before asking. Just ASCII digits count, which
// keeps the digits of other scripts away from toUInt.
bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Output gathered so far is not carried over, although handlers of earlier commands have already
// run.
ScanResult fatal(const QString &text)
{
    ScanResult result;
    result.ending = CommandOutcome::Fatal;
    result.errorText = text;
    return result;
}

// Only the transmit-control and speed commands put NULs into the output:
// a NUL from anywhere else (a file's bytes, a pasted field) would be read by
// the sender as the start of a triple.
bool makesTriples(CommandFamily family)
{
    return family == CommandFamily::TransmitControl || family == CommandFamily::TuneSpeed;
}

// Works from the index from onwards and leaves what precedes it alone, so the triples of earlier
// commands survive. Text without a NUL returns early and is not copied.
void dropNuls(QString &output, qsizetype from)
{
    const qsizetype nul = output.indexOf(QChar(0), from);
    if (nul < 0)
        return;
    QString tail = output.mid(nul);
    tail.remove(QChar(0));
    output.truncate(nul);
    output += tail;
}

void appendText(QString &output, QStringView text)
{
    const qsizetype from = output.size();
    output += text;
    dropNuls(output, from);
}

ScanResult failed(int number, const QString &remaining)
{
    ScanResult result;
    result.ending = CommandOutcome::Failed;
    result.errorNumber = number;
    result.remaining = remaining;
    return result;
}

} // namespace

// rest loses its scanned head on each pass while output grows. In run, "A<<B<65>" copies "A", adds
// "<", then copies "B" and adds character 65, giving "A<BA".
ScanResult scanMacro(const QString &input, bool run, const CommandHandler &handler)
{
    QString output;
    QString rest = input;
    for (qsizetype open = rest.indexOf(QLatin1Char('<')); open >= 0;
         open = rest.indexOf(QLatin1Char('<'))) {
        // Positions are 16-bit: a "<" past that is beyond the expander's reach.
        if (open >= kMaxPosition)
            return failed(kErrorOverflow, rest);
        if (rest.size() < 2)
            return fatal(QStringLiteral("malformed command"));
        if (open + 1 < rest.size() && rest.at(open + 1) == QLatin1Char('<')) {
            appendText(output, QStringView(rest).left(open));
            output += QLatin1Char('<');
            rest.remove(0, open + 2);
            continue;
        }
        const qsizetype close = rest.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            return fatal(QStringLiteral("< without matching >"));
        if (close >= kMaxPosition)
            return failed(kErrorOverflow, rest);
        appendText(output, QStringView(rest).left(open));
        const QString written = rest.mid(open + 1, close - open - 1);
        const QString cmd = written.toLower();
        // Cut before the handler runs, so a failure reported by it returns the text after the
        // command. The overflow checks above return rest uncut.
        rest.remove(0, close + 1);
        if (cmd.isEmpty())
            continue;
        if (allDigits(cmd)) {
            // Leading zeros are allowed; more than three digits after them
            // are above 255 however many there are.
            qsizetype first = 0;
            // Stops at the last digit, so "000" keeps one 0 and is caught as code 0, while "0065"
            // gives 65.
            while (first < cmd.size() - 1 && cmd.at(first) == QLatin1Char('0'))
                ++first;
            // toUInt gives 0 on overflow, which would be reported as the reserved code; 256 sends
            // long numbers to the range error instead.
            const uint code = cmd.size() - first > 3 ? 256u : QStringView(cmd).mid(first).toUInt();
            if (code > 255)
                return fatal(QStringLiteral("control code larger than 255"));
            // Code 0 marks the sender's start, stop and speed triples: one
            // typed into a macro would eat or forge them.
            if (code == 0)
                return fatal(QStringLiteral("control code 0 is reserved"));
            // Preview shows a return as a line end, drops a line feed and echoes other codes as
            // typed, so "<065>" stays "<065>". Run adds the character itself and needs no NUL
            // filter, since 0 is already refused.
            if (run)
                output += QChar(code);
            else if (code == 13)
                output += QStringLiteral("\r\n");
            else if (code != 10)
                output += QLatin1Char('<') + cmd + QLatin1Char('>');
            continue;
        }
        const int entry = findCommand(cmd);
        if (entry < 0)
            return fatal(QStringLiteral("unknown command: ") + cmd);
        // Marks where this command's own text begins. That holds as long as the handler leaves the
        // existing output in place and appends after it.
        const qsizetype before = output.size();
        const CommandOutcome outcome = handler({entry, cmd, written}, output);
        if (!makesTriples(commandTable()[std::size_t(entry)].family))
            dropNuls(output, before);
        if (outcome.kind == CommandOutcome::Fatal)
            return fatal(outcome.text);
        if (outcome.kind == CommandOutcome::Failed)
            return failed(outcome.number, rest);
    }
    ScanResult result;
    appendText(output, rest);
    result.output = output;
    return result;
}

std::optional<QString> macroErrorMessage(int macroNumber, const QString &errorText)
{
    // Four banks of eight slots cover F5 to F12, and the offsets bring each bank back to 5 to 12:
    // number 24 gives s = 23, in the SHIFT bank, and 23 - 11 = 12. Number 33 gives s = 32, the PSK
    // startup macro.
    const int s = macroNumber - 1;
    QString head;
    if (s >= 0 && s <= 7)
        head = QStringLiteral("Error in macro activated by F%1: ").arg(s + 5);
    else if (s >= 8 && s <= 15)
        head = QStringLiteral("Error in macro activated by ALT F%1: ").arg(s - 3);
    else if (s >= 16 && s <= 23)
        head = QStringLiteral("Error in macro activated by SHIFT F%1: ").arg(s - 11);
    else if (s >= 24 && s <= 31)
        head = QStringLiteral("Error in macro activated by ALT SHIFT F%1: ").arg(s - 19);
    else if (s >= 32 && s <= 35) {
        static const char *const kModes[] = {"PSK", "RTTY", "CW", "Phone"};
        head = QStringLiteral("Error in %1 startup macro: ").arg(QLatin1String(kModes[s - 32]));
    } else
        return std::nullopt;
    return head + errorText;
}

QString computeSubstitution(const QString &cmd, bool run, const QString &output,
                            const QString &value)
{
    // Spaces alone count as blank in preview, while run appends them as they stand. The result
    // includes the old output, so a caller must replace its output with it, not append it.
    if (!run && value.trimmed().isEmpty())
        return output + QLatin1Char('<') + cmd + QLatin1Char('>');
    return output + value;
}

QString cutNumbers(const QString &text, bool zeroAsT)
{
    // With zeroAsT "599 001" becomes "5NN TT1", without it "5NN OO1".
    QString result = text;
    result.replace(QLatin1Char('0'), zeroAsT ? QLatin1Char('T') : QLatin1Char('O'));
    result.replace(QLatin1Char('9'), QLatin1Char('N'));
    return result;
}

QString controlTriple(int code, int argument)
{
    // With the default argument the last character is a NUL too: controlTriple(19) is NUL, 19,
    // NUL. A reader must therefore take three characters at a time and not treat that NUL as a new
    // start.
    return QString(QChar(0)) + QChar(char16_t(code)) + QChar(char16_t(argument));
}

QString removeDegrees(const QString &text)
{
    QString result = text;
    result.remove(QChar(176));
    return result;
}

QString insertLF(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    // A CR LF pair comes out unchanged, because its LF is dropped after the CR has supplied one;
    // "a\nb" becomes "ab".
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            result += QLatin1String("\r\n");
        else if (c != QLatin1Char('\n'))
            result += c;
    }
    return result;
}

QString explanationText(const QString &preview)
{
    constexpr qsizetype kLargestShown = 10000;
    // The size is tested before the line ends grow, so a preview of exactly 10,000 characters is
    // still shown. The hint follows in both cases.
    return (preview.size() <= kLargestShown ? insertLF(preview)
                                            : QStringLiteral("[too large to display!]"))
           + QLatin1String("\r\n\r\n{control-click to edit this macro}");
}

PopupExtent popupExtent(const QString &text, qint64 maxWidth,
                        const std::function<double(const QString &)> &widthOf)
{
    PopupExtent extent;
    const QStringList lines = text.split(QLatin1String("\r\n"));
    // An empty text splits into one empty line, so the count starts at 1 or more.
    extent.rows = lines.size();
    for (const QString &line : lines) {
        auto w = qint64(std::nearbyint(widthOf(QLatin1String("WW") + line)));
        // A maxWidth of 0 or less turns off wrapping and the cap, and keeps zero out of the
        // division. With maxWidth 100, a line of 250 adds 250 / 100 + 1 = 3 rows to the one
        // already counted, and its width becomes 100.
        if (w > maxWidth && maxWidth > 0) {
            extent.rows += w / maxWidth + 1;
            w = maxWidth;
        }
        extent.width = std::max(extent.width, w);
    }
    return extent;
}

} // namespace macros
