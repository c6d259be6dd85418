#pragma once

#include <array>
#include <cassert>
#include <string>

namespace catalogue {

// Slots are numbered from 1, as the lines of the file are, so that list entry k
// always belongs to slot k + 1 and no caller converts between the two schemes.
class DeclarationTable
{
public:
    static constexpr int SlotCount = 1500;

    /// The text of slot n (1 to SlotCount); the empty text for a slot never filled.
    const std::u16string &slot(int n) const
    {
        assert(n >= 1 && n <= SlotCount);
        return m_slots[static_cast<std::size_t>(n - 1)];
    }

    /// Stores a whole declaration line in slot n (1 to SlotCount).
    void setSlot(int n, std::u16string text)
    {
        assert(n >= 1 && n <= SlotCount);
        m_slots[static_cast<std::size_t>(n - 1)] = std::move(text);
    }

private:
    std::array<std::u16string, SlotCount> m_slots;
};

} // namespace catalogue
