#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace catalogue {

/// A path spelled as the operating system takes it: UTF-16 on Windows, bytes elsewhere,
/// so that a folder name in any encoding still opens.
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

/// Why a file could not be opened: the system's own reason, or the kind of thing that
/// stands at the path when it is not a regular file.
enum class OpenProblem { None, System, Directory, Fifo, CharacterDevice, BlockDevice, Socket, NotRegular };

/// A file opened for reading from its start.
class InputFile
{
public:
    virtual ~InputFile() = default;
    /// Reads up to size bytes; returns how many, 0 at the end of the file, -1 on an error.
    virtual std::ptrdiff_t read(char *buffer, std::size_t size) = 0;
    /// The system's reason for the last failed read.
    virtual std::u16string error() const = 0;
};

/// The result of Platform::open: a file, or the problem that kept it closed.
struct OpenResult
{
    std::unique_ptr<InputFile> file;
    OpenProblem problem = OpenProblem::None;
    std::u16string reason; // the system's text, for OpenProblem::System
};

/// What the catalogue needs of the operating system and the toolkit, and no more. Each
/// front end supplies one; the functions are plain pointers, so that the per-character
/// case mapping of the search costs an indirect call and nothing else.
struct Platform
{
    /// Opens a regular file without ever blocking (a FIFO with no writer is refused).
    OpenResult (*open)(const NativePath &path);
    /// Decodes one line of GB18030 bytes.
    std::u16string (*decodeGb18030)(std::string_view bytes);
    /// The platform's simple (one character to one character) lower-case mapping.
    char32_t (*toLower)(char32_t c);
};

/// The platform of this build. The core never calls it, so a test can hand the core a
/// platform of its own; the front end's platform file defines it.
const Platform &systemPlatform();

} // namespace catalogue
