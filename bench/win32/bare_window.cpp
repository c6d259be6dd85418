// The floor of start-up on Windows: what any Win32 program with these captions pays. A
// bare window with quorvel.exe's manifest and client size (7575 x 5190 twips at the
// window's DPI, centred on its monitor), holding one STATIC label with the find box's
// caption in the font the program picks: the message font at that DPI, in Microsoft
// YaHei UI where Windows has it. The label takes its height from the font's metrics, so
// the font is selected into a DC and realised before the window is shown, as the
// program's edit and list boxes realise it when they are given it; the Chinese glyphs
// are first drawn at the first paint in both.
//
// The title differs from the program's, so that the two windows can be told apart.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

namespace {

constexpr wchar_t Title[] = L"Bare Window";
constexpr wchar_t Caption[] = L"键入您要查找的函数前几个字母:";

// The program's numbers, in twips: the client area, and the place of the find box's label.
constexpr int ClientWidth = 7575, ClientHeight = 5190;
constexpr int LabelLeft = 120, LabelTop = 240, LabelWidth = 5175, LabelHeight = 255;

int pixels(int twips, int dpi)
{
    return twips * dpi / 1440;
}

template<typename Function>
Function lookUp(const char *name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Looked up as the program does, so that the floor also starts on a Windows before 10.
const auto dpiForWindow = lookUp<UINT(WINAPI *)(HWND)>("GetDpiForWindow");
const auto adjustWindowRectExForDpi = lookUp<BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
const auto systemParametersInfoForDpi = lookUp<BOOL(WINAPI *)(UINT, UINT, void *, UINT, UINT)>("SystemParametersInfoForDpi");

int systemDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int CALLBACK noteFontFound(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

HFONT createFont(int dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!systemParametersInfoForDpi
        || !systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, UINT(dpi))) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, systemDpi());
    }
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, L"Microsoft YaHei UI");
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFontFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    if (found)
        wcscpy(metrics.lfMessageFont.lfFaceName, wanted.lfFaceName);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The manifest asks for common controls 6, which a program must initialise to get.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<const wchar_t *>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<const wchar_t *>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, Title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    const int dpi = dpiForWindow ? int(dpiForWindow(window)) : systemDpi();

    const HFONT font = createFont(dpi);
    const HWND label = CreateWindowExW(0, L"STATIC", Caption, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                       window, nullptr, instance, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    TEXTMETRICW metrics{};
    const HDC dc = GetDC(label);
    const HGDIOBJ previous = SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    SetWindowPos(label, nullptr, pixels(LabelLeft, dpi), pixels(LabelTop, dpi), pixels(LabelWidth, dpi),
                 metrics.tmHeight > 0 ? int(metrics.tmHeight) : pixels(LabelHeight, dpi), SWP_NOZORDER | SWP_NOACTIVATE);

    // The client area exactly, the frame around it, the whole centred in the work area.
    const int clientWidth = pixels(ClientWidth, dpi);
    const int clientHeight = pixels(ClientHeight, dpi);
    RECT frame{0, 0, clientWidth, clientHeight};
    if (adjustWindowRectExForDpi)
        adjustWindowRectExForDpi(&frame, style, FALSE, 0, UINT(dpi));
    else
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &area = monitor.rcWork;
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    int left = area.left + (area.right - area.left - width) / 2;
    int top = area.top + (area.bottom - area.top - height) / 2;
    left = left > area.left ? left : area.left;
    top = top > area.top ? top : area.top;
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window, &client);
    const int dx = clientWidth - client.right;
    const int dy = clientHeight - client.bottom;
    if (dx != 0 || dy != 0)
        SetWindowPos(window, nullptr, left - dx / 2, top - dy / 2, width + dx, height + dy, SWP_NOZORDER | SWP_NOACTIVATE);

    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return int(message.wParam);
}
