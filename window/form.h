#pragma once

// The one window, described once for every front end: its controls, captions and
// places in twips, the order the focus takes, and the commands its buttons carry. Nothing
// here knows a toolkit; the Qt and Win32 front ends each build their window from this.
// The names (frmQuorvel, apiLoad, txtFind, LstName, TxtFunction, CmdAppend, cmdClear,
// cmdCopy, Label1 to Label3, and the handlers named by control and event) come from the
// design the program follows.

#include "textentry.h"

#include <platform/textrules.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace form {

/// 1440 twips to the inch: 15 twips a pixel at 96 dots per inch.
constexpr int TwipsPerInch = 1440;

/// A length in twips as pixels at dpi dots per inch, rounded down.
constexpr int pixels(int twips, int dpi = 96)
{
    return twips * dpi / TwipsPerInch;
}

/// The declarations file, in the directory that holds the executable.
constexpr std::u16string_view CatalogueFileName = u"32bitapi.txt";

constexpr std::u16string_view Caption = u"Quorvel For PowerBuilder";
constexpr int ClientWidth = 7575;  // twips
constexpr int ClientHeight = 5190; // twips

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

/// What Add puts before a declaration: nothing on an empty pad, else an empty line.
constexpr std::u16string_view addSeparator(bool padIsEmpty)
{
    return padIsEmpty ? std::u16string_view() : PadEmptyLine;
}

/// A name longer than this is drawn cut, with an ellipsis; the entry itself stays whole
/// for the search and for Add. Laying out a line of megabytes would stall the list.
constexpr std::size_t ShownNameLimit = 1024;

/// How much of a name the list draws: all of it up to ShownNameLimit, else the limit
/// less half a character; a name drawn cut is followed by ShownNameEllipsis.
constexpr std::size_t shownNameLength(std::u16string_view name)
{
    return textrules::cutLength(name, ShownNameLimit);
}

constexpr char16_t ShownNameEllipsis = u'\u2026';

/// A name as the list draws it: whole, or cut and followed by ShownNameEllipsis.
std::u16string shownName(std::u16string_view name);

} // namespace form
