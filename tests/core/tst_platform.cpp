// The platform layer's facts, on the system the build is for: where the program is, lower
// case, GB18030, what opens and what is refused, and which paths name their own root.
#include "gb18030.h"
#include "temporaryfolder.h"
#include "testtext.h"

#include <platform/platform.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST_CASE("the executable's directory holds the executable and ends in no separator")
{
    const platform::NativePath directory = platform::executableDirectory();
    // Must stop the test on an empty path: the subtraction in the next check would wrap around and
    // substr would throw.
    REQUIRE(!directory.empty());
    CHECK(directory.substr(directory.size() - platform::PathSeparator.size()) != platform::PathSeparator);
#ifdef _WIN32
    CHECK(platform::isAbsoluteWindowsPath(platform::displayPath(directory)));
    // The program looks for its own file, which proves the folder is the right one. Renaming the
    // test's executable means changing the name here and in the other branch.
    CHECK(fs::exists(fs::path(directory) / L"tst_platform.exe"));
#else
    CHECK(directory.front() == '/');
    CHECK(fs::exists(fs::path(directory) / "tst_platform"));
#endif
    // The file name must survive the trip to the system's own form and back without loss.
    CHECK(platform::displayPath(platform::nativeName(u"32bitapi.txt")) == u"32bitapi.txt");
}

// The mapping takes no notice of language or of neighbouring letters. Capital sigma therefore
// becomes U+03C3 even where a word's end would call for another form, and U+0130 becomes a plain i
// without the combining dot that the full mapping adds.
TEST_CASE("lower case is Unicode's simple mapping, one code point to one")
{
    struct Row
    {
        const char *what;
        char32_t c;
        char32_t lower;
    };
    // The surrogate and the value past U+10FFFF are written as plain numbers because neither can
    // be written as a character literal. 0xD801 is the first half of U+10400, the capital in the
    // row above it, so a mapping that worked on 16-bit units could go wrong on these two rows.
    const Row rows[] = {
        {"ASCII capital", U'G', U'g'},
        {"ASCII small", U'g', U'g'},
        {"a digit", U'7', U'7'},
        {"Latin-1 capital", U'\u00C9', U'\u00E9'},
        {"dotted capital I, whatever the locale", U'\u0130', U'i'},
        {"Greek capital sigma", U'\u03A3', U'\u03C3'},
        {"Cyrillic capital", U'\u0414', U'\u0434'},
        {"a Chinese character", U'\u51FD', U'\u51FD'},
        {"a supplementary capital", U'\U00010400', U'\U00010428'},
        {"a surrogate's value stays", 0xD801, 0xD801},
        {"past U+10FFFF stays", 0x110000, 0x110000},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        CHECK(platform::toLower(row.c) == row.lower);
    }
}

TEST_CASE("a line of GB18030 decodes to its characters")
{
    struct Row
    {
        const char *what;
        std::string bytes;
        std::u16string text;
        bool needsFullGb18030 = false; // a sequence that GBK, its two-byte subset, lacks
    };
    // In the four-byte row the letter a stands in a literal of its own, because a hexadecimal
    // escape takes in every hexadecimal digit that follows it and would swallow the letter.
    const Row rows[] = {
        {"empty", "", u""},
        {"ASCII", "FUNCTION long A()", u"FUNCTION long A()"},
        {"two-byte characters", "\xBA\xAF\xCA\xFD(\xB2\xCE\xCA\xFD)", u"函数(参数)"},
        {"a four-byte sequence", "\x81\x30\x81\x30" "a", u"\u0080a", true},
        {"a supplementary character", "\x90\x30\x81\x30", u"\U00010000", true},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        // Only the rows marked as needing full GB18030 are skipped; the two-byte rows still run on
        // such a system.
        if (row.needsFullGb18030 && !fullGb18030()) {
            MESSAGE("skipped: this system has no GB18030 code page (54936): ", std::string(row.what));
            continue;
        }
        CHECK(printable(platform::decodeGb18030(row.bytes)) == printable(row.text));
    }
}

TEST_CASE("a regular file opens and reads to its end; anything else is refused and named")
{
    TemporaryFolder folder;
    // Seventeen characters and CR LF make the 19 bytes that the size and the first read must both
    // report.
    const fs::path file = folder.write("32bitapi.txt", "FUNCTION long A()\r\n");
    platform::OpenResult opened = platform::open(file.native());
    // Stops here on failure, because the checks below go through the file pointer.
    REQUIRE(opened.file);
    CHECK(opened.problem == platform::OpenProblem::None);
    CHECK(opened.file->sizeWhenOpened() == 19);
    char buffer[64];
    // The buffer is larger than the file, so a single read is expected to bring all of it.
    CHECK(opened.file->read(buffer, sizeof buffer) == 19);
    CHECK(std::string(buffer, 19) == "FUNCTION long A()\r\n");
    // Zero is the sign for the end of the file, which is distinct from a failure.
    CHECK(opened.file->read(buffer, sizeof buffer) == 0);

    struct Row
    {
        const char *what;
        fs::path path;
        platform::OpenProblem problem;
        unsigned long code; // the system's number, for a problem the system words
    };
    using platform::OpenProblem;
    // A missing file is told differently per system: Windows gives the general System problem with
    // its error number, elsewhere it has a problem value of its own and code 0. The name of 300
    // characters goes past the 255 bytes that common file systems allow for one name.
    const Row rows[] = {
        {"a folder", folder.path(), OpenProblem::Directory, 0},
#ifdef _WIN32
        {"missing", folder.path() / "missing.txt", OpenProblem::System, ERROR_FILE_NOT_FOUND},
        {"the null device", L"NUL", OpenProblem::CharacterDevice, 0},
#else
        {"missing", folder.path() / "missing.txt", OpenProblem::NotFound, 0},
        {"the null device", "/dev/null", OpenProblem::CharacterDevice, 0},
        {"a name too long", folder.path() / std::string(300, 'x'), OpenProblem::System, ENAMETOOLONG},
#endif
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        const platform::OpenResult refused = platform::open(row.path.native());
        CHECK(!refused.file);
        CHECK(refused.problem == row.problem);
        CHECK(refused.code == row.code);
        // The system's wording is present exactly when the problem is System. The other problems
        // are put into words by the caller, so a reason there would be unexpected.
        CHECK(refused.reason.empty() == (row.problem != OpenProblem::System));
    }
}

TEST_CASE("a Windows path counts as the executable's only when it names its own root")
{
    struct Row
    {
        std::u16string_view path;
        bool absolute;
    };
    const Row rows[] = {
        {u"C:\\Program Files\\Quorvel\\quorvel.exe", true},
        {u"c:/q/quorvel.exe", true},
        {u"\\\\srv\\share\\quorvel.exe", true},
        {u"\\\\srv\\share", true},
        {u"\\\\?\\C:\\q\\quorvel.exe", true},
        {u"\\\\?\\UNC\\srv\\share\\quorvel.exe", true},
        {u"\\\\?\\unc\\srv\\share\\quorvel.exe", true},
        // What Wine answers for a program started from \\srv\share: relative.
        {u"UNC\\srv\\share\\quorvel.exe", false},
        {u"quorvel.exe", false},
        {u"q\\quorvel.exe", false},
        {u"C:quorvel.exe", false},             // relative to drive C:'s current directory
        {u"\\q\\quorvel.exe", false},          // relative to the current drive
        {u"\\\\srv", false},                   // a server without a share
        {u"\\\\srv\\\\quorvel.exe", false},    // an empty share
        {u"\\\\\\share\\quorvel.exe", false},  // an empty server
        {u"\\\\?\\UNC\\srv", false},
        {u"\\\\?\\quorvel.exe", false},
        {u"", false},
    };
    for (const Row &row : rows) {
        INFO(printable(row.path));
        CHECK(platform::isAbsoluteWindowsPath(row.path) == row.absolute);
    }
}

#ifndef _WIN32

#include "deepfolder.h"

TEST_CASE("a dangling link is named as one, and a file in a folder nested past PATH_MAX opens")
{
    TemporaryFolder folder;
    folder.write("present.txt", "present");
    // The target is relative, so it is looked up in the link's own folder, where no absent.txt is
    // ever written.
    fs::create_symlink("absent.txt", folder.path() / "dangling.txt");
    fs::create_symlink("present.txt", folder.path() / "link.txt");
    DeepFolder deep;
    // PATH_MAX counts the closing NUL, so a path of exactly that many bytes is already too long
    // for one system call. Without this check the rows below could pass on a path that tests
    // nothing.
    REQUIRE(deep.path().size() >= PATH_MAX);
    // The deep folder makes its own files, because a plain call with the full path would be
    // refused for its length.
    REQUIRE(deep.write("32bitapi.txt", "FUNCTION long A()\r\n"));
    REQUIRE(deep.link("dangling.txt", "absent.txt"));

    struct Row
    {
        const char *what;
        std::string path;
        platform::OpenProblem problem;
        std::string content;
    };
    using platform::OpenProblem;
    // The deep rows repeat the shallow outcomes: length alone must not turn a missing file, a
    // dangling link or a folder into some other problem. The path with . and // checks that
    // redundant parts are passed over when a long path is opened.
    const Row rows[] = {
        {"a link to a file", (folder.path() / "link.txt").native(), OpenProblem::None, "present"},
        {"a link to nothing", (folder.path() / "dangling.txt").native(), OpenProblem::DanglingLink, ""},
        {"a file past PATH_MAX", deep.path() + "/32bitapi.txt", OpenProblem::None, "FUNCTION long A()\r\n"},
        {"a file past PATH_MAX, by a path with . and //", deep.path() + "/.//32bitapi.txt", OpenProblem::None,
         "FUNCTION long A()\r\n"},
        {"a missing file past PATH_MAX", deep.path() + "/absent.txt", OpenProblem::NotFound, ""},
        {"a missing folder past PATH_MAX", deep.path() + "/absent/32bitapi.txt", OpenProblem::NotFound, ""},
        {"a link to nothing past PATH_MAX", deep.path() + "/dangling.txt", OpenProblem::DanglingLink, ""},
        {"the folder past PATH_MAX itself", deep.path(), OpenProblem::Directory, ""},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        const platform::OpenResult opened = platform::open(row.path);
        CHECK(opened.problem == row.problem);
        // None of these rows expects the System problem, so no reason may be filled in.
        CHECK(opened.reason.empty());
        // A file must come back exactly when there is no problem, which makes the pointer test
        // below agree with the row.
        REQUIRE(bool(opened.file) == (row.problem == OpenProblem::None));
        if (opened.file) {
            char buffer[64];
            const std::ptrdiff_t got = opened.file->read(buffer, sizeof buffer);
            // A negative count from read is raised to 0 before the cast, since it would otherwise
            // become an enormous length. A failed read then shows as an empty string that differs
            // from the content.
            CHECK(std::string(buffer, std::size_t(std::max<std::ptrdiff_t>(got, 0))) == row.content);
        }
    }
}

#endif

#ifdef _WIN32

#include "deepfolder.h"

TEST_CASE("a file in a folder nested past MAX_PATH opens by its ordinary path")
{
    DeepFolder deep;
    // Makes sure the folder really is past the limit on this machine; otherwise the test would
    // succeed without trying a long path.
    REQUIRE(deep.path().size() > MAX_PATH);
    REQUIRE(deep.write(L"32bitapi.txt", "FUNCTION long A()\r\n"));
    const platform::OpenResult opened = platform::open(deep.path() + L"\\32bitapi.txt");
    CHECK(opened.problem == platform::OpenProblem::None);
    REQUIRE(opened.file);
    char buffer[64];
    const std::ptrdiff_t got = opened.file->read(buffer, sizeof buffer);
    CHECK(std::string(buffer, std::size_t(std::max<std::ptrdiff_t>(got, 0))) == "FUNCTION long A()\r\n");

    const platform::OpenResult missing = platform::open(deep.path() + L"\\absent.txt");
    CHECK(!missing.file);
    CHECK(missing.problem == platform::OpenProblem::System);
    // The number has to be the one for a missing file, not ERROR_PATH_NOT_FOUND, which shows that
    // the long folder itself was reached.
    CHECK(missing.code == ERROR_FILE_NOT_FOUND);
}

#endif
