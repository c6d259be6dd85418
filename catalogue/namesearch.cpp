#include "namesearch.h"

#include <platform/textrules.h>

namespace catalogue {

namespace {

constexpr char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

bool beginsWithIgnoringCase(std::u16string_view entry, std::u16string_view findText, CaseMapping lowerCase) noexcept
{
    if (entry.size() < findText.size())
        return false;
    entry = entry.substr(0, findText.size());

    // ASCII letters lower the same on every platform, so a common ASCII start is
    // compared directly; most entries are settled by their first letter.
    std::size_t i = 0;
    for (; i < findText.size(); ++i) {
        const char16_t a = entry[i];
        const char16_t b = findText[i];
        if ((a | b) >= 0x80)
            break;
        if (asciiLower(a) != asciiLower(b))
            return false;
    }
    // A surrogate whose partner the find text's length cuts off stands for itself.
    using textrules::codePointAt;
    std::size_t j = i;
    while (i < entry.size() && j < findText.size()) {
        if (lowerCase(codePointAt(entry, i)) != lowerCase(codePointAt(findText, j)))
            return false;
    }
    return i == entry.size() && j == findText.size();
}

} // namespace catalogue
