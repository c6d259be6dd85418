#pragma once

// What the window keeps of a text that comes in, decided once for every way in and every
// build: which characters the text boxes and the clipboard carry, what a line break is,
// and, for each way text enters (a key, a run of keys, an input method, a paste, the
// primary selection, a drop), what goes in and what the user is told. A front end asks
// form::enter and applies the answer; it writes no rule of its own. Every line-break
// character of the window is named here and nowhere else.

#include <platform/textrules.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace form {

// ---- Line breaks ----

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t LineSeparator = u'\u2028';      // Qt's line break inside a paragraph
constexpr char16_t ParagraphSeparator = u'\u2029'; // Qt's paragraph break

/// The line break of the pad and of the clipboard text.
constexpr std::u16string_view PadLineBreak = u"\r\n";

/// An empty line in the pad: what Add puts between two declarations.
constexpr std::u16string_view PadEmptyLine = u"\r\n\r\n";

/// The break between the lines of a message the window shows.
constexpr char16_t MessageLineBreak = LF;

/// True for a character that ends a line of text that comes into the pad: CR or LF alone,
/// or the two as one CR LF.
constexpr bool isLineBreak(char16_t c) { return c == CR || c == LF; }

/// True for a character that ends the one line the find box takes: CR, LF, Qt's two
/// separators, or a NUL, which ends a Win32 control's text.
constexpr bool endsFindLine(char16_t c)
{
    return isLineBreak(c) || c == LineSeparator || c == ParagraphSeparator || c == u'\0';
}

// ---- Characters ----

/// True for a noncharacter, which no key types: U+FDD0 to U+FDEF, and the last two code
/// points of every plane.
constexpr bool isNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

/// The character that stands in for one that a text box or the clipboard cannot carry.
constexpr char16_t ReplacementCharacter = textrules::Replacement;

/// True for a character some build's text box or clipboard cannot carry as it is: NUL ends
/// a Win32 control's text, and Qt's text document takes U+2028, U+2029, U+FDD0 and U+FDD1
/// for breaks of its own. Both builds replace them alike, so the pad holds the same text.
constexpr bool uncarried(char16_t c)
{
    return c == u'\0' || c == LineSeparator || c == ParagraphSeparator || c == u'\uFDD0' || c == u'\uFDD1';
}

/// True for a half of a surrogate pair without its other half at text[i]: no clipboard
/// carries one (Qt gives "?", Windows U+FFFD), so both builds replace it alike.
constexpr bool loneSurrogateAt(std::u16string_view text, std::size_t i)
{
    const char16_t c = text[i];
    if (textrules::isHighSurrogate(c))
        return i + 1 == text.size() || !textrules::isLowSurrogate(text[i + 1]);
    if (textrules::isLowSurrogate(c))
        return i == 0 || !textrules::isHighSurrogate(text[i - 1]);
    return false;
}

/// Replaces each uncarried character and each lone surrogate of text with
/// ReplacementCharacter and returns how many there were.
std::size_t replaceUncarried(std::u16string &text);

// ---- The catalogue's lines ----

/// The most characters a declaration line keeps in the table: four times the longest real
/// declaration, and short enough that Add of it into a Win32 EDIT, whose layout grows with
/// the square of a paragraph's length, still takes a fraction of a second.
constexpr std::size_t LineCharacterLimit = 4096;

/// The lines that fitToControls changed, by their numbers in the file (from 1).
struct FittedLines
{
    std::vector<int> cut;      // longer than LineCharacterLimit
    std::vector<int> replaced; // held a character the controls cannot carry
};

/// Cuts every line to LineCharacterLimit characters (never between the two halves of a
/// surrogate pair) and replaces each uncarried character with ReplacementCharacter.
FittedLines fitToControls(std::vector<std::u16string> &lines);

// ---- Text that comes in ----

/// The most characters (UTF-16 units, CR LF counted as two) that one text coming into the
/// pad puts in: 4 Mi, 8 MiB of text, some 50 000 declarations. More is cut, and said.
constexpr std::size_t PadEntryLimit = std::size_t(1) << 22;

/// The two text boxes text can come into.
enum class Box { Find, Pad };

/// The ways text comes into a box.
enum class Way {
    Key,           // one typed key
    TypedRun,      // keys typed faster than the window took them, gathered into one edit
    InputMethod,   // the text an input method commits
    KeyboardPaste, // Ctrl+V or Shift+Insert
    MenuPaste,     // the context menu's Paste
    Selection,     // X11's primary selection, by the middle button
    Drop,          // a drag and drop
};

/// True for the ways of typing: a key, a run of keys, an input method.
constexpr bool typedWay(Way way) { return way == Way::Key || way == Way::TypedRun || way == Way::InputMethod; }

/// How long the tip that says an entry's warning stays, unless the user's next step puts it
/// away first: as long as Windows shows an edit's balloon.
constexpr unsigned TipShownMs = 10000;

/// What goes into a box for a text that comes in, and what the user is told.
struct Entry
{
    std::u16string text;    // what replaces the box's selection; may be empty
    std::u16string warning; // empty when nothing needs saying
    std::size_t replaced = 0; // characters replaced with ReplacementCharacter
    bool cut = false;         // text holds less than came in, beyond what the box's rule drops
};

/// What a box keeps of text that comes in by way, and what it says, the same on every build.
/// The find box takes the first line (up to endsFindLine) of a paste or a drop, and of typed
/// text all but the characters that would end a line and the noncharacters, which no key
/// types, at most room characters either way, silently: a longer find text could only
/// match nothing. The pad takes all of the text with each line break as PadLineBreak and
/// each uncarried character and lone surrogate replaced, up to room characters (at most
/// PadEntryLimit), never splitting a pair or a CR LF; what was replaced or cut is said,
/// whatever the way, in a tip beside the box once the text is in: a tip takes no key, where
/// a message box would take the keys typed or pasted behind the text. For the find box it
/// reads no further than it keeps, so a caller may hand it a view of megabytes. A front end
/// whose read stopped before the end of what was offered passes truncated, so that the
/// warning says the text was cut.
Entry enter(Box box, Way way, std::u16string_view text, std::size_t room = PadEntryLimit, bool truncated = false);

/// The find box's part of enter: the first line of text and at most room characters of
/// it, never half a surrogate pair, as a view into text.
std::u16string_view findLine(std::u16string_view text, std::size_t room);

/// How many more characters a box of limit characters takes when it holds length of them,
/// selected of which the entry replaces.
constexpr std::size_t roomIn(std::size_t limit, std::size_t length, std::size_t selected)
{
    const std::size_t kept = length - (selected < length ? selected : length);
    return kept < limit ? limit - kept : 0;
}

} // namespace form
