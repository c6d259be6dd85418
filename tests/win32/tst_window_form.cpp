// The window as it is drawn, under Wine: its frame and controls at the window's DPI, each
// label before the control it names, the captions in glyphs in any locale, and the places
// that stay when the window grows.
#include "screenshot.h"
#include "windowfixture.h"

#include <cstdlib>
#include <cwchar>

namespace {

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
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

SIZE iconSize(HICON icon)
{
    ICONINFO info{};
    SIZE size{0, 0};
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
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
    if (dpi == 96) {
        CHECK(client.right == 505);
        CHECK(client.bottom == 346);
    } else if (dpi == 144) {
        CHECK(client.right == 757);
        CHECK(client.bottom == 519);
    }

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    GetWindowRect(window, &frame);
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
        CHECK(r.right - r.left == form::pixels(c.width, dpi));
        CHECK(r.bottom - r.top == form::pixels(c.height, dpi));
        CHECK(WindowFixture::text(control) == wide(c.caption));
        CHECK(((style(control) & WS_TABSTOP) != 0) == (c.kind != form::Kind::Label));
        if (c.kind == form::Kind::PushButton)
            CHECK((style(control) & BS_TYPEMASK) == BS_PUSHBUTTON); // never the default button
        if (c.kind == form::Kind::Label)
            CHECK((style(control) & SS_NOPREFIX) != 0);
    }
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
    REQUIRE(list.top < label.bottom);
    CHECK(WindowFromPoint({list.left + 3, (list.top + label.bottom) / 2}) == f.list);
    const HRGN shown = CreateRectRgn(0, 0, 0, 0);
    REQUIRE(GetWindowRgn(label2, shown) != ERROR);
    CHECK(!PtInRegion(shown, 3, (list.top + label.bottom) / 2 - label.top));
    CHECK(PtInRegion(shown, 3, (list.top - label.top) / 2));
    DeleteObject(shown);
}

TEST_CASE("each label comes just before the control it names, so that Windows names the control by it")
{
    WindowFixture f(fixture);
    std::vector<std::string> order;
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
    CHECK(SendMessageW(f.find, EM_GETLIMITTEXT, 0, 0) == LRESULT(std::wstring_view(L"GetTickCount").size() + 1));
    CHECK((style(f.find) & ES_MULTILINE) == 0);
}

TEST_CASE("the captions and Latin text are drawn in glyphs, not boxes, whatever the locale")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    const std::wstring latin = L"GetWindowTextW(hWnd)";
    SetWindowTextW(f.find, latin.c_str());
    f.focus(f.add); // no caret over the find box's first letter
    RedrawWindow(f.window->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump(f.window.get());
    const Screenshot shot = screenshot(f.window->handle());
    if (const char *path = std::getenv("QUORVEL_SCREENSHOT"))
        writePng(shot, L"Z:" + fromUtf8(path));

    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(f.find, WM_GETFONT, 0, 0));
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    MESSAGE("the window's font: " << toUtf8(face));
    // Each label draws its caption from its top left corner.
    for (const form::Labelled &l : form::LabelledControls) {
        const std::wstring caption = wide(form::control(l.label).caption);
        INFO(toUtf8(caption));
        std::vector<int> ends(caption.size());
        SIZE size{};
        GetTextExtentExPointW(screen, caption.c_str(), int(caption.size()), 0, nullptr, ends.data(), &size);
        const RECT place = placeInClient(f.window->control(l.label));
        std::vector<int> lefts{place.left};
        for (const int end : ends)
            lefts.push_back(place.left + end);
        // The label's far end holds no text: its colour is the background.
        const GlyphCount count =
            countGlyphs(shot, shot.at(place.right - 1, place.top), caption, lefts, place.top, std::min<int>(size.cy, 15));
        CHECK(count.blank == 0);
        CHECK(count.shapes >= count.characters);
    }
    // The find box draws each character where it says.
    {
        INFO(toUtf8(latin));
        POINT origin{0, 0};
        MapWindowPoints(f.find, f.window->handle(), &origin, 1);
        std::vector<int> lefts;
        for (std::size_t i = 0; i <= latin.size(); ++i) {
            const LRESULT at = SendMessageW(f.find, EM_POSFROMCHAR, WPARAM(std::min(i, latin.size() - 1)), 0);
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
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
}

TEST_CASE("enlarging the window leaves the controls where they are")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    std::vector<RECT> before;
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
