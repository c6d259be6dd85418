#include "dpi.h"
#include "widestring.h"

#include <window/form.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The DPI functions of Windows 10 are looked up, so that the program still starts on
// older Windows, where the whole desktop has one DPI.
struct DpiFunctions
{
    UINT(WINAPI *dpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI *adjustWindowRectExForDpi)(RECT *, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI *systemParametersInfoForDpi)(UINT, UINT, void *, UINT, UINT) = nullptr;
    BOOL(WINAPI *setDialogDpiChangeBehavior)(HWND, int, int) = nullptr;

    DpiFunctions()
    {
        if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            load(dpiForWindow, user32, "GetDpiForWindow");
            load(adjustWindowRectExForDpi, user32, "AdjustWindowRectExForDpi");
            load(systemParametersInfoForDpi, user32, "SystemParametersInfoForDpi");
            load(setDialogDpiChangeBehavior, user32, "SetDialogDpiChangeBehavior");
        }
    }

    template<typename Function>
    static void load(Function &function, HMODULE module, const char *name)
    {
        // FARPROC to a function of the right type: cast through void (*)() as GCC asks.
        function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }
};

const DpiFunctions &dpiFunctions()
{
    static const DpiFunctions functions;
    return functions;
}

int systemDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

int dpiOf(HWND window)
{
    if (dpiFunctions().dpiForWindow) {
        const UINT dpi = dpiFunctions().dpiForWindow(window);
        if (dpi > 0)
            return int(dpi);
    }
    return systemDpi();
}

namespace {

// Every character the window draws in its own font: the captions, and the Latin letters,
// digits and signs of the declarations' names and the find box.
const std::wstring &windowCharacters()
{
    static const std::wstring characters = [] {
        std::wstring text = wstring(form::Caption);
        for (const form::Control &c : form::Controls)
            text += wstring(c.caption);
        for (wchar_t c = L'!'; c <= L'~'; ++c)
            text += c;
        return text;
    }();
    return characters;
}

// True when the face has a glyph of its own for every character the window draws: a
// face that lacks some draws them as boxes, whatever the system's language.
bool coversWindow(const LOGFONTW &font)
{
    const HFONT handle = CreateFontIndirectW(&font);
    if (!handle)
        return false;
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, handle);
    const std::wstring &text = windowCharacters();
    std::vector<WORD> glyphs(text.size());
    bool covered = GetGlyphIndicesW(screen, text.c_str(), int(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS)
        == DWORD(text.size());
    // The face asked for, not one the system put in its place.
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    covered = covered && _wcsicmp(face, font.lfFaceName) == 0
        && std::find(glyphs.begin(), glyphs.end(), WORD(0xFFFF)) == glyphs.end();
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(handle);
    return covered;
}

int CALLBACK noteFace(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

// Whether the system has a face of that name: asked by its name, which costs the system
// nothing like a list of all its faces.
bool installed(const wchar_t *face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The face the system's font mapper gives for simplified Chinese when no face is named:
// under Wine the first of its Chinese faces (WenQuanYi), found in a tenth of a millisecond
// where the list of every Chinese face takes most of one.
std::wstring mappedChineseFace(LOGFONTW font)
{
    font.lfCharSet = GB2312_CHARSET;
    font.lfFaceName[0] = L'\0';
    const HFONT handle = CreateFontIndirectW(&font);
    if (!handle)
        return {};
    wchar_t face[LF_FACESIZE] = {};
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, handle);
    GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(handle);
    return face;
}

int CALLBACK noteChineseFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM faces)
{
    // Vertical faces ("@SimSun") lie on their side.
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring> *>(faces)->push_back(font->lfFaceName);
    return 1;
}

// Every face the system offers for the simplified Chinese character set.
std::vector<std::wstring> chineseFaces()
{
    std::vector<std::wstring> faces;
    LOGFONTW wanted{};
    wanted.lfCharSet = GB2312_CHARSET;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteChineseFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return faces;
}

} // namespace

// The system's message font at the window's DPI where it draws every character of the
// window, else the first Chinese face that does, at the same size: a Windows or Wine set
// up in another language has a message font without the captions' characters, and a
// Chinese face may lack the Latin ones.
HFONT createWindowFont(int dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    bool scaled = false;
    if (dpiFunctions().systemParametersInfoForDpi)
        scaled = dpiFunctions().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, UINT(dpi));
    if (!scaled) {
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return nullptr;
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, systemDpi());
    }
    LOGFONTW font = metrics.lfMessageFont;
    // The face depends on the fonts installed, not on the DPI: chosen once.
    // After the message font, Windows' Chinese UI faces where they are installed, then the
    // face the system itself gives for Chinese, and only then every Chinese face in turn.
    static const std::wstring face = [font, message = font]() mutable {
        if (coversWindow(font))
            return std::wstring(font.lfFaceName);
        font.lfCharSet = DEFAULT_CHARSET;
        std::vector<std::wstring> tried;
        const auto covers = [&font, &tried](const std::wstring &candidate) {
            if (candidate.empty() || std::find(tried.begin(), tried.end(), candidate) != tried.end())
                return false;
            tried.push_back(candidate);
            wcsncpy(font.lfFaceName, candidate.c_str(), LF_FACESIZE - 1);
            font.lfFaceName[LF_FACESIZE - 1] = L'\0';
            return coversWindow(font);
        };
        for (const wchar_t *windowsFace : {L"Microsoft YaHei UI", L"SimSun"}) {
            if (installed(windowsFace) && covers(windowsFace))
                return std::wstring(windowsFace);
        }
        const std::wstring mapped = mappedChineseFace(message);
        if (covers(mapped))
            return mapped;
        for (const std::wstring &candidate : chineseFaces()) {
            if (covers(candidate))
                return candidate;
        }
        return std::wstring(message.lfFaceName);
    }();
    if (face != metrics.lfMessageFont.lfFaceName) {
        font.lfCharSet = DEFAULT_CHARSET;
        wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    return CreateFontIndirectW(&font);
}

void keepOwnLayout(HWND dialog)
{
    // DDC_DISABLE_ALL (Windows 10 1803 and later): the dialog manager of a per-monitor v2
    // program would otherwise size the dialog and scale its controls by its own font.
    constexpr int DisableAll = 0x0001;
    if (dpiFunctions().setDialogDpiChangeBehavior)
        dpiFunctions().setDialogDpiChangeBehavior(dialog, DisableAll, DisableAll);
}

void adjustWindowRect(RECT &rect, DWORD style, DWORD extendedStyle, int dpi)
{
    if (dpiFunctions().adjustWindowRectExForDpi)
        dpiFunctions().adjustWindowRectExForDpi(&rect, style, FALSE, extendedStyle, UINT(dpi));
    else
        AdjustWindowRectEx(&rect, style, FALSE, extendedStyle);
}
