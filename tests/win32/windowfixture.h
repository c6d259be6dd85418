#pragma once

// A window opened on a catalogue written for the test, driven as a user drives it: keys
// go in through SendInput and come out of the message queue through the window's own
// keyboard rules, exactly as in the program's message loop.

#include <window/texts.h>
#include <window/win32/frmquorvel.h>

#include "temporaryfolder.h"
#include "windowcases.h"

#include <doctest/doctest.h>

#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

inline std::wstring wide(std::u16string_view text)
{
    return std::wstring(reinterpret_cast<const wchar_t *>(text.data()), text.size());
}

inline std::wstring fromUtf8(const std::string &text)
{
    if (text.empty())
        return {};
    std::wstring out(text.size(), L'\0');
    out.resize(std::size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), int(out.size()))));
    return out;
}

inline std::string toUtf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    std::string out(text.size() * 3, '\0');
    out.resize(std::size_t(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), int(out.size()), nullptr, nullptr)));
    return out;
}

// Takes every message waiting and handles it as the program's loop does, until none has
// come for a moment (input from SendInput arrives through the server, not at once).
inline void pump(frmQuorvel *window, DWORD quietMs = 30)
{
    DWORD quietSince = GetTickCount();
    for (;;) {
        bool any = window && window->handleWaiting();
        MSG message;
        while (!window && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (any)
            quietSince = GetTickCount();
        else if (GetTickCount() - quietSince >= quietMs)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

enum Modifier : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4 };

inline void pushKey(std::vector<INPUT> &inputs, WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
}

// Presses and lets go of one key, with the modifiers held around it.
inline void sendKey(WORD vk, unsigned modifiers = None)
{
    std::vector<INPUT> inputs;
    const std::pair<unsigned, WORD> held[] = {{Control, VK_CONTROL}, {Alt, VK_MENU}, {Shift, VK_SHIFT}};
    for (const auto &[flag, key] : held)
        if (modifiers & flag)
            pushKey(inputs, key, false);
    pushKey(inputs, vk, false);
    pushKey(inputs, vk, true);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it)
        if (modifiers & it->first)
            pushKey(inputs, it->second, true);
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

struct WindowFixture
{
    explicit WindowFixture(const std::string &catalogue)
    {
        path = folder.write("32bitapi.txt", catalogue).native();
        open(path);
    }

    void open(const std::wstring &file)
    {
        window = std::make_unique<frmQuorvel>(file);
        REQUIRE(window->handle());
        find = window->control("txtFind");
        list = window->control("LstName");
        pad = window->control("TxtFunction");
        add = window->control("CmdAppend");
        clear = window->control("cmdClear");
        copy = window->control("cmdCopy");
    }

    // Shows the window and makes it the one the keyboard goes to.
    void showAndActivate()
    {
        window->show();
        SetForegroundWindow(window->handle());
        SetActiveWindow(window->handle());
        pump(window.get());
        REQUIRE(GetForegroundWindow() == window->handle());
    }

    void key(WORD vk, unsigned modifiers = None)
    {
        sendKey(vk, modifiers);
        pump(window.get());
    }

    // Types text as keystrokes into whatever has the focus; "\n" is the Enter key.
    void type(const std::wstring &text)
    {
        std::vector<INPUT> inputs;
        for (const wchar_t c : text) {
            if (c == L'\n') {
                pushKey(inputs, VK_RETURN, false);
                pushKey(inputs, VK_RETURN, true);
                continue;
            }
            for (const bool up : {false, true}) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                input.ki.wScan = WORD(c);
                input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
                inputs.push_back(input);
            }
        }
        SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
        pump(window.get());
    }

    void focus(HWND control)
    {
        SetFocus(control);
        pump(window.get());
        REQUIRE(GetFocus() == control);
    }

    // A click with the mouse, through the button's own handling: pressed and let go
    // at its middle.
    void click(HWND button)
    {
        RECT r{};
        GetClientRect(button, &r);
        const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessageW(button, WM_LBUTTONUP, 0, middle);
        pump(window.get());
    }

    void select(int row)
    {
        SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
    }

    int selectedRow() const { return int(SendMessageW(list, LB_GETCURSEL, 0, 0)); }
    int count() const { return int(SendMessageW(list, LB_GETCOUNT, 0, 0)); }

    std::wstring entry(int row) const
    {
        std::wstring text(std::size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(row), 0)) + 1, L'\0');
        text.resize(std::size_t(SendMessageW(list, LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }

    static std::wstring text(HWND control)
    {
        std::wstring text(std::size_t(GetWindowTextLengthW(control)) + 1, L'\0');
        text.resize(std::size_t(GetWindowTextW(control, text.data(), int(text.size()))));
        return text;
    }

    std::wstring padText() const { return text(pad); }

    std::string nameOf(HWND control) const
    {
        for (const form::Control &c : form::Controls)
            if (window->control(c.name) == control)
                return c.name;
        return control == window->handle() ? "frmQuorvel" : "(other)";
    }

    TemporaryFolder folder;
    std::wstring path;
    std::unique_ptr<frmQuorvel> window;
    HWND find = nullptr;
    HWND list = nullptr;
    HWND pad = nullptr;
    HWND add = nullptr;
    HWND clear = nullptr;
    HWND copy = nullptr;
};

// The catalogue most tests open: the pad's cases' lines.
inline const std::string fixture = cases::padCatalogue;

// What a message box owned by the window said, read by watchForMessageBox.
struct BoxWatch
{
    HWND owner;
    std::wstring caption;
    std::wstring text;
    bool found = false;
    std::atomic<bool> stop{false}; // set once no box can come any more
    bool every = false;            // goes on after the first box, closing each, until stopped
    int count = 0;
};

// Runs beside the window's thread, which the message box holds in its own loop: reads
// the box and presses its OK button.
inline DWORD WINAPI watchForMessageBox(void *parameter)
{
    auto *watch = static_cast<BoxWatch *>(parameter);
    for (int i = 0; i < 500 && (watch->every || !watch->found) && !watch->stop; ++i) {
        for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
             box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
            if (GetWindow(box, GW_OWNER) != watch->owner || !IsWindowVisible(box))
                continue;
            watch->caption = WindowFixture::text(box);
            watch->text = WindowFixture::text(GetDlgItem(box, 0xFFFF));
            watch->found = true;
            ++watch->count;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            Sleep(50); // gone before it is looked for again
            break;
        }
        Sleep(10);
    }
    return 0;
}

// The text of the balloon that a warning put up at an edit, and the balloon taken down
// again; empty when none shows. The EDIT's own under Windows, the window's own tooltip
// under Wine: either is a tooltip of this process.
inline std::wstring takeBalloon()
{
    for (HWND tip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip;
         tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(tip, &process);
        if (process != GetCurrentProcessId() || !IsWindowVisible(tip))
            continue;
        std::wstring text(4096, L'\0');
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.lpszText = text.data();
        if (!SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)))
            continue;
        tool.lpszText = text.data();
        SendMessageW(tip, TTM_GETTEXTW, WPARAM(text.size()), reinterpret_cast<LPARAM>(&tool));
        text.resize(wcslen(text.c_str()));
        SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
        ShowWindow(tip, SW_HIDE);
        return text;
    }
    return {};
}

// The clipboard's text as CF_UNICODETEXT; "(none)" when it holds no text.
inline std::wstring clipboardText()
{
    std::wstring text = L"(none)";
    for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt)
        Sleep(10);
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

inline void setClipboardText(const std::wstring &text)
{
    for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt)
        Sleep(10);
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *chars = static_cast<wchar_t *>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = L'\0';
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

namespace doctest {
template<>
struct StringMaker<std::wstring>
{
    static String convert(const std::wstring &text)
    {
        std::string shown = "\"";
        for (const char c : toUtf8(text.size() > 120 ? text.substr(0, 120) : text)) {
            if (c == '\r')
                shown += "\\r";
            else if (c == '\n')
                shown += "\\n";
            else
                shown += c;
        }
        shown += text.size() > 120 ? "...\"" : "\"";
        return (shown + " (" + std::to_string(text.size()) + " units)").c_str();
    }
};
} // namespace doctest
