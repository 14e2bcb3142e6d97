/*
 * Converts between macro slots, main-window buttons and banks, and builds the names and captions
 * shown for them. A function-key slot is a key number 0 to 7, plus kAltOffset for Alt and
 * kShiftOffset for Shift, and the conversions take that sum apart with division remainders. Bank 2
 * is the Alt half; within a bank the second row of eight buttons holds the Shift slots. The
 * functions keep no state and answer bad numbers with -1, 0 or an empty text.
 */
#include "macros/MacroSlots.h"

#include "common/SharedTypes.h"

namespace macros {

namespace {
namespace Slot = common::MacroSlot;
constexpr int kButtons = 16;
constexpr int kRowButtons = 8;
} // namespace

int GetMacroCount()
{
    return Slot::kFirstStartup;
}

QString MacroName(int slot)
{
    static const char *const kStartup[] = {"PSK startup", "RTTY startup", "CW startup",
                                           "Phone startup"};
    if (slot < 0 || slot >= Slot::kCount)
        return {};
    if (slot >= Slot::kFirstStartup)
        return QString::fromLatin1(kStartup[slot - Slot::kFirstStartup]);
    // Slot 26 is at least 16, so Shift; 26 % 16 = 10 is at least 8, so Alt; 26 % 8 + 5 = 7, giving
    // "ALT SHIFT F7".
    const bool shift = slot >= Slot::kShiftOffset;
    const bool alt = (slot % Slot::kShiftOffset) >= Slot::kAltOffset;
    QString name;
    if (alt)
        name += QLatin1String("ALT ");
    if (shift)
        name += QLatin1String("SHIFT ");
    return name + QLatin1Char('F') + QString::number(slot % Slot::kAltOffset + 5);
}

QString startupDefault(int slot)
{
    static const char *const kSample[] = {"psk", "rtty", "cw"};
    const int index = slot - Slot::kFirstStartup;
    // The Phone start-up slot has a name but no sample bank, so index 3 is refused along with the
    // function-key slots.
    if (index < 0 || index > 2)
        return {};
    return QStringLiteral("<macrobank: 1><loadmacrobank: %1 sample.txt>")
        .arg(QLatin1String(kSample[index]));
}

bool isStoredColor(qint64 color)
{
    // The system colours are 0x80000000 plus the palette index 0 to 24.
    constexpr qint64 kSystemFirst = -2147483647LL - 1;
    // The range ends at -2147483624. The arithmetic is 64-bit, so a value such as 0x80000000 given
    // as a positive number is rejected, not wrapped.
    constexpr qint64 kSystemLast = kSystemFirst + 24;
    return (color >= 0 && color <= 0x00FFFFFF) || (color >= kSystemFirst && color <= kSystemLast);
}

int bankOfSlot(int slot)
{
    // Must come before the remainder below, which would place start-up slot 32 in bank 1.
    if (slot < 0 || slot >= Slot::kFirstStartup)
        return 0;
    return (slot % Slot::kShiftOffset) >= Slot::kAltOffset ? 2 : 1;
}

int slotForButton(int button, bool altBank)
{
    if (button < 0 || button >= kButtons)
        return -1;
    const int shift = button >= kRowButtons ? Slot::kShiftOffset : 0;
    // Button 10 with Alt: 10 % 8 = 2, plus 16 for the second row, plus 8 for Alt, is slot 26.
    return button % kRowButtons + shift + (altBank ? Slot::kAltOffset : 0);
}

int buttonForSlot(int slot, bool altBank)
{
    // Also refuses start-up and out-of-range slots, since their bank 0 matches neither 1 nor 2.
    if (bankOfSlot(slot) != (altBank ? 2 : 1))
        return -1;
    // Slot 20 in bank 1: 20 % 8 = 4, plus 8 for the Shift row, is button 12.
    return slot % kRowButtons + (slot >= Slot::kShiftOffset ? kRowButtons : 0);
}

QString keyLabel(int button, bool altBank)
{
    if (button < 0 || button >= kButtons)
        return {};
    QString label = altBank ? QStringLiteral("alt ") : QString();
    if (button >= kRowButtons)
        label += QLatin1String("sh ");
    return label + QLatin1Char('F') + QString::number(button % kRowButtons + 5);
}

std::array<int, 16> bankFileOrder(int bank)
{
    std::array<int, 16> order{};
    // File order is button order, so changing slotForButton() would also change which slot each
    // entry of a bank file belongs to.
    for (int button = 0; button < kButtons; ++button)
        order[static_cast<size_t>(button)] = slotForButton(button, bank == 2);
    return order;
}

QString bankFrameCaption(int bank, const QString &filename, bool modified)
{
    QString caption = QStringLiteral("Macro bank ") + QString::number(bank);
    if (!filename.isEmpty())
        caption += QStringLiteral(": ") + filename;
    if (modified)
        caption += QStringLiteral(" (modified)");
    return caption;
}

QString macroFrameCaption(const QString &filename, bool modified)
{
    // Either separator: a recorded name may come from a bank command's text.
    const qsizetype slash = std::max(filename.lastIndexOf(QLatin1Char('/')),
                                     filename.lastIndexOf(QLatin1Char('\\')));
    // Without a separator slash is -1, and mid(0) keeps the whole name.
    QString name = filename.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "my.bank.txt" becomes "my.bank". A dot at position 0 is part
    // of the name, so ".hidden" stays.
    if (dot > 0)
        name.truncate(dot);
    QString caption = QStringLiteral("Macros: ") + name;
    if (modified)
        caption += QStringLiteral(" (modified)");
    return caption;
}

} // namespace macros
