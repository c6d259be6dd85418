#pragma once

// The texts the test clipboard owners hand over, built alike by the owner and by the test
// that reads them back.

#include <cstdio>
#include <string>

namespace clipboardtexts {

/// The bytes of one piece of a transfer in pieces: prime, so that the cuts fall inside
/// lines and inside UTF-8 sequences alike.
constexpr std::size_t PieceSize = 4093;

/// How many lines manyLines holds.
constexpr int Lines = 100000;

/// Lines of UTF-8, each with a character of three bytes: about 2.4 MB, far more than one
/// property an owner would send whole.
inline std::string manyLines()
{
    std::string text;
    text.reserve(std::size_t(Lines) * 24);
    char line[32];
    for (int i = 1; i <= Lines; ++i) {
        std::snprintf(line, sizeof line, "line %06d \xE8\xA1\x8C of many\n", i);
        text += line;
    }
    return text;
}

/// Latin-1 bytes, as an owner offering only STRING sends them, and the same as UTF-16.
constexpr const char *Latin1 = "caf\xE9 \xC0 la cr\xE8me \xFF";
constexpr const char16_t *Latin1Text = u"caf\u00E9 \u00C0 la cr\u00E8me \u00FF";

} // namespace clipboardtexts
