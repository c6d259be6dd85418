// What the program needs of a Linux system, from the C library alone: POSIX files, read
// without ever blocking; GB18030 through iconv; the system's texts, which are UTF-8;
// lower case from the C.UTF-8 locale's tables.
#include "platform.h"
#include "textrules.h"

#include <cerrno>
#include <cstring>
#include <cwctype>

#include <csignal>
#include <cstdio>

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <iconv.h>
#include <link.h>
#include <locale.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using platform::InputFile;
using platform::OpenProblem;
using platform::OpenResult;

// One character through iconv: what cd makes of bytes, or nothing when they do not
// decode. cd is reset first, so that no state carries from one call to the next.
bool convertOne(iconv_t cd, std::string_view bytes, std::u16string &out)
{
    char16_t buffer[4];
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *to = reinterpret_cast<char *>(buffer);
    std::size_t toLeft = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(cd, &in, &inLeft, &to, &toLeft) == std::size_t(-1) || inLeft != 0)
        return false;
    out.append(buffer, std::size_t(reinterpret_cast<char16_t *>(to) - buffer));
    return true;
}

// A converter to UTF-16 in the machine's order, opened once for the thread.
class ToUtf16
{
public:
    explicit ToUtf16(const char *from)
        : m_cd(::iconv_open(htole(), from))
    {
    }
    ~ToUtf16()
    {
        if (m_cd != iconv_t(-1))
            ::iconv_close(m_cd);
    }
    ToUtf16(const ToUtf16 &) = delete;
    ToUtf16 &operator=(const ToUtf16 &) = delete;
    iconv_t get() const { return m_cd; }

private:
    static const char *htole()
    {
        const char16_t one = 1;
        return *reinterpret_cast<const unsigned char *>(&one) == 1 ? "UTF-16LE" : "UTF-16BE";
    }
    iconv_t m_cd;
};

std::u16string systemText(int error)
{
    char buffer[256];
    // The GNU strerror_r, which may hand back a text of its own rather than fill buffer.
    const char *text = ::strerror_r(error, buffer, sizeof buffer);
    return textrules::decodeUtf8(text);
}

platform::FileStamp stampOf(const struct stat &status)
{
    const auto nanoseconds = [](const timespec &t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; };
    platform::FileStamp stamp;
    stamp.size = static_cast<long long>(status.st_size);
    stamp.written = nanoseconds(status.st_mtim);
    // The change time moves with every write too, and no program can set it back.
    stamp.changed = nanoseconds(status.st_ctim);
    stamp.volume = static_cast<unsigned long long>(status.st_dev);
    stamp.id = static_cast<unsigned long long>(status.st_ino);
    return stamp;
}

class PosixFile final : public InputFile
{
public:
    PosixFile(int fd, const struct stat &status)
        : m_fd(fd)
        , m_size(static_cast<long long>(status.st_size))
        , m_opened(stampOf(status))
    {
    }
    ~PosixFile() override { ::close(m_fd); }
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, size);
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                m_error = errno;
                return -1;
            }
        }
    }

    std::u16string error() const override { return systemText(m_error); }
    unsigned long errorCode() const override { return static_cast<unsigned long>(m_error); }
    long long sizeWhenOpened() const override { return m_size; }
    std::optional<platform::FileStamp> stampWhenOpened() const override { return m_opened; }
    std::optional<platform::FileStamp> stamp() const override
    {
        struct stat status {};
        if (::fstat(m_fd, &status) != 0)
            return std::nullopt;
        return stampOf(status);
    }

private:
    int m_fd;
    long long m_size;
    platform::FileStamp m_opened;
    int m_error = 0;
};

// The common reasons by name, so that the window says them in its own language; the
// system's text, which follows the user's locale, for the rest.
void noteFailure(OpenResult &result, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: result.problem = OpenProblem::NotFound; break;
    case EACCES:
    case EPERM: result.problem = OpenProblem::NoPermission; break;
    case EFBIG:
    case EOVERFLOW: result.problem = OpenProblem::TooLarge; break;
    default:
        result.problem = OpenProblem::System;
        result.reason = systemText(error);
        result.code = static_cast<unsigned long>(error);
        break;
    }
}

// What stands at a path that is not a regular file.
OpenProblem kindOf(mode_t mode)
{
    return S_ISDIR(mode)    ? OpenProblem::Directory
           : S_ISFIFO(mode) ? OpenProblem::Fifo
           : S_ISCHR(mode)  ? OpenProblem::CharacterDevice
           : S_ISBLK(mode)  ? OpenProblem::BlockDevice
           : S_ISSOCK(mode) ? OpenProblem::Socket
                            : OpenProblem::NotRegular;
}

// A path as the calls that take a directory take it: a short one as it stands; one longer
// than the system takes in one call (PATH_MAX bytes, its NUL included), by its directory,
// opened one name at a time, and its last name. A folder may be nested deeper than any
// one path can name, and its files still open.
class Located
{
public:
    explicit Located(const std::string &path)
    {
        if (path.size() < PATH_MAX) {
            m_name = path;
            return;
        }
        const std::size_t last = path.rfind('/');
        m_name = path.substr(last + 1);
        if (m_name.empty())
            m_name = ".";
        m_dir = ::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        std::size_t start = 0;
        while (m_dir >= 0 && start < last) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos || end > last)
                end = last;
            if (end > start) {
                const std::string name = path.substr(start, end - start);
                const int next = ::openat(m_dir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (next < 0)
                    m_error = errno;
                ::close(m_dir);
                m_dir = next;
            }
            start = end + 1;
        }
        if (m_dir < 0 && m_error == 0)
            m_error = errno;
    }
    ~Located()
    {
        if (m_dir >= 0)
            ::close(m_dir);
    }
    Located(const Located &) = delete;
    Located &operator=(const Located &) = delete;

    /// The directory the name is taken in; meaningless when error() is not 0.
    int dir() const { return m_dir >= 0 ? m_dir : AT_FDCWD; }
    const char *name() const { return m_name.c_str(); }
    /// Why a directory on the way would not open, or 0.
    int error() const { return m_error; }

private:
    int m_dir = -1;
    int m_error = 0;
    std::string m_name;
};

} // namespace

platform::OpenResult platform::open(const NativePath &path)
{
    OpenResult result;
    const Located at(path);
    if (at.error() != 0) {
        noteFailure(result, at.error());
        return result;
    }
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one, and
    // the window with it. O_NOCTTY: a terminal at the path never becomes ours.
    const int fd = ::openat(at.dir(), at.name(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is rather than "no such device".
        if (::fstatat(at.dir(), at.name(), &status, 0) == 0 && !S_ISREG(status.st_mode)) {
            result.problem = kindOf(status.st_mode);
        } else if (error == ENOENT && ::fstatat(at.dir(), at.name(), &status, AT_SYMLINK_NOFOLLOW) == 0
                   && S_ISLNK(status.st_mode)) {
            // The name is there: what it points to is not.
            result.problem = OpenProblem::DanglingLink;
        } else {
            noteFailure(result, error);
        }
        return result;
    }
    if (::fstat(fd, &status) != 0) {
        noteFailure(result, errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.problem = kindOf(status.st_mode);
        ::close(fd);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.file = std::make_unique<PosixFile>(fd, status);
    return result;
}

namespace {

// The mappings of GB18030-2005 that glibc's converter gives otherwise: it follows the
// 2022 edition, which moved these characters out of the private use area. The 2005
// edition is what Windows and ICU decode.
struct Gb18030Exception
{
    unsigned code; // the sequence's bytes, big-endian
    char16_t character;
};
constexpr Gb18030Exception Gb18030_2005[] = {
    {0xA6D9, 0xE78D}, {0xA6DA, 0xE78E}, {0xA6DB, 0xE78F}, {0xA6DC, 0xE790}, {0xA6DD, 0xE791},
    {0xA6DE, 0xE792}, {0xA6DF, 0xE793}, {0xA6EC, 0xE794}, {0xA6ED, 0xE795}, {0xA6F3, 0xE796},
    {0xFE51, 0xE816}, {0xFE52, 0xE817}, {0xFE53, 0xE818}, {0xFE59, 0xE81E}, {0xFE61, 0xE826},
    {0xFE66, 0xE82B}, {0xFE67, 0xE82C}, {0xFE6C, 0xE831}, {0xFE6D, 0xE832}, {0xFE76, 0xE83B},
    {0xFE7E, 0xE843}, {0xFE90, 0xE854}, {0xFE91, 0xE855}, {0xFEA0, 0xE864},
    {0x82359037, 0x9FB4}, {0x82359038, 0x9FB5}, {0x82359039, 0x9FB6}, {0x82359130, 0x9FB7},
    {0x82359131, 0x9FB8}, {0x82359132, 0x9FB9}, {0x82359133, 0x9FBA}, {0x82359134, 0x9FBB},
    {0x84318236, 0xFE10}, {0x84318237, 0xFE11}, {0x84318238, 0xFE12}, {0x84318239, 0xFE13},
    {0x84318330, 0xFE14}, {0x84318331, 0xFE15}, {0x84318332, 0xFE16}, {0x84318333, 0xFE17},
    {0x84318334, 0xFE18}, {0x84318335, 0xFE19},
};

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// One sequence of two or four bytes, whose form is already known to be right.
void appendGb18030(std::string_view sequence, std::u16string &text)
{
    static thread_local const ToUtf16 gb18030("GB18030");
    unsigned code = 0;
    for (const char byte : sequence)
        code = code << 8 | static_cast<unsigned char>(byte);
    for (const Gb18030Exception &e : Gb18030_2005) {
        if (e.code == code) {
            text += e.character;
            return;
        }
    }
    if (!convertOne(gb18030.get(), sequence, text))
        text += u'\uFFFD';
}

} // namespace

// Sequences are found as Windows and ICU find them: a lead byte with a trail byte that
// cannot follow it becomes U+FFFD, and the trail byte is read again when it is ASCII; a
// sequence cut off by the end of the line gives nothing.
std::u16string platform::decodeGb18030(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    const auto at = [&](std::size_t n) { return static_cast<unsigned char>(bytes[n]); };
    while (i < size) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            text += char16_t(lead);
            ++i;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF) {
            text += u'\uFFFD';
            ++i;
            continue;
        }
        if (i + 1 >= size)
            break;
        const unsigned char second = at(i + 1);
        if (inRange(second, 0x40, 0xFE) && second != 0x7F) {
            appendGb18030(bytes.substr(i, 2), text);
            i += 2;
        } else if (inRange(second, 0x30, 0x39)) {
            if (i + 2 >= size)
                break;
            const bool thirdFits = inRange(at(i + 2), 0x81, 0xFE);
            if (thirdFits && i + 3 >= size)
                break;
            if (!thirdFits || !inRange(at(i + 3), 0x30, 0x39)) {
                text += u'\uFFFD';
                ++i;
                continue;
            }
            appendGb18030(bytes.substr(i, 4), text);
            i += 4;
        } else {
            text += u'\uFFFD';
            i += second < 0x80 ? 1 : 2;
        }
    }
    return text;
}

char32_t platform::toLower(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    // C.UTF-8 is built into glibc, whatever locales the system has installed, and its
    // tables are Unicode's own: the same for a user in Turkey as anywhere else.
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    if (!unicode || c > 0x10FFFF || textrules::isSurrogate(c))
        return c;
    return char32_t(::towlower_l(wint_t(c), unicode));
}

platform::NativePath platform::nativeName(std::u16string_view name)
{
    // The program's own names are ASCII.
    return std::string(name.begin(), name.end());
}

std::u16string platform::displayPath(const NativePath &path)
{
    return textrules::decodeUtf8(path);
}

void platform::ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

namespace {

// The whole target of a symbolic link in /proc, however long the kernel names it; empty,
// with tooLong set, for a path longer than the kernel names in a link (a page).
std::string linkTarget(const std::string &link, bool &tooLong)
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
        if (length < 0) {
            tooLong = tooLong || errno == ENAMETOOLONG;
            return {};
        }
        if (std::size_t(length) < path.size()) {
            path.resize(std::size_t(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The first loaded segment of the main program, which dl_iterate_phdr visits first.
int findProgramSegment(dl_phdr_info *info, std::size_t, void *data)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            *static_cast<ElfW(Addr) *>(data) = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            break;
        }
    }
    return 1;
}

// The line of /proc/self/maps for the main program's first segment.
struct Mapping
{
    bool found = false;
    unsigned long long begin = 0;
    unsigned long long end = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;
    std::string path; // as maps spells it: a line break as \012
};

Mapping programMapping()
{
    Mapping mapping;
    ElfW(Addr) segment = 0;
    ::dl_iterate_phdr(findProgramSegment, &segment);
    if (segment == 0)
        return mapping;
    std::FILE *maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return mapping;
    char *line = nullptr;
    std::size_t capacity = 0;
    ssize_t length = 0;
    while ((length = ::getline(&line, &capacity, maps)) > 0) {
        Mapping m;
        int pathStart = 0;
        if (std::sscanf(line, "%llx-%llx %*s %*s %x:%x %llu %n", &m.begin, &m.end, &m.major, &m.minor, &m.inode,
                        &pathStart)
                < 5
            || segment < m.begin || segment >= m.end)
            continue;
        m.found = true;
        m.path.assign(line + pathStart, std::size_t(length - pathStart));
        if (!m.path.empty() && m.path.back() == '\n')
            m.path.pop_back();
        mapping = std::move(m);
        break;
    }
    std::free(line);
    std::fclose(maps);
    return mapping;
}

// The file mapped at the main program's first segment, as the kernel names it: the same
// exact answer as /proc/self/exe, whoever mapped it.
std::string mappedProgram(const Mapping &mapping, bool &tooLong)
{
    if (!mapping.found)
        return {};
    // map_files names a range without the zeros maps pads it with.
    char range[64];
    std::snprintf(range, sizeof range, "%llx-%llx", mapping.begin, mapping.end);
    return linkTarget(std::string("/proc/self/map_files/") + range, tooLong);
}

// The program's path as maps spells it, for a path longer than a link can name: maps has
// no such limit, but it writes a line break as \012, so a name that holds those four
// characters reads alike. Only the spelling that names the very file mapped counts.
std::string programFromMaps(const Mapping &mapping)
{
    if (!mapping.found || mapping.path.empty() || mapping.path[0] != '/')
        return {};
    const auto isProgram = [&](const std::string &path) {
        const Located at(path);
        struct stat status {};
        return at.error() == 0 && ::fstatat(at.dir(), at.name(), &status, 0) == 0
            && status.st_dev == makedev(mapping.major, mapping.minor) && status.st_ino == mapping.inode;
    };
    std::string unescaped;
    for (std::size_t i = 0; i < mapping.path.size(); ++i) {
        if (mapping.path.compare(i, 4, "\\012") == 0) {
            unescaped += '\n';
            i += 3;
        } else {
            unescaped += mapping.path[i];
        }
    }
    for (const std::string &path : {unescaped, mapping.path}) {
        if (isProgram(path))
            return path;
    }
    return {};
}

} // namespace

platform::ProgramFolder platform::programFolder()
{
    // The bytes as the kernel has them: a folder named in GBK on a UTF-8 system still
    // opens, where a decoded and re-encoded name would not. The kernel names the program
    // it started; when that was the dynamic loader (ld-linux-x86-64.so.2 /path/quorvel),
    // the kernel started no interpreter, which AT_BASE 0 tells, and the program is the
    // file the loader mapped.
    ProgramFolder folder;
    bool tooLong = false;
    const bool startedByKernel = ::getauxval(AT_BASE) != 0;
    const Mapping mapping = startedByKernel ? Mapping{} : programMapping();
    std::string path = startedByKernel ? linkTarget("/proc/self/exe", tooLong) : mappedProgram(mapping, tooLong);
    if (path.empty() && tooLong)
        path = programFromMaps(startedByKernel ? programMapping() : mapping);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.tooLong = tooLong;
        return folder;
    }
    folder.path = path.substr(0, slash == 0 ? 1 : slash);
    return folder;
}

platform::NativePath platform::executableDirectory()
{
    return programFolder().path;
}
