#include "frmquorvel.h"
#include "dpi.h"
#include "widestring.h"

#include <platform/clipboard.h>
#include <platform/textrules.h>
#include <window/textentry.h>
#include <window/texts.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {

constexpr wchar_t WindowClass[] = L"frmQuorvel";
constexpr UINT ShowLoadProblems = WM_APP + 1;
constexpr UINT_PTR HideBalloon = 1;
// How long a paste or a Copy waits for another program's clipboard, everything included.
constexpr std::chrono::milliseconds ClipboardWait{1000};
// Control identifiers stay clear of IDOK and IDCANCEL, which Enter and Esc stand for.
constexpr int FirstControlId = 1000;

std::size_t indexOf(const form::Control &c)
{
    return std::size_t(&c - form::Controls.data());
}

void append(std::vector<WORD> &words, DWORD value)
{
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

// The window as an extended dialog template: the window's class, caption and styles, no
// menu, no font of the dialog manager's (the window sets its own), no controls. A vector of
// WORDs is aligned as the template must be.
// Opens the clipboard for owner, trying again while another program holds it open, at most
// ClipboardWait.
bool openClipboard(HWND owner)
{
    const DWORD start = GetTickCount();
    while (!OpenClipboard(owner)) {
        if (GetTickCount() - start >= DWORD(ClipboardWait.count()))
            return false;
        Sleep(10);
    }
    return true;
}

std::vector<WORD> windowTemplate()
{
    std::vector<WORD> words{1, 0xFFFF}; // dlgVer, signature
    append(words, 0);                   // helpID
    append(words, 0);                   // exStyle
    append(words, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    words.push_back(0);                                          // cDlgItems
    words.insert(words.end(), {WORD(0x8000), 0, 0, 0});          // x (CW_USEDEFAULT), y, cx, cy
    words.push_back(0);                                          // no menu
    words.insert(words.end(), std::begin(WindowClass), std::end(WindowClass));
    const std::u16string_view caption = form::Caption;
    words.insert(words.end(), caption.begin(), caption.end());
    words.push_back(0);
    return words;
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
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        // A dialog class of the window's own: the dialog manager keeps its state in the
        // window's extra bytes, and the class gives the window its name and icons.
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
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

    // A modeless dialog of that class from a template of no controls: they are made in
    // their places in pixels below, which dialog units would round.
    const std::vector<WORD> dialogTemplate = windowTemplate();
    m_window = CreateDialogIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE *>(dialogTemplate.data()),
                                          nullptr, &frmQuorvel::dialogProc, reinterpret_cast<LPARAM>(this));
    if (!m_window)
        return;
    keepOwnLayout(m_window);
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
    clipLabels(false);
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
    // None is the default, and a letter alone presses none.
    for (const form::Control &c : form::Controls) {
        if (c.kind == form::Kind::PushButton)
            SetWindowSubclass(m_controls[indexOf(c)], &frmQuorvel::buttonProc, 0, 0);
    }
}

void frmQuorvel::layOut(int dpi)
{
    m_dpi = dpi;
    for (const form::Control &c : form::Controls) {
        const form::PixelRect place = form::pixelPlace(c, dpi);
        SetWindowPos(m_controls[indexOf(c)], nullptr, place.left, place.top, place.width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    clipLabels(true);
    applyFont(dpi);
}

void frmQuorvel::clipLabels(bool clipped)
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
            // A label just made has no region to take away: each SetWindowRgn is a round
            // trip to the window server for nothing.
            if (!clipped)
                continue;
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
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        handle(message);
    endTyping();
    return int(message.wParam);
}

bool frmQuorvel::handleWaiting()
{
    // Looked at before it is taken, so that taking it never waits.
    bool any = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        any = true;
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        handle(message);
    }
    endTyping();
    return any;
}

// Every message the window's thread takes goes through here. Under Wine each character
// typed into the pad redraws its scroll bar, some 4 ms: keys typed faster than that wait in
// the queue, and went in one at a time, 5000 of them took 20 s to catch up. So a character
// typed into the pad starts a run of typing ahead, which is offered each message first; the
// message that ends it, or the queue running dry, puts in what it gathered.
void frmQuorvel::handle(MSG &message)
{
    if (m_typing.active()) {
        switch (m_typing.offer(message)) {
        case TypeAhead::Offer::Kept: return;
        case TypeAhead::Offer::Goes: break;
        case TypeAhead::Offer::Ends: endTyping(); break;
        }
    } else if (message.message == WM_CHAR && message.hwnd == TxtFunction && m_typing.begin(message)) {
        return;
    }
    dispatch(message);
}

void frmQuorvel::dispatch(MSG &message)
{
    // The dialog manager: Tab and Shift+Tab, the access keys, Enter and Esc (IDOK and
    // IDCANCEL, which no control answers), and the focus given back on activation.
    if (!IsDialogMessageW(m_window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void frmQuorvel::endTyping()
{
    if (!m_typing.active())
        return;
    // A character alone goes to the pad as it came.
    if (MSG *alone = m_typing.end()) {
        dispatch(*alone);
        return;
    }
    // A pair split between two runs is put in whole with the second.
    std::u16string typed;
    if (m_highHalf[1] != 0)
        typed += char16_t(std::exchange(m_highHalf[1], 0));
    typed += view(m_typing.typed());
    if (!typed.empty() && textrules::isHighSurrogate(char32_t(typed.back()))) {
        m_highHalf[1] = wchar_t(typed.back());
        typed.pop_back();
    }
    if (!typed.empty())
        apply(TxtFunction, form::enter(form::Box::Pad, form::Way::TypedRun, typed));
}

LRESULT CALLBACK frmQuorvel::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto *self = reinterpret_cast<frmQuorvel *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_window = window;
        return FALSE; // show() gives the focus, once the controls are made
    }
    auto *self = reinterpret_cast<frmQuorvel *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefDlgProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return self->handleMessage(window, message, wParam, lParam);
}

INT_PTR CALLBACK frmQuorvel::dialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // The class's own procedure answers every message before the dialog manager asks
    // this one; it is given only because without one no WM_INITDIALOG is sent.
    return FALSE;
}

// The EDIT's own undo, which selects the text it brings back, leaves the caret after it
// instead: after Clear, the next key typed would otherwise replace the whole pad.
LRESULT frmQuorvel::undoWithCaret(HWND pad, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefSubclassProc(pad, message, wParam, lParam);
    DWORD start = 0, end = 0;
    SendMessageW(pad, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start != end)
        SendMessageW(pad, EM_SETSEL, end, end);
    return result;
}

LRESULT CALLBACK frmQuorvel::padProc(HWND pad, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    switch (message) {
    case WM_PASTE:
        reinterpret_cast<frmQuorvel *>(self)->TxtFunction_Paste();
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        return undoWithCaret(pad, message, wParam, lParam);
    case WM_CHAR:
        // Ctrl+Z: Wine's EDIT sends itself WM_UNDO; Windows' may undo without one.
        if (wParam == 0x1A)
            return undoWithCaret(pad, message, wParam, lParam);
        if (reinterpret_cast<frmQuorvel *>(self)->TxtFunction_Char(wchar_t(wParam)))
            return 0;
        break;
    case WM_IME_CHAR:
        // What an input method commits: the EDIT would insert it without a WM_CHAR.
        reinterpret_cast<frmQuorvel *>(self)->typeInto(pad, form::Box::Pad, form::Way::InputMethod, wchar_t(wParam));
        return 0;
    case WM_GETDLGCODE: {
        // Tabbing into the pad leaves its caret where it was: with DLGC_HASSETSEL the dialog
        // manager selects the whole pad, and the next letter typed would replace it. Tab
        // and Esc are the dialog manager's: a multi-line EDIT given them in a dialog moves
        // the focus itself, and on Esc posts the window WM_CLOSE, which would close it.
        LRESULT code = DefSubclassProc(pad, message, wParam, lParam) & ~LRESULT(DLGC_HASSETSEL);
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        if (key && key->message == WM_KEYDOWN
            && (key->wParam == VK_ESCAPE || (key->wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0)))
            code &= ~LRESULT(DLGC_WANTMESSAGE | DLGC_WANTTAB);
        return code;
    }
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
    case WM_CHAR:
        if (reinterpret_cast<frmQuorvel *>(self)->txtFind_Char(wchar_t(wParam)))
            return 0;
        break;
    case WM_IME_CHAR:
        // What an input method commits: the EDIT would insert it without a WM_CHAR.
        reinterpret_cast<frmQuorvel *>(self)->typeInto(find, form::Box::Find, form::Way::InputMethod, wchar_t(wParam));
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

LRESULT CALLBACK frmQuorvel::buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // None of the buttons is ever the default: the dialog manager makes a push button
        // that takes the focus the default, and Enter would press it. A plain letter is
        // the button's, which does nothing with it: the dialog manager would press the
        // button whose access key it is, as Alt and the letter do.
        LRESULT code = DefSubclassProc(button, message, wParam, lParam);
        if (code & DLGC_DEFPUSHBUTTON)
            code = (code & ~LRESULT(DLGC_DEFPUSHBUTTON)) | DLGC_UNDEFPUSHBUTTON;
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        if (key && key->message == WM_CHAR)
            code |= DLGC_WANTCHARS;
        return code;
    }
    case BM_SETSTYLE:
        wParam = (wParam & ~WPARAM(BS_TYPEMASK)) | BS_PUSHBUTTON;
        break;
    case BM_CLICK:
        // How the dialog manager presses a button for its access key. The button would
        // answer as a mouse click, taking the focus; pressed here without it, the keys
        // typed next go where they went before.
        if (IsWindowEnabled(button))
            SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, &frmQuorvel::buttonProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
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
        if (c.kind == form::Kind::PushButton && code == BN_CLICKED)
            runCommand(index);
        else if (c.kind == form::Kind::SingleLineText && code == EN_CHANGE)
            txtFind_Change();
        return 0;
    }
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
    case WM_TIMER:
        if (wParam != HideBalloon)
            break;
        KillTimer(window, HideBalloon);
        if (m_balloon) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = window;
            tool.uId = 1;
            SendMessageW(m_balloon, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
        }
        return 0;
    case WM_CLOSE:
        // A dialog's WM_CLOSE is IDCANCEL, which no control answers; this window closes.
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        m_window = nullptr;
        if (m_quitOnDestroy)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefDlgProcW(window, message, wParam, lParam);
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
    // Modal to this window alone: it stands in front of the window it concerns. Only
    // start-up says something this way, before any key can come; the rest is said in tips.
    const std::wstring caption = wstring(form::Caption);
    MessageBoxW(m_window, wstring(m_behaviour.loadProblems()).c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void frmQuorvel::apply(HWND edit, const form::Entry &entry)
{
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wstring(entry.text).c_str()));
    if (!entry.warning.empty())
        tell(edit, entry.warning);
}

void frmQuorvel::tell(HWND edit, std::u16string_view text)
{
    // A balloon at the edit takes no key: the typing, or the paste, behind it goes on into
    // the edit.
    const std::wstring title = wstring(form::Caption);
    std::wstring body = wstring(text);
    EDITBALLOONTIP tip{sizeof tip, title.c_str(), body.c_str(), TTI_WARNING};
    if (SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)))
        return;
    // Wine's EDIT shows no balloon and answers FALSE: the same balloon then comes from a
    // tooltip of the window's own, at the caret, until it times out.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = m_window;
    tool.uId = 1;
    tool.lpszText = body.data();
    if (!m_balloon) {
        m_balloon = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_BALLOON,
                                    0, 0, 0, 0, m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(m_balloon, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    RECT place{};
    GetClientRect(edit, &place);
    SendMessageW(m_balloon, TTM_SETMAXTIPWIDTH, 0, place.right);
    SendMessageW(m_balloon, TTM_SETTITLEW, TTI_WARNING, reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageW(m_balloon, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Its stem at the foot of the caret's line; at the edit's first line when the caret
    // is elsewhere, as after Copy pressed by its button.
    POINT caret{};
    if (GetFocus() != edit || !GetCaretPos(&caret))
        caret = POINT{};
    if (const HDC dc = GetDC(edit)) {
        const HGDIOBJ old = SelectObject(dc, m_font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        caret.y += metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
    }
    ClientToScreen(edit, &caret);
    SendMessageW(m_balloon, TTM_TRACKPOSITION, 0, MAKELPARAM(caret.x, caret.y));
    SendMessageW(m_balloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    SetTimer(m_window, HideBalloon, form::TipShownMs, nullptr);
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

    if (!openClipboard(m_window)) {
        GlobalFree(memory);
        tell(TxtFunction, form::copyFailed());
        return;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put)
        GlobalFree(memory);
    CloseClipboard();
    if (!put)
        tell(TxtFunction, form::copyFailed());
}

void frmQuorvel::TxtFunction_Paste()
{
    // One unit past what the pad takes in one go, so that the entry rule sees a text too
    // long and says it was cut.
    platform::clipboard::Request request;
    request.limit = form::PadEntryLimit + 1;
    request.wait = ClipboardWait;
    std::u16string text;
    bool truncated = false;
    if (!readClipboard(TxtFunction, request, text, truncated))
        return;
    // WM_PASTE comes alike from Ctrl+V, Shift+Insert and the EDIT's own menu.
    apply(TxtFunction, form::enter(form::Box::Pad, form::Way::KeyboardPaste, text, form::PadEntryLimit, truncated));
}

bool frmQuorvel::readClipboard(HWND edit, const platform::clipboard::Request &request, std::u16string &text,
                               bool &truncated)
{
    using platform::clipboard::Outcome;
    platform::clipboard::Read read = platform::clipboard::readText(request);
    switch (read.outcome) {
    case Outcome::Text:
    case Outcome::Cut:
        truncated = read.outcome == Outcome::Cut;
        text = std::move(read.text);
        return true;
    case Outcome::TimedOut:
        tell(edit, form::pasteTimedOut(unsigned(request.wait.count() / 1000)));
        return false;
    case Outcome::NoText:
    case Outcome::NotHere:
        break;
    }
    return false; // no text, nothing pasted, as the EDIT does
}

bool frmQuorvel::TxtFunction_Char(wchar_t c)
{
    return typeInto(TxtFunction, form::Box::Pad, form::Way::Key, c);
}

bool frmQuorvel::txtFind_Char(wchar_t c)
{
    return typeInto(txtFind, form::Box::Find, form::Way::Key, c);
}

bool frmQuorvel::typeInto(HWND edit, form::Box box, form::Way way, wchar_t c)
{
    wchar_t &highHalf = m_highHalf[box == form::Box::Pad ? 1 : 0];
    // A pair is put in whole, once its second half comes; a half without its partner is
    // put in alone, for the rule to decide.
    const bool command = c != 0 && (c < 0x20 || c == 0x7F); // Backspace, Enter, the Ctrl letters
    std::u16string typed;
    if (highHalf != 0)
        typed += char16_t(std::exchange(highHalf, 0));
    if (textrules::isHighSurrogate(char32_t(c)) && typed.empty())
        highHalf = c;
    else if (!command)
        typed += char16_t(c);
    if (!typed.empty())
        apply(edit, form::enter(box, way, typed, room(edit, box)));
    return !command; // a command is still the EDIT's own
}

std::size_t frmQuorvel::room(HWND edit, form::Box box) const
{
    if (box == form::Box::Pad)
        return form::PadEntryLimit;
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return form::roomIn(std::size_t(m_behaviour.findLimit()), std::size_t(GetWindowTextLengthW(edit)),
                        std::size_t(end - start));
}

void frmQuorvel::txtFind_Paste()
{
    // Its first line, read no further than the box takes, and one unit more, which tells
    // the entry rule whether its cut splits a pair.
    platform::clipboard::Request request;
    request.limit = room(txtFind, form::Box::Find) + 1;
    request.wait = ClipboardWait;
    request.firstLine = true;
    std::u16string text;
    bool truncated = false;
    if (!readClipboard(txtFind, request, text, truncated))
        return;
    apply(txtFind, form::enter(form::Box::Find, form::Way::KeyboardPaste, text, room(txtFind, form::Box::Find), truncated));
}
