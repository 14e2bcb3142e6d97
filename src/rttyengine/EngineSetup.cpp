/*
 * Carries the engine's setup between the ini file, a plain struct and the running engine's
 * parameters. Loading checks each value and falls back to a default, and saving changes only the
 * keys it owns, leaving the file's other lines in place. Parameters are taken into the setup for
 * editing and applied back onto a parameter set, where tones are brought into range and switch
 * bits without a counterpart in the setup survive. The port name helpers decide which names count
 * as a COM port.
 */
#include "rttyengine/EngineSetup.h"

#include "common/Common.h"
#include "platform/SingleByte.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QFile>
#include <QSaveFile>

namespace rttyengine {

namespace {

const QString kDefineSection = QStringLiteral("Define");
const QString kEngineSection = QStringLiteral("Engine");

QString keyText(const QString &path, const QString &section, const QString &key)
{
    return common::Common::GetIniFileSetting(path, section, key, false);
}

qint32 keyNumber(const QString &path, const QString &section, const QString &key, qint32 low,
                 qint32 high, qint32 fallback)
{
    // Blanks around the number are allowed and both limits are inclusive, but a value outside them
    // gives the fallback and is not clamped.
    bool ok = false;
    const int value = keyText(path, section, key).trimmed().toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

bool keyFlag(const QString &path, const QString &key, bool byDefault = false)
{
    // Only 0 and 1 count; a 2 or a word such as "yes" gives the default.
    return keyNumber(path, kEngineSection, key, 0, 1, byDefault ? 1 : 0) == 1;
}

void setSwitch(qint32 &word, int bit, bool on)
{
    // Done in unsigned arithmetic so that bit 31, the sign bit of the word, can be set and cleared
    // like the others.
    const quint32 mask = 1u << bit;
    word = qint32(on ? quint32(word) | mask : quint32(word) & ~mask);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// "[name]" with blanks around allowed; the name upper-cased, else empty.
QString sectionHeader(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return {};
    // "[ Engine ]" gives ENGINE. Empty brackets give an empty name, which callers can't tell from
    // a line that is no header.
    return t.mid(1, t.size() - 2).trimmed().toUpper();
}

} // namespace

QString cleanPortName(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1String("COM"))) {
        bool ok = false;
        const int number = n.mid(3).toInt(&ok);
        // Comparing with the rebuilt name rejects spellings that parse but aren't plain: COM05
        // reads as 5, yet the rebuilt name is COM5, so the result is NONE.
        if (ok && number >= 1 && number <= 64 && n == QStringLiteral("COM%1").arg(number))
            return n;
    }
    return QStringLiteral("NONE");
}

// Takes the name as it stands, upper case and without blanks, and gives 0 for no port. COM64 gives
// 64, while COM65 and COM5x give 0.
int comPortNumber(const QString &name)
{
    constexpr int kMaxComPort = 64;
    if (!name.startsWith(QLatin1String("COM")) || name.size() < 4 || name.size() > 5)
        return 0;
    int n = 0;
    for (QChar c : name.mid(3)) {
        // isDigit() also accepts digits of other scripts, which lie above '9' and would spoil the
        // subtraction below.
        if (!c.isDigit() || c.unicode() > u'9')
            return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n >= 1 && n <= kMaxComPort ? n : 0;
}

EngineSetup EngineSetup::load(const QString &path)
{
    EngineSetup s;
    s.mark = keyNumber(path, kEngineSection, "Mark", 100, 3500, s.mark);
    s.shift = keyNumber(path, kEngineSection, "Shift", 10, 1000, s.shift);
    s.speedCenti = EngineCommands::nearestSpeed(
        keyNumber(path, kEngineSection, "Speed", 1, 100000, s.speedCenti));
    const qint32 stop = keyNumber(path, kEngineSection, "StopBits", 10, 20, s.stopBits);
    // Only 10, 15 and 20 are kept; a value between them, such as 12, becomes 15.
    s.stopBits = stop == 10 || stop == 20 ? stop : 15;
    s.afc = keyFlag(path, "AFC");
    s.bpf = keyFlag(path, "BPF");
    s.notch = keyFlag(path, "Notch");
    s.dpf = keyFlag(path, "DPF");
    s.squelch = keyFlag(path, "Squelch");
    s.squelchLevel = keyNumber(path, kEngineSection, "Threshold", 0, 1000, s.squelchLevel);
    s.usos = keyFlag(path, "USOS", s.usos);
    s.soundDevice = keyNumber(path, kDefineSection, "SoundDevice", -1, 15, -1);
    s.soundOutDevice = keyNumber(path, kDefineSection, "SoundOutDevice", -1, 15, -1);
    s.soundStereo = keyNumber(path, kDefineSection, "SoundStereo", 0, 2, 0);
    s.pttPort = cleanPortName(keyText(path, kEngineSection, "PttPort"));
    s.fskLine = fsk::keyingLineNamed(keyText(path, kEngineSection, "FskLine")).value_or(s.fskLine);
    s.txLevel = keyNumber(path, kEngineSection, "TxLevel", 1, 100, s.txLevel);
    return s;
}

bool EngineSetup::save(const QString &path) const
{
    const auto number = [](qint32 v) { return QString::number(v); };
    // Two separate rewrites of the file: if the first fails the second isn't tried, and if only
    // the second fails the sound keys have already been changed.
    return writeIniKeys(path, kDefineSection,
                        {{"SoundDevice", number(soundDevice)},
                         {"SoundOutDevice", number(soundOutDevice)},
                         {"SoundStereo", number(soundStereo)}})
        && writeIniKeys(path, kEngineSection,
                        {{"Mark", number(mark)},
                         {"Shift", number(shift)},
                         {"Speed", number(speedCenti)},
                         {"StopBits", number(stopBits)},
                         {"AFC", flagText(afc)},
                         {"BPF", flagText(bpf)},
                         {"Notch", flagText(notch)},
                         {"DPF", flagText(dpf)},
                         {"Squelch", flagText(squelch)},
                         {"Threshold", number(squelchLevel)},
                         {"USOS", flagText(usos)},
                         {"PttPort", pttPort},
                         {"FskLine", fsk::keyingLineName(fskLine)},
                         {"TxLevel", number(txLevel)}});
}

void EngineSetup::takeParameters(const EngineParameters &p)
{
    mark = p.rxMark;
    // The shift comes from the receive pair, 2295 - 2125 = 170; the transmit tones aren't taken
    // over. A space below the mark gives a negative shift here, which applied() raises to 10.
    shift = p.rxSpace - p.rxMark;
    speedCenti = p.speedCenti;
    afc = bitSet(p.switchWord, SwitchBit::Afc);
    bpf = bitSet(p.switchWord, SwitchBit::Bpf);
    notch = bitSet(p.switchWord, SwitchBit::Notch);
    dpf = bitSet(p.switchWord, SwitchBit::Dpf);
    squelch = bitSet(p.switchWord, SwitchBit::Squelch);
    usos = bitSet(p.switchWord, SwitchBit::USOS);
    squelchLevel = p.squelch;
}

EngineParameters EngineSetup::applied(EngineParameters p) const
{
    // Both tones stay within what the receiver takes.
    const qint32 m = qBound(100, mark, 3500);
    // The shift's upper limit depends on the mark so that the space never passes 3900: a mark of
    // 3500 leaves at most 400. The mark has to be bounded first, which also keeps this limit above
    // 10.
    const qint32 sh = qBound(10, shift, 3900 - m);
    p.rxMark = p.txMark = m;
    p.rxSpace = m + sh;
    p.txShift = sh;
    p.speedCenti = EngineCommands::nearestSpeed(speedCenti);
    setSwitch(p.switchWord, SwitchBit::Afc, afc);
    setSwitch(p.switchWord, SwitchBit::Bpf, bpf);
    // The notch works only with both of its bits.
    setSwitch(p.switchWord, SwitchBit::Notch, notch);
    setSwitch(p.switchWord, SwitchBit::NotchSecond, notch);
    setSwitch(p.switchWord, SwitchBit::Dpf, dpf);
    setSwitch(p.switchWord, SwitchBit::Squelch, squelch);
    setSwitch(p.switchWord, SwitchBit::USOS, usos);
    p.squelch = squelchLevel;
    return p;
}

// The order is part of the contract: the host gets the switch word last. The shift is worked out
// from the receive tones and isn't the transmit shift.
std::vector<std::pair<int, qint32>> parameterReports(const EngineParameters &p)
{
    return {{Report::MMTTY_SPEED, p.speedCenti},
            {Report::MMTTY_MARK, p.rxMark},
            {Report::MMTTY_SPACE, p.rxSpace},
            {Report::MMTTY_SHIFT, p.rxSpace - p.rxMark},
            {Report::MMTTY_SWITCH, p.switchWord}};
}

// Sets the given keys in one section, replacing them where they stand and adding those not found.
// A missing file counts as empty. Other lines, comments included, keep their place.
bool writeIniKeys(const QString &path, const QString &section,
                  const std::vector<std::pair<QString, QString>> &keys)
{
    QList<QByteArray> lines;
    QFile in(path);
    if (in.exists()) {
        // A file that exists but can't be read ends the call, since going on would replace its
        // contents with these keys alone.
        if (!in.open(QIODevice::ReadOnly))
            return false;
        lines = in.readAll().split('\n');
        // The final newline leaves an empty last piece after the split. It is dropped because one
        // is added on writing, and the file would otherwise grow by a blank line with each save.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    const QString wanted = section.toUpper();
    std::vector<bool> written(keys.size(), false);
    qsizetype sectionEnd = -1; // where missing keys go
    QString current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = platform::fromSingleByte(lines[i]).remove(QLatin1Char('\r'));
        if (const QString header = sectionHeader(text); !header.isEmpty()) {
            current = header;
            if (current == wanted)
                sectionEnd = i + 1;
            continue;
        }
        if (current != wanted)
            continue;
        // Moves past each line with text but not past blank ones, so added keys join the section's
        // last entry and the gap before the next header stays below them.
        if (!text.trimmed().isEmpty())
            sectionEnd = i + 1;
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = text.left(eq).trimmed();
        // The search doesn't stop at the first hit, so a key that appears twice in the section
        // gets the new value in both places.
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (key.compare(keys[k].first, Qt::CaseInsensitive) != 0)
                continue;
            // Splitting at line feeds leaves the carriage return on the line, and a replaced line
            // keeps the ending it had.
            const bool crlf = lines[i].endsWith('\r');
            lines[i] = platform::toSingleByte(keys[k].first + QLatin1Char('=') + keys[k].second)
                + (crlf ? "\r" : "");
            written[k] = true;
        }
    }
    QList<QByteArray> missing;
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (!written[k])
            missing.append(platform::toSingleByte(keys[k].first + QLatin1Char('=') + keys[k].second));
    // The section wasn't found: its header goes at the end, after a blank line if the file ends in
    // text, and the keys follow it.
    if (sectionEnd < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append(platform::toSingleByte(QLatin1Char('[') + section + QLatin1Char(']')));
        sectionEnd = lines.size();
    }
    // The offset keeps the new keys in the caller's order; inserting each at the same index would
    // reverse them.
    for (qsizetype m = 0; m < missing.size(); ++m)
        lines.insert(sectionEnd + m, missing[m]);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The old file is replaced only when commit() succeeds, and a failed write makes it return
    // false, so the caller learns of both through the result.
    out.write(lines.join('\n') + '\n');
    return out.commit();
}

} // namespace rttyengine
