#pragma once

#include <QtGlobal>
#include <array>

namespace psk {

// One channel's received characters, 4096 deep. Each slot has its own full
// flag, so that all 4096 slots can hold unread characters (the indexes alone
// cannot tell full from empty).
class CharRing
{
public:
    static constexpr int kSlots = 4096;

    // False, changing nothing, when all slots hold unread characters.
    bool save(quint8 character)
    {
        Slot &slot = m_slots[m_write];
        if (slot.full)
            return false;
        slot = {character, true};
        m_write = (m_write + 1) & (kSlots - 1);
        return true;
    }

    // The next character, or 0 when none is held.
    quint8 take()
    {
        Slot &slot = m_slots[m_read];
        if (!slot.full)
            return 0;
        slot.full = false;
        m_read = (m_read + 1) & (kSlots - 1);
        return slot.character;
    }

    bool holdsCharacter() const { return m_slots[m_read].full; }

    void clear() { *this = CharRing(); }

private:
    struct Slot
    {
        quint8 character = 0;
        bool full = false;
    };
    std::array<Slot, kSlots> m_slots{};
    quint16 m_write = 0;
    quint16 m_read = 0;
};

} // namespace psk
