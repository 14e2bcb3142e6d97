#pragma once

#include <QString>
#include <vector>

namespace rtty {

// The engine's profile names as both sides keep them in the shared block:
// 16 slots of 64 bytes, each a name ended by a NUL.
namespace ProfileNames {

inline constexpr int kSlots = 16;
inline constexpr int kMaxLength = 63;

// A slot is listed when its name is not empty and does not begin with "<".
bool IsDefined(const QString &name);
// What the editor shows for a slot: its name, or "<undefined n>".
QString EditorText(int slot, const QString &name);
// The bytes a Store writes: the name without its outer blanks, at most 63
// characters, one byte each.
QByteArray StoredBytes(const QString &name);
// Writes a name and one NUL into slot `slot` of the block; the bytes after
// the NUL stay as they were. Slots outside 0-15 are not written.
void Write(unsigned char *block, int slot, const QString &name);
// Slot `slot`'s name, read up to its NUL and never past its 64 bytes.
QString Read(const unsigned char *block, int slot);

struct Entry
{
    int slot = 0;
    QString name;
};
// The defined slots in slot order.
std::vector<Entry> Listed(const unsigned char *block);

} // namespace ProfileNames
} // namespace rtty
