#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The window's DPI and the font it draws in at that DPI. Each monitor may have a DPI of its
// own on Windows 10 and later; older Windows have one for the whole desktop.

/// The DPI the window is shown in; the desktop's where Windows has no DPI of a window.
int dpiOf(HWND window);

/// Leaves the layout of dialog at a new DPI to the window itself, where the system
/// would scale a dialog by its own rules.
void keepOwnLayout(HWND dialog);

/// Grows a client rectangle to the window rectangle around it, with the frame drawn at dpi.
void adjustWindowRect(RECT &rect, DWORD style, DWORD extendedStyle, int dpi);

/// The system's message font at dpi, in a face that has every character the window draws;
/// nullptr when the system gives no message font. The caller deletes it.
HFONT createWindowFont(int dpi);
