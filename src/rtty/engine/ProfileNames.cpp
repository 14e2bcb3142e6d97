/*
 * Keeps the rules for profile names in one place: what counts as a name, how it is cut to fit, and
 * how it goes into and out of the block. Listed builds on Read and IsDefined, so a slot that
 * cannot be read is simply not listed.
 */
#include "rtty/engine/ProfileNames.h"

#include "rtty/protocol/EngineProtocol.h"

#include <cstring>

namespace rtty::ProfileNames {

namespace Block = rttyengine::Block;
static_assert(kSlots == rttyengine::kProfiles);
static_assert(kMaxLength + 1 == int(Block::ProfileNameBytes));

bool IsDefined(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('<'));
}

QString EditorText(int slot, const QString &name)
{
    return IsDefined(name) ? name : QStringLiteral("<undefined %1>").arg(slot);
}

QByteArray StoredBytes(const QString &name)
{
    // Trimming comes before the cut, so outer blanks do not use up any of the 63 characters.
    return name.trimmed().left(kMaxLength).toLatin1();
}

void Write(unsigned char *block, int slot, const QString &name)
{
    if (!block || slot < 0 || slot >= kSlots)
        return;
    const QByteArray bytes = StoredBytes(name);
    unsigned char *field = block + Block::profileName(slot);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    // With at most 63 bytes copied, the NUL lands at offset 63 at the latest, still inside the
    // slot.
    field[bytes.size()] = 0;
}

QString Read(const unsigned char *block, int slot)
{
    if (!block || slot < 0 || slot >= kSlots)
        return {};
    return rttyengine::readProfileName(block, slot);
}

std::vector<Entry> Listed(const unsigned char *block)
{
    std::vector<Entry> entries;
    for (int slot = 0; slot < kSlots; ++slot) {
        QString name = Read(block, slot);
        if (IsDefined(name))
            entries.push_back({slot, std::move(name)});
    }
    return entries;
}

} // namespace rtty::ProfileNames
