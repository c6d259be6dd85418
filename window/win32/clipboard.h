#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <string>

// Another program may hold the clipboard open, or render its text slowly or never: every
// read and write here waits for it a bounded time in all, so the window never freezes on it.
namespace clipboard {

/// How long a read or a write waits for the clipboard, everything included, in ms.
constexpr DWORD Wait = 1000;

/// Opens the clipboard for owner, trying again until it is free or Wait has passed.
bool open(HWND owner);

enum class Outcome {
    Text,     // text holds the clipboard's text, or as much of it as was asked for
    NoText,   // the clipboard holds no text
    TimedOut, // another program held the clipboard or did not render its text in time
};

/// At most most units of the clipboard's text, up to its NUL. Read on a thread of its
/// own, so that an owner that never renders holds up that thread alone.
Outcome readText(std::size_t most, std::u16string &text);

} // namespace clipboard
