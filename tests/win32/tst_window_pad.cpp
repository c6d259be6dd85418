// The pad, under Wine: Add, Clear and Copy read back from the clipboard, undo, a paste,
// and keys typed into it faster than it keeps up.
#include "windowfixture.h"

#include <commctrl.h>

#include <cwchar>

namespace {

const std::wstring CRLF = L"\r\n";
const std::wstring getTick = wide(cases::getTick);
const std::wstring sleep = wide(cases::sleepLine);

} // namespace

TEST_CASE("Add, and Copy with CR LF read back from the clipboard")
{
    for (const cases::AddCase &row : cases::addCases) {
        INFO(row.what);
        WindowFixture f(fixture);
        f.showAndActivate();
        f.focus(f.pad);
        f.type(wide(row.typed));
        for (const int r : row.rows) {
            f.select(r);
            f.click(f.add);
        }
        f.click(f.copy);
        CHECK(clipboardText() == wide(row.copied));
    }
}

TEST_CASE("lines with characters no control can carry, or too long, Add and Copy as on every build")
{
    // The window stays hidden, so that the load's warning box, which waits for it to
    // show, does not come; the buttons are pressed as their clicks reach the window.
    WindowFixture f(cases::fittedCatalogue());
    const auto press = [&](HWND button) {
        SendMessageW(f.window->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    };
    for (std::size_t k = 0; k < cases::fittedCases.size(); ++k) {
        const cases::FittedCase &c = cases::fittedCases[k];
        INFO(c.what);
        press(f.clear);
        f.select(int(k));
        press(f.add);
        press(f.copy);
        CHECK(clipboardText() == wide(c.copied));
    }
}

TEST_CASE("Ctrl+Z in the pad takes back an Add, and a Clear, with the text typed before them")
{
    const cases::UndoCase &c = cases::undoCase;
    WindowFixture f(fixture);
    f.showAndActivate();
    f.focus(f.pad);
    f.type(wide(c.typed));
    f.select(c.row);
    f.click(f.add);
    CHECK(f.padText() == wide(c.typed) + CRLF + CRLF + sleep);
    f.focus(f.pad);
    f.key('Z', Control);
    CHECK(f.padText() == wide(c.typed));
    f.click(f.clear);
    CHECK(f.padText().empty());
    f.focus(f.pad);
    f.key('Z', Control);
    CHECK(f.padText() == wide(c.typed));
    // The text comes back with the caret after it, nothing selected: the next key adds
    // to it rather than replacing it.
    DWORD start = 0, end = 0;
    SendMessageW(f.pad, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    CHECK(start == end);
    CHECK(end == DWORD(c.typed.size()));
    f.type(L"!");
    CHECK(f.padText() == wide(c.typed) + L"!");
}

TEST_CASE("Add appends at the end whatever the caret, and leaves the caret after it")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.focus(f.pad);
    f.type(L"abc\ndef");
    SendMessageW(f.pad, EM_SETSEL, 0, 2); // "ab" highlighted at the start
    f.select(1);
    f.click(f.add);
    CHECK(f.padText() == L"abc" + CRLF + L"def" + CRLF + CRLF + sleep);
    f.focus(f.pad);
    f.type(L"x");
    CHECK(f.padText() == L"abc" + CRLF + L"def" + CRLF + CRLF + sleep + L"x");
}

TEST_CASE("Add into a pad of more than 32 767 characters loses nothing")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    std::wstring large;
    for (int i = 0; large.size() < 100000; ++i)
        large += L"line " + std::to_wstring(i) + CRLF;
    SetWindowTextW(f.pad, large.c_str());
    REQUIRE(f.padText() == large);
    f.select(0);
    f.click(f.add);
    f.click(f.add);
    f.click(f.copy);
    CHECK(clipboardText() == large + CRLF + CRLF + getTick + CRLF + CRLF + getTick);
}

TEST_CASE("Copy takes the whole pad whatever is highlighted, and leaves the pad as it was")
{
    const cases::CopyCase &c = cases::copyCase;
    WindowFixture f(fixture);
    f.showAndActivate();
    f.focus(f.pad);
    f.type(wide(c.typed));
    SendMessageW(f.pad, EM_SETSEL, WPARAM(c.highlightFrom), LPARAM(c.highlightTo));
    f.click(f.copy);
    CHECK(clipboardText() == wide(c.copied));
    DWORD from = 0, to = 0;
    SendMessageW(f.pad, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    CHECK(int(from) == c.highlightFrom);
    CHECK(int(to) == c.highlightTo);
    CHECK(f.padText() == wide(c.copied));
}

TEST_CASE("Copy of an empty pad puts the empty text on the clipboard")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    setClipboardText(L"before");
    f.click(f.copy);
    CHECK(clipboardText() == L"");
}

TEST_CASE("Clear empties the pad and touches nothing else")
{
    const cases::ClearCase &c = cases::clearCase;
    WindowFixture f(fixture);
    f.showAndActivate();
    f.type(wide(c.typedInFind));
    f.click(f.add);
    setClipboardText(wide(c.clipboard));
    f.click(f.clear);
    CHECK(f.padText().empty());
    CHECK(f.selectedRow() == c.selected);
    CHECK(WindowFixture::text(f.find) == wide(c.typedInFind));
    CHECK(clipboardText() == wide(c.clipboard));
}

TEST_CASE("a paste into the pad, by Ctrl+V or Shift+Insert, is the same on every build, and a replaced character is said in a balloon")
{
    const std::pair<WORD, unsigned> ways[] = {{WORD('V'), Control}, {WORD(VK_INSERT), Shift}};
    for (const auto &[key, modifiers] : ways) {
        INFO((key == WORD('V') ? "Ctrl+V" : "Shift+Insert"));
        WindowFixture f(fixture);
        f.showAndActivate();
        for (const cases::PasteCase &c : cases::pasteCases) {
            INFO(c.what);
            SetWindowTextW(f.pad, L"");
            f.focus(f.pad);
            setClipboardText(wide(c.clipboard));
            BoxWatch watch{f.window->handle(), {}, {}};
            watch.every = true;
            const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
            REQUIRE(thread);
            // A box, if one came, would be modal inside the paste and take the key typed
            // behind it.
            f.key(key, modifiers);
            f.type(L"!");
            watch.stop = true;
            while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
                pump(f.window.get(), 0);
            CloseHandle(thread);
            CHECK(watch.count == 0);
            const std::wstring balloon = takeBalloon();
            CHECK(!balloon.empty() == c.warned);
            if (c.warned)
                CHECK(balloon == wide(form::enter(form::Box::Pad, form::Way::KeyboardPaste, c.clipboard).warning));
            f.click(f.copy);
            CHECK(clipboardText() == wide(c.copied) + L"!");
        }
    }
}

namespace {

// The keys of a case as the keyboard sends them, each pressed and let go.
std::vector<INPUT> keystrokes(std::u16string_view keys)
{
    std::vector<INPUT> inputs;
    for (const char16_t k : keys) {
        WORD vk = 0;
        if (k == u'\b') {
            vk = VK_BACK;
        } else if (k == u'\n') {
            vk = VK_RETURN;
        } else if (k == cases::LeftArrow) {
            vk = VK_LEFT;
        } else {
            const SHORT typing = VkKeyScanW(wchar_t(k));
            if (HIBYTE(typing) != 0)
                FAIL("no key of its own types ", int(k)); // every case's key types without Shift
            vk = LOBYTE(typing);
        }
        pushKey(inputs, vk, false);
        pushKey(inputs, vk, true);
    }
    return inputs;
}

// How many edits the keys make when the characters each run of typing keys types go in
// at once: one a run, one a Backspace, none for the Left arrow.
int editsInRuns(std::u16string_view keys)
{
    int edits = 0;
    bool inRun = false;
    for (const char16_t k : keys) {
        const bool types = k != u'\b' && k != cases::LeftArrow;
        edits += (types && !inRun) || k == u'\b' ? 1 : 0;
        inRun = types;
    }
    return edits;
}

// What the pad tells its window: each edit is an EN_CHANGE; EN_MAXTEXT says it is full.
struct PadNotices
{
    HWND pad;
    int changes = 0;
    int full = 0;
};

LRESULT CALLBACK notePad(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR notices)
{
    auto *n = reinterpret_cast<PadNotices *>(notices);
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == n->pad) {
        n->changes += HIWORD(wParam) == EN_CHANGE ? 1 : 0;
        n->full += HIWORD(wParam) == EN_MAXTEXT ? 1 : 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

struct Typed
{
    std::wstring copied;
    DWORD caret = 0;
    std::wstring undone; // the pad after Ctrl+Z
    PadNotices notices{nullptr};
};

// Types the keys into the empty pad of a window of its own: all of them waiting in the
// queue before the window takes the first, as behind a busy window, or each handled
// before the next is pressed.
Typed typeIntoPad(std::u16string_view keys, bool allWaiting, int limit = 0)
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.focus(f.pad);
    if (limit > 0)
        SendMessageW(f.pad, EM_SETLIMITTEXT, WPARAM(limit), 0);
    Typed typed;
    typed.notices.pad = f.pad;
    SetWindowSubclass(f.window->handle(), notePad, 1, reinterpret_cast<DWORD_PTR>(&typed.notices));
    std::vector<INPUT> inputs = keystrokes(keys);
    if (allWaiting) {
        SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
        pump(f.window.get());
    } else {
        for (std::size_t i = 0; i < inputs.size(); i += 2) {
            SendInput(2, &inputs[i], sizeof(INPUT));
            pump(f.window.get(), 0);
        }
        pump(f.window.get());
    }
    RemoveWindowSubclass(f.window->handle(), notePad, 1);
    f.click(f.copy);
    typed.copied = clipboardText();
    SendMessageW(f.pad, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&typed.caret));
    f.focus(f.pad);
    f.key('Z', Control);
    typed.undone = f.padText();
    return typed;
}

} // namespace

TEST_CASE("keys typed into the pad faster than it keeps up go in as one edit, as typed one at a time")
{
    for (const cases::FastTypingCase &c : cases::fastTypingCases) {
        INFO(c.what);
        const Typed fast = typeIntoPad(c.keys, true);
        const Typed slow = typeIntoPad(c.keys, false);
        CHECK(fast.copied == wide(c.copied));
        CHECK(slow.copied == wide(c.copied));
        CHECK(fast.caret == slow.caret);
        CHECK(fast.undone == slow.undone);
        // Each run of typing keys waiting in the queue is one edit, where one at a time
        // each key is one.
        CHECK(fast.notices.changes == editsInRuns(c.keys));
    }
}

TEST_CASE("keys typed fast into a full pad stop where they stop one at a time, and the pad says it is full")
{
    const std::u16string keys = u"abcdefgh";
    const Typed fast = typeIntoPad(keys, true, 5);
    const Typed slow = typeIntoPad(keys, false, 5);
    CHECK(fast.copied == L"abcde");
    CHECK(slow.copied == L"abcde");
    CHECK(fast.notices.full > 0);
    CHECK(slow.notices.full > 0);
    CHECK(fast.undone == slow.undone);
}

TEST_CASE("what is typed into the pad goes through the character rule of a paste, and a replaced character is said")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    for (const cases::PasteCase &c : cases::pasteCases) {
        if (!c.typed)
            continue;
        INFO(c.what);
        SetWindowTextW(f.pad, L"");
        f.focus(f.pad);
        BoxWatch watch{f.window->handle(), {}, {}};
        watch.every = true;
        const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
        REQUIRE(thread);
        // One key at a time: a warning box would take the keys typed behind it, as it does
        // a user's. The warning is a balloon, and no box comes.
        for (const char16_t unit : c.clipboard)
            f.type(std::wstring(1, wchar_t(unit)));
        watch.stop = true;
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            pump(f.window.get(), 0);
        CloseHandle(thread);
        CHECK(watch.count == 0);
        const std::wstring balloon = takeBalloon();
        CHECK(!balloon.empty() == c.warned);
        if (c.warned)
            CHECK(balloon == wide(form::enter(form::Box::Pad, form::Way::Key, u"\uFDD0").warning));
        f.click(f.copy);
        CHECK(clipboardText() == wide(c.copied));
    }
}

namespace {

// Another program's thread that opens the clipboard and keeps it open for a while.
DWORD WINAPI holdClipboard(void *milliseconds)
{
    for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt)
        Sleep(10);
    Sleep(DWORD(reinterpret_cast<UINT_PTR>(milliseconds)));
    CloseClipboard();
    return 0;
}

// An owner that puts a text on the clipboard to render later, and answers the request for
// it only after a while: a program whose rendering hangs.
DWORD WINAPI renderLate(void *ready)
{
    const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    for (int attempt = 0; attempt < 50 && !OpenClipboard(owner); ++attempt)
        Sleep(10);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();
    SetEvent(static_cast<HANDLE>(ready));
    Sleep(3000); // hung
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 2000) {
        // The WM_RENDERFORMAT sent meanwhile is answered inside PeekMessage, by the STATIC's
        // own procedure, which renders nothing: all a late owner needs to do here.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
    DestroyWindow(owner);
    return 0;
}

} // namespace

TEST_CASE("Copy while another program holds the clipboard tries for a bounded time, then says so; the pad stays")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.focus(f.pad);
    f.type(L"kept");
    setClipboardText(L"before");
    const HANDLE holder = CreateThread(nullptr, 0, holdClipboard, reinterpret_cast<void *>(UINT_PTR(4000)), 0, nullptr);
    REQUIRE(holder);
    Sleep(200); // the holder has it open
    BoxWatch watch{f.window->handle(), {}, {}};
    const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
    REQUIRE(thread);
    const DWORD start = GetTickCount();
    f.click(f.copy);
    const DWORD took = GetTickCount() - start;
    watch.stop = true;
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pump(f.window.get(), 0);
    CloseHandle(thread);
    MESSAGE("Copy gave up after ", took, " ms");
    CHECK(!watch.found);
    CHECK(takeBalloon() == wide(form::copyFailed()));
    CHECK(WindowFixture::text(f.pad) == L"kept");
    WaitForSingleObject(holder, 10000);
    CloseHandle(holder);
    CHECK(clipboardText() == L"before");
}

TEST_CASE("a paste from an owner whose rendering hangs gives up within its bound and says so")
{
    for (const char *into : {"TxtFunction", "txtFind"}) {
        INFO(std::string(into));
        WindowFixture f(fixture);
        f.showAndActivate();
        const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const HANDLE owner = CreateThread(nullptr, 0, renderLate, ready, 0, nullptr);
        REQUIRE(owner);
        WaitForSingleObject(ready, 5000);
        CloseHandle(ready);
        f.focus(f.window->control(into));
        BoxWatch watch{f.window->handle(), {}, {}};
        const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
        REQUIRE(thread);
        const DWORD start = GetTickCount();
        f.key('V', Control);
        const DWORD took = GetTickCount() - start;
        // Typed behind the paste that waits: a box would take it.
        f.type(L"ab");
        watch.stop = true;
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            pump(f.window.get(), 0);
        CloseHandle(thread);
        MESSAGE("the paste into ", std::string(into), " gave up after ", took, " ms");
        CHECK(!watch.found);
        CHECK(takeBalloon() == wide(form::pasteTimedOut(1)));
        CHECK(WindowFixture::text(f.window->control(into)) == L"ab");
        WaitForSingleObject(owner, 15000);
        CloseHandle(owner);
    }
}

namespace {

struct Typist
{
    std::u16string keys;
    DWORD every; // ms between keys
};

// A user typing from another thread, each key pressed and let go at its time, whatever
// the window's thread is doing.
DWORD WINAPI typeAtPace(void *parameter)
{
    const auto *typist = static_cast<const Typist *>(parameter);
    for (const char16_t unit : typist->keys) {
        INPUT inputs[2]{};
        for (int up = 0; up < 2; ++up) {
            inputs[up].type = INPUT_KEYBOARD;
            inputs[up].ki.wScan = WORD(unit);
            inputs[up].ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, inputs, sizeof(INPUT));
        Sleep(typist->every);
    }
    return 0;
}

// Looks for message boxes once the typist of the case below is done, closing each.
DWORD WINAPI watchOnceTyped(void *watch)
{
    Sleep(DWORD(150 * 13 + 300));
    return watchForMessageBox(watch);
}

} // namespace

TEST_CASE("a character replaced while typing is said without taking the keys typed behind it")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.focus(f.pad);
    Typist typist{u"one\u2028two three", 150};
    const HANDLE typing = CreateThread(nullptr, 0, typeAtPace, &typist, 0, nullptr);
    REQUIRE(typing);
    BoxWatch watch{f.window->handle(), {}, {}};
    watch.every = true;
    // A box, if one comes, is looked for once the typing is done, and closed.
    const HANDLE watcher = CreateThread(nullptr, 0, watchOnceTyped, &watch, 0, nullptr);
    REQUIRE(watcher);
    while (MsgWaitForMultipleObjects(1, &typing, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pump(f.window.get(), 0);
    pump(f.window.get());
    const std::wstring balloon = takeBalloon();
    watch.stop = true;
    while (MsgWaitForMultipleObjects(1, &watcher, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pump(f.window.get(), 0);
    CloseHandle(watcher);
    CloseHandle(typing);
    CHECK(watch.count == 0);
    CHECK(f.padText() == L"one\uFFFDtwo three");
    CHECK(balloon == wide(form::enter(form::Box::Pad, form::Way::Key, u"\u2028").warning));
}
