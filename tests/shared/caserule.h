#pragma once

// The search's case rule as written out in words, for the tests and the fuzz target to
// hold the real search against: cut the entry to the find text's length, split both into
// code points (a surrogate without its partner stands for itself), lower-case each code
// point, compare.

#include <catalogue/namesearch.h>

#include <string_view>
#include <vector>

inline std::vector<char32_t> loweredCodePoints(std::u16string_view text, catalogue::CaseMapping lower)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out.push_back(lower(c));
    }
    return out;
}

inline bool beginsWithByTheRule(std::u16string_view entry, std::u16string_view find, catalogue::CaseMapping lower)
{
    return entry.size() >= find.size()
        && loweredCodePoints(entry.substr(0, find.size()), lower) == loweredCodePoints(find, lower);
}
