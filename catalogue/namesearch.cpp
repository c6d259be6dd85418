#include "namesearch.h"

namespace catalogue {

namespace {

constexpr bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
constexpr bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// The code point that starts at i, and where the next one starts. A surrogate without
// its partner, or with the partner cut off by the find text's length, stands for itself.
char32_t codePointAt(std::u16string_view text, std::size_t &i) noexcept
{
    const char16_t u = text[i++];
    if (isHighSurrogate(u) && i < text.size() && isLowSurrogate(text[i]))
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
    return u;
}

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
    std::size_t j = i;
    while (i < entry.size() && j < findText.size()) {
        if (lowerCase(codePointAt(entry, i)) != lowerCase(codePointAt(findText, j)))
            return false;
    }
    return i == entry.size() && j == findText.size();
}

} // namespace catalogue
