#pragma once

// The one window, described once for every front end: its controls, captions and
// places, the order the focus takes, and the texts it shows. Nothing here knows a
// toolkit; the Qt and Win32 front ends each build their window from this.

#include <catalogue/declarationfile.h>
#include <catalogue/declarationtable.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace form {

/// 1440 twips to the inch: 15 twips a pixel at 96 dots per inch.
constexpr int TwipsPerInch = 1440;

/// A length in twips as pixels at dpi dots per inch, rounded down.
constexpr int pixels(int twips, int dpi = 96)
{
    return twips * dpi / TwipsPerInch;
}

constexpr std::u16string_view Caption = u"Quorvel For PowerBuilder";
constexpr int ClientWidth = 7575;  // twips
constexpr int ClientHeight = 5190; // twips

/// The declarations file, in the directory that holds the executable.
constexpr std::u16string_view CatalogueFileName = u"32bitapi.txt";

enum class Kind { Label, SingleLineText, ListBox, MultiLineText, PushButton };

/// The commands the push buttons carry; None for every other control.
enum class Command { None, Add, Clear, Copy };

struct Control
{
    const char *name; // the object name, which tests find the control by
    Kind kind;
    std::u16string_view caption; // "&" marks the access key
    int left, top, width, height; // twips, in the client area
    int tabIndex;
    Command command;
};

/// Every control, in tab order. Labels never take the focus; the list box stands over
/// the lower edge of "函数:", and a front end shows the list box whole.
constexpr std::array<Control, 9> Controls{{
    {"txtFind", Kind::SingleLineText, u"", 120, 480, 6015, 270, 0, Command::None},
    {"LstName", Kind::ListBox, u"", 120, 1080, 6015, 1320, 1, Command::None},
    {"TxtFunction", Kind::MultiLineText, u"", 120, 2760, 6015, 2295, 2, Command::None},
    {"Label1", Kind::Label, u"键入您要查找的函数前几个字母:", 120, 240, 5175, 255, 3, Command::None},
    {"Label2", Kind::Label, u"函数:", 120, 840, 5175, 375, 4, Command::None},
    {"Label3", Kind::Label, u"声明:", 120, 2520, 5175, 255, 5, Command::None},
    {"CmdAppend", Kind::PushButton, u"添加(&A)", 6240, 1080, 1215, 375, 6, Command::Add},
    {"cmdClear", Kind::PushButton, u"清除(&L)", 6240, 2760, 1215, 375, 7, Command::Clear},
    {"cmdCopy", Kind::PushButton, u"复制(&C)", 6240, 3240, 1215, 375, 8, Command::Copy},
}};

/// A control's place in the client area, in pixels.
struct PixelRect
{
    int left, top, width, height;
};

/// Where control c stands at dpi dots per inch.
constexpr PixelRect pixelPlace(const Control &c, int dpi = 96)
{
    return {pixels(c.left, dpi), pixels(c.top, dpi), pixels(c.width, dpi), pixels(c.height, dpi)};
}

/// The control named name; every name used by a front end is in the table.
constexpr const Control &control(std::string_view name)
{
    for (const Control &c : Controls) {
        if (name == c.name)
            return c;
    }
    return Controls[0]; // unreachable for the names above
}

/// Which label names which control: each names the one under it, for a screen reader as
/// for the eye.
struct Labelled
{
    const char *label;
    const char *control;
};
constexpr std::array<Labelled, 3> LabelledControls{{
    {"Label1", "txtFind"},
    {"Label2", "LstName"},
    {"Label3", "TxtFunction"},
}};

/// The label that names the control called name, or nullptr when none does.
constexpr const Control *labelOf(std::string_view name)
{
    for (const Labelled &l : LabelledControls) {
        if (name == l.control)
            return &control(l.label);
    }
    return nullptr;
}

/// A caption as a screen reader says it: without the access key's "&", and without the
/// colon that ends a label.
std::u16string spokenName(std::u16string_view caption);

/// The line break of the pad and of the clipboard text.
constexpr std::u16string_view PadLineBreak = u"\r\n";

/// What Add puts before a declaration: nothing on an empty pad, else an empty line.
constexpr std::u16string_view addSeparator(bool padIsEmpty)
{
    return padIsEmpty ? std::u16string_view() : std::u16string_view(u"\r\n\r\n");
}

/// A name longer than this is drawn cut, with an ellipsis; the entry itself stays whole
/// for the search and for Add. Laying out a line of megabytes would stall the list.
constexpr std::size_t ShownNameLimit = 1024;

/// How much of a name the list draws: all of it up to ShownNameLimit, else the limit
/// less half a character; a name drawn cut is followed by ShownNameEllipsis.
constexpr std::size_t shownNameLength(std::u16string_view name)
{
    if (name.size() <= ShownNameLimit)
        return name.size();
    const char16_t last = name[ShownNameLimit - 1];
    return last >= 0xD800 && last < 0xDC00 ? ShownNameLimit - 1 : ShownNameLimit;
}

constexpr char16_t ShownNameEllipsis = u'\u2026';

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
    const auto high = [](char16_t c) { return c >= 0xD800 && c < 0xDC00; };
    const auto low = [](char16_t c) { return c >= 0xDC00 && c < 0xE000; };
    const char16_t c = text[i];
    if (high(c))
        return i + 1 == text.size() || !low(text[i + 1]);
    if (low(c))
        return i == 0 || !high(text[i - 1]);
    return false;
}

/// Replaces each uncarried character and each lone surrogate of text with
/// ReplacementCharacter and returns how many there were: the load does it to every line,
/// and a paste into the pad to what it brings.
std::size_t replaceUncarried(std::u16string &text);

/// The warning after a paste into the pad that had count characters replaced, or the empty
/// text when count is 0.
std::u16string pasteWarning(std::size_t count);

/// The lines that fitToControls changed, by their numbers in the file (from 1).
struct FittedLines
{
    std::vector<int> cut;      // longer than LineCharacterLimit
    std::vector<int> replaced; // held a character the controls cannot carry
};

/// Cuts every line to LineCharacterLimit characters (never between the two halves of a
/// surrogate pair) and replaces each uncarried character with ReplacementCharacter.
FittedLines fitToControls(std::vector<std::u16string> &lines);

/// The warning that names the lines fitToControls changed, or the empty text.
std::u16string fitWarning(std::u16string_view path, const FittedLines &fitted);

/// Reads the catalogue at filename, at most one line for each slot of the table; an
/// empty filename (the system did not say where the program is) reads nothing and says so.
catalogue::DeclarationLines readCatalogue(const catalogue::NativePath &filename);

/// Stores line k of lines (at most one for each slot) in slot k + 1 of table and returns the names the list shows:
/// entry k names slot k + 1, as a view into the table's own text.
std::vector<std::u16string_view> fillTable(catalogue::DeclarationTable &table, std::vector<std::u16string> &&lines);

/// The warning for a file that was not read whole, or the empty text when it was.
/// path is the file as the user would type it; a file that could not be read is
/// followed by placeHint(programFolder).
std::u16string loadWarning(std::u16string_view path, const catalogue::DeclarationLines &file,
                           std::u16string_view programFolder);

/// What to do when the catalogue cannot be read: where 32bitapi.txt must stand, in
/// programFolder as the user reads it, or in words when the system did not say.
std::u16string placeHint(std::u16string_view programFolder);

/// The caption of the warning's one button, in the window's language whatever the
/// system's is.
constexpr std::u16string_view WarningButton = u"确定";

} // namespace form
