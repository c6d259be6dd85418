/*
 * Checks the search for the first entry that begins with a typed text, case ignored, and that it
 * makes no heap allocation. Tables of entries and find texts go through both the library's
 * comparison and a literal statement of the rule, which then serves as the reference for a sweep
 * over every code point. The list search is tested last, first for the position it returns and
 * then for its allocations, counted by the replaced global operator new.
 */
#include "caserule.h"
#include "testtext.h"

#include <catalogue/namesearch.h>
#include <platform/platform.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Counts the heap allocations of this test program, to show that the walk makes none.
static std::atomic<long> allocations{0};

// Replaces the global operator for the whole program, the test framework included, so a count
// means something only as a difference taken around the code under test. The default array form
// calls this one and is counted too.
void *operator new(std::size_t size)
{
    ++allocations;
    // malloc(0) may return null, but operator new must return a distinct pointer even for size 0,
    // so at least one byte is asked for.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const catalogue::CaseMapping lower = &platform::toLower;

bool beginsWith(std::u16string_view entry, std::u16string_view find)
{
    return catalogue::beginsWithIgnoringCase(entry, find, lower);
}

// The same question put to the reference version, with the same mapping, so a disagreement can
// only come from the way the two compare.
bool literalRule(std::u16string_view entry, std::u16string_view find)
{
    return beginsWithByTheRule(entry, find, lower);
}

std::u16string fromCodePoint(char32_t c)
{
    if (c < 0x10000)
        return std::u16string(1, char16_t(c));
    // U+10400 less 0x10000 is 0x400: its upper ten bits are 1 and its lower ten 0, which gives
    // D801 DC00.
    return {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

struct Row
{
    const char *what;
    std::u16string entry;
    std::u16string find;
    bool matches;
};

void checkRows(const std::vector<Row> &rows)
{
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        // Both versions must give the row's answer. That ties the reference to known results
        // before the sweep below relies on it.
        CHECK(beginsWith(row.entry, row.find) == row.matches);
        CHECK(literalRule(row.entry, row.find) == row.matches);
    }
}

} // namespace

TEST_CASE("an entry begins with the find text, case ignored")
{
    // "@" and "`" lie 0x20 apart, as do "[" and "{", just like a capital and its small letter, so
    // a comparison that merely ignored that bit would fail the row. In the supplementary rows
    // U+10400, D801 DC00, lowers to U+10428, D801 DC28: only the second unit changes, so lowering
    // unit by unit would miss the match.
    checkRows({
        {"same case", u"GetTickCount", u"Get", true},
        {"typed lower", u"GetTickCount", u"gettick", true},
        {"typed upper", u"getTickCount", u"GETT", true},
        {"whole entry", u"Beep", u"bEEP", true},
        {"different letter", u"Beep", u"Bp", false},
        {"find longer than entry", u"Beep", u"Beeps", false},
        {"empty find text", u"Beep", u"", true},
        {"empty entry, empty find", u"", u"", true},
        {"empty entry", u"", u"a", false},
        {"leading space in find", u"Beep", u" B", false},
        {"leading space in both", u" Beep", u" b", true},
        {"digits and underscore exact", u"_lopen2", u"_LOPEN2", true},
        {"underscore is not a letter", u"_lopen", u"-lopen", false},
        {"@ and [ are not letters", u"@[", u"`{", false},
        {"Chinese compared exactly", u"函数Abc", u"函数a", true},
        {"Chinese, other character", u"函数", u"函", true},
        {"supplementary letters", u"\U00010400\U00010401", u"\U00010428", true},
        {"supplementary, other letter", u"\U00010400", u"\U00010429", false},
        {"supplementary letters, whole pair", u"\U00010400\U00010401", u"\U00010428\U00010429", true},
        // Cutting the entry to the find text's length may split a surrogate pair: the
        // half left over stands for itself.
        {"cut splits a pair, same units", u"A\U00010400", std::u16string(u"a") + char16_t(0xD801), true},
        {"cut splits a pair, other unit", u"A\U00010400", std::u16string(u"a") + char16_t(0xD802), false},
        {"lone low surrogate", std::u16string(u"Ab") + char16_t(0xDC00) + u"c", std::u16string(u"ab") + char16_t(0xDC00), true},
        {"lone low surrogate is not U+FFFD", std::u16string(u"Ab") + char16_t(0xDC00), u"ab\uFFFD", false},
        {"NUL compared exactly", std::u16string(u"a\0b", 3), std::u16string(u"A\0", 2), true},
    });
}

// One character at a time, the platform's simple lower-case mapping: letters of every
// script lower as the system lowers them, and nothing turns into two characters.
TEST_CASE("the case rule for letters beyond ASCII")
{
    // Both sides are lowered, but only the entry is cut to the find text's length. That is why
    // "i", U+0307, "x" begins with U+0130: the entry is cut to one unit, "i", and U+0130 lowers to
    // the same "i". The other way round the find text has two units and the second, U+0307, meets
    // "x".
    checkRows({
        {"Latin-1 letters", u"ÀÉÎÕÜÇ", u"àéîõüç", true},
        {"Latin-1, accent differs", u"É", u"e", false},
        {"Latin Extended-A", u"ŁÓDŹ", u"łódź", true},
        {"Latin Extended-A, typed upper", u"łódź", u"ŁÓDŹ", true},
        {"Latin Extended-B", u"ǅ", u"ǆ", true},
        {"sharp s is not SS", u"Straße", u"STRASSE", false},
        {"capital sharp s lowers to sharp s", u"\u1E9E", u"ß", true},
        {"dotted capital I lowers to plain i", u"\u0130stanbul", u"istanbul", true},
        {"dotted capital I is not i and a dot", u"\u0130x", u"i\u0307", false},
        {"i and a dot against dotted capital I", u"i\u0307x", u"\u0130", true},
        {"dotless i stays dotless", u"ı", u"i", false},
        {"Kelvin sign lowers to k", u"\u212Aelvin", u"kel", true},
        {"Greek", u"ΣΙΓΜΑ", u"σιγ", true},
        {"Greek, typed upper", u"σίγμα", u"ΣΊΓ", true},
        {"Greek capital sigma lowers to medial sigma", u"ΟΔΟΣ", u"οδοσ", true},
        {"Greek final sigma is another letter", u"ΟΔΟΣ", u"οδος", false},
        {"Greek tonos kept", u"Ά", u"α", false},
        {"Cyrillic", u"Привет", u"ПРИ", true},
        {"Cyrillic yo", u"ЁЛКА", u"ёлка", true},
        {"Cyrillic, Latin look-alike", u"Си", u"Ci", false},
        {"full-width letters", u"ＡＢＣ", u"ａｂ", true},
        {"full-width, typed upper", u"ａｂｃ", u"ＡＢＣ", true},
        {"full-width is not ASCII", u"ＡＢＣ", u"ab", false},
        {"Armenian", u"Աբ", u"աԲ", true},
    });
}

TEST_CASE("the walk agrees with the rule in words on every code point")
{
    // Every code point, alone and after an ASCII letter, against its own lower case, an
    // ASCII letter and its surrogate halves.
    long mismatches = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const std::u16string alone = cp >= 0xD800 && cp < 0xE000 ? std::u16string(1, char16_t(cp)) : fromCodePoint(cp);
        // The capital here against the small "a" in two of the find texts makes the walk get past
        // a case difference before it reaches the code point.
        const std::u16string afterLetter = u"A" + alone;
        const std::u16string lowered = lower(cp) == cp ? alone : fromCodePoint(lower(cp));
        // The last find text keeps only the first unit of the code point. For U+10400 it is "a"
        // and D801, so the entry "A" D801 DC00 is cut in the middle of its pair.
        const std::u16string finds[] = {alone, lowered, u"x", u"a" + lowered, u"a" + alone.substr(0, 1)};
        for (const std::u16string &entry : {alone, afterLetter}) {
            for (const std::u16string &find : finds) {
                // The count goes up only on a disagreement and goes on past ten, while only the
                // first ten are reported, so one broad difference does not flood the output.
                if (beginsWith(entry, find) != literalRule(entry, find) && ++mismatches <= 10)
                    MESSAGE("disagrees at code point ", unsigned(cp));
            }
        }
    }
    CHECK(mismatches == 0);
}

TEST_CASE("the first entry in file order that begins with the find text")
{
    const std::vector<std::u16string> names = {u"GetWindowTextW", u"GetWindow", u"beep", u"Beep", u"", u" Spaced"};
    struct Case
    {
        const char *what;
        std::vector<std::u16string> entries;
        std::u16string find;
        int position;
    };
    const Case cases[] = {
        {"first in file order wins over a later exact match", names, u"getwindow", 0},
        {"case ignored, first of two", names, u"BEEP", 2},
        {"empty find text selects position 0", names, u"", 0},
        {"leading space", names, u" s", 5},
        {"nothing matches", names, u"zz", -1},
        {"empty list", {}, u"", -1},
        {"empty entries match only the empty find text", {u"", u""}, u"a", -1},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.what));
        // The search sees the list only through a count and a function from index to view, and the
        // view points into the case's own strings. It answers -1 when no entry matches, which for
        // an empty list holds even with an empty find text.
        const int found = catalogue::firstEntryBeginningWith(
            int(c.entries.size()), [&](int i) { return std::u16string_view(c.entries[std::size_t(i)]); }, c.find, lower);
        CHECK(found == c.position);
    }
}

TEST_CASE("the walk allocates nothing")
{
    std::vector<std::u16string> names;
    for (int i = 0; i < 1500; ++i) {
        const std::string n = "GetSomething" + std::to_string(i) + "W";
        names.emplace_back(n.begin(), n.end());
    }
    // This entry lands at index 1500, after the 1500 generated ones, and holds letters beyond
    // ASCII and a surrogate pair, so those paths are measured too.
    names.push_back(u"\u0130stanbul\U00010400");
    const std::u16string finds[] = {u"getsomething1499w", u"zz", u"", u"istanbul", u"\u0130STANBUL\U00010428", u"\u03A3"};
    // Taken after the names and find texts are built, since building them allocates.
    const long before = allocations;
    int found = 0;
    for (const std::u16string &find : finds)
        found += catalogue::firstEntryBeginningWith(
            int(names.size()), [&](int i) { return std::u16string_view(names[std::size_t(i)]); }, find, lower);
    // The difference is fixed before any CHECK runs, as the framework may allocate for itself.
    const long made = allocations - before;
    CHECK(made == 0);
    // One term for each find text in order, -1 for the two that match nothing. The sum, 4497,
    // shows that the searches really walked the list.
    CHECK(found == 1499 - 1 + 0 + 1500 + 1500 - 1);
}
