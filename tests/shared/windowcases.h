#pragma once

// The window's cases, written once and free of any toolkit: the Qt widget tests (their
// _data() functions), the Win32 window tests and the doctest tests of form::Behaviour all
// read these tables, and each drives its own window through them.

#include <platform/textrules.h>

#include <string>
#include <string_view>
#include <vector>

namespace cases {

inline const std::u16string CRLF = u"\r\n";

// A catalogue of plain ASCII lines, as the bytes of its file.
inline std::string bytes(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// ---- The pad: Add, Clear and Copy ----

inline const std::u16string getTick = u"FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"";
inline const std::u16string sleepLine = u"SUBROUTINE Sleep(ulong dwMilliseconds) LIBRARY \"kernel32.dll\"";
inline const std::u16string unnamed = u"FUNCTION long (long a)  ALIAS FOR \"x\" ";
inline const std::u16string beep = u"FUNCTION boolean Beep(ulong dwFreq, ulong dwDuration) LIBRARY \"kernel32.dll\"";
/// Positions: 0 GetTickCount, 1 Sleep, 2 (empty name), 3 Beep, 4 GetTickCount again.
inline const std::string padCatalogue = bytes(getTick + CRLF + sleepLine + u"\n" + unnamed + CRLF + beep + CRLF + getTick);

struct AddCase
{
    const char *what;
    std::u16string typed; // typed into the pad first; "\n" is the Enter key
    std::vector<int> rows; // selected in turn, each followed by Add; -1 selects nothing
    std::u16string copied; // what Copy then puts on the clipboard
};

inline const std::vector<AddCase> addCases = {
    {"empty pad: the line alone", u"", {0}, getTick},
    {"same entry twice", u"", {1, 1}, sleepLine + CRLF + CRLF + sleepLine},
    {"two entries", u"", {3, 1}, beep + CRLF + CRLF + sleepLine},
    {"pad of spaces is not empty", u"   ", {0}, u"   " + CRLF + CRLF + getTick},
    {"pad of a line break is not empty", u"\n", {0}, CRLF + CRLF + CRLF + getTick},
    {"hand-typed lines stay, with CR LF", u"abc\ndef", {1}, u"abc" + CRLF + u"def" + CRLF + CRLF + sleepLine},
    {"whole line of an entry with an empty name", u"", {2}, unnamed},
    {"duplicate name: each its own line", u"", {4}, getTick},
    {"nothing selected: nothing added", u"x", {-1}, u"x"},
};

/// Clear after the find box selected an entry and Add took it: the pad empties, and the
/// selection, the find text and the clipboard stay.
struct ClearCase
{
    std::u16string typedInFind = u"sl";
    int selected = 1;
    std::u16string clipboard = u"on the clipboard";
};
inline const ClearCase clearCase;

/// Copy takes the whole pad whatever is highlighted, and leaves the highlight as it was.
struct CopyCase
{
    std::u16string typed = u"first\nsecond";
    int highlightFrom = 2, highlightTo = 4;
    std::u16string copied = u"first" + CRLF + u"second";
    std::u16string highlighted = u"rs";
};
inline const CopyCase copyCase;

/// Characters that a text box or the clipboard of some build cannot carry, and a line
/// longer than the table keeps: each line as the file holds it, and what Add of it on an
/// empty pad and Copy then give, the same on both builds.
struct FittedCase
{
    const char *what;
    std::u16string line;
    std::u16string copied;
};

inline const std::u16string longLine =
    u"FUNCTION ulong Long" + std::u16string(5000, u'B') + u"(ulong x) LIBRARY \"k.dll\"";

inline const std::vector<FittedCase> fittedCases = {
    {"NUL, which ends a Win32 control's text", std::u16string(u"FUNCTION long Ab\0cd(long a)", 27),
     u"FUNCTION long Ab\uFFFDcd(long a)"},
    {"U+2028, Qt's line separator", u"FUNCTION long Line\u2028Sep(long a)", u"FUNCTION long Line\uFFFDSep(long a)"},
    {"U+2029, Qt's paragraph separator", u"FUNCTION long Par\u2029Sep(long a)", u"FUNCTION long Par\uFFFDSep(long a)"},
    {"U+FDD0 and U+FDD1, Qt's frame marks", u"FUNCTION long \uFDD0Frame\uFDD1(long a)",
     u"FUNCTION long \uFFFDFrame\uFFFD(long a)"},
    {"a line longer than the table keeps is cut to it", longLine, longLine.substr(0, 4096)},
    {"other characters stay as they are", u"FUNCTION long T\tab\u00A0\uFEFF\uFFFE(long a)",
     u"FUNCTION long T\tab\u00A0\uFEFF\uFFFE(long a)"},
};

/// UTF-8 bytes of text.
inline std::string utf8(std::u16string_view text) { return textrules::encodeUtf8(text); }

/// The lines of fittedCases, one catalogue; entry k is case k.
inline std::string fittedCatalogue()
{
    std::string file;
    for (const FittedCase &c : fittedCases)
        file += utf8(c.line) + "\r\n";
    return file;
}

/// What the load warns about fittedCatalogue: every line it changed, by number.
inline const std::vector<std::u16string> fittedWarnings = {u"第 5 行超过 4096 个字符", u"第 1、2、3、4 行含有"};

/// Ctrl+Z in the pad after Add and after Clear: typed by hand, then Add of entry row,
/// undone; then Clear, undone. The typed text comes back each time.
struct UndoCase
{
    std::u16string typed = u"typed by hand";
    int row = 1;
};
inline const UndoCase undoCase;

/// A paste into the pad, then Copy: what the clipboard held, what Copy gives, and whether
/// the paste is followed by its warning. Every clipboard text here is one that both
/// platforms' clipboards carry (a Win32 clipboard text ends at a NUL).
/// A row with typed is also typed into the pad, one key to each character, and gives the
/// same: one character rule for what is pasted and what is typed.
struct PasteCase
{
    const char *what;
    std::u16string clipboard;
    std::u16string copied;
    bool warned;
    bool typed = false;
};

inline const std::vector<PasteCase> pasteCases = {
    {"lines in CR LF stay", u"a\r\nb\r\n", u"a\r\nb\r\n", false},
    {"a lone LF or CR is a CR LF", u"a\nb\rc\r\rd", u"a\r\nb\r\nc\r\n\r\nd", false},
    {"Qt's separators and frame marks are replaced and said",
     u"x\u2028y\u2029z\uFDD0\uFDD1", u"x\uFFFDy\uFFFDz\uFFFD\uFFFD", true, true},
    {"other characters stay as they are", u"T\tab\u00A0\uFEFF\uFFFE\U0001F600\uFDD2", u"T\tab\u00A0\uFEFF\uFFFE\U0001F600\uFDD2", false},
    {"a byte-order mark, a noncharacter and a pair stay, typed too", u"a\uFEFFb\uFFFE\U0001F600", u"a\uFEFFb\uFFFE\U0001F600", false, true},
    {"a leading U+FEFF stays", u"\uFEFFab", u"\uFEFFab", false},
    {"a leading U+FFFE stays, and what follows it", u"\uFFFEab", u"\uFFFEab", false},
    {"a lone surrogate is replaced and said", std::u16string{u'a', char16_t(0xDC00), u'b'}, u"a\uFFFDb", true, true},
};

/// Keys typed into the pad faster than it keeps up, so that they wait in the queue behind
/// a busy window; once it catches up, Copy gives what typing them one at a time gives.
/// In keys, '\b' is Backspace, '\n' is Enter and LeftArrow the Left arrow key; every other
/// character is the key that types it (no Shift needed).
constexpr char16_t LeftArrow = u'\x1C';
struct FastTypingCase
{
    const char *what;
    std::u16string keys;
    std::u16string copied;
};

inline const std::vector<FastTypingCase> fastTypingCases = {
    {"letters, digits and spaces land in order", u"ab c1 2", u"ab c1 2"},
    {"Backspace between letters", u"abc\b\bd", u"ad"},
    {"the Left arrow between letters", u"ab\x1C" u"c", u"acb"},
    {"Enter between letters", u"ab\ncd\n", u"ab\r\ncd\r\n"},
    {"a word of 3000 letters", std::u16string(3000, u'w'), std::u16string(3000, u'w')},
};

// ---- The find box ----

/// Positions: 0 GetWindowTextW, 1 GetWindow, 2 beep, 3 Beep, 4 (empty), 5 " Spaced",
/// 6 Sleep, 7 İstanbul.
inline const std::string findCatalogue =
    "FUNCTION long GetWindowTextW(ulong hWnd, ref string lpString, long nMaxCount) LIBRARY \"user32.dll\"\r\n"
    "FUNCTION ulong GetWindow(ulong hWnd, ulong uCmd) LIBRARY \"user32.dll\"\r\n"
    "FUNCTION boolean beep(ulong a, ulong b)\r\n"
    "FUNCTION boolean Beep(ulong dwFreq, ulong dwDuration) LIBRARY \"kernel32.dll\"\r\n"
    "FUNCTION long (long a)\r\n"
    "FUNCTION long  Spaced(long a)\r\n"
    "SUBROUTINE Sleep(ulong dwMilliseconds) LIBRARY \"kernel32.dll\"\r\n"
    "FUNCTION long \xC4\xB0stanbul()\r\n";

struct FindCase
{
    const char *what;
    std::u16string typed;
    int backspaces; // pressed after typing and pasting
    int selected;   // -1: no entry selected
    std::u16string pasted = {}; // put on the clipboard and pasted with Ctrl+V after typing
};

inline const std::vector<FindCase> findCases = {
    {"one letter, other case", u"g", 0, 0},
    {"earlier longer name beats later exact one", u"getwindow", 0, 0},
    {"mixed case", u"GeTwInDoWt", 0, 0},
    {"first of two spellings in file order", u"BEEP", 0, 2},
    {"no match keeps the last match", u"beez", 0, 2},
    {"nothing ever matched: nothing selected", u"zz", 0, -1},
    {"longer than every entry that began alike", u"getwindowtextwx", 0, 0},
    {"leading space matches only a leading space", u" s", 0, 5},
    {"SUBROUTINE name", u"sl", 0, 6},
    {"deleting back to a match", u"slx", 1, 6},
    {"all deleted: the empty text selects position 0", u"sl", 2, 0},
    {"dotted capital I lowers to i whatever the user's locale", u"ist", 0, 7},
    {"a paste keeps only its first line", u"", 0, 2, u"beep\r\nzz"},
    {"a paste ends at a lone CR", u"", 0, 6, u"sle\rzz"},
    {"a paste ends at U+2028 and U+2029", u"", 0, 6, u"sl\u2028x\u2029y"},
    {"a paste ends at a NUL", u"", 0, 2, std::u16string(u"beep\0zz", 7)},
    {"a paste of many lines keeps its first", u"", 0, 6, u"sleep\r\n" + std::u16string(200000, u'x')},
};

// ---- Start-up ----

inline const std::string startCatalogue = "FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"\r\n"
                                          "SUBROUTINE Sleep(ulong dwMilliseconds) LIBRARY \"kernel32.dll\"\r\n"
                                          "\r\n"
                                          "FUNCTION long  Spaced (long a)\r\n"
                                          "FUNCTION boolean Beep(ulong dwFreq, ulong dwDuration) LIBRARY \"kernel32.dll\"\r\n"
                                          "FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"\r\n";
/// Every name of startCatalogue, listed in file order, none selected.
inline const std::vector<std::u16string> startNames = {u"GetTickCount", u"Sleep", u"", u" Spaced ", u"Beep", u"GetTickCount"};

/// A problem with the catalogue, shown once the window is up.
struct LoadProblemCase
{
    const char *what;
    bool readable; // false: the file is missing
    std::string catalogue;
    int entries;
    std::u16string mentions;
    bool saysWhereItGoes = false; // followed by form::placeHint for the program's folder
};

inline std::string numberedLines(int count)
{
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines += "FUNCTION long F" + std::to_string(i) + "()\r\n";
    return lines;
}

inline const std::vector<LoadProblemCase> loadProblemCases = {
    {"missing file", false, "", 0, u"无法读取", true},
    {"1501 lines", true, numberedLines(1501), 1500, u"只载入了前 1500 行"},
    {"a doubled byte-order mark", true,
     "\xEF\xBB\xBF\xEF\xBB\xBF" "FUNCTION long _lclose(long hFile) LIBRARY \"kernel32.dll\"\r\n"
     "FUNCTION long _lcreat(string lpPathName, long iAttribute) LIBRARY \"kernel32.dll\"\r\n",
     2, u"第 1 行以字节顺序标记"},
    {"two catalogues with byte-order marks joined", true,
     "\xEF\xBB\xBF" "FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"\r\n"
     "\xEF\xBB\xBF" "FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"\r\n",
     2, u"第 2 行以字节顺序标记"},
};

// ---- Where the window opens ----

/// A screen of width × height pixels at dpi: the window's title bar is inside its work area,
/// the window centred when it fits, else at the area's top-left corner.
struct OpeningCase
{
    const char *what;
    int width, height, dpi;
};

inline const std::vector<OpeningCase> openingCases = {
    {"1024 x 768 at 96 DPI: centred", 1024, 768, 96},
    {"640 x 480 at 288 DPI: larger than the screen", 640, 480, 288},
    {"640 x 200 at 96 DPI: taller than the screen", 640, 200, 96},
    {"1280 x 1024 at 1000 DPI: far larger than the screen", 1280, 1024, 1000},
};

// ---- The list's scroll position ----

/// Names F1 to F1500: "f<n>" selects row n - 1, the first name that begins with it.
inline const std::string scrollCatalogue = numberedLines(1500);

/// Set in turn as the find text of one window. The match becomes the list's top row, where
/// the list can go that far, whether it was in view or not.
struct ScrollCase
{
    const char *what;
    std::u16string findText;
    int selected;
    int top; // AsFarAsItGoes: the list's last page, the match in view
};
inline constexpr int AsFarAsItGoes = -1;

inline const std::vector<ScrollCase> scrollCases = {
    {"below the rows shown: the match becomes the top row", u"f700", 699, 699},
    {"above the rows shown: the match becomes the top row", u"f70", 69, 69},
    {"among the rows shown, not at the top: it becomes the top row", u"f71", 70, 70},
    {"the same match in other letters: the list stays", u"F71", 70, 70},
    {"near the end: as far down as the list goes", u"f1499", 1498, AsFarAsItGoes},
    {"empty: the first row at the top", u"", 0, 0},
};

// ---- The keyboard ----

/// Where Tab takes the focus from the find box, six times, and Shift+Tab likewise.
inline const std::vector<std::string> tabForward = {"LstName", "TxtFunction", "CmdAppend", "cmdClear", "cmdCopy", "txtFind"};
inline const std::vector<std::string> tabBackward = {"cmdCopy", "cmdClear", "CmdAppend", "TxtFunction", "LstName", "txtFind"};

/// Alt+A, Alt+C and Alt+L, with entry 3 (Beep) selected, press Add, Copy and Clear
/// from each of these without moving the focus.
inline const std::vector<std::string> accessKeyStarts = {"txtFind", "LstName", "TxtFunction", "cmdClear"};
inline constexpr int accessKeyRow = 3;

/// Enter and Esc, from each of these, press no button.
inline const std::vector<std::string> enterAndEscStarts = {"txtFind", "LstName", "CmdAppend", "cmdClear", "cmdCopy"};

} // namespace cases
