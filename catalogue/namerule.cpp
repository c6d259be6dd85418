#include "namerule.h"

namespace catalogue {

std::u16string_view declaredName(std::u16string_view line) noexcept
{
    // "FUNCTION " puts its space at position 9, which the search passes over, so the
    // space found is the one after the return type; "SUBROUTINE " puts it at 11.
    constexpr std::size_t firstSpaceIndex = 9; // position 10, counted from 1
    const std::size_t space = line.size() > firstSpaceIndex ? line.find(u' ', firstSpaceIndex) : line.npos;
    const std::u16string_view tail = space == line.npos ? line : line.substr(space + 1);
    // Without a "(" the rule gives no name; listing the whole tail keeps the entry,
    // and with it the position of every later entry.
    return tail.substr(0, tail.find(u'('));
}

} // namespace catalogue
