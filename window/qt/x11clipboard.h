#pragma once

#include <QClipboard>
#include <QString>

#include <chrono>
#include <cstddef>

// Qt waits five seconds for each of the requests a paste makes of another program's X
// selection, and as long as an owner goes on sending pieces; a paste here waits for the
// owner a bounded time in all, over a connection of its own.
namespace x11clipboard {

/// How long a paste waits for the owner of the selection, everything included.
constexpr std::chrono::milliseconds Wait{1000};

enum class Outcome {
    Text,     // text holds what the owner gave
    NoText,   // the owner has no text, or there is no owner
    TimedOut, // the owner did not hand its text over in time
    NotHere,  // not on X11, the program owns the selection itself, or no connection: ask Qt
};

struct Read
{
    Outcome outcome = Outcome::NotHere;
    QString text;
};

/// The text of the clipboard, or with primary of the primary selection, as its owner hands
/// it over within timeout. An owner that sends it in pieces is read no further than a line
/// break or enough UTF-16 units: nothing past them is kept.
Read readText(bool primary, std::chrono::milliseconds timeout, std::size_t enough);

/// What a paste takes from the clipboard in mode: readText's text, or Qt's where readText
/// cannot read. warning is set to what to say when the owner kept the paste waiting too long.
QString pasteText(QClipboard::Mode mode, std::size_t enough, QString &warning);

} // namespace x11clipboard
