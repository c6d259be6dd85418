#pragma once

#include <cstddef>
#include <string_view>

namespace catalogue {

/// Lower-cases one code point, one character to one character.
using CaseMapping = char32_t (*)(char32_t);

/// Whether entry, cut to findText's length in 16-bit units, equals findText when both
/// are compared code point by code point after lowerCase. A surrogate that has no
/// partner stands for itself. Allocates nothing.
bool beginsWithIgnoringCase(std::u16string_view entry, std::u16string_view findText,
                            CaseMapping lowerCase) noexcept;

/// The first position from 0 to count - 1 whose entry begins with findText (as above),
/// or -1 when none does. entryAt(i) gives the entry at position i.
template<typename EntryAt>
int firstEntryBeginningWith(int count, EntryAt &&entryAt, std::u16string_view findText, CaseMapping lowerCase)
{
    for (int i = 0; i < count; ++i) {
        if (beginsWithIgnoringCase(entryAt(i), findText, lowerCase))
            return i;
    }
    return -1;
}

} // namespace catalogue
