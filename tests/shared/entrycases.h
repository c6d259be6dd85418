#pragma once

// Text coming into the window, way in by text: every front end's tests drive each text of
// entryTexts through each way of entryWays into each box (by keys, an input method, the
// clipboard, the primary selection, a drop: whatever its build has), and the core's test
// asks form::enter of the same. What a box then holds, and whether and how the user is
// told, come from the row alone: one rule for every way and every build.

#include <window/textentry.h>

#include <cstddef>
#include <string>
#include <vector>

namespace cases {

/// Every way text comes in.
inline const std::vector<form::Way> entryWays = {
    form::Way::Key,       form::Way::TypedRun,  form::Way::InputMethod, form::Way::KeyboardPaste,
    form::Way::MenuPaste, form::Way::Selection, form::Way::Drop,
};

/// A text as it comes in, and what each box keeps of it.
struct EntryText
{
    const char *what;
    std::u16string text;
    std::u16string pad;  // what Copy gives after it came into the empty pad
    std::u16string find;      // what the empty find box then holds, pasted or dropped
    std::u16string findTyped; // what it holds when typed or committed: no character typed
                              // ends its line, and a noncharacter types nothing
    bool padWarns;            // the pad says what it replaced or cut
    bool padCut = false;      // the pad kept less than came in, and says so
    bool typeable = true;     // typed key by key too: no line breaks, and short enough
};

/// 100 000 lines of 24 bytes: 2.4 MB, which the pad takes whole.
inline std::u16string manyLines()
{
    std::u16string text;
    const std::u16string line = u"FUNCTION long L(long a)\n"; // 24 units
    text.reserve(line.size() * 100000);
    for (int i = 0; i < 100000; ++i)
        text += line;
    return text;
}

/// manyLines as the pad holds it: each LF a CR LF.
inline std::u16string manyLinesInPad()
{
    std::u16string text;
    const std::u16string line = u"FUNCTION long L(long a)\r\n";
    text.reserve(line.size() * 100000);
    for (int i = 0; i < 100000; ++i)
        text += line;
    return text;
}

/// More than the pad takes in one go: lines of 64 units, CR LF included, up to one unit
/// short of the limit, where a pair of surrogates straddles it.
inline std::u16string overLimit()
{
    const std::u16string line = std::u16string(62, u'o') + u"\r\n";
    std::u16string text;
    text.reserve(form::PadEntryLimit + 8);
    while (text.size() + line.size() < form::PadEntryLimit)
        text += line;
    text.append(form::PadEntryLimit - 1 - text.size(), u'o');
    text += u"\U0001F600tail";
    return text;
}

/// The find box's room in the texts below: one more than the longest name of
/// entryCatalogue, whose one line a front end's test loads.
constexpr std::size_t entryFindRoom = 31;
inline const std::string entryCatalogue = "FUNCTION long " + std::string(entryFindRoom - 1, 'N') + "()\r\n";

inline const std::vector<EntryText> entryTexts = {
    {"plain letters go in as they are", u"abc", u"abc", u"abc", u"abc", false},
    {"U+2028 between words is replaced and said, and no key is lost", u"one\u2028two three",
     u"one\uFFFDtwo three", u"one", u"onetwo three", true},
    {"U+2029 and Qt's frame marks are replaced and said", u"x\u2029y\uFDD0z\uFDD1", u"x\uFFFDy\uFFFDz\uFFFD",
     u"x", u"xyz", true},
    {"a pair stays whole, a byte-order mark and a noncharacter stay", u"a\U0001F600b\uFEFFc\uFFFE",
     u"a\U0001F600b\uFEFFc\uFFFE", u"a\U0001F600b\uFEFFc\uFFFE", u"a\U0001F600b\uFEFFc", false},
    {"CR LF, LF and CR alone each become CR LF; the find box keeps the first line",
     u"sl\r\nb\nc\rd", u"sl\r\nb\r\nc\r\nd", u"sl", u"slbcd", false, false, false},
    {"2.4 MB of lines go in whole", manyLines(), manyLinesInPad(), u"FUNCTION long L(long a)",
     u"FUNCTION long L(long a)FUNCTION", false, false,
     false},
    {"more than the pad takes in one go is cut before a pair, and said", overLimit(),
     overLimit().substr(0, form::PadEntryLimit - 1), std::u16string(entryFindRoom, u'o'),
     std::u16string(entryFindRoom, u'o'), true, true, false},
};

} // namespace cases
