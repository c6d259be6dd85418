/*
 * Gives doctest readable forms of UTF-16 strings, views and lists of lines: every StringMaker here
 * goes through printable, and long texts and long lists are shortened but still state their full
 * size.
 */
#pragma once

// UTF-16 texts in doctest's messages, as UTF-8 with control characters escaped, so a
// failed comparison shows both sides.

#include <doctest/doctest.h>

#include <platform/textrules.h>

#include <string>
#include <string_view>
#include <vector>

inline std::string printable(std::u16string_view text)
{
    std::string out = "u\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x20 || (c >= 0xD800 && c < 0xE000) || c == '"' || c == '\\') {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        } else {
            textrules::appendUtf8CodePoint(out, c);
        }
        // Checked in bytes after a whole code point, so the cut never splits a UTF-8 sequence.
        if (out.size() > 200) {
            out += "...";
            break;
        }
    }
    return out + "\" (" + std::to_string(text.size()) + " units)";
}

namespace doctest {
template<>
struct StringMaker<std::u16string>
{
    static String convert(const std::u16string &text) { return printable(text).c_str(); }
};
template<>
struct StringMaker<std::u16string_view>
{
    static String convert(std::u16string_view text) { return printable(text).c_str(); }
};
template<>
struct StringMaker<std::vector<std::u16string>>
{
    static String convert(const std::vector<std::u16string> &lines)
    {
        std::string out = "{";
        for (std::size_t i = 0; i < lines.size() && i < 8; ++i)
            out += (i ? ", " : "") + printable(lines[i]);
        // The total, not the number left out: ten lines show eight, then "... 10 lines".
        if (lines.size() > 8)
            out += ", ... " + std::to_string(lines.size()) + " lines";
        return (out + "}").c_str();
    }
};
} // namespace doctest
