// The text rules every layer shares: code points out of UTF-16, a cut that keeps a
// surrogate pair whole, and UTF-8 decoded with one U+FFFD for each maximal ill-formed part.
#include "testtext.h"

#include <platform/textrules.h>

#include <string>
#include <vector>

namespace {

// The loop has no step of its own: codePointAt moves i past the one or two units it took. If it
// left i alone, the loop would not end.
std::vector<char32_t> codePoints(std::u16string_view text)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();)
        out.push_back(textrules::codePointAt(text, i));
    return out;
}

// The pair comes from 0x1F600 - 0x10000 = 0xF600: its top ten bits, 0x3D, are added to D800 and
// its low ten, 0x200, to DC00.
constexpr char16_t High = 0xD83D; // U+1F600 is D83D DE00
constexpr char16_t Low = 0xDE00;

} // namespace

TEST_CASE("code points: a pair is one, a surrogate without its partner stands for itself")
{
    struct Row
    {
        const char *what;
        std::u16string text;
        std::vector<char32_t> points;
    };
    const Row rows[] = {
        {"empty", u"", {}},
        {"plain", u"a函", {u'a', u'函'}},
        {"a pair", u"a\U0001F600b", {u'a', 0x1F600, u'b'}},
        {"two pairs", u"\U0001F600\U00010400", {0x1F600, 0x10400}},
        {"a high half at the end", std::u16string(u"a") + High, {u'a', High}},
        {"a low half alone", std::u16string(1, Low) + u"a", {Low, u'a'}},
        {"a high half before a letter", std::u16string(1, High) + u"a", {High, u'a'}},
        {"the halves the wrong way round", std::u16string{Low, High}, {Low, High}},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        CHECK(codePoints(row.text) == row.points);
        // The way back: points below 0x10000 go out as one unit, so Low then High must come back
        // in that same wrong order and not as a pair.
        std::u16string rebuilt;
        for (const char32_t c : row.points)
            textrules::appendCodePoint(rebuilt, c);
        CHECK(rebuilt == row.text);
    }
}

TEST_CASE("a cut keeps at most the limit and never splits a pair")
{
    struct Row
    {
        const char *what;
        std::u16string text;
        std::size_t limit;
        std::size_t kept;
    };
    // Limits and results count UTF-16 units. "abcd" and a pair are 6 units; a limit of 5 falls
    // between the halves, so 4 are kept.
    const Row rows[] = {
        {"shorter than the limit", u"abc", 5, 3},
        {"exactly the limit", u"abcde", 5, 5},
        {"longer", u"abcdef", 5, 5},
        {"a pair across the cut is left out whole", u"abcd\U0001F600", 5, 4},
        {"a pair just inside the cut is kept", u"abc\U0001F600x", 5, 5},
        {"a pair at the limit, nothing after", u"abc\U0001F600", 5, 5},
        {"a lone low half at the cut is cut", std::u16string(u"abcd") + Low + u"x", 5, 5},
        {"a limit of nothing", u"\U0001F600", 0, 0},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        CHECK(textrules::cutLength(row.text, row.limit) == row.kept);
    }
}

TEST_CASE("UTF-8: well-formed text decodes, each maximal ill-formed part is one U+FFFD")
{
    struct Row
    {
        const char *what;
        std::string bytes;
        std::u16string text;
    };
    // A literal is split after \xFF where a hex digit follows, or "b" would join the escape. E5 87
    // is a valid start and so one part, while E0 may not be followed by 80, so E0 80 AF makes
    // three.
    const Row rows[] = {
        {"empty", "", u""},
        {"ASCII", "GetTickCount", u"GetTickCount"},
        {"two, three and four bytes", "\xC3\xA9\xE5\x87\xBD\xF0\x9F\x98\x80", u"é函\U0001F600"},
        {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"a byte that never starts a character", "a\xFF" "b", u"a\uFFFDb"},
        {"a continuation byte alone", "\x80" "a", u"\uFFFDa"},
        {"a sequence cut off at the end", "a\xE5\x87", u"a\uFFFD"},
        {"a sequence cut off by a letter", "\xE5\x87" "a", u"\uFFFDa"},
        {"an overlong two-byte form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a lead byte past F4", "\xF5\x80", u"\uFFFD\uFFFD"},
        {"a NUL is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        CHECK(printable(textrules::decodeUtf8(row.bytes)) == printable(row.text));
        // Without replacing, only well-formed text decodes.
        const bool wellFormed = row.text.find(textrules::Replacement) == std::u16string::npos;
        // The text already there shows that appendUtf8 adds to its target. Whether a row is
        // well-formed is read off its expected text, so a row whose valid bytes encode U+FFFD
        // itself would be misjudged here.
        std::u16string strict = u"kept";
        CHECK(textrules::appendUtf8(row.bytes, strict, false) == wellFormed);
        if (wellFormed) {
            CHECK(strict == u"kept" + row.text);
            // Run for well-formed rows alone, since a replaced part no longer holds the bytes it
            // came from.
            CHECK(textrules::encodeUtf8(row.text) == row.bytes); // and back, byte for byte
        }
    }
    // UTF-8 cannot carry half a pair: it goes out as U+FFFD.
    CHECK(textrules::encodeUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00)) == "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}
