// What the program needs of Windows: files opened with CreateFileW and refused unless
// they are files on a disk, GB18030 through the system's code page, and the system's
// own lower-case mapping, the same whatever locale the user has chosen.
#include "platform.h"
#include "textrules.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>

namespace {

using platform::InputFile;
using platform::OpenProblem;
using platform::OpenResult;

std::u16string systemMessage(unsigned long error);

std::u16string fromWide(const wchar_t *text, std::size_t length)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text), length);
}

// The stamp of an open file; nothing when the system does not say. Its size and times
// only: the file a handle opened stays that file while the handle is open, so its volume
// and identity could never differ between two stamps of it, and asking for them
// (GetFileInformationByHandle, FileIdInfo) is a query of the volume, some 0.3 to 0.7 ms
// under Wine, where these two cost some microseconds.
std::optional<platform::FileStamp> stampOf(HANDLE handle)
{
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
        || !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
        return std::nullopt;
    platform::FileStamp stamp;
    stamp.size = standard.EndOfFile.QuadPart;
    stamp.written = basic.LastWriteTime.QuadPart;
    // The change time, which no program sets back, where the file system keeps one.
    stamp.changed = basic.ChangeTime.QuadPart;
    return stamp;
}

class WindowsFile final : public InputFile
{
public:
    WindowsFile(HANDLE handle, long long size)
        : m_handle(handle)
        , m_size(size)
        , m_opened(stampOf(handle))
    {
    }
    ~WindowsFile() override { CloseHandle(m_handle); }
    WindowsFile(const WindowsFile &) = delete;
    WindowsFile &operator=(const WindowsFile &) = delete;

    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        // ReadFile counts in DWORDs; the core asks for chunks far below that.
        const DWORD asked = size > 0x40000000u ? DWORD(0x40000000u) : DWORD(size);
        DWORD got = 0;
        if (!ReadFile(m_handle, buffer, asked, &got, nullptr)) {
            m_error = GetLastError();
            // A pipe whose writer has gone ends like a file.
            if (m_error == ERROR_BROKEN_PIPE || m_error == ERROR_HANDLE_EOF)
                return 0;
            return -1;
        }
        return std::ptrdiff_t(got);
    }

    std::u16string error() const override { return systemMessage(m_error); }
    unsigned long errorCode() const override { return m_error; }
    long long sizeWhenOpened() const override { return m_size; }
    std::optional<platform::FileStamp> stampWhenOpened() const override { return m_opened; }
    std::optional<platform::FileStamp> stamp() const override { return stampOf(m_handle); }

private:
    HANDLE m_handle;
    long long m_size;
    std::optional<platform::FileStamp> m_opened;
    DWORD m_error = 0;
};

// What stands at a path that would not open, in the words the Linux build uses, when the
// directory tells: a Unix socket is a reparse point of its own tag on Windows 10 and later.
// Wine opens neither a socket nor a device such as /dev/tty and answers both with
// ERROR_NO_SUCH_DEVICE; its directory lists them as plain files, so they are named only
// as not being one. Otherwise it is the system's own reason.
OpenProblem kindOfUnopened(const platform::NativePath &path, DWORD error)
{
    // A wildcard would make FindFirstFileW look for other names.
    if (path.find_first_of(L"*?", path.compare(0, 4, L"\\\\?\\") == 0 ? 4 : 0) != std::wstring::npos)
        return OpenProblem::System;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return OpenProblem::System;
    FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && found.dwReserved0 == DWORD(IO_REPARSE_TAG_AF_UNIX))
        return OpenProblem::Socket;
    // The link itself is listed; what it names is not there.
    if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && found.dwReserved0 == DWORD(IO_REPARSE_TAG_SYMLINK))
        return OpenProblem::DanglingLink;
    constexpr DWORD NoSuchDevice = 433; // ERROR_NO_SUCH_DEVICE, which mingw-w64 does not name
    if (error == NoSuchDevice && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return OpenProblem::NotRegular;
    return OpenProblem::System;
}

} // namespace

namespace {

// A path past MAX_PATH in the long form (\\?\X:\..., \\?\UNC\server\share\...), which
// Windows takes up to 32 767 characters without the system-wide long-path setting. The
// long form is taken literally, so only a whole path with no . or .. names goes over.
std::wstring longForm(const std::wstring &path)
{
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.size() < MAX_PATH
        || !platform::isAbsoluteWindowsPath(std::u16string_view(reinterpret_cast<const char16_t *>(path.data()), path.size())))
        return path;
    const bool share = separator(path[0]);
    if (share && (path[2] == L'?' || path[2] == L'.'))
        return path; // in a long or device form already
    std::wstring whole = share ? L"\\\\?\\UNC" : L"\\\\?\\";
    for (std::size_t i = share ? 1 : 0; i < path.size(); ++i) {
        const bool dots = separator(path[i]) && i + 1 < path.size() && path[i + 1] == L'.';
        const std::size_t after = dots && i + 2 < path.size() && path[i + 2] == L'.' ? i + 3 : i + 2;
        if (dots && (after >= path.size() || separator(path[after])))
            return path; // a . or .. name
        whole += separator(path[i]) ? L'\\' : path[i];
    }
    return whole;
}

} // namespace

platform::OpenResult platform::open(const NativePath &givenPath)
{
    OpenResult result;
    const std::wstring path = longForm(givenPath);
    // FILE_FLAG_BACKUP_SEMANTICS lets a directory open too, so that it can be named as
    // such rather than reported as "access denied".
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        result.problem = kindOfUnopened(path, error);
        if (result.problem == OpenProblem::System) {
            result.reason = systemMessage(error);
            result.code = error;
        }
        return result;
    }
    // A console, a printer port or a named pipe never ends or blocks a read: only files
    // on a disk are read.
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK) {
        result.problem = type == FILE_TYPE_CHAR ? OpenProblem::CharacterDevice
                         : type == FILE_TYPE_PIPE ? OpenProblem::Fifo
                                                  : OpenProblem::NotRegular;
        CloseHandle(handle);
        return result;
    }
    FILE_BASIC_INFO information{};
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &information, sizeof information)
        && (information.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.problem = OpenProblem::Directory;
        CloseHandle(handle);
        return result;
    }
    LARGE_INTEGER size{};
    result.file = std::make_unique<WindowsFile>(handle, GetFileSizeEx(handle, &size) ? size.QuadPart : -1);
    return result;
}

namespace {

// GB18030 is code page 54936; a system without it (Wine before 9 is one) still has its
// GBK subset as code page 936, which covers every character a catalogue line uses.
UINT gb18030CodePage()
{
    static const UINT codePage = IsValidCodePage(54936) ? 54936 : 936;
    return codePage;
}

} // namespace

std::u16string platform::decodeGb18030(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int size = bytes.size() > std::size_t(INT_MAX / 2) ? INT_MAX / 2 : int(bytes.size());
    const UINT codePage = gb18030CodePage();
    // Every byte gives at most one UTF-16 unit, and a four-byte sequence at most two.
    std::wstring text(std::size_t(size), L'\0');
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), size);
    if (length <= 0) { // nothing decodes: show the bytes rather than nothing
        std::u16string latin1;
        for (int i = 0; i < size; ++i)
            latin1 += char16_t(static_cast<unsigned char>(bytes[std::size_t(i)]));
        return latin1;
    }
    return fromWide(text.data(), std::size_t(length));
}

// LCMAP_LINGUISTIC_CASING with the invariant locale: the full Unicode simple mapping,
// and the same for a user in Turkey as anywhere else. Without the flag Windows uses
// its older table, which leaves letters such as U+0130 and U+01C5 alone.
char32_t platform::toLower(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    if (textrules::isSurrogate(c) || c > 0x10FFFF)
        return c;
    wchar_t in[2];
    int inLength = 1;
    if (c < 0x10000) {
        in[0] = wchar_t(c);
    } else {
        in[0] = wchar_t(textrules::highHalf(c));
        in[1] = wchar_t(textrules::lowHalf(c));
        inLength = 2;
    }
    wchar_t out[4];
    const int outLength = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, in,
                                        inLength, out, 4, nullptr, nullptr, 0);
    if (outLength == 1 && inLength == 1)
        return char32_t(out[0]);
    if (outLength == 2 && inLength == 2 && textrules::isHighSurrogate(out[0]) && textrules::isLowSurrogate(out[1]))
        return textrules::combine(char16_t(out[0]), char16_t(out[1]));
    return c; // one character to one character, or not at all
}

namespace {

std::u16string systemMessage(unsigned long error)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::u16string text;
    if (length > 0 && buffer) {
        text = fromWide(buffer, length);
        LocalFree(buffer);
        // The system ends its messages with a line break, and often a full stop before it.
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '
                                 || text.back() == u'.' || text.back() == u'。'))
            text.pop_back();
    }
    return text; // empty when the system has no words for error: the window words its number
}

} // namespace

platform::NativePath platform::nativeName(std::u16string_view name)
{
    return std::wstring(reinterpret_cast<const wchar_t *>(name.data()), name.size());
}

std::u16string platform::displayPath(const NativePath &path)
{
    return fromWide(path.data(), path.size());
}

void platform::ignoreBrokenPipes()
{
    // Windows has no signal for it: a write to a closed pipe fails with an error.
}

platform::ProgramFolder platform::programFolder()
{
    // GetModuleFileNameW cuts the path to the buffer and says so only by filling it: grow
    // until the path fits, well past MAX_PATH, up to the 32 767 characters of a long path.
    ProgramFolder folder;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return folder;
        if (length < path.size() && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            path.resize(length);
            break;
        }
        if (path.size() >= 0x10000) {
            folder.tooLong = true;
            return folder;
        }
        path.resize(path.size() * 2);
    }
    // A relative answer would be read from the current directory: that is another
    // folder's catalogue, so it counts as no answer.
    if (!platform::isAbsoluteWindowsPath(std::u16string_view(reinterpret_cast<const char16_t *>(path.data()), path.size())))
        return folder;
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos)
        folder.path = path.substr(0, separator);
    return folder;
}

platform::NativePath platform::executableDirectory()
{
    return programFolder().path;
}
