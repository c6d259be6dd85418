// The Win32 window as a user meets it, in the process, under Wine: its frame and
// controls at the window's DPI, the start state, the keyboard, and the pad commands
// read back from the clipboard.
#include "windowcases.h"
#include "windowfixture.h"

#include <catalogue/declarationtable.h>

#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <set>

namespace {

// Expected texts are wide strings because the controls and the clipboard are read back as
// std::wstring. A multi-line EDIT keeps a line break as CR LF, so a typed "\n" is expected back as
// this pair. In the fixture catalogue row 0 is the getTick line and row 1 the sleep line; tests
// that select a row by number depend on that order.
const std::wstring CRLF = L"\r\n";
const std::wstring getTick = wide(cases::getTick);
const std::wstring sleep = wide(cases::sleepLine);
const std::wstring beep = wide(cases::beep);
const std::string fixture = cases::padCatalogue;

// Gives the name in whatever case the class was registered with, which is why callers compare the
// system's own classes with _wcsicmp. The zeroed buffer makes a failed call come back as an empty
// string.
std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

RECT placeInClient(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    // A null source window means screen coordinates. The count of 2 takes the RECT as two POINTs,
    // so both corners move into the parent's client area, where the form's twip positions are
    // measured.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// Gives {0, 0} for a null icon or one that cannot be read. GetIconInfo makes new bitmaps for the
// caller, so both are deleted here; otherwise each call would leak GDI objects.
SIZE iconSize(HICON icon)
{
    ICONINFO info{};
    SIZE size{0, 0};
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
        // An icon without a colour bitmap keeps two masks stacked in hbmMask, so its height is
        // halved: a 32 by 64 mask is a 32 by 32 icon.
        size = {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    return size;
}

// The DPI this run was started at (QUORVEL_EXPECT_DPI), or 0 when the test does not know.
int expectedDpi()
{
    const char *dpi = std::getenv("QUORVEL_EXPECT_DPI");
    // A value that is not a number becomes 0 in atoi, and so counts as unknown like a variable
    // that is not set.
    return dpi ? std::atoi(dpi) : 0;
}

LONG_PTR style(HWND window)
{
    return GetWindowLongPtrW(window, GWL_STYLE);
}

} // namespace

TEST_CASE("the window: caption, client area in twips at its DPI, centred, resizable, icons")
{
    WindowFixture f(fixture);
    const int dpi = f.window->dpi();
    if (expectedDpi())
        CHECK(dpi == expectedDpi());
    f.showAndActivate();
    const HWND window = f.window->handle();
    CHECK(className(window) == L"frmQuorvel");
    CHECK(WindowFixture::text(window) == L"Quorvel For PowerBuilder");

    RECT client{};
    GetClientRect(window, &client);
    CHECK(client.right == form::pixels(7575, dpi));
    CHECK(client.bottom == form::pixels(5190, dpi));
    // A twip is 1/1440 inch, so 7575 * 96 / 1440 = 505 and 5190 * 96 / 1440 = 346. At 144 DPI the
    // width comes to 757.5 and 757 is expected: the half pixel is dropped. These plain numbers
    // hold form::pixels itself to account, since the checks above take their expected values from
    // it.
    if (dpi == 96) {
        CHECK(client.right == 505);
        CHECK(client.bottom == 346);
    } else if (dpi == 144) {
        CHECK(client.right == 757);
        CHECK(client.bottom == 519);
    }

    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    GetWindowRect(window, &frame);
    // Left plus right is twice the middle, which avoids a division. The allowed difference of 2 is
    // therefore one pixel of the centre, enough for an odd width or height that cannot be halved
    // exactly. The work area is used, so a taskbar shifts the expected centre.
    CHECK(std::abs((frame.left + frame.right) - (monitor.rcWork.left + monitor.rcWork.right)) <= 2);
    CHECK(std::abs((frame.top + frame.bottom) - (monitor.rcWork.top + monitor.rcWork.bottom)) <= 2);

    const LONG_PTR s = style(window);
    CHECK((s & WS_THICKFRAME) != 0);
    CHECK((s & WS_MINIMIZEBOX) != 0);
    CHECK((s & WS_MAXIMIZEBOX) != 0);
    CHECK((s & WS_SYSMENU) != 0);
    CHECK(GetMenu(window) == nullptr);

    const SIZE big = iconSize(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)));
    const SIZE small = iconSize(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM)));
    CHECK(big.cx == GetSystemMetrics(SM_CXICON));
    CHECK(small.cx == GetSystemMetrics(SM_CXSMICON));
    // The program's own icon, not the one Windows lends a program without one.
    CHECK(FindResourceW(nullptr, L"IDI_ICON1", MAKEINTRESOURCEW(14)) != nullptr); // RT_GROUP_ICON
}

TEST_CASE("every control: kind, caption and place in twips at the window's DPI")
{
    WindowFixture f(fixture);
    const int dpi = f.window->dpi();
    // Indexed by the number of form::Kind, so the order here must follow that enum; a kind added
    // in its middle needs an entry at the same place.
    const wchar_t *const classes[] = {L"Static", L"Edit", L"ListBox", L"Edit", L"Button"};
    for (const form::Control &c : form::Controls) {
        INFO(c.name);
        const HWND control = f.window->control(c.name);
        REQUIRE(control);
        CHECK(GetParent(control) == f.window->handle());
        CHECK(_wcsicmp(className(control).c_str(), classes[int(c.kind)]) == 0);
        const RECT r = placeInClient(control);
        CHECK(r.left == form::pixels(c.left, dpi));
        CHECK(r.top == form::pixels(c.top, dpi));
        // Width and height are converted by themselves, not as the difference of two converted
        // edges, which could come out a pixel apart. At 144 DPI, with 10 twips to the pixel, a
        // left of 5 and a width of 5 give edges at 0 and 1, but a width of 0.
        CHECK(r.right - r.left == form::pixels(c.width, dpi));
        CHECK(r.bottom - r.top == form::pixels(c.height, dpi));
        CHECK(WindowFixture::text(control) == wide(c.caption));
        CHECK(((style(control) & WS_TABSTOP) != 0) == (c.kind != form::Kind::Label));
        if (c.kind == form::Kind::PushButton)
            CHECK((style(control) & BS_TYPEMASK) == BS_PUSHBUTTON); // never the default button
        if (c.kind == form::Kind::Label)
            CHECK((style(control) & SS_NOPREFIX) != 0);
    }
    // Fixed pixel numbers for one button, independent of the form::Controls table that supplies
    // the expected values in the loop.
    if (dpi == 96) {
        const RECT add = placeInClient(f.add);
        CHECK(add.left == 416);
        CHECK(add.top == 72);
        CHECK(add.right - add.left == 81);
        CHECK(add.bottom - add.top == 25);
    }
    // The list box stands over the lower edge of "函数:", not under it: a point of that
    // edge is the list box's, and the label's region leaves it out.
    f.showAndActivate();
    const HWND label2 = f.window->control("Label2");
    RECT label{}, list{};
    GetWindowRect(label2, &label);
    GetWindowRect(f.list, &list);
    // The points below lie halfway down the band where the two overlap, so there must be a band.
    // With the label from 40 to 60 and the list starting at 50, the shared point is at y = 55.
    // WindowFromPoint wants screen coordinates and passes over hidden windows, hence the window is
    // shown first.
    REQUIRE(list.top < label.bottom);
    CHECK(WindowFromPoint({list.left + 3, (list.top + label.bottom) / 2}) == f.list);
    // GetWindowRgn copies into a region that must exist already, so an empty one is made for it
    // and deleted at the end. It answers ERROR for a window without a region, which would mean the
    // label was not cut at all.
    const HRGN shown = CreateRectRgn(0, 0, 0, 0);
    REQUIRE(GetWindowRgn(label2, shown) != ERROR);
    // A window region is measured from the window's own top left corner, so the label's top is
    // taken off. In the example above, 55 - 40 = 15 lies outside the region, while (50 - 40) / 2 =
    // 5, above the list, lies inside.
    CHECK(!PtInRegion(shown, 3, (list.top + label.bottom) / 2 - label.top));
    CHECK(PtInRegion(shown, 3, (list.top - label.top) / 2));
    DeleteObject(shown);
}

TEST_CASE("each label comes just before the control it names, so that Windows names the control by it")
{
    WindowFixture f(fixture);
    std::vector<std::string> order;
    // GW_CHILD gives the child at the top of the Z order and GW_HWNDNEXT goes down from there.
    // That is also the order in which a label is matched to the control after it.
    for (HWND w = GetWindow(f.window->handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        order.push_back(f.nameOf(w));
    CHECK(order == std::vector<std::string>{"Label1", "txtFind", "Label2", "LstName", "Label3", "TxtFunction", "CmdAppend",
                                            "cmdClear", "cmdCopy"});
    // A control without text of its own is named from the label just before it; Wine's
    // oleacc offers no accessible object for these classes, so the order is what is read.
    for (const form::Labelled &l : form::LabelledControls) {
        INFO(std::string(l.control));
        const HWND control = f.window->control(l.control);
        CHECK(WindowFixture::text(control).empty());
        const HWND before = GetWindow(control, GW_HWNDPREV);
        CHECK(before == f.window->control(l.label));
        CHECK(_wcsicmp(className(before).c_str(), L"Static") == 0);
        CHECK(WindowFixture::text(before) == wide(form::control(l.label).caption));
        CHECK(form::spokenName(form::control(l.label).caption).back() != u':');
    }
}

TEST_CASE("the list, the pad and the find box are the controls they must be")
{
    WindowFixture f(fixture);
    const LONG_PTR list = style(f.list);
    CHECK((list & LBS_SORT) != LBS_SORT);
    CHECK((list & LBS_SORT & ~LBS_NOTIFY) == 0); // file order, never sorted
    CHECK((list & LBS_NOINTEGRALHEIGHT) != 0);   // exactly as high as its place
    CHECK((list & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) == 0);

    const LONG_PTR pad = style(f.pad);
    CHECK((pad & ES_MULTILINE) != 0);
    CHECK((pad & WS_VSCROLL) != 0);
    CHECK((pad & WS_HSCROLL) == 0);
    CHECK((pad & ES_AUTOHSCROLL) == 0); // long lines wrap
    CHECK((pad & ES_READONLY) == 0);
    // The pad does not stop at the 32 767 characters an EDIT takes by default; the find
    // box takes one more than the longest name, GetTickCount. The limit is unsigned: a
    // multiline EDIT without one answers 0xFFFFFFFF, which a 32-bit LRESULT holds as -1.
    CHECK(DWORD(SendMessageW(f.pad, EM_GETLIMITTEXT, 0, 0)) > 0x7FFFFFF);
    // "GetTickCount" has 12 characters, so the limit is 13. The string view leaves out the
    // terminating null, which would make it 14.
    CHECK(SendMessageW(f.find, EM_GETLIMITTEXT, 0, 0) == LRESULT(std::wstring_view(L"GetTickCount").size() + 1));
    CHECK((style(f.find) & ES_MULTILINE) == 0);
}

TEST_CASE("start state: every name listed in file order, none selected, focus in the find box")
{
    WindowFixture f(cases::startCatalogue);
    f.showAndActivate();
    CHECK(GetFocus() == f.find);
    CHECK(f.count() == int(cases::startNames.size()));
    CHECK(f.selectedRow() == LB_ERR);
    for (std::size_t i = 0; i < cases::startNames.size(); ++i)
        CHECK(f.entry(int(i)) == wide(cases::startNames[i]));
    CHECK(f.padText().empty());
    CHECK(WindowFixture::text(f.find).empty());
    CHECK(f.window->loadProblems().empty());
}

TEST_CASE("the catalogue beside the executable")
{
    std::wstring exe(32768, L'\0');
    // The function returns the length without the terminator, and resize cuts the buffer down to
    // it. Without the cut, the trailing nulls would stay part of the string.
    exe.resize(GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size())));
    // substr stops before the last backslash, so it is put back with the file name: C:\app\q.exe
    // gives C:\app\32bitapi.txt.
    const std::wstring expected = exe.substr(0, exe.find_last_of(L'\\')) + L"\\32bitapi.txt";
    CHECK(frmQuorvel::catalogueFile() == expected);
}

TEST_CASE("a name too long to lay out is drawn cut with an ellipsis, and Add takes it whole")
{
    // Longer than the list draws, within what the table keeps.
    const std::wstring longName(3000, L'N');
    const std::wstring line = L"FUNCTION long " + longName + L"(long a)";
    // The long line goes in front of the fixture, which makes it row 0 and moves the fixture's
    // rows down by one.
    WindowFixture f(toUtf8(line) + "\r\n" + fixture);
    f.showAndActivate();
    // The list's own string is the shortened one, with U+2026 at its end. The full line expected
    // in the pad below therefore cannot have been built from what the list shows.
    CHECK(f.entry(0) == std::wstring(form::ShownNameLimit, L'N') + L"\x2026");
    f.type(L"nnn");
    CHECK(f.selectedRow() == 0);
    f.click(f.add);
    CHECK(f.padText() == line);
}

TEST_CASE("Tab and Shift+Tab go through find box, list, pad, Add, Clear and Copy; Tab leaves the pad")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    std::vector<std::string> visited;
    // The focus is noted after each Tab, so the start in the find box is not itself in the list of
    // visited controls.
    for (std::size_t i = 0; i < cases::tabForward.size(); ++i) {
        f.key(VK_TAB);
        visited.push_back(f.nameOf(GetFocus()));
    }
    CHECK(visited == cases::tabForward);
    visited.clear();
    // Goes on from the control where the forward round ended, without setting the focus again. The
    // expected backward order depends on that, so the two loops cannot be swapped or run alone.
    for (std::size_t i = 0; i < cases::tabBackward.size(); ++i) {
        f.key(VK_TAB, Shift);
        visited.push_back(f.nameOf(GetFocus()));
    }
    CHECK(visited == cases::tabBackward);

    // Tab must move on and not be typed as a character: the pad still holds just "x" and the focus
    // is on Add.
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
    // With a row selected, an Add set off by mistake would have a line to put into the pad;
    // without one the test could pass for the wrong reason.
    f.select(3);
    f.focus(f.pad);
    f.type(L"kept");
    setClipboardText(L"before");
    // Add would grow the pad, Clear empty it and Copy change the clipboard.
    for (const std::string &name : cases::enterAndEscStarts) {
        INFO(name);
        const HWND control = f.window->control(name);
        // Set again for each start, since both keys go to whichever control has the focus. The pad
        // would not fit among the starts, because Return types a line break there.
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
    // SendMessageW does not go through the queue, so the message is made up by hand with the
    // fields a dialog manager would pass: the pad, the key press and the key.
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
        // A new window for each start, because the three keys change the pad, and the first check
        // needs it empty.
        WindowFixture f(fixture);
        f.showAndActivate();
        f.select(cases::accessKeyRow);
        const HWND focus = f.window->control(start);
        f.focus(focus);
        // The order matters: Add fills the empty pad, Copy then has something to take, and Clear
        // comes last. An Add into an empty pad puts in the line alone, without the blank line that
        // otherwise comes before it.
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
        // The find box is the start where a letter that gets through is seen directly as text. In
        // menu mode the letter would go to the menu instead.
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
    // A selected row gives an Add something to put in, and the text on the clipboard lets a Copy
    // of the empty pad be noticed.
    f.select(3);
    setClipboardText(L"before");
    for (const HWND control : {f.add, f.clear, f.copy, f.list}) {
        INFO(f.nameOf(control));
        f.focus(control);
        for (const WORD letter : {WORD('A'), WORD('L'), WORD('C')}) {
            f.key(letter);
            f.key(letter, Shift);
            // Windows reports AltGr as Ctrl and Alt together, so a check for Alt alone would take
            // AltGr+A for Alt+A. People whose layout needs AltGr to type a character would then
            // press buttons by accident.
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
        // The dialog manager's IsDialogMessage moves the focus between the controls of a group on
        // the arrow keys. The focus is checked after each arrow, since a move right followed by
        // one left would end where it began.
        for (const WORD arrow : {WORD(VK_DOWN), WORD(VK_RIGHT), WORD(VK_UP), WORD(VK_LEFT)}) {
            f.key(arrow);
            CHECK(GetFocus() == button);
        }
    }
    CHECK(f.padText().empty());
    CHECK(clipboardText() == L"before");
}

TEST_CASE("Add, and Copy with CR LF read back from the clipboard")
{
    for (const cases::AddCase &row : cases::addCases) {
        INFO(row.what);
        WindowFixture f(fixture);
        f.showAndActivate();
        f.focus(f.pad);
        f.type(wide(row.typed));
        // The rows are added in the order of the table. A case without rows copies the typed text
        // alone.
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
        // The message has the form a real click produces: BN_CLICKED in the high word, the
        // control's id in the low word and its handle in lParam. SendMessageW returns once the
        // window has handled it, so no message loop is needed between two presses.
        SendMessageW(f.window->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    };
    for (std::size_t k = 0; k < cases::fittedCases.size(); ++k) {
        const cases::FittedCase &c = cases::fittedCases[k];
        INFO(c.what);
        // One window serves all the cases, so the pad is emptied first; otherwise a copy would
        // also hold the lines of the cases before it. Catalogue row k belongs to case k, and the
        // two must stay in step.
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
    // Add into a pad that has text puts two line breaks before the line, which leaves one blank
    // line between them.
    CHECK(f.padText() == wide(c.typed) + CRLF + CRLF + sleep);
    // Keys go to the control with the focus, so it is given back to the pad before Ctrl+Z.
    f.focus(f.pad);
    // One Ctrl+Z must remove the blank line and the added line together. A standard EDIT keeps a
    // single undo step, which the next edit replaces, so the Add is taken back before Clear makes
    // a step of its own.
    f.key('Z', Control);
    CHECK(f.padText() == wide(c.typed));
    f.click(f.clear);
    CHECK(f.padText().empty());
    f.focus(f.pad);
    f.key('Z', Control);
    CHECK(f.padText() == wide(c.typed));
}

TEST_CASE("Add appends at the end whatever the caret, and leaves the caret after it")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    f.focus(f.pad);
    f.type(L"abc\ndef");
    // An insertion at the current selection would replace "ab" and leave "c" at the start, so the
    // highlight shows whether Add goes to the end first.
    SendMessageW(f.pad, EM_SETSEL, 0, 2); // "ab" highlighted at the start
    f.select(1);
    f.click(f.add);
    CHECK(f.padText() == L"abc" + CRLF + L"def" + CRLF + CRLF + sleep);
    f.focus(f.pad);
    // One typed character shows where the caret stands and that nothing is highlighted: it lands
    // after the added line and replaces nothing.
    f.type(L"x");
    CHECK(f.padText() == L"abc" + CRLF + L"def" + CRLF + CRLF + sleep + L"x");
}

TEST_CASE("Add into a pad of more than 32 767 characters loses nothing")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    std::wstring large;
    // The lines are numbered so that a lost or doubled part changes the text and not just its
    // length. The loop stops at the first length of 100 000 or more, well past the 32 767 limit.
    for (int i = 0; large.size() < 100000; ++i)
        large += L"line " + std::to_wstring(i) + CRLF;
    // Setting the text directly is not held back by the EDIT's typing limit, so the REQUIRE below
    // confirms the starting point before Add is tried.
    SetWindowTextW(f.pad, large.c_str());
    REQUIRE(f.padText() == large);
    f.select(0);
    f.click(f.add);
    f.click(f.add);
    f.click(f.copy);
    // The large text already ends in a line break, and Add still puts two more before its line.
    // The second Add does the same after the first.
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
    // Both ends are fetched through pointers. The return value packs them into 16 bits each, which
    // is too small for long texts.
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
    // The earlier text on the clipboard tells an empty copy from no copy at all: a Copy that
    // skipped an empty pad would leave "before" there.
    CHECK(clipboardText() == L"");
}

TEST_CASE("Clear empties the pad and touches nothing else")
{
    const cases::ClearCase &c = cases::clearCase;
    WindowFixture f(fixture);
    f.showAndActivate();
    // Typing selects a row, so the Add that follows gives Clear something to remove. The clipboard
    // is filled after that, and then the row, the find box and the clipboard must all outlast the
    // Clear.
    f.type(wide(c.typedInFind));
    f.click(f.add);
    setClipboardText(wide(c.clipboard));
    f.click(f.clear);
    CHECK(f.padText().empty());
    CHECK(f.selectedRow() == c.selected);
    CHECK(WindowFixture::text(f.find) == wide(c.typedInFind));
    CHECK(clipboardText() == wide(c.clipboard));
}

TEST_CASE("typing in the find box selects the first name that begins with it")
{
    for (const cases::FindCase &row : cases::findCases) {
        INFO(row.what);
        WindowFixture f(cases::findCatalogue);
        f.showAndActivate();
        f.type(wide(row.typed));
        // The search must also follow the text as it gets shorter, so the row is read after the
        // last Backspace. A negative row in the table stands for no selection.
        for (int i = 0; i < row.backspaces; ++i)
            f.key(VK_BACK);
        CHECK(f.selectedRow() == (row.selected < 0 ? LB_ERR : row.selected));
    }
}

TEST_CASE("the find box takes a paste up to the longest name and one more, and the match scrolls into view")
{
    std::string catalogue;
    // The names run from F1x to F1500x, so Fn is at row n - 1. Typing "f1499" passes through rows
    // 0, 13 and 148 on its way to row 1498, which also shows that case is ignored.
    for (int i = 1; i <= 1500; ++i)
        catalogue += "FUNCTION long F" + std::to_string(i) + "x()\r\n";
    WindowFixture f(catalogue);
    f.showAndActivate();
    f.type(L"f1499");
    CHECK(f.selectedRow() == 1498);
    const LRESULT top = SendMessageW(f.list, LB_GETTOPINDEX, 0, 0);
    RECT client{};
    GetClientRect(f.list, &client);
    const LRESULT rowHeight = SendMessageW(f.list, LB_GETITEMHEIGHT, 0, 0);
    CHECK(top <= 1498);
    // The division gives the rows that fit whole; the extra 1 allows for a last row that is cut by
    // the lower edge.
    CHECK(1498 < top + client.bottom / rowHeight + 1);

    const std::wstring pasted(100000, L'x');
    setClipboardText(pasted);
    f.key('V', Control);
    // Cut to one more than the longest name, which a longer text could not match either.
    const std::size_t limit = std::wstring_view(L"F1500x").size() + 1;
    CHECK(SendMessageW(f.find, EM_GETLIMITTEXT, 0, 0) == LRESULT(limit));
    // "F1500x" has 6 characters, so the limit is 7 and the box ends up with "f1499xx".
    CHECK(WindowFixture::text(f.find) == (L"f1499" + pasted).substr(0, limit));
    // No name begins with "f1499xx", yet the row stays selected: a text without a match is
    // expected to leave the last selection alone.
    CHECK(f.selectedRow() == 1498);
}

TEST_CASE("a match out of view becomes the list's top row; one in view leaves the list as it is")
{
    WindowFixture f(cases::scrollCatalogue);
    f.showAndActivate();
    RECT client{};
    GetClientRect(f.list, &client);
    const int wholeRows = client.bottom / int(SendMessageW(f.list, LB_GETITEMHEIGHT, 0, 0));
    // With fewer than two whole rows, a row in view could hardly be other than the top one, and
    // the cases would not tell scrolling from staying.
    REQUIRE(wholeRows >= 2);
    // The cases share one window, and each starts from the scroll position the one before it left
    // behind. Their order is part of the test.
    for (const cases::ScrollCase &c : cases::scrollCases) {
        INFO(c.what);
        SetWindowTextW(f.find, wide(c.findText).c_str());
        pump(f.window.get());
        CHECK(f.selectedRow() == c.selected);
        const int top = int(SendMessageW(f.list, LB_GETTOPINDEX, 0, 0));
        // Near the end there are too few rows below the match to bring it to the top. The last
        // possible top row is the count less the whole rows: 92 for 100 rows with 8 in view.
        if (c.top == cases::AsFarAsItGoes)
            CHECK(top == f.count() - wholeRows);
        else
            CHECK(top == c.top);
    }
}

namespace {

// The client area as drawn on the screen, one 0x00RRGGBB value a pixel, rows from the top.
struct Screenshot
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    // There is no range check: x must be below width and y below height.
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

Screenshot screenshot(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    Screenshot shot{client.right, client.bottom, std::vector<std::uint32_t>(std::size_t(client.right * client.bottom))};
    const HDC screen = GetDC(window);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height asks for rows from the top down, which is the order at() reads. At 32
    // bits a pixel the rows have no padding, so the whole image can be copied in one piece.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch. Without the flush, the memory could be read
    // before BitBlt has filled it.
    GdiFlush();
    // The bits belong to the bitmap and go with it, so they are copied out before it is deleted.
    // The old bitmap is selected back first, because one still selected into a DC cannot be
    // deleted.
    std::memcpy(shot.pixels.data(), bits, shot.pixels.size() * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return shot;
}

// The screenshot as a PNG file, stored without compression: small enough, and no library.
void writePng(const Screenshot &shot, const std::wstring &path)
{
    // The CRC-32 of each possible byte, worked out once so that the chunks below need one lookup a
    // byte.
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    std::string file = "\x89PNG\r\n\x1a\n";
    // PNG stores its numbers with the highest byte first, whatever the order in memory.
    const auto be32 = [](std::string &out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xFF);
    };
    // Appends one chunk to the file: length, type, data and CRC. The length counts the data alone,
    // while the CRC covers type and data, so an empty chunk such as IEND has length 0 but still a
    // CRC over its type.
    const auto chunk = [&](const char *type, const std::string &data) {
        be32(file, std::uint32_t(data.size()));
        const std::string body = type + data;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : body)
            crc = table[(crc ^ std::uint8_t(c)) & 0xFF] ^ (crc >> 8);
        file += body;
        be32(file, crc ^ 0xFFFFFFFFu);
    };
    std::string header;
    be32(header, std::uint32_t(shot.width));
    be32(header, std::uint32_t(shot.height));
    // The length 5 is given because the text contains null bytes; without it the string would end
    // at the first of them.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk("IHDR", header);
    std::string raw;
    for (int y = 0; y < shot.height; ++y) {
        // Each row begins with a filter byte, and 0 means that the pixels follow unchanged.
        raw += '\0';
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t p = shot.at(x, y);
            raw += char((p >> 16) & 0xFF);
            raw += char((p >> 8) & 0xFF);
            raw += char(p & 0xFF);
        }
    }
    std::string deflated = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    // A stored block has a 16-bit length, so it holds at most 65 535 bytes. At 96 DPI, 346 rows of
    // 1 + 505 * 3 = 1516 bytes make 524 536, which gives eight full blocks and a last one of 256.
    // The second condition writes one empty block when there are no pixels, since the stream needs
    // a final block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        deflated += char(at + size >= raw.size() ? 1 : 0);
        // The length goes in with its low byte first, unlike the PNG numbers, and is followed by
        // its complement as a check: 256 becomes 00 01 FF FE.
        deflated += char(size & 0xFF);
        deflated += char(size >> 8);
        deflated += char(~size & 0xFF);
        deflated += char((~size >> 8) & 0xFF);
        deflated.append(raw, at, size);
    }
    // The Adler-32 checksum that closes the zlib stream. It runs over the rows before they were
    // split into blocks, so the block headers do not count. A single zero byte would give a = 1
    // and b = 1, written as 00 01 00 01.
    for (const char c : raw) {
        a = (a + std::uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    be32(deflated, (b << 16) | a);
    chunk("IDAT", deflated);
    chunk("IEND", "");
    const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(out != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(out);
    CHECK(written == file.size());
}

// The glyphs of text as drawn from (left, top) in the control's font, cut out of the
// screenshot: one cell a character, its ink as a pattern of pixels unlike the background.
// Missing glyphs are drawn as one and the same box, so fewer distinct cells than distinct
// characters, or a cell without ink, means boxes.
struct GlyphCount
{
    std::size_t characters = 0, shapes = 0, blank = 0;
};

// Cell i reaches from lefts[i] up to lefts[i + 1], so lefts needs one entry more than text has
// characters. The cells must lie within the screenshot's width, as rows below its lower edge are
// left out but columns are not checked.
GlyphCount countGlyphs(const Screenshot &shot, std::uint32_t background, const std::wstring &text,
                       const std::vector<int> &lefts, int top, int height)
{
    std::map<wchar_t, int> seen;
    std::set<std::vector<bool>> shapes;
    GlyphCount count;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A space has no ink and would count as blank, and a repeated character would add to the
        // characters but not to the shapes. Both are passed over: the 20 characters of
        // "GetWindowTextW(hWnd)" count as 14.
        if (text[i] == L' ' || seen.count(text[i]))
            continue;
        seen[text[i]] = 1;
        std::vector<bool> ink;
        bool any = false;
        for (int x = lefts[i]; x < lefts[i + 1]; ++x) {
            for (int y = top; y < top + height && y < shot.height; ++y) {
                // Any colour other than the background is ink, including the softened edges of
                // smoothed text. The pattern's length grows with the cell's width, so two cells
                // are the same shape only if their widths agree too.
                ink.push_back(shot.at(x, y) != background);
                any = any || ink.back();
            }
        }
        count.blank += any ? 0 : 1;
        shapes.insert(ink);
    }
    count.characters = seen.size();
    count.shapes = shapes.size();
    return count;
}

} // namespace

TEST_CASE("the captions and Latin text are drawn in glyphs, not boxes, whatever the locale")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    const std::wstring latin = L"GetWindowTextW(hWnd)";
    SetWindowTextW(f.find, latin.c_str());
    f.focus(f.add); // no caret over the find box's first letter
    // Paints the window and its controls before the call returns, so that the screenshot shows the
    // new text in the find box.
    RedrawWindow(f.window->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump(f.window.get());
    const Screenshot shot = screenshot(f.window->handle());
    // Written when the variable is set, for a look at the result by eye. Under Wine, drive Z: is
    // the root of the host's file system, so the variable holds a host path.
    if (const char *path = std::getenv("QUORVEL_SCREENSHOT"))
        writePng(shot, L"Z:" + fromUtf8(path));

    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(f.find, WM_GETFONT, 0, 0));
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    // Asks for the face in use, which can differ from the one requested when the font mapper has
    // chosen a substitute.
    GetTextFaceW(screen, LF_FACESIZE, face);
    MESSAGE("the window's font: " << toUtf8(face));
    // Each label draws its caption from its top left corner.
    for (const form::Labelled &l : form::LabelledControls) {
        const std::wstring caption = wide(form::control(l.label).caption);
        INFO(toUtf8(caption));
        std::vector<int> ends(caption.size());
        SIZE size{};
        // Fills ends with the width of the text up to and including each character. Put after the
        // label's left edge, these become the cell borders: with the label at 8, ends of 12, 24
        // and 30 give lefts of 8, 20, 32 and 38.
        GetTextExtentExPointW(screen, caption.c_str(), int(caption.size()), 0, nullptr, ends.data(), &size);
        const RECT place = placeInClient(f.window->control(l.label));
        std::vector<int> lefts{place.left};
        for (const int end : ends)
            lefts.push_back(place.left + end);
        // The label's far end holds no text: its colour is the background.
        const GlyphCount count =
            countGlyphs(shot, shot.at(place.right - 1, place.top), caption, lefts, place.top, std::min<int>(size.cy, 15));
        CHECK(count.blank == 0);
        // Shapes cannot outnumber characters, so this asks for the two to be equal.
        CHECK(count.shapes >= count.characters);
    }
    // The find box draws each character where it says.
    {
        INFO(toUtf8(latin));
        POINT origin{0, 0};
        MapWindowPoints(f.find, f.window->handle(), &origin, 1);
        std::vector<int> lefts;
        // Runs one step past the last character to make the extra entry countGlyphs needs. The
        // message has no position for an index beyond the text, so the last character is asked for
        // twice and that entry is replaced below with the left edge plus the full text width.
        for (std::size_t i = 0; i <= latin.size(); ++i) {
            const LRESULT at = SendMessageW(f.find, EM_POSFROMCHAR, WPARAM(std::min(i, latin.size() - 1)), 0);
            // The answer packs two signed 16-bit positions. The cast to short keeps a negative
            // one, as for text scrolled out to the left, from turning into a large number.
            lefts.push_back(origin.x + short(LOWORD(at)));
        }
        SIZE size{};
        GetTextExtentPoint32W(screen, latin.c_str(), int(latin.size()), &size);
        lefts.back() = lefts.front() + size.cx;
        const LRESULT first = SendMessageW(f.find, EM_POSFROMCHAR, 0, 0);
        const GlyphCount count =
            countGlyphs(shot, shot.at(origin.x, origin.y), latin, lefts, origin.y + short(HIWORD(first)), size.cy);
        CHECK(count.blank == 0);
        CHECK(count.shapes >= count.characters);
    }
    // The font belongs to the window, so it is taken out of the DC but not deleted.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
}

TEST_CASE("enlarging the window leaves the controls where they are")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    std::vector<RECT> before;
    // Places are kept relative to the client area, so the comparison does not depend on where the
    // window stands on the screen.
    for (const form::Control &c : form::Controls)
        before.push_back(placeInClient(f.window->control(c.name)));
    SetWindowPos(f.window->handle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    pump(f.window.get());
    for (std::size_t i = 0; i < form::Controls.size(); ++i) {
        INFO(form::Controls[i].name);
        const RECT after = placeInClient(f.window->control(form::Controls[i].name));
        CHECK(EqualRect(&after, &before[i]));
    }
}

namespace {

// Shared by the test and the watching thread. The thread fills in the texts and found, and the
// test reads them after waiting for the thread to end. stop is atomic because it is the one member
// set while both are running.
struct BoxWatch
{
    HWND owner;
    std::wstring caption;
    std::wstring text;
    bool found = false;
    std::atomic<bool> stop{false}; // set once no box can come any more
};

// Runs beside the window's thread, which the message box holds in its own loop: reads
// the box and presses its OK button.
DWORD WINAPI watchForMessageBox(void *parameter)
{
    auto *watch = static_cast<BoxWatch *>(parameter);
    // Looks up to 500 times with 10 ms between, about five seconds, so a box that fails to come
    // ends in a failed check and not in a hang.
    for (int i = 0; i < 500 && !watch->found && !watch->stop; ++i) {
        // "#32770" is the window class of dialogs, message boxes included. Other programs' dialogs
        // have it too, so the search goes on from one to the next until the owner is the tested
        // window.
        for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
             box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
            if (GetWindow(box, GW_OWNER) != watch->owner || !IsWindowVisible(box))
                continue;
            watch->caption = WindowFixture::text(box);
            // 0xFFFF is the id of the text in a message box.
            watch->text = WindowFixture::text(GetDlgItem(box, 0xFFFF));
            watch->found = true;
            // Posted and not sent, so that the thread does not wait for the box to close. The
            // texts are read before this, as the box is gone soon afterwards.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            break;
        }
        Sleep(10);
    }
    return 0;
}

} // namespace

TEST_CASE("a problem with the catalogue is shown in a message box once the window is up")
{
    for (const cases::LoadProblemCase &row : cases::loadProblemCases) {
        INFO(row.what);
        TemporaryFolder folder;
        // An unreadable case names a file that was not written. A path of its own keeps the
        // message text predictable, since the box must mention it.
        const std::wstring path = (row.readable ? folder.write("big.txt", row.catalogue) : folder.path() / "absent.txt").native();
        WindowFixture f("");
        f.open(path);
        CHECK(f.window->loadProblems().find(row.mentions) != std::u16string::npos);
        BoxWatch watch{f.window->handle(), {}, {}};
        pump(f.window.get());
        CHECK(!watch.found); // not before the window is up

        // Started before the window is shown: the box runs its own loop on this thread, so nothing
        // written after it here could close it.
        const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
        REQUIRE(thread);
        f.window->show();
        // The result WAIT_OBJECT_0 + 1 means that messages are waiting; they must be handled
        // because the box lives on this thread. WAIT_OBJECT_0 means the watcher has ended. The 10
        // seconds allowed are longer than the watcher's own limit.
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            pump(f.window.get(), 0);
        CloseHandle(thread);
        REQUIRE(watch.found);
        CHECK(watch.caption == L"Quorvel For PowerBuilder");
        CHECK(watch.text.find(wide(row.mentions)) != std::wstring::npos);
        CHECK(watch.text.find(path) != std::wstring::npos);
        const std::u16string hint = form::placeHint(platform::displayPath(platform::executableDirectory()));
        // Compares two truth values, so the hint must be present in the cases that call for it and
        // absent in the others.
        CHECK((watch.text.find(wide(hint)) != std::wstring::npos) == row.saysWhereItGoes);
        CHECK(f.count() == row.entries);
        pump(f.window.get());
        CHECK(IsWindowVisible(f.window->handle()));
    }
}

TEST_CASE("a paste into the pad, by Ctrl+V or Shift+Insert, is the same on every build, and a replaced character is said")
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
            const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
            REQUIRE(thread);
            // The box, if one comes, is modal inside the paste: once the keys are handled,
            // none can come any more.
            f.key(key, modifiers);
            // Ends the watcher early in the cases without a box, which would otherwise each take
            // its full five seconds.
            watch.stop = true;
            while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
                pump(f.window.get(), 0);
            CloseHandle(thread);
            CHECK(watch.found == c.warned);
            if (watch.found) {
                CHECK(watch.caption == L"Quorvel For PowerBuilder");
                CHECK(watch.text == wide(form::Behaviour::pasted(c.clipboard).warning));
            }
            f.click(f.copy);
            CHECK(clipboardText() == wide(c.copied));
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
            // The high byte holds the Shift, Ctrl and Alt keys a character needs. A character that
            // no key types gives -1, whose high byte is not 0 either, so it ends here as well.
            if (HIBYTE(typing) != 0)
                FAIL("no key of its own types ", int(k)); // every case's key types without Shift
            vk = LOBYTE(typing);
        }
        // Two inputs a key, down and then up; typeIntoPad steps through the result in pairs and
        // depends on this.
        pushKey(inputs, vk, false);
        pushKey(inputs, vk, true);
    }
    return inputs;
}

// How many edits the keys make when the characters each run of typing keys types go in
// at once: one a run, one a Backspace, none for the Left arrow.
int editsInRuns(std::u16string_view keys)
{
    // For "ab", Backspace, "cd" the count is 3: one for each run and one for the Backspace. "ab",
    // Left, "c" gives 2, because the arrow ends the run without an edit of its own. Return counts
    // as a typing key.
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
    // The other controls report to the same window with WM_COMMAND, so the handle in lParam picks
    // out the pad. The message is passed on afterwards, so that the window behaves as it would
    // without the count.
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
    // A limit of 0 leaves the pad with the one the program gave it.
    if (limit > 0)
        SendMessageW(f.pad, EM_SETLIMITTEXT, WPARAM(limit), 0);
    Typed typed;
    typed.notices.pad = f.pad;
    // The subclass holds the address of typed.notices, so it is removed before typed is returned.
    // Its removal also comes before the Copy and the Ctrl+Z, whose notices would otherwise be
    // counted with those of the keys.
    SetWindowSubclass(f.window->handle(), notePad, 1, reinterpret_cast<DWORD_PTR>(&typed.notices));
    std::vector<INPUT> inputs = keystrokes(keys);
    if (allWaiting) {
        // A single call puts the keys in as one unbroken sequence, before this thread handles the
        // first.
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
    // Nothing is highlighted after typing, so the end of the selection is the caret. The start is
    // not asked for.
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
    // The limit of 5 falls inside the run: "abcde" fits and "fgh" does not. A run put in as one
    // edit must keep the part that fits and not be refused whole.
    const Typed fast = typeIntoPad(keys, true, 5);
    const Typed slow = typeIntoPad(keys, false, 5);
    CHECK(fast.copied == L"abcde");
    CHECK(slow.copied == L"abcde");
    // Checked for presence and not for an exact number, since one combined edit and three refused
    // keys need not report the full pad equally often.
    CHECK(fast.notices.full > 0);
    CHECK(slow.notices.full > 0);
    CHECK(fast.undone == slow.undone);
}
