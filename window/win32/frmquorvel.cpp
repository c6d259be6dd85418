#include "frmquorvel.h"
#include "clipboard.h"
#include "dpi.h"
#include "widestring.h"

#include <platform/textrules.h>
#include <window/texts.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr wchar_t WindowClass[] = L"frmQuorvel";
constexpr UINT ShowLoadProblems = WM_APP + 1;
// Control identifiers stay clear of IDOK and IDCANCEL, which Enter and Esc stand for.
constexpr int FirstControlId = 1000;

std::size_t indexOf(const form::Control &c)
{
    return std::size_t(&c - form::Controls.data());
}

} // namespace

frmQuorvel::frmQuorvel()
    : frmQuorvel(catalogueFile())
{
}

frmQuorvel::frmQuorvel(const platform::NativePath &filename)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM registered = [instance] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &frmQuorvel::windowProc;
        windowClass.hInstance = instance;
        // The icon of the executable, in the two sizes it has.
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                          GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        if (!windowClass.hIcon)
            windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<const wchar_t *>(IDI_APPLICATION));
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<const wchar_t *>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WindowClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;

    const std::wstring caption = wstring(form::Caption);
    m_window = CreateWindowExW(0, WindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!m_window)
        return;
    m_dpi = dpiOf(m_window);
    createControls();
    applyFont(m_dpi);
    Form_Load(filename);
}

frmQuorvel::~frmQuorvel()
{
    if (m_window) {
        m_quitOnDestroy = false;
        DestroyWindow(m_window);
    }
    if (m_font)
        DeleteObject(m_font);
    if (m_accessKeys)
        DestroyAcceleratorTable(m_accessKeys);
}

platform::NativePath frmQuorvel::catalogueFile()
{
    return form::Behaviour::catalogueFile();
}

HWND frmQuorvel::control(std::string_view name) const
{
    for (const form::Control &c : form::Controls) {
        if (name == c.name)
            return m_controls[indexOf(c)];
    }
    return nullptr;
}

void frmQuorvel::createControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // In tab order, each control just after the label that names it: Windows names a
    // control that has no text of its own from the label before it, for a screen reader.
    // Labels take no focus, so the tab order stays the table's.
    std::vector<const form::Control *> order;
    for (const form::Control &c : form::Controls) {
        if (c.kind == form::Kind::Label)
            continue;
        if (const form::Control *label = form::labelOf(c.name))
            order.push_back(label);
        order.push_back(&c);
    }

    for (const form::Control *c : order) {
        const wchar_t *windowClass = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD extendedStyle = 0;
        switch (c->kind) {
        case form::Kind::Label:
            // A group of its own too: the dialog manager's arrow keys never land on it.
            style |= WS_GROUP | SS_LEFT | SS_NOPREFIX;
            break;
        case form::Kind::SingleLineText:
            windowClass = L"EDIT";
            style |= WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOHSCROLL;
            extendedStyle = WS_EX_CLIENTEDGE;
            break;
        case form::Kind::ListBox:
            windowClass = L"LISTBOX";
            // In file order, and exactly as high as its place, whole rows or not.
            style |= WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
            extendedStyle = WS_EX_CLIENTEDGE;
            break;
        case form::Kind::MultiLineText:
            windowClass = L"EDIT";
            // No horizontal scrolling, so long lines wrap. ES_WANTRETURN: Enter is a line
            // break, also once the dialog manager has asked the pad for its keys.
            style |= WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL
                | ES_WANTRETURN;
            extendedStyle = WS_EX_CLIENTEDGE;
            break;
        case form::Kind::PushButton:
            windowClass = L"BUTTON";
            // A plain push button: none is the default, so Enter presses none. Each
            // control is a group of its own, so the arrow keys move no focus.
            style |= WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
            break;
        }
        const std::wstring caption = wstring(c->caption);
        // Made in its place at once: moving every control afterwards costs a millisecond
        // of start-up under Wine for nothing.
        const form::PixelRect place = form::pixelPlace(*c, m_dpi);
        const HWND window = CreateWindowExW(extendedStyle, windowClass, caption.c_str(), style, place.left, place.top,
                                            place.width, place.height, m_window,
                                            reinterpret_cast<HMENU>(INT_PTR(FirstControlId + int(indexOf(*c)))), instance,
                                            nullptr);
        m_controls[indexOf(*c)] = window;
    }
    clipLabels();
    txtFind = control("txtFind");
    LstName = control("LstName");
    TxtFunction = control("TxtFunction");

    // The pad takes whatever is typed or pasted: a multi-line EDIT stops at 32 767
    // characters and would silently drop the rest of an Add. The find box's length is
    // the behaviour's, set at load.
    SendMessageW(TxtFunction, EM_SETLIMITTEXT, 0, 0);
    // A paste into the pad goes through the behaviour, whichever way it comes.
    SetWindowSubclass(TxtFunction, &frmQuorvel::padProc, 0, reinterpret_cast<DWORD_PTR>(this));
    // A paste into the find box keeps its first line, read no further than the box holds.
    SetWindowSubclass(txtFind, &frmQuorvel::findProc, 0, reinterpret_cast<DWORD_PTR>(this));
    m_lastFocus = txtFind;

    // Alt and the letter after "&" in a button's caption press that button wherever the
    // focus is, without moving it.
    std::vector<ACCEL> accessKeys;
    for (const form::Control &c : form::Controls) {
        const std::size_t amp = c.caption.find(u'&');
        if (c.kind != form::Kind::PushButton || amp == std::u16string_view::npos || amp + 1 >= c.caption.size())
            continue;
        const char16_t key = c.caption[amp + 1];
        accessKeys.push_back({FVIRTKEY | FALT, WORD(key >= u'a' && key <= u'z' ? key - u'a' + u'A' : key),
                              WORD(FirstControlId + int(indexOf(c)))});
    }
    m_accessKeys = CreateAcceleratorTableW(accessKeys.data(), int(accessKeys.size()));
}

void frmQuorvel::layOut(int dpi)
{
    m_dpi = dpi;
    for (const form::Control &c : form::Controls) {
        const form::PixelRect place = form::pixelPlace(c, dpi);
        SetWindowPos(m_controls[indexOf(c)], nullptr, place.left, place.top, place.width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    clipLabels();
    applyFont(dpi);
}

void frmQuorvel::clipLabels()
{
    // A label comes before its control, so it lies above it; where a control covers the
    // label's lower edge, as the list box covers "函数:", the label's region leaves that
    // part out and the control shows whole.
    for (const form::Control &label : form::Controls) {
        if (label.kind != form::Kind::Label)
            continue;
        const form::PixelRect l = form::pixelPlace(label, m_dpi);
        const RECT labelRect{l.left, l.top, l.left + l.width, l.top + l.height};
        HRGN region = CreateRectRgn(0, 0, l.width, l.height);
        bool cut = false;
        for (const form::Control &c : form::Controls) {
            const form::PixelRect p = form::pixelPlace(c, m_dpi);
            const RECT controlRect{p.left, p.top, p.left + p.width, p.top + p.height};
            RECT covered{};
            if (c.kind == form::Kind::Label || !IntersectRect(&covered, &labelRect, &controlRect))
                continue;
            const HRGN part = CreateRectRgn(covered.left - l.left, covered.top - l.top, covered.right - l.left,
                                            covered.bottom - l.top);
            CombineRgn(region, region, part, RGN_DIFF);
            DeleteObject(part);
            cut = true;
        }
        if (!cut) {
            DeleteObject(region);
            region = nullptr;
        }
        // The window owns the region from here on.
        SetWindowRgn(m_controls[indexOf(label)], region, IsWindowVisible(m_window));
    }
}

void frmQuorvel::applyFont(int dpi)
{
    const HFONT font = createWindowFont(dpi);
    if (!font)
        return;
    // Redrawn only when it shows: before that, the first paint draws in the new font anyway.
    const BOOL redraw = IsWindowVisible(m_window);
    for (const HWND c : m_controls)
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    if (m_font)
        DeleteObject(m_font);
    m_font = font;
}

void frmQuorvel::show(int showCommand)
{
    // The client area has its size in twips at the window's DPI; the frame around it is
    // what this Windows draws, and the whole window stands centred on its monitor.
    const DWORD style = DWORD(GetWindowLongPtrW(m_window, GWL_STYLE));
    const DWORD extendedStyle = DWORD(GetWindowLongPtrW(m_window, GWL_EXSTYLE));
    RECT frame{0, 0, form::pixels(form::ClientWidth, m_dpi), form::pixels(form::ClientHeight, m_dpi)};
    adjustWindowRect(frame, style, extendedStyle, m_dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const form::PixelRect work{area.left, area.top, area.right - area.left, area.bottom - area.top};
    const auto [left, top] = form::frameOrigin(work, width, height);
    SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame other than the one AdjustWindowRectEx expects still leaves the client exact.
    RECT client{};
    GetClientRect(m_window, &client);
    const int dx = form::pixels(form::ClientWidth, m_dpi) - client.right;
    const int dy = form::pixels(form::ClientHeight, m_dpi) - client.bottom;
    if (dx != 0 || dy != 0) {
        // Placed again by its new size: the title bar stays inside the work area.
        const auto [exactLeft, exactTop] = form::frameOrigin(work, width + dx, height + dy);
        SetWindowPos(m_window, nullptr, exactLeft, exactTop, width + dx, height + dy, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
    SetFocus(txtFind);
    // The message stands in front of the window it concerns, so it waits for the window.
    if (m_behaviour.windowShown())
        PostMessageW(m_window, ShowLoadProblems, 0, 0);
}

int frmQuorvel::run()
{
    m_quitOnDestroy = true;
    int exitCode = 0;
    loop(true, exitCode);
    return exitCode;
}

bool frmQuorvel::handleWaiting()
{
    int exitCode = 0;
    return loop(false, exitCode);
}

// The one place where the window's thread takes messages and dispatches them. Under Wine
// each character typed into the pad redraws its scroll bar, some 4 ms: keys typed faster
// than that wait in the queue, and went in one at a time, 5000 of them took 20 s to catch
// up. So a character typed into the pad starts a run of typing ahead, and while it lasts
// each message is offered to it first; the message that ends it, or an empty queue, puts
// in what it gathered, and that message is then handled as any other.
bool frmQuorvel::loop(bool untilQuit, int &exitCode)
{
    bool any = false;
    MSG message;
    for (;;) {
        // Each message taken at once, in its turn: each look into the queue is a call to
        // Wine's server, and one look a message is what waiting for one takes.
        if (m_typing.active() || !untilQuit) {
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (!m_typing.active())
                    return any;
                endTyping();
                continue;
            }
        } else if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            exitCode = int(message.wParam);
            return true;
        }
        any = true;
        const TypeAhead::Offer offer = m_typing.active() ? m_typing.offer(message) : TypeAhead::Offer::Ends;
        if (offer == TypeAhead::Offer::Kept)
            continue;
        Route route = Route::TranslateAndDispatch; // what a key that only types gets, within a run
        if (offer == TypeAhead::Offer::Ends) {
            if (m_typing.active())
                endTyping();
            if (message.message == WM_QUIT) {
                exitCode = int(message.wParam);
                return true;
            }
            route = preTranslateMessage(message);
        }
        if (route == Route::TranslateAndDispatch)
            TranslateMessage(&message);
        if (route != Route::Done)
            DispatchMessageW(&message);
    }
}

void frmQuorvel::endTyping()
{
    // A character alone goes to the pad as it came.
    if (const MSG *alone = m_typing.end())
        DispatchMessageW(alone);
}

frmQuorvel::Route frmQuorvel::preTranslateMessage(MSG &message)
{
    if (!m_window || (message.hwnd != m_window && !IsChild(m_window, message.hwnd)))
        return Route::TranslateAndDispatch;
    // Hand-made: Esc reaches no control. A multi-line EDIT that the dialog manager has
    // asked for its keys posts the window WM_CLOSE on Esc, and the window must stay.
    if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) && message.wParam == VK_ESCAPE)
        return Route::Done;
    if (TranslateAcceleratorW(m_window, m_accessKeys, &message)) {
        // Hand-made: Wine's DefWindowProc learns that Alt went with a key only from the
        // WM_SYSKEYDOWN itself. Dispatched, letting Alt go opens no menu; untranslated,
        // no WM_SYSCHAR beeps.
        return message.message == WM_SYSKEYDOWN ? Route::Dispatch : Route::Done;
    }
    // Hand-made: Tab and Shift+Tab go to WM_NEXTDLGCTL below. The dialog manager, in a
    // window that is not a dialog, selects the whole text of the control it tabs to, so
    // the next letter typed would replace the pad.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
        if (GetKeyState(VK_CONTROL) < 0)
            return Route::TranslateAndDispatch;
        SendMessageW(m_window, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
        return Route::Done;
    }
    // Hand-made: characters skip the dialog manager, which would press a button for its
    // letter alone whenever the focus is on a control that takes no characters. One typed
    // into the pad starts a run of typing ahead, which the loop goes on with.
    if (message.message == WM_CHAR || message.message == WM_SYSCHAR) {
        const bool startsRun = message.message == WM_CHAR && message.hwnd == TxtFunction && m_typing.begin(message);
        return startsRun ? Route::Done : Route::TranslateAndDispatch;
    }
    // Enter becomes IDOK, which no control answers, so the find box does not beep; the
    // arrow keys stay in their control, each being a group of its own.
    return IsDialogMessageW(m_window, &message) ? Route::Done : Route::TranslateAndDispatch;
}

LRESULT CALLBACK frmQuorvel::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<frmQuorvel *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_window = window;
    }
    auto *self = reinterpret_cast<frmQuorvel *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return self->handleMessage(window, message, wParam, lParam);
}

LRESULT CALLBACK frmQuorvel::padProc(HWND pad, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    switch (message) {
    case WM_PASTE:
        reinterpret_cast<frmQuorvel *>(self)->TxtFunction_Paste();
        return 0;
    case WM_CHAR:
        // The pad's character rule, as a paste's: the EDIT would keep or drop these as they come.
        if (wParam == 0 || form::uncarried(char16_t(wParam)) || textrules::isSurrogate(char32_t(wParam))
            || reinterpret_cast<frmQuorvel *>(self)->m_highHalf != 0) {
            if (reinterpret_cast<frmQuorvel *>(self)->TxtFunction_Char(wchar_t(wParam)))
                return 0;
        }
        break;
    case WM_KEYDOWN:
        // Wine's EDIT pastes on Shift+Insert without a WM_PASTE of its own.
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_MENU) >= 0) {
            SendMessageW(pad, WM_PASTE, 0, 0);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(pad, &frmQuorvel::padProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(pad, message, wParam, lParam);
}

LRESULT CALLBACK frmQuorvel::findProc(HWND find, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    switch (message) {
    case WM_PASTE:
        reinterpret_cast<frmQuorvel *>(self)->txtFind_Paste();
        return 0;
    case WM_KEYDOWN:
        // Wine's EDIT pastes on Shift+Insert without a WM_PASTE of its own.
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_MENU) >= 0) {
            SendMessageW(find, WM_PASTE, 0, 0);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(find, &frmQuorvel::findProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(find, message, wParam, lParam);
}

LRESULT frmQuorvel::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        const int index = id - FirstControlId;
        if (index < 0 || index >= int(form::Controls.size()))
            return 0; // IDOK and IDCANCEL from Enter and Esc: no button is either
        const form::Control &c = form::Controls[std::size_t(index)];
        // A click, or the access key through the accelerator table (code 1, no control).
        if (c.kind == form::Kind::PushButton && (code == BN_CLICKED || (code == 1 && lParam == 0)))
            runCommand(index);
        else if (c.kind == form::Kind::SingleLineText && code == EN_CHANGE)
            txtFind_Change();
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // What the dialog manager and a multi-line EDIT send for Tab; DefWindowProc,
        // unlike a dialog's, does nothing with it. The tab order is the controls' order.
        const HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                         : GetNextDlgTabItem(m_window, GetFocus(), wParam != 0);
        if (!next)
            return 0;
        SetFocus(next);
        // Tabbing into the find box selects its text, so the next letters replace it.
        if (!LOWORD(lParam) && next == txtFind)
            SendMessageW(txtFind, EM_SETSEL, 0, -1);
        // Moving by keyboard shows which control has the focus.
        SendMessageW(m_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(m_window, focus))
                m_lastFocus = focus;
        } else if (m_lastFocus && !HIWORD(wParam)) {
            SetFocus(m_lastFocus);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (m_lastFocus)
            SetFocus(m_lastFocus);
        return 0;
    case WM_DPICHANGED: {
        layOut(HIWORD(wParam));
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETNONCLIENTMETRICS)
            applyFont(m_dpi);
        break;
    case ShowLoadProblems:
        showLoadProblems();
        return 0;
    case WM_DESTROY:
        m_window = nullptr;
        if (m_quitOnDestroy)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void frmQuorvel::runCommand(int controlIndex)
{
    switch (form::Controls[std::size_t(controlIndex)].command) {
    case form::Command::Add: CmdAppend_Click(); break;
    case form::Command::Clear: cmdClear_Click(); break;
    case form::Command::Copy: cmdCopy_Click(); break;
    case form::Command::None: break;
    }
}

void frmQuorvel::Form_Load(const platform::NativePath &filename)
{
    apiLoad(filename);
}

void frmQuorvel::apiLoad(const platform::NativePath &filename)
{
    m_behaviour.apiLoad(filename);
    SendMessageW(txtFind, EM_SETLIMITTEXT, WPARAM(m_behaviour.findLimit()), 0);
    const std::vector<std::u16string_view> &names = m_behaviour.names();
    std::size_t characters = 0;
    for (const std::u16string_view name : names)
        characters += std::min(name.size(), form::ShownNameLimit) + 2;

    SendMessageW(LstName, WM_SETREDRAW, FALSE, 0);
    SendMessageW(LstName, LB_RESETCONTENT, 0, 0);
    SendMessageW(LstName, LB_INITSTORAGE, names.size(), LPARAM(characters * sizeof(wchar_t)));
    for (const std::u16string_view name : names) {
        // A name of megabytes is drawn cut; the entry stays whole for the search and Add.
        SendMessageW(LstName, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(form::shownName(name))));
    }
    SendMessageW(LstName, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(LstName, nullptr, TRUE);

    if (!m_behaviour.loadProblems().empty())
        OutputDebugStringW(wstring(m_behaviour.loadProblems()).c_str());
}

void frmQuorvel::showLoadProblems()
{
    warn(m_behaviour.loadProblems());
}

void frmQuorvel::warn(std::u16string_view text)
{
    // Modal to this window alone: it stands in front of the window it concerns.
    const std::wstring caption = wstring(form::Caption);
    MessageBoxW(m_window, wstring(text).c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void frmQuorvel::txtFind_Change()
{
    const int length = GetWindowTextLengthW(txtFind);
    m_findText.resize(std::size_t(length) + 1);
    const int got = GetWindowTextW(txtFind, m_findText.data(), length + 1);
    m_findText.resize(std::size_t(std::max(got, 0)));
    const int row = m_behaviour.find(view(m_findText));
    if (row < 0)
        return;
    // The match becomes the top row, so that the names after it, most often the variants the
    // user chooses between, are in view too; the list box stops at its last page by itself.
    // Scrolled first, so that selecting scrolls no more.
    SendMessageW(LstName, LB_SETTOPINDEX, WPARAM(row), 0);
    SendMessageW(LstName, LB_SETCURSEL, WPARAM(row), 0);
}

int frmQuorvel::selectedPosition() const
{
    const LRESULT selected = SendMessageW(LstName, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : int(selected);
}

void frmQuorvel::CmdAppend_Click()
{
    const int end = GetWindowTextLengthW(TxtFunction);
    const std::optional<std::u16string> added = m_behaviour.add(selectedPosition(), end == 0);
    if (!added)
        return;
    // Appended at the end rather than the whole pad set anew: the text comes out the
    // same, and an Add costs what it adds, not what the pad already holds.
    // Undoable, as a step of its own: the EDIT keeps one step, and would count text
    // inserted right after what was typed as part of the typing.
    SendMessageW(TxtFunction, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(TxtFunction, EM_SETSEL, WPARAM(end), LPARAM(end));
    SendMessageW(TxtFunction, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wstring(*added).c_str()));
    // The caret stays after the declaration just added, and that declaration in view.
    SendMessageW(TxtFunction, EM_SCROLLCARET, 0, 0);
}

void frmQuorvel::cmdClear_Click()
{
    // The whole text replaced, undoably, rather than set anew with SetWindowTextW, which
    // forgets it: Ctrl+Z brings back what Clear took, hand-typed text included.
    SendMessageW(TxtFunction, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(TxtFunction, EM_SETSEL, 0, -1);
    SendMessageW(TxtFunction, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

void frmQuorvel::cmdCopy_Click()
{
    // The pad keeps CR LF line breaks itself, as the PowerBuilder editor wants them. Its
    // text goes from the EDIT's own buffer (EM_GETHANDLE, a multi-line EDIT's) straight
    // into the clipboard's memory: a pad of 50 MB is copied once, where WM_GETTEXT costs
    // Wine 2.7 ms a megabyte more.
    const int length = GetWindowTextLengthW(TxtFunction);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (std::size_t(length) + 1) * sizeof(wchar_t));
    if (!memory)
        return;
    auto *text = static_cast<wchar_t *>(GlobalLock(memory));
    int got = 0;
    const auto buffer = reinterpret_cast<HLOCAL>(SendMessageW(TxtFunction, EM_GETHANDLE, 0, 0));
    if (const auto *own = buffer ? static_cast<const wchar_t *>(LocalLock(buffer)) : nullptr) {
        got = int(std::find(own, own + length, L'\0') - own);
        std::copy(own, own + got, text);
        LocalUnlock(buffer);
    } else {
        got = std::max(GetWindowTextW(TxtFunction, text, length + 1), 0);
    }
    text[got] = L'\0';
    GlobalUnlock(memory);

    if (!clipboard::open(m_window)) {
        GlobalFree(memory);
        warn(form::copyFailed());
        return;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put)
        GlobalFree(memory);
    CloseClipboard();
    if (!put)
        warn(form::copyFailed());
}

void frmQuorvel::TxtFunction_Paste()
{
    std::u16string text;
    switch (clipboard::readText(SIZE_MAX, text)) {
    case clipboard::Outcome::Text:
        break;
    case clipboard::Outcome::NoText:
        return; // no text, nothing pasted, as the EDIT does
    case clipboard::Outcome::TimedOut:
        warn(form::pasteTimedOut(clipboard::Wait / 1000));
        return;
    }
    const form::Behaviour::Paste paste = form::Behaviour::pasted(std::move(text));
    SendMessageW(TxtFunction, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide(paste.text)));
    if (!paste.warning.empty())
        warn(paste.warning);
}

bool frmQuorvel::TxtFunction_Char(wchar_t c)
{
    // A pair is put in whole; a half without its partner is replaced, as in a paste.
    const bool command = c != 0 && (c < 0x20 || c == 0x7F); // Backspace, Enter, the Ctrl letters
    std::u16string typed;
    if (m_highHalf != 0)
        typed += char16_t(std::exchange(m_highHalf, 0));
    if (textrules::isHighSurrogate(char32_t(c)) && typed.empty())
        m_highHalf = c;
    else if (!command)
        typed += char16_t(c);
    if (!typed.empty()) {
        const form::Behaviour::Paste kept = form::Behaviour::typed(std::move(typed));
        SendMessageW(TxtFunction, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wstring(kept.text).c_str()));
        if (!kept.warning.empty())
            warn(kept.warning);
    }
    return !command; // a command is still the EDIT's own
}

void frmQuorvel::txtFind_Paste()
{
    std::u16string text;
    // One unit past the box's limit tells findPasted whether its cut splits a pair.
    switch (clipboard::readText(std::size_t(m_behaviour.findLimit()) + 1, text)) {
    case clipboard::Outcome::Text:
        break;
    case clipboard::Outcome::NoText:
        return;
    case clipboard::Outcome::TimedOut:
        warn(form::pasteTimedOut(clipboard::Wait / 1000));
        return;
    }
    const std::u16string_view kept = form::Behaviour::findPasted(text, std::size_t(m_behaviour.findLimit()));
    SendMessageW(txtFind, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wstring(kept).c_str()));
}
