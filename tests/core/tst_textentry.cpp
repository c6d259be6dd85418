// What each way in keeps of a text and says, through the table both front ends' tests
// drive, and the edges of the rule that no clipboard can bring: NUL, lone surrogates, a
// cut at a CR LF, a room smaller than the text, a read that stopped short.
#include "entrycases.h"
#include "testtext.h"

#include <window/textentry.h>
#include <window/texts.h>

namespace {

// Gives the words that a failing check prints for the way in use. The switch has no default, so a
// compiler can warn when a new way is added without a name here.
const char *wayName(form::Way way)
{
    switch (way) {
    case form::Way::Key: return "a key";
    case form::Way::TypedRun: return "a run of keys";
    case form::Way::InputMethod: return "an input method";
    case form::Way::KeyboardPaste: return "a paste by keyboard";
    case form::Way::MenuPaste: return "the menu's Paste";
    case form::Way::Selection: return "the primary selection";
    case form::Way::Drop: return "a drop";
    }
    // Reached only by a value that is none of the named ways.
    return "?";
}

// The text typed one key at a time into a box: each code point asked of the rule alone.
std::u16string keyByKey(form::Box box, std::u16string_view text, std::size_t room, std::u16string &warnings)
{
    std::u16string in;
    for (std::size_t i = 0; i < text.size();) {
        // codePointAt moves i past one code point, so the start is kept to know how many units
        // that was: one, or two for a surrogate pair. The loop has no other step.
        const std::size_t start = i;
        textrules::codePointAt(text, i);
        // The room is worked out afresh for each key from what has gone in so far, with nothing
        // selected, so later keys meet a box that is nearly full.
        const form::Entry e = form::enter(box, form::Way::Key, text.substr(start, i - start),
                                          form::roomIn(room, in.size(), 0));
        in += e.text;
        // Warnings are gathered across all keys, so the caller can tell whether any one of them
        // gave one.
        warnings += e.warning;
    }
    return in;
}

} // namespace

TEST_CASE("every way in keeps the same of a text, and tells it by the way's own means")
{
    for (const cases::EntryText &t : cases::entryTexts) {
        for (const form::Way way : cases::entryWays) {
            INFO(t.what, " by ", wayName(way));
            // No room is passed here, so the pad's default applies; the find box below is given
            // the table's smaller room.
            const form::Entry pad = form::enter(form::Box::Pad, way, t.text);
            CHECK(printable(pad.text) == printable(t.pad));
            CHECK(pad.warning.empty() == !t.padWarns);
            CHECK(pad.cut == t.padCut);

            const form::Entry find = form::enter(form::Box::Find, way, t.text, cases::entryFindRoom);
            // Typed and pasted text differ in the find box: typing leaves line ends out and goes
            // on, pasting stops at the first. The table therefore holds two results, and a text
            // that cannot be typed is not compared for the typed ways.
            if (form::typedWay(way)) {
                if (t.typeable)
                    CHECK(printable(find.text) == printable(t.findTyped));
            } else {
                CHECK(printable(find.text) == printable(t.find));
            }
            // The find box drops or cuts text without a word, whichever way it came.
            CHECK(find.warning.empty());
        }
        if (t.typeable) {
            INFO(t.what, " key by key");
            std::u16string warnings;
            // Typing key by key must end with the same text as one entry of the whole, or the
            // result would depend on how the keys were grouped.
            CHECK(printable(keyByKey(form::Box::Pad, t.text, form::PadEntryLimit, warnings)) == printable(t.pad));
            CHECK(warnings.empty() == !t.padWarns);
            // Emptied so that the pad's warnings do not run into those of the find box.
            warnings.clear();
            CHECK(printable(keyByKey(form::Box::Find, t.text, cases::entryFindRoom, warnings)) == printable(t.findTyped));
        }
    }
}

TEST_CASE("the pad: each line break one CR LF, each character no build carries replaced, and counted")
{
    // A break is CR LF, a lone CR or a lone LF, and each is stored as CR LF. In CR CR LF the first
    // CR stands alone and the other two units belong together, which gives two breaks. The strings
    // with a NUL carry their length, or they would end there.
    const struct
    {
        const char *what;
        std::u16string text, pad;
        std::size_t replaced;
    } rows[] = {
        {"NUL, which only Qt's clipboard brings", std::u16string(u"a\0b\u2028", 4), u"a\uFFFDb\uFFFD", 2},
        {"halves of pairs alone, at either end and between a whole pair",
         std::u16string{0xDC00, u'a', 0xD800, 0xD83D, 0xDE00, 0xDFFF, u'b', 0xDBFF},
         u"\uFFFDa\uFFFD\U0001F600\uFFFDb\uFFFD", 4},
        {"CR CR LF is two breaks", u"a\r\r\nb", u"a\r\n\r\nb", 0},
        {"LF CR is two breaks", u"a\n\rb", u"a\r\n\r\nb", 0},
        {"a break at either end stays", u"\nab\r", u"\r\nab\r\n", 0},
        {"U+FDD2 and U+FFFE are no break", u"\uFDD2\uFFFE", u"\uFDD2\uFFFE", 0},
        {"nothing", u"", u"", 0},
    };
    for (const auto &r : rows) {
        const std::string what = r.what;
        INFO(what);
        const form::Entry e = form::enter(form::Box::Pad, form::Way::KeyboardPaste, r.text);
        CHECK(printable(e.text) == printable(r.pad));
        // Broken halves are counted singly: the second row has four of them, while the whole pair
        // between them stays and is not counted.
        CHECK(e.replaced == r.replaced);
        // For a count of 0 the expected warning is empty, so this one check also covers the rows
        // where nothing was replaced.
        CHECK(e.warning == form::replacedWarning(form::Way::KeyboardPaste, r.replaced));
    }
}

TEST_CASE("a cut keeps no half of a pair and no half of a CR LF, and says how much went in and to which line")
{
    const struct
    {
        const char *what;
        std::u16string text;
        std::size_t room;
        std::u16string pad;
        std::size_t line;
    } rows[] = {
        {"a CR LF across the room is left out whole", u"ab\r\ncd", 3, u"ab", 1},
        {"a lone LF made CR LF across the room is left out whole", u"ab\ncd", 3, u"ab", 1},
        {"a pair across the room is left out whole", u"a\U0001F600b", 2, u"a", 1},
        {"the line of the cut is counted", u"a\nb\nccc", 8, u"a\r\nb\r\ncc", 3},
        {"no room at all", u"abc", 0, u"", 1},
    };
    for (const auto &r : rows) {
        const std::string what = r.what;
        INFO(what);
        const form::Entry e = form::enter(form::Box::Pad, form::Way::Drop, r.text, r.room);
        CHECK(printable(e.text) == printable(r.pad));
        CHECK(e.cut);
        CHECK(!e.warning.empty());
        // The length named is that of the text that went in, not of the text offered or of the
        // room.
        CHECK(e.warning == form::cutWarning(form::Way::Drop, r.pad.size(), r.line));
    }
    // The room never goes past the pad's own limit, whatever a front end asks.
    const cases::EntryText &over = cases::entryTexts.back();
    // Relies on the table's last entry being the text that is too long. One unit of the limit
    // stays unused, because what comes next there does not fit whole.
    CHECK(form::enter(form::Box::Pad, form::Way::MenuPaste, over.text, SIZE_MAX).text.size() == form::PadEntryLimit - 1);
    // A read that stopped short says the text was cut though all it brought went in.
    const form::Entry shortRead = form::enter(form::Box::Pad, form::Way::Selection, u"abc", form::PadEntryLimit, true);
    // Three units are far below the limit, so the cut reported here can come only from the last
    // argument.
    CHECK(shortRead.text == u"abc");
    CHECK(shortRead.cut);
    CHECK(shortRead.warning == form::cutWarning(form::Way::Selection, 3, 1));
    // A replacement and a cut are said together, one to a line.
    const form::Entry both = form::enter(form::Box::Pad, form::Way::InputMethod, u"a\u2028bc", 2);
    // The replacement character takes one of the two places, and the letters b and c are what is
    // cut.
    CHECK(both.text == u"a\uFFFD");
    CHECK(!both.warning.empty());
    // The replacement is told before the cut. The expected text may use the way Key in its first
    // half because typing and an input method share the same wording.
    CHECK(both.warning
          == form::replacedWarning(form::Way::Key, 1) + form::MessageLineBreak + form::cutWarning(form::Way::InputMethod, 2, 1));
}

TEST_CASE("the warnings name the way the text came in, what was replaced and what was cut")
{
    // Searching backwards from position 0 can match only at the start, so this tests the opening
    // words and leaves the rest of the sentence free.
    CHECK(form::replacedWarning(form::Way::Key, 1).rfind(u"输入的文本中有 1 个", 0) == 0);
    CHECK(form::replacedWarning(form::Way::InputMethod, 2).rfind(u"输入的文本中有 2 个", 0) == 0);
    CHECK(form::replacedWarning(form::Way::MenuPaste, 3).rfind(u"粘贴的文本中有 3 个", 0) == 0);
    CHECK(form::replacedWarning(form::Way::Selection, 3).rfind(u"粘贴的文本中有 3 个", 0) == 0);
    CHECK(form::replacedWarning(form::Way::Drop, 4).rfind(u"拖放的文本中有 4 个", 0) == 0);
    CHECK(form::replacedWarning(form::Way::Drop, 0).empty());
    CHECK(form::cutWarning(form::Way::KeyboardPaste, 4194304, 174763)
          == u"粘贴的文本超过了文本框一次能接收的长度：只放入了前 4194304 个字符（到第 174763 行），其后的文本没有放入。");
}

TEST_CASE("the find box: the first line of a paste, typed text without what would end a line, at most its room")
{
    // The same line ends act in two ways: a paste keeps what stands before the first one, while
    // typing removes them and joins the rest, so a, NUL, b, CR, LF, c, U+2029 gives abc. Typing
    // also drops noncharacters, including U+1FFFE beyond the first plane.
    const struct
    {
        const char *what;
        form::Way way;
        std::u16string text;
        std::size_t room;
        std::u16string find;
    } rows[] = {
        {"a paste ends at a NUL", form::Way::KeyboardPaste, std::u16string(u"be\0zz", 5), 10, u"be"},
        {"a paste ends at a lone CR", form::Way::MenuPaste, u"sle\rzz", 10, u"sle"},
        {"a paste is cut to the room", form::Way::Drop, u"abcdef", 4, u"abcd"},
        {"a pair across the room is left out whole", form::Way::Selection, u"ab\U0001F600", 3, u"ab"},
        {"typed: a NUL and the breaks are left out", form::Way::TypedRun, std::u16string(u"a\0b\r\nc\u2029", 7), 10,
         u"abc"},
        {"typed: cut to the room, before a pair", form::Way::InputMethod, u"ab\U0001F600", 3, u"ab"},
        {"typed: a noncharacter types nothing, a pair past the BMP stays", form::Way::Key,
         u"\uFDD0a\U0001FFFE\U0001F600", 10, u"a\U0001F600"},
        {"no room", form::Way::Key, u"a", 0, u""},
    };
    for (const auto &r : rows) {
        const std::string what = r.what;
        INFO(what);
        CHECK(printable(form::enter(form::Box::Find, r.way, r.text, r.room).text) == printable(r.find));
    }
    // The first line is found without reading the megabytes after it.
    const std::u16string huge = u"sl" + std::u16string(50 << 20, u'x');
    // With room for 3, the first three units are the whole answer, and the 52,428,800 letters x
    // that follow cannot change it.
    CHECK(form::findLine(huge, 3) == u"slx");
}

TEST_CASE("the room a box has: its limit less what stays of its text")
{
    // The sum is the limit less the text that stays, which is the text without its selection: 10 -
    // (4 - 3) is 9 in the next check.
    CHECK(form::roomIn(10, 4, 0) == 6);
    CHECK(form::roomIn(10, 4, 3) == 9);
    // A text already over the limit leaves no room; the subtraction must not wrap round to a huge
    // number.
    CHECK(form::roomIn(10, 12, 0) == 0);
    CHECK(form::roomIn(10, 12, 12) == 10);
    CHECK(form::roomIn(10, 2, 5) == 10); // a selection past the text counts as the text
}

TEST_CASE("one header holds the line breaks: the pad's, an empty line, a message's")
{
    CHECK(form::PadLineBreak == u"\r\n");
    CHECK(form::PadEmptyLine == std::u16string(form::PadLineBreak) + std::u16string(form::PadLineBreak));
    CHECK(form::MessageLineBreak == u'\n');
    for (const char16_t c : {u'\r', u'\n'})
        CHECK(form::isLineBreak(c));
    // A wider set than the line breaks above: NUL and the two Unicode separators also end the find
    // box's line.
    for (const char16_t c : {u'\r', u'\n', u'\0', u'\u2028', u'\u2029'})
        CHECK(form::endsFindLine(c));
    // Tab, U+0085, vertical tab and form feed count as ordinary characters here, though some other
    // programs break lines at them.
    for (const char16_t c : {u'\t', u'\u0085', u'\v', u'\f'})
        CHECK_FALSE(form::endsFindLine(c));
    // The block U+FDD0 to U+FDEF and the last two code points of each plane; the values chosen are
    // the edges of those ranges.
    for (const char32_t c : {0xFDD0, 0xFDEF, 0xFFFE, 0xFFFF, 0x1FFFE, 0x10FFFF})
        CHECK(form::isNoncharacter(c));
    // The direct neighbours of the block come first, to catch a range that is off by one. The
    // byte-order mark and the replacement character lie close to U+FFFE but are real characters.
    for (const char32_t c : {0xFDCF, 0xFDF0, 0xFEFF, 0xFFFD, 0x1F600})
        CHECK_FALSE(form::isNoncharacter(c));
}
