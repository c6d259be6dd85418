#pragma once

// What the program needs of the operating system, and no more: one header of free
// functions, with one source file for each system (platform_linux.cpp,
// platform_win32.cpp) that the build chooses. Nothing here names a toolkit, so the
// core and its tests build on any system with the standard library and this alone.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A path spelled as the operating system takes it: UTF-16 on Windows, bytes elsewhere,
/// so that a folder name in any encoding still opens.
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

/// Why a file could not be opened: one of the common reasons, which the window words
/// in its own language; the system's own reason (System); or the kind of thing that
/// stands at the path when it is not a regular file. Windows reports every reason but a
/// dangling link as System, since its texts are in the user's language already.
enum class OpenProblem {
    None,
    System,
    NotFound,
    NoPermission,
    TooLarge,
    DanglingLink, // a symbolic link stands at the path, and what it names does not exist
    PathTooLong,  // the system cut the path before it could be opened
    Directory,
    Fifo,
    CharacterDevice,
    BlockDevice,
    Socket,
    NotRegular
};

/// What tells one content of a file from another without reading it: its size, the times
/// of its last write and last change as the system counts them, and which file it is on
/// which volume where the system tells it with those (Linux; Windows leaves both 0). A
/// file written while it is read has another stamp after the read.
struct FileStamp
{
    long long size = -1;
    long long written = 0;
    long long changed = 0;
    unsigned long long volume = 0;
    unsigned long long id = 0;

    bool operator==(const FileStamp &o) const
    {
        return size == o.size && written == o.written && changed == o.changed && volume == o.volume && id == o.id;
    }
    bool operator!=(const FileStamp &o) const { return !(*this == o); }
};

/// A file opened for reading from its start.
class InputFile
{
public:
    virtual ~InputFile() = default;
    /// Reads up to size bytes; returns how many, 0 at the end of the file, -1 on an error.
    virtual std::ptrdiff_t read(char *buffer, std::size_t size) = 0;
    /// The system's reason for the last failed read, in its own words; empty when it has none.
    virtual std::u16string error() const = 0;
    /// The system's number for the last failed read.
    virtual unsigned long errorCode() const { return 0; }
    /// The size the file had when it was opened, in bytes; -1 when the system did not say.
    virtual long long sizeWhenOpened() const { return -1; }
    /// The file's stamp when it was opened; nothing when the system did not say.
    virtual std::optional<FileStamp> stampWhenOpened() const { return std::nullopt; }
    /// The file's stamp as it is now; nothing when the system does not say.
    virtual std::optional<FileStamp> stamp() const { return std::nullopt; }
};

/// The result of open: a file, or the problem that kept it closed.
struct OpenResult
{
    std::unique_ptr<InputFile> file;
    OpenProblem problem = OpenProblem::None;
    std::u16string reason;  // the system's text, for OpenProblem::System; empty when it has none
    unsigned long code = 0; // the system's number, for OpenProblem::System
};

/// Opens a regular file without ever blocking (a FIFO with no writer is refused), at a
/// path of any length the system allows.
OpenResult open(const NativePath &path);

/// Decodes one line of GB18030 bytes.
std::u16string decodeGb18030(std::string_view bytes);

/// The simple (one character to one character) lower-case mapping of Unicode.
char32_t toLower(char32_t c);

/// Makes a write to a pipe whose reader has gone fail with an error rather than end the
/// program: a warning written to a closed stderr must not take the window with it.
void ignoreBrokenPipes();

/// The directory that holds the running executable, as the system spells it, without a
/// final separator (but "/" itself), however long; the empty path when the system does not say.
NativePath executableDirectory();

/// executableDirectory, and when it is empty whether that is because the system cut a
/// path too long for it to name.
struct ProgramFolder
{
    NativePath path;
    bool tooLong = false;
};
ProgramFolder programFolder();

/// True when path is a whole Windows path that names its own root: a drive (X:\...), a
/// share (\\server\share\...) or either in the long forms (\\?\X:\..., \\?\UNC\server\share\...).
/// Anything else would be taken relative to the current directory or drive; Wine, started
/// from a share, names its executable UNC\server\share\... without the leading backslashes.
constexpr bool isAbsoluteWindowsPath(std::u16string_view path)
{
    const auto slash = [](char16_t c) { return c == u'\\' || c == u'/'; };
    const auto drive = [&](std::u16string_view p) {
        return p.size() >= 3 && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) && p[1] == u':'
            && slash(p[2]);
    };
    // "server\\share" followed by the end or a separator, neither part empty.
    const auto share = [&](std::u16string_view p) {
        std::size_t i = 0;
        while (i < p.size() && !slash(p[i]))
            ++i;
        if (i == 0 || i == p.size())
            return false;
        const std::size_t shareStart = ++i;
        while (i < p.size() && !slash(p[i]))
            ++i;
        return i > shareStart;
    };
    if (drive(path))
        return true;
    if (path.size() < 2 || !slash(path[0]) || !slash(path[1]))
        return false;
    const std::u16string_view rest = path.substr(2);
    if (rest.size() >= 2 && (rest[0] == u'?' || rest[0] == u'.') && slash(rest[1])) {
        const std::u16string_view named = rest.substr(2);
        const bool unc = named.size() >= 4 && (named[0] == u'U' || named[0] == u'u') && (named[1] == u'N' || named[1] == u'n')
            && (named[2] == u'C' || named[2] == u'c') && slash(named[3]);
        return drive(named) || (unc && share(named.substr(4)));
    }
    return share(rest);
}

/// The separator that joins a directory and a file name.
#ifdef _WIN32
constexpr std::wstring_view PathSeparator = L"\\";
#else
constexpr std::string_view PathSeparator = "/";
#endif

/// A file name of the program's own, as the system spells it.
NativePath nativeName(std::u16string_view name);

/// A path as the user reads it, for a message.
std::u16string displayPath(const NativePath &path);

} // namespace platform
