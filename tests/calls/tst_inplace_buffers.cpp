// The catalogue's in-place buffers as a PowerBuilder application hands them to Windows. A
// `ref blob` is the address of the blob's bytes, made as docs/catalogue.md says: Blob(Space(n),
// EncodingUTF16LE!) for n characters, the text and a uint 0 written at its start with BlobEdit.
// A `ref string` is the address of the text and its NUL, nothing after them. Each buffer is
// placed to end where a PAGE_NOACCESS page begins, and each function is reached through
// LoadLibrary and GetProcAddress, as PowerBuilder reaches an external function. The new forms
// must return with the text Windows wrote; the old ref string forms of the calls that lengthen
// their text must fault writing the guarded page, while the one that only shortens returns.
// Each call runs in a child process of its own, so that a fault ends nothing but that call.
#include <doctest/doctest.h>

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a child reports in its exit code.
enum Exit : DWORD {
    Wrote = 0,            // returned, with the text expected
    WroteOtherwise = 1,   // returned, with another text
    Unready = 2,          // could not set up the call
    FaultedOnGuard = 0xFA17, // wrote into the guarded page
    FaultedElsewhere = 0xFA18,
};

// Two pages, the second one PAGE_NOACCESS: a buffer placed to end at the boundary faults on the
// first byte read or written past it.
unsigned char *g_base = nullptr;
DWORD g_page = 0;

bool guardPage()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    g_page = info.dwPageSize;
    g_base = static_cast<unsigned char *>(VirtualAlloc(nullptr, 2 * g_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD previous = 0;
    return g_base && VirtualProtect(g_base + g_page, g_page, PAGE_NOACCESS, &previous);
}

// The blob the recipe makes: `chars` characters, the text and a NUL at its start.
wchar_t *recipeBlob(size_t chars, const std::wstring &text)
{
    auto *b = reinterpret_cast<wchar_t *>(g_base + g_page - 2 * chars);
    for (size_t i = 0; i < chars; ++i)
        b[i] = L' ';                                // Blob(Space(n), EncodingUTF16LE!)
    std::memcpy(b, text.data(), 2 * text.size());   // BlobEdit(lb, 1, Blob(ls, EncodingUTF16LE!))
    b[text.size()] = 0;                             // BlobEdit(lb, ll_next, lui_nul)
    return b;
}

// What a ref string holds: the text and its NUL.
wchar_t *refString(const std::wstring &text)
{
    auto *s = reinterpret_cast<wchar_t *>(g_base + g_page - 2 * (text.size() + 1));
    std::memcpy(s, text.c_str(), 2 * (text.size() + 1));
    return s;
}

LONG CALLBACK onFault(EXCEPTION_POINTERS *e)
{
    if (e->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
        const ULONG_PTR write = e->ExceptionRecord->ExceptionInformation[0];
        const ULONG_PTR address = e->ExceptionRecord->ExceptionInformation[1];
        const auto guard = reinterpret_cast<ULONG_PTR>(g_base + g_page);
        const bool onGuard = write == 1 && address >= guard && address < guard + g_page;
        TerminateProcess(GetCurrentProcess(), onGuard ? FaultedOnGuard : FaultedElsewhere);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

template <typename F>
F entry(const wchar_t *dll, const char *name)
{
    const FARPROC p = GetProcAddress(LoadLibraryW(dll), name);
    if (!p) {
        std::fprintf(stderr, "no export %s\n", name);
        ExitProcess(Unready);
    }
    F f;
    std::memcpy(&f, &p, sizeof f);
    return f;
}

// The text back out of the buffer, as the recipe reads it: lstrlenW_Blob, then that many
// characters from its start.
std::wstring readBack(const wchar_t *buffer)
{
    const int length = entry<int(WINAPI *)(const wchar_t *)>(L"kernel32.dll", "lstrlenW")(buffer);
    return std::wstring(buffer, size_t(length));
}

std::wstring lower(std::wstring s)
{
    for (wchar_t &c : s)
        c = wchar_t(std::towlower(c));
    return s;
}

bool endsWith(const std::wstring &s, const std::wstring &end)
{
    return s.size() >= end.size() && lower(s.substr(s.size() - end.size())) == lower(end);
}

std::wstring environment(const wchar_t *name)
{
    std::wstring value(MAX_PATH, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), MAX_PATH));
    return value;
}

std::wstring ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path;
}

using PathIn = BOOL(WINAPI *)(wchar_t *);
using PathWith = BOOL(WINAPI *)(wchar_t *, const wchar_t *);
using PathOut = wchar_t *(WINAPI *)(wchar_t *);

struct Call
{
    const char *name;
    size_t chars; // the buffer Microsoft requires, in characters; 0: the old ref string form
    std::function<std::wstring()> input;
    std::function<void(wchar_t *)> call;
    std::function<bool(const std::wstring &)> expected;
};

// Each new form with its blob, and the old ref string forms of three that lengthen and one
// that shortens.
const std::vector<Call> &calls()
{
    static const std::vector<Call> all = {
        {"PathAppendW", MAX_PATH, [] { return std::wstring(L"C:\\Temp"); },
         [](wchar_t *b) { entry<PathWith>(L"shlwapi.dll", "PathAppendW")(b, L"x.txt"); },
         [](const std::wstring &s) { return s == L"C:\\Temp\\x.txt"; }},
        {"PathAddBackslashW", MAX_PATH, [] { return std::wstring(L"C:\\Temp"); },
         [](wchar_t *b) { entry<PathOut>(L"shlwapi.dll", "PathAddBackslashW")(b); },
         [](const std::wstring &s) { return s == L"C:\\Temp\\"; }},
        {"PathAddExtensionW", MAX_PATH, [] { return std::wstring(L"C:\\Temp\\x"); },
         [](wchar_t *b) { entry<PathWith>(L"shlwapi.dll", "PathAddExtensionW")(b, L".txt"); },
         [](const std::wstring &s) { return s == L"C:\\Temp\\x.txt"; }},
        {"PathRenameExtensionW", MAX_PATH, [] { return std::wstring(L"C:\\Temp\\x.c"); },
         [](wchar_t *b) { entry<PathWith>(L"shlwapi.dll", "PathRenameExtensionW")(b, L".txt"); },
         [](const std::wstring &s) { return s == L"C:\\Temp\\x.txt"; }},
        {"PathQuoteSpacesW", MAX_PATH, [] { return std::wstring(L"C:\\Program Files\\x.exe"); },
         [](wchar_t *b) { entry<PathIn>(L"shlwapi.dll", "PathQuoteSpacesW")(b); },
         [](const std::wstring &s) { return s == L"\"C:\\Program Files\\x.exe\""; }},
        {"PathFindOnPathW", MAX_PATH, [] { return std::wstring(L"notepad.exe"); },
         [](wchar_t *b) { entry<BOOL(WINAPI *)(wchar_t *, const wchar_t **)>(L"shlwapi.dll", "PathFindOnPathW")(b, nullptr); },
         [](const std::wstring &s) { return s.size() > 12 && endsWith(s, L"\\notepad.exe"); }},
        {"PathCompactPathW", MAX_PATH, [] { return std::wstring(L"ab"); },
         [](wchar_t *b) {
             HDC screen = GetDC(nullptr);
             entry<BOOL(WINAPI *)(HDC, wchar_t *, UINT)>(L"shlwapi.dll", "PathCompactPathW")(screen, b, 1);
             ReleaseDC(nullptr, screen);
         },
         [](const std::wstring &s) { return s.size() < MAX_PATH; }},
        {"ExtractAssociatedIconW", MAX_PATH, [] { return ownPath(); },
         [](wchar_t *b) {
             WORD index = 0;
             HICON icon = entry<HICON(WINAPI *)(HINSTANCE, wchar_t *, WORD *)>(L"shell32.dll", "ExtractAssociatedIconW")(
                 GetModuleHandleW(nullptr), b, &index);
             if (icon)
                 DestroyIcon(icon);
         },
         [](const std::wstring &s) { return !s.empty() && s.size() < MAX_PATH; }},
        {"mmioOpenW", 128, [] { return std::wstring(L"x.wav"); },
         [](wchar_t *b) {
             MMIOINFO info = {};
             entry<HMMIO(WINAPI *)(wchar_t *, MMIOINFO *, DWORD)>(L"winmm.dll", "mmioOpenW")(b, &info, MMIO_PARSE);
         },
         // Windows writes the full name back; Wine's mmioOpenW parses a copy and leaves the buffer
         // as it was. Either way nothing is written past the blob.
         [](const std::wstring &s) { return s == L"x.wav" || endsWith(s, L"\\x.wav"); }},
        {"DoEnvironmentSubstW", MAX_PATH, [] { return std::wstring(L"%SystemRoot%\\x"); },
         [](wchar_t *b) { entry<DWORD(WINAPI *)(wchar_t *, UINT)>(L"shell32.dll", "DoEnvironmentSubstW")(b, MAX_PATH); },
         [](const std::wstring &s) { return lower(s) == lower(environment(L"SystemRoot") + L"\\x"); }},
        {"PathAppendW (ref string)", 0, [] { return std::wstring(L"C:\\Temp"); },
         [](wchar_t *s) { entry<PathWith>(L"shlwapi.dll", "PathAppendW")(s, L"x.txt"); }, nullptr},
        {"PathQuoteSpacesW (ref string)", 0, [] { return std::wstring(L"C:\\Program Files\\x.exe"); },
         [](wchar_t *s) { entry<PathIn>(L"shlwapi.dll", "PathQuoteSpacesW")(s); }, nullptr},
        {"PathAddBackslashW (ref string)", 0, [] { return std::wstring(L"C:\\Temp"); },
         [](wchar_t *s) { entry<PathOut>(L"shlwapi.dll", "PathAddBackslashW")(s); }, nullptr},
        {"PathRemoveFileSpecW (ref string)", 0, [] { return std::wstring(L"C:\\Temp\\x.txt"); },
         [](wchar_t *s) { entry<PathIn>(L"shlwapi.dll", "PathRemoveFileSpecW")(s); },
         [](const std::wstring &s) { return s == L"C:\\Temp"; }},
    };
    return all;
}

const char *const childVariable = "QUORVEL_INPLACE_CALL";

// In a child, before the test framework starts: the one call its environment names.
const int g_child = [] {
    const char *which = std::getenv(childVariable);
    if (!which)
        return 0;
    for (const Call &c : calls()) {
        if (std::strcmp(c.name, which) != 0)
            continue;
        if (!guardPage() || !AddVectoredExceptionHandler(1, onFault))
            ExitProcess(Unready);
        const std::wstring input = c.input();
        wchar_t *buffer = c.chars ? recipeBlob(c.chars, input) : refString(input);
        c.call(buffer);
        const std::wstring text = readBack(buffer);
        const bool right = c.expected && c.expected(text);
        if (!right)
            std::fprintf(stderr, "%s wrote \"%ls\"\n", c.name, text.c_str());
        ExitProcess(right ? Wrote : WroteOtherwise);
    }
    ExitProcess(Unready);
}();

DWORD runChild(const char *name)
{
    SetEnvironmentVariableA(childVariable, name);
    std::wstring self = ownPath(), command = L"\"" + self + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
    SetEnvironmentVariableA(childVariable, nullptr);
    REQUIRE(started);
    CloseHandle(process.hThread);
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    DWORD code = Unready;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    REQUIRE(waited == WAIT_OBJECT_0);
    return code;
}

} // namespace

TEST_CASE("each in-place form, its blob made as the recipe says, returns with the longer text")
{
    for (const Call &c : calls()) {
        if (!c.chars)
            continue;
        const std::string name = c.name;
        CAPTURE(name);
        CHECK(runChild(c.name) == Wrote);
    }
}

TEST_CASE("the old ref string forms: the calls that lengthen fault on the guarded page, one that shortens returns")
{
    for (const Call &c : calls()) {
        if (c.chars)
            continue;
        const std::string name = c.name;
        CAPTURE(name);
        CHECK(runChild(c.name) == (c.expected ? Wrote : FaultedOnGuard));
    }
}
