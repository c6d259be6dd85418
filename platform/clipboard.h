#pragma once

// Another program's clipboard, read a bounded time and a bounded size, with no toolkit:
// the owner of an X selection may answer late, never, or in endless pieces, and a Windows
// program may hold the clipboard open or render its text slowly. Every read here gives up
// at its deadline and keeps no more than its limit, so that a paste never freezes the
// window nor fills it past what the caller can take. One source per system
// (clipboard_linux.cpp through xcb, clipboard_win32.cpp), which the build chooses.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::clipboard {

/// Which of the system's clipboards to read. X11 has two that users paste from; Windows has
/// only the clipboard, so a read of the primary selection there is NotHere.
enum class Source {
    Clipboard, // what Copy put there (X11's CLIPBOARD selection)
    Primary,   // X11's primary selection: the text last selected, pasted by a middle click
};

/// What a read asks for.
struct Request
{
    Source source = Source::Clipboard;
    /// How many UTF-16 units to keep at most; SIZE_MAX for all of it. A cut never splits
    /// a surrogate pair, so the text may be one unit shorter than the limit.
    std::size_t limit = SIZE_MAX;
    /// How long the read may take, everything included (connecting, asking, every piece).
    std::chrono::milliseconds wait{1000};
    /// Only the first line: the text up to its first CR, LF, U+2028, U+2029 or NUL, with
    /// the break left out. The owner is read no further than that.
    bool firstLine = false;
    /// X11: the display to read from, as DISPLAY spells it; empty for DISPLAY itself.
    std::string display;
};

enum class Outcome {
    Text,     // text is the whole text, or with firstLine the whole of its first line
    Cut,      // text is the first limit units of a text (or first line) that is longer
    NoText,   // nobody owns the clipboard, or its owner offers no text it could convert
    TimedOut, // the owner (or a program that held the clipboard open) did not answer in time
    NotHere,  // this system cannot read it here: no X display, Source::Primary on Windows,
              // or the system refused the means of reading (no connection, no thread)
};

struct Read
{
    Outcome outcome = Outcome::NotHere;
    std::u16string text; // empty unless Text or Cut
};

/// The text of the clipboard as request asks for it. X11: UTF8_STRING is asked for first,
/// then text/plain;charset=utf-8, then STRING (Latin-1), then TEXT; a transfer in pieces
/// (INCR) is read piece by piece, up to the limit. The read blocks the calling thread, so a
/// selection the calling program owns itself must be read by the caller (its toolkit),
/// since nothing would answer the request: it would time out.
Read readText(const Request &request);

/// True when c ends the first line of a text, as Request::firstLine takes it.
constexpr bool endsFirstLine(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029' || c == u'\0';
}

} // namespace platform::clipboard
