#pragma once

// The rules of UTF-16 and UTF-8 that every layer above keeps alike: the two halves of a
// surrogate pair, a cut that never falls between them, and UTF-8 decoded as Unicode says.
// Standard C++ alone, so that the catalogue, the platform and the window share them.

#include <cstddef>
#include <string>
#include <string_view>

namespace textrules {

/// The replacement character, for what does not decode.
constexpr char16_t Replacement = u'\uFFFD';

/// True for the first half of a surrogate pair.
constexpr bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u < 0xDC00; }

/// True for the second half of a surrogate pair.
constexpr bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u < 0xE000; }

/// True for either half of a surrogate pair.
constexpr bool isSurrogate(char32_t u) { return u >= 0xD800 && u < 0xE000; }

/// The code point of a surrogate pair.
constexpr char32_t combine(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

/// The surrogate pair of a code point past U+FFFF.
constexpr char16_t highHalf(char32_t c) { return char16_t(0xD800 + ((c - 0x10000) >> 10)); }
constexpr char16_t lowHalf(char32_t c) { return char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)); }

/// Appends code point c to text as one unit or as a surrogate pair.
inline void appendCodePoint(std::u16string &text, char32_t c)
{
    if (c >= 0x10000) {
        text.push_back(highHalf(c));
        text.push_back(lowHalf(c));
    } else {
        text.push_back(char16_t(c));
    }
}

/// The code point that starts at i in text, moving i past it. A surrogate without its
/// partner stands for itself.
constexpr char32_t codePointAt(std::u16string_view text, std::size_t &i) noexcept
{
    const char16_t u = text[i++];
    if (isHighSurrogate(u) && i < text.size() && isLowSurrogate(text[i]))
        return combine(u, text[i++]);
    return u;
}

/// How many units of text a cut to at most limit units keeps: all of them when text is no
/// longer, else the limit, less the first half of a pair that the cut would split.
constexpr std::size_t cutLength(std::u16string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    return limit > 0 && isHighSurrogate(text[limit - 1]) ? limit - 1 : limit;
}

/// Appends the UTF-8 in bytes to out. Returns false at the first sequence that is not
/// well-formed UTF-8 (overlong forms, surrogates and code points past U+10FFFF included),
/// leaving out as it was then; with replace, each maximal ill-formed part becomes one
/// U+FFFD instead and decoding goes on.
inline bool appendUtf8(std::string_view bytes, std::u16string &out, bool replace)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                low = 0xA0; // overlong
            if (b0 == 0xED)
                high = 0x9F; // surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                low = 0x90; // overlong
            if (b0 == 0xF4)
                high = 0x8F; // past U+10FFFF
        }
        std::size_t taken = 1;
        bool good = length != 0;
        for (; good && taken < length; ++taken) {
            if (i + taken >= bytes.size()) {
                good = false;
                break;
            }
            const auto b = static_cast<unsigned char>(bytes[i + taken]);
            if (b < low || b > high) {
                good = false;
                break;
            }
            cp = cp << 6 | (b & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (!good) {
            if (!replace)
                return false;
            out.push_back(Replacement);
            i += taken;
            continue;
        }
        appendCodePoint(out, cp);
        i += length;
    }
    return true;
}

/// Appends code point c to bytes as UTF-8; a surrogate, which UTF-8 cannot carry, as U+FFFD.
inline void appendUtf8CodePoint(std::string &bytes, char32_t c)
{
    if (isSurrogate(c) || c > 0x10FFFF)
        c = Replacement;
    if (c < 0x80) {
        bytes += char(c);
    } else if (c < 0x800) {
        bytes += char(0xC0 | (c >> 6));
        bytes += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += char(0xE0 | (c >> 12));
        bytes += char(0x80 | ((c >> 6) & 0x3F));
        bytes += char(0x80 | (c & 0x3F));
    } else {
        bytes += char(0xF0 | (c >> 18));
        bytes += char(0x80 | ((c >> 12) & 0x3F));
        bytes += char(0x80 | ((c >> 6) & 0x3F));
        bytes += char(0x80 | (c & 0x3F));
    }
}

/// UTF-16 text as UTF-8, each lone surrogate as U+FFFD.
inline std::string encodeUtf8(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        appendUtf8CodePoint(bytes, codePointAt(text, i));
    return bytes;
}

/// UTF-8 bytes as UTF-16, each maximal ill-formed part as one U+FFFD.
inline std::u16string decodeUtf8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    appendUtf8(bytes, text, true);
    return text;
}

} // namespace textrules
