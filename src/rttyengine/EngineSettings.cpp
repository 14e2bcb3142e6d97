/*
 * Reads the engine's settings and stored profiles from ini files, using a default for a number
 * that is missing, malformed or out of range. Settings are loaded in one go into a plain struct.
 * Profiles are held only in their file: reading a slot parses it afresh, and storing one reads the
 * other slots back through the same parser before the whole file is replaced. A store therefore
 * also rewrites the other profiles in checked form and keeps nothing else that stood in the file.
 */
#include "rttyengine/EngineSettings.h"

#include "common/Common.h"
#include "platform/SingleByte.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineSetup.h"

#include <QSaveFile>

#include <algorithm>

namespace rttyengine {

namespace {

QString iniText(const QString &path, const QString &section, const QString &key)
{
    return common::Common::GetIniFileSetting(path, section, key, false);
}

// The key's number when it is one inside [low, high], else the fallback.
qint32 iniNumber(const QString &path, const QString &section, const QString &key, qint32 low,
                 qint32 high, qint32 fallback)
{
    // Out-of-range values aren't clamped: with limits of 1 to 100 and a fallback of 50, a text of
    // 150 gives 50, not 100.
    bool ok = false;
    const int value = iniText(path, section, key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

QString profileSection(int n)
{
    return QStringLiteral("Profile%1").arg(n);
}

// The largest qint32. Its negative less one is the smallest, so the pair lets a switch word use
// all 32 bits, the sign bit included.
constexpr qint32 kAnyValue = 0x7FFFFFFF;

} // namespace

EngineSettings EngineSettings::load(const QString &iniPath)
{
    const QString define = QStringLiteral("Define");
    const QString engine = QStringLiteral("Engine");
    EngineSettings s;
    s.soundDevice = iniNumber(iniPath, define, "SoundDevice", -1, 15, -1);
    s.soundOutDevice = iniNumber(iniPath, define, "SoundOutDevice", -1, 15, -1);
    s.soundStereo = iniNumber(iniPath, define, "SoundStereo", 0, 2, 0);
    s.inputDevice = iniText(iniPath, engine, "InputDevice");
    s.outputDevice = iniText(iniPath, engine, "OutputDevice");
    s.freeClock = iniText(iniPath, engine, "Clock").compare("free", Qt::CaseInsensitive) == 0;
    s.tones.mark = iniNumber(iniPath, engine, "Mark", 100, 3500, 2125);
    s.tones.shift = iniNumber(iniPath, engine, "Shift", 10, 1000, 170);
    s.txLevel = iniNumber(iniPath, engine, "TxLevel", 1, 100, 50) / 100.0;
    // The text is first brought to a plain COMn or NONE, then to a number: " com7 " gives 7, and
    // anything unusable gives 0.
    s.plugInPort = comPortNumber(cleanPortName(iniText(iniPath, engine, "PttPort")));
    s.fskLine = fsk::keyingLineNamed(iniText(iniPath, engine, "FskLine")).value_or(s.fskLine);
    // Only L, in either case, changes the polarity; any other text leaves the default H.
    if (iniText(iniPath, engine, "MarkPolarity").trimmed().compare("L", Qt::CaseInsensitive) == 0)
        s.markPolarity = QLatin1Char('L');
    return s;
}

EngineProfiles::EngineProfiles(QString path)
    : m_path(std::move(path))
{
}

QString EngineProfiles::cleanName(const QString &name)
{
    QString clean = name;
    clean.remove(QChar(u'\r')).remove(QChar(u'\n')).remove(QChar(u'\0'));
    // Cut after the removals, so that dropped characters don't use up room. One place is left for
    // the terminator in the block's field.
    return clean.left(int(Block::ProfileNameBytes) - 1);
}

// Returns nothing for a slot number out of range or a slot not in use, but a used slot with bad
// values still loads, with defaults in their place.
std::optional<EngineProfiles::Profile> EngineProfiles::profile(int n) const
{
    if (n < 0 || n >= kProfiles)
        return std::nullopt;
    const QString section = profileSection(n);
    // Speed marks a slot as used: store() writes it for each profile, while the name may be empty.
    if (iniText(m_path, section, "Speed").isEmpty())
        return std::nullopt;
    Profile p;
    // Cleaned again after decoding, since an encoded %0A would otherwise bring a line feed back
    // into the name.
    p.name = cleanName(QString::fromLatin1(
        QByteArray::fromPercentEncoding(iniText(m_path, section, "Name").toLatin1())));
    EngineParameters &v = p.parameters;
    const EngineParameters d;
    v.switchWord = iniNumber(m_path, section, "Switch", -kAnyValue - 1, kAnyValue, d.switchWord);
    v.speedCenti = EngineCommands::nearestSpeed(
        iniNumber(m_path, section, "Speed", 1, 100000, d.speedCenti));
    v.rxMark = iniNumber(m_path, section, "Mark", 100, 3900, d.rxMark);
    v.rxSpace = iniNumber(m_path, section, "Space", 100, 3900, d.rxSpace);
    v.txMark = iniNumber(m_path, section, "TxMark", 100, 3900, d.txMark);
    v.txShift = iniNumber(m_path, section, "TxShift", 10, 1500, d.txShift);
    v.squelch = iniNumber(m_path, section, "Threshold", 0, 0xFFFF, d.squelch);
    return p;
}

bool EngineProfiles::store(int n, const Profile &stored)
{
    if (n < 0 || n >= kProfiles)
        return false;
    QString text;
    for (int i = 0; i < kProfiles; ++i) {
        // The new profile takes its slot, the others are read back from the old file, and unused
        // slots are left out. The old file must stay in place until the loop is done.
        const std::optional<Profile> p = i == n ? std::optional<Profile>(stored) : profile(i);
        if (!p)
            continue;
        const EngineParameters &v = p->parameters;
        // Percent-encoded, so that no character of the name can read as a
        // section header, and apart from the arg() chain.
        text += QLatin1Char('[') + profileSection(i) + QStringLiteral("]\nName=")
            + QString::fromLatin1(cleanName(p->name).toLatin1().toPercentEncoding())
            + QStringLiteral("\nSwitch=%1\nSpeed=%2\nMark=%3\nSpace=%4\nTxMark=%5\n"
                             "TxShift=%6\nThreshold=%7\n\n")
                  .arg(v.switchWord)
                  .arg(v.speedCenti)
                  .arg(v.rxMark)
                  .arg(v.rxSpace)
                  .arg(v.txMark)
                  .arg(v.txShift)
                  .arg(v.squelch);
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of the write isn't tested here because QSaveFile remembers a failure, and
    // commit() then returns false and leaves the old file as it was.
    file.write(platform::toSingleByte(text));
    return file.commit();
}

} // namespace rttyengine
