#pragma once

// The load of the catalogue into the window's table, the steps the behaviour takes: the
// file read, its lines fitted to what the controls can hold, the table filled and the
// names found. What the load says about it is worded in window/texts.h.

#include <catalogue/declarationfile.h>
#include <catalogue/declarationtable.h>
#include <platform/textrules.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace form {

/// The declarations file, in the directory that holds the executable.
constexpr std::u16string_view CatalogueFileName = u"32bitapi.txt";

/// The most characters a declaration line keeps in the table: four times the longest real
/// declaration, and short enough that Add of it into a Win32 EDIT, whose layout grows with
/// the square of a paragraph's length, still takes a fraction of a second.
constexpr std::size_t LineCharacterLimit = 4096;

/// The character that stands in for one that a text box or the clipboard cannot carry.
constexpr char16_t ReplacementCharacter = u'\uFFFD';

/// True for a character some build's text box or clipboard cannot carry as it is: NUL ends
/// a Win32 control's text, and Qt's text document takes U+2028, U+2029, U+FDD0 and U+FDD1
/// for breaks of its own. Both builds replace them alike, so the pad holds the same text.
constexpr bool uncarried(char16_t c)
{
    return c == u'\0' || c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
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
/// ReplacementCharacter and returns how many there were: the load does it to every line,
/// and a paste into the pad to what it brings.
std::size_t replaceUncarried(std::u16string &text);

/// The lines that fitToControls changed, by their numbers in the file (from 1).
struct FittedLines
{
    std::vector<int> cut;      // longer than LineCharacterLimit
    std::vector<int> replaced; // held a character the controls cannot carry
};

/// Cuts every line to LineCharacterLimit characters (never between the two halves of a
/// surrogate pair) and replaces each uncarried character with ReplacementCharacter.
FittedLines fitToControls(std::vector<std::u16string> &lines);

/// Reads the catalogue at filename, at most one line for each slot of the table; an
/// empty filename (the system did not say where the program is) reads nothing and says so.
catalogue::DeclarationLines readCatalogue(const catalogue::NativePath &filename);

/// Stores line k of lines (at most one for each slot) in slot k + 1 of table, empties the
/// slots after them, and returns the names the list shows: entry k names slot k + 1, as a
/// view into the table's own text.
std::vector<std::u16string_view> fillTable(catalogue::DeclarationTable &table, std::vector<std::u16string> &&lines);

} // namespace form
