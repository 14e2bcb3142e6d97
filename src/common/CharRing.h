#pragma once

#include <QtGlobal>
#include <array>

namespace common {

// One source's received records (a character, or a character with its
// marks), 4096 deep. Each slot has its own full flag, so that all 4096
// slots can hold unread records (the indexes alone cannot tell full from
// empty).
template <typename Record> class CharRing
{
public:
    static constexpr int kSlots = 4096;

    // False, changing nothing, when all slots hold unread records.
    bool save(const Record &record)
    {
        Slot &slot = m_slots[m_write];
        if (slot.full)
            return false;
        slot = {record, true};
        m_write = (m_write + 1) & (kSlots - 1);
        return true;
    }

    // The next record, or a value-initialised one when none is held.
    Record take()
    {
        Slot &slot = m_slots[m_read];
        if (!slot.full)
            return Record{};
        slot.full = false;
        m_read = (m_read + 1) & (kSlots - 1);
        return slot.record;
    }

    bool holdsCharacter() const { return m_slots[m_read].full; }

    void clear() { *this = CharRing(); }

private:
    struct Slot
    {
        Record record{};
        bool full = false;
    };
    std::array<Slot, kSlots> m_slots{};
    quint16 m_write = 0;
    quint16 m_read = 0;
};

} // namespace common
