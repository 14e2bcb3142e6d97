/*
 * Turns the bytes of a model file into a filled ModemModel. readModemModel splits the text into
 * lines, separates key from value, and passes each value through decodeModemValue before storing
 * it. A stored line goes into the numbered parameter list and, when its key is known, also into
 * the speed, shift, CW speed or command tables. Speed and shift entries keep only a parameter
 * number, so their command text is fetched later through parameterValue. Problems are collected as
 * messages in the model, and reading goes on until the lines or the parameter places run out.
 */
#include "rtty/modem/ModemModel.h"

#include "platform/Numbers.h"
#include "platform/SingleByte.h"

#include <algorithm>

namespace rtty {

namespace {

// Indexed by the ModemSlot values, so the order here must match that enum exactly. A key inserted
// in one place only would file the commands after it under the wrong slot.
constexpr const char *kSlotKeys[ModemSlot::Count] = {
    "initcmd",        "rttycmd",      "xmitcmd",
    "rcvcmd",         "abortcmd",     "idcmd",
    "txrevoncmd",     "txrevoffcmd",  "rxrevoncmd",
    "rxrevoffcmd",    "usosoncmd",    "usosoffcmd",
    "cmdcmd",         "termcmd",      "cwcmd",
    "cwlockcmd",      "cwunlockcmd",  "cwinitialxmitcrlf",
    "rttydelayedcmd", "rttycmddelay", "cwdelayedcmd",
    "cwcmddelay",     "typeahead",    "externalrcv"};

// Blanks only: a tab belongs to the text.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// True for an empty word as well, so the caller tests for that first. Only ASCII digits pass;
// QChar::isDigit would also let other scripts' digits through.
bool allDigits(const QString &word)
{
    for (QChar c : word) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

// Numbers start at 1 while the vector starts at 0, so number 1 reads element 0. An Entry's default
// parameter of 0 therefore yields an empty string.
QString ModemModel::parameterValue(int number) const
{
    if (number < 1 || number > int(parameters.size()))
        return {};
    return parameters[std::size_t(number - 1)].value;
}

// The comparison is exact and the table is in lower case, so the key must already be lower-cased,
// as readModemModel does.
int modemSlotOf(const QString &key)
{
    for (int slot = 0; slot < ModemSlot::Count; ++slot) {
        if (key == QLatin1String(kSlotKeys[slot]))
            return slot;
    }
    return -1;
}

// Works from left to right: finished text moves to output and rest shrinks to what follows the
// last escape. An error message therefore quotes only the unread remainder, and the output
// gathered so far is thrown away. The message is written only on an error, so the caller must pass
// in an empty string to be able to tell.
QString decodeModemValue(const QString &value, const ModemEscapes &escapes, QString *message)
{
    QString output;
    QString rest = value;
    for (;;) {
        const qsizetype open = rest.indexOf(QLatin1Char('<'));
        if (open < 0)
            return output + rest;
        // The doubled sign has to be tested before a closing bracket is looked for, or "a<<b"
        // would count as unmatched. Here it puts "a<" in the output and goes on with "b".
        if (open + 1 < rest.size() && rest.at(open + 1) == QLatin1Char('<')) {
            output += rest.left(open) + QLatin1Char('<');
            rest = rest.mid(open + 2);
            continue;
        }
        const qsizetype close = rest.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0) {
            *message = QStringLiteral("Parameter error: < without matching > in ") + rest;
            return {};
        }
        const QString word = rest.mid(open + 1, close - open - 1);
        if (!word.isEmpty() && allDigits(word)) {
            // Leading zeros allowed; a long run of digits is simply too large.
            bool ok = false;
            // The conversion reports failure when the digits overflow 64 bits, so that case joins
            // the codes above 255.
            const qulonglong code = word.toULongLong(&ok);
            if (!ok || code > 255) {
                *message =
                    QStringLiteral("Parameter error: control code greater than 255 in ") + rest;
                return {};
            }
            output += rest.left(open) + QChar(ushort(code));
        } else {
            // The text before the bracket is kept even when the word is unknown or empty:
            // "x<foo>z" becomes "xz".
            output += rest.left(open);
            const QString lower = word.toLower();
            if (lower == QLatin1String("mycall"))
                output += escapes.myCall;
            else if (lower == QLatin1String("utc"))
                output += platform::formatDate(escapes.utc, QStringLiteral("hh:nn"));
            else if (lower == QLatin1String("date"))
                output += platform::formatDate(escapes.utc, QStringLiteral("dd-mmm-yyyy"));
        }
        rest = rest.mid(close + 1);
    }
}

ModemModel readModemModel(const QByteArray &bytes, const QString &path, const ModemEscapes &escapes)
{
    ModemModel model;
    // Set before any line is read, so a "typeahead" line in the file replaces this default.
    model.commands[ModemSlot::TypeAhead] = QStringLiteral("y");
    QStringList lines = platform::fromSingleByte(bytes).split(QLatin1Char('\n'));
    // A final line end closes the last line; it opens no further one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        // The carriage return must go before the blanks are trimmed, because trimBlanks stops at
        // any other character and would leave the spaces in front of it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Tested before blank lines and comments are skipped, so once 64 parameters are stored any
        // further line, even an empty one, gives the message and ends the reading.
        if (int(model.parameters.size()) == ModemModel::kMaxParameters) {
            model.messages << QStringLiteral("Too many parameters in ") + path +
                                  QStringLiteral(" - ignoring excess");
            break;
        }
        line = trimBlanks(line);
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Without "=" the position is -1, and left(-1) would return the whole line. Raising it to
        // 0 gives an empty key, which sends the line to the error branch.
        const QString key = trimBlanks(line.left(std::max<qsizetype>(equals, 0))).toLower();
        // A line that is no "key = value" is shown and skipped; it takes no
        // parameter number. A key of no use still takes one, so the numbers
        // of the lines after it stay as the file's author counted them.
        if (key.isEmpty()) {
            const QString message = QStringLiteral("Parameter error: ") + line;
            if (!model.messages.contains(message))
                model.messages << message;
            continue;
        }
        QString message;
        // Lower-casing comes before decoding, so what the escapes insert keeps its own case: "DE
        // <MYCALL>" becomes "de " followed by the call as given. A value that fails to decode is
        // stored empty and still takes its number.
        const QString value =
            decodeModemValue(trimBlanks(line.mid(equals + 1)).toLower(), escapes, &message);
        if (!message.isEmpty())
            model.messages << message;
        model.parameters.push_back({key, value});
        const int number = int(model.parameters.size());
        // Keys are matched by prefix and the remainder becomes the entry's text: "baud45" gives
        // "45", and a bare "baud" gives an empty text.
        if (key.startsWith(QLatin1String("baud"))) {
            model.speeds.push_back({key.mid(4), number});
        } else if (key.startsWith(QLatin1String("shift"))) {
            model.shifts.push_back({key.mid(5), number});
        } else if (key.startsWith(QLatin1String("cwwpm"))) {
            // One bad speed key costs only its own line, not the whole model.
            bool ok = false;
            // Reads two characters at most, so "cwwpm05" sets entry 5. A bare "cwwpm" fails the
            // conversion, and "cwwpm51" fails the range test.
            const double n = key.mid(5, 2).toDouble(&ok);
            if (!ok || n < 0 || n >= ModemModel::kCWSpeeds)
                model.messages << QStringLiteral("Parameter error: ") + line;
            else
                model.cwSpeedCommands[std::size_t(n)] = value;
        } else if (const int slot = modemSlotOf(key); slot >= 0) {
            // A repeated key overwrites its slot, so the last line wins, although each occurrence
            // stays in the parameter list.
            model.commands[std::size_t(slot)] = value;
            if (slot == ModemSlot::TxRevOnCmd)
                model.transmitReverse = true;
            else if (slot == ModemSlot::RxRevOnCmd)
                model.receiveReverse = true;
        }
    }
    return model;
}

} // namespace rtty
