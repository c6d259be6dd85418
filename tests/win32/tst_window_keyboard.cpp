// The window's keyboard, under Wine: Tab and Shift+Tab, Enter and Esc, the access keys,
// and the keys that must press nothing.
#include "windowfixture.h"

namespace {

const std::wstring beep = wide(cases::beep);

} // namespace

TEST_CASE("Tab and Shift+Tab go through find box, list, pad, Add, Clear and Copy; Tab leaves the pad")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < cases::tabForward.size(); ++i) {
        f.key(VK_TAB);
        visited.push_back(f.nameOf(GetFocus()));
    }
    CHECK(visited == cases::tabForward);
    visited.clear();
    for (std::size_t i = 0; i < cases::tabBackward.size(); ++i) {
        f.key(VK_TAB, Shift);
        visited.push_back(f.nameOf(GetFocus()));
    }
    CHECK(visited == cases::tabBackward);

    f.focus(f.pad);
    f.type(L"x");
    f.key(VK_TAB);
    CHECK(GetFocus() == f.add);
    CHECK(f.padText() == L"x");
}

TEST_CASE("Enter and Esc press no button, and Esc never closes the window")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.select(3);
    f.focus(f.pad);
    f.type(L"kept");
    setClipboardText(L"before");
    // Add would grow the pad, Clear empty it and Copy change the clipboard.
    for (const std::string &name : cases::enterAndEscStarts) {
        INFO(name);
        const HWND control = f.window->control(name);
        f.focus(control);
        f.key(VK_RETURN);
        f.key(VK_ESCAPE);
        CHECK(f.padText() == L"kept");
        CHECK(clipboardText() == L"before");
        CHECK(GetFocus() == control);
    }
    // Esc in the pad: a multi-line EDIT that a dialog manager has once asked for its
    // keys (WM_GETDLGCODE with the message, as IsDialogMessage does) posts its parent
    // WM_CLOSE on Esc. Asked so here, it must still not close the window.
    f.focus(f.pad);
    MSG escape{f.pad, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    SendMessageW(f.pad, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape));
    f.key(VK_ESCAPE);
    CHECK(IsWindow(f.window->handle()));
    CHECK(IsWindowVisible(f.window->handle()));
    CHECK(f.padText() == L"kept");
    CHECK(clipboardText() == L"before");
}

TEST_CASE("Alt+A, Alt+L and Alt+C press the buttons from anywhere without moving the focus")
{
    for (const std::string &start : cases::accessKeyStarts) {
        INFO(start);
        WindowFixture f(fixture);
        f.showAndActivate();
        f.select(cases::accessKeyRow);
        const HWND focus = f.window->control(start);
        f.focus(focus);
        f.key('A', Alt);
        CHECK(f.padText() == beep);
        setClipboardText(L"before");
        f.key('C', Alt);
        CHECK(clipboardText() == beep);
        f.key('L', Alt);
        CHECK(f.padText().empty());
        CHECK(GetFocus() == focus);
        // Letting Alt go opened no menu: the next key still reaches the control.
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        REQUIRE(GetGUIThreadInfo(GetCurrentThreadId(), &thread));
        CHECK((thread.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE)) == 0);
        if (focus == f.find) {
            f.type(L"q");
            CHECK(WindowFixture::text(f.find) == L"q");
        }
    }
}

TEST_CASE("a plain letter, Shift or AltGr with the letter presses no button")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.select(3);
    setClipboardText(L"before");
    for (const HWND control : {f.add, f.clear, f.copy, f.list}) {
        INFO(f.nameOf(control));
        f.focus(control);
        for (const WORD letter : {WORD('A'), WORD('L'), WORD('C')}) {
            f.key(letter);
            f.key(letter, Shift);
            f.key(letter, Control | Alt);
        }
        CHECK(f.padText().empty());
        CHECK(clipboardText() == L"before");
    }
    // Typed into the find box, the letters are text.
    f.focus(f.find);
    f.type(L"alc");
    CHECK(WindowFixture::text(f.find) == L"alc");
    CHECK(f.padText().empty());
}

TEST_CASE("the arrow keys on a button move no focus and press nothing")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.select(3);
    setClipboardText(L"before");
    for (const HWND button : {f.add, f.clear, f.copy}) {
        INFO(f.nameOf(button));
        f.focus(button);
        for (const WORD arrow : {WORD(VK_DOWN), WORD(VK_RIGHT), WORD(VK_UP), WORD(VK_LEFT)}) {
            f.key(arrow);
            CHECK(GetFocus() == button);
        }
    }
    CHECK(f.padText().empty());
    CHECK(clipboardText() == L"before");
}
