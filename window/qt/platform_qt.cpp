// What the catalogue needs of a Linux system: POSIX files, read without ever blocking,
// and Qt's own case mapping and GB18030 decoder, so that the search lowers letters
// exactly as the rest of the Qt window does.
#include "platform_qt.h"

#include <QChar>
#include <QString>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using catalogue::InputFile;
using catalogue::OpenProblem;
using catalogue::OpenResult;

std::u16string systemText(int error)
{
    const QString text = QString::fromLocal8Bit(std::strerror(error));
    return text.toStdU16String();
}

class PosixFile final : public InputFile
{
public:
    explicit PosixFile(int fd)
        : m_fd(fd)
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

private:
    int m_fd;
    int m_error = 0;
};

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

OpenResult openFile(const catalogue::NativePath &path)
{
    OpenResult result;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one, and
    // the window with it. O_NOCTTY: a terminal at the path never becomes ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is rather than "no such device".
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            result.problem = kindOf(status.st_mode);
        } else {
            result.problem = OpenProblem::System;
            result.reason = systemText(error);
        }
        return result;
    }
    if (::fstat(fd, &status) != 0) {
        result.problem = OpenProblem::System;
        result.reason = systemText(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.problem = kindOf(status.st_mode);
        ::close(fd);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.file = std::make_unique<PosixFile>(fd);
    return result;
}

std::u16string decodeGb18030(std::string_view bytes)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) // a Qt without ICU: show the bytes rather than nothing
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdU16String();
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return text.toStdU16String();
}

char32_t toLower(char32_t c)
{
    // Qt leaves U+0130 alone because its full lower case is two characters (i and a
    // combining dot); its simple lower case, the one Windows gives, is a plain i.
    if (c == 0x130)
        return u'i';
    return QChar::toLower(c);
}

} // namespace

const catalogue::Platform &catalogue::systemPlatform()
{
    static const Platform platform{&openFile, &decodeGb18030, &toLower};
    return platform;
}

catalogue::NativePath executableDirectory()
{
    // The bytes as the kernel has them: a folder named in GBK on a UTF-8 system still
    // opens, where a decoded and re-encoded name would not.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (std::size_t(length) < path.size()) {
            path.resize(std::size_t(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}
