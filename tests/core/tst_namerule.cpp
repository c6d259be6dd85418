/*
 * Pins down how the name is cut out of one declaration line. The tail starts after the first space
 * at position 10 or later, counted from 1 in UTF-16 units, or is the whole line when there is no
 * such space; the name is the tail up to its first "(", or all of it without one. A table pairs
 * lines with names, and one loop checks both the text and where the view points.
 */
#include <catalogue/namerule.h>

#include "testtext.h"

#include <string>

TEST_CASE("the name a declaration line lists")
{
    struct Row
    {
        const char *what;
        std::u16string line;
        std::u16string name;
    };
    // In the first row the space at 9 is too early and the one at 15 counts, so the tail runs from
    // 16 and ends before "(". The NUL row gives its lengths, 20 and 3, because a plain literal
    // would be read only up to the NUL.
    const Row rows[] = {
        // The two forms of a PowerBuilder external declaration.
        {"FUNCTION form", u"FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"", u"GetTickCount"},
        {"SUBROUTINE form", u"SUBROUTINE Sleep(ulong dwMilliseconds) LIBRARY \"kernel32.dll\"", u"Sleep"},
        {"whole line kept apart, leading spaces", u"  FUNCTION long F(long a)", u"long F"},

        // Where the first space that counts lies.
        {"9-letter word: its space at 10 counts", u"ABCDEFGHI Name(x)", u"Name"},
        {"10-letter word: space at 11", u"ABCDEFGHIJ Name(x)", u"Name"},
        {"second of two spaces at 10", u"FUNCTION  long X(a)", u"long X"},
        {"space at 9 passed over, none later", u"FUNCTION Beep()", u"FUNCTION Beep"},
        {"no space from 10 on, short line", u"A B(x)", u"A B"},
        {"shorter than 10, no space", u"Short(x)", u"Short"},
        {"exactly 10 long, space at 10", u"ABCDEFGHI ", u""},
        {"first space inside the arguments", u"FUNCTION Beep(ulong a)", u"a)"},
        {"tab is an ordinary character", u"FUNCTION\tlong\tName(x)", u"FUNCTION\tlong\tName"},
        {"surrogate pair counts as two units", u"FUNCTIO\U00010400 long Name(x)", u"long Name"},

        // Nothing is trimmed.
        {"double space after the type", u"FUNCTION long  Name(x)", u" Name"},
        {"space before the parenthesis", u"FUNCTION long Name (x)", u"Name "},
        {"parenthesis right after the space", u"FUNCTION long (x)", u""},
        {"only the first parenthesis counts", u"FUNCTION long F(a) LIBRARY \"x.dll\" ALIAS FOR \"G(b)\"", u"F"},

        // No "(" in the tail: the whole tail stands in as the name.
        {"empty line", u"", u""},
        {"no parenthesis after the space", u"FUNCTION long NoParen", u"NoParen"},
        {"no space and no parenthesis", u"nothing", u"nothing"},
        {"NUL is an ordinary character", std::u16string(u"FUNCTION long N\0x(y)", 20), std::u16string(u"N\0x", 3)},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        // The view borrows row.line, so it must not outlive the row.
        const std::u16string_view name = catalogue::declaredName(row.line);
        CHECK(std::u16string(name) == row.name);
        // A view into the line itself, never a copy.
        CHECK((name.empty() || (name.data() >= row.line.data() && name.data() + name.size() <= row.line.data() + row.line.size())));
    }
}
