/*
 * Feeds catalogue::readDeclarationLines byte strings, in-memory streams and real file-system
 * objects, and checks the lines it returns, why it stopped and what it noticed on the way. Most
 * cases are tables of rows run in a loop, with the row's name put in INFO so that a failed check
 * tells which row it was. Content rows go through a MemoryFile, which lets the test choose the
 * chunk size, the reported size and the point of failure, while rows about the file system go
 * through readPath. The stop value and the flags shrank, changed and marksDropped are separate
 * results: a file can be read to its end and still carry a warning.
 */
#include "gb18030.h"
#include "temporaryfolder.h"
#include "testtext.h"

#include <catalogue/declarationfile.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using catalogue::DeclarationLines;
using Stop = catalogue::DeclarationLines::Stop;

namespace {


// A file in memory, read a few bytes at a time, that may fail after some bytes.
class MemoryFile final : public catalogue::InputFile
{
public:
    // By default failAfter is npos, an offset that m_pos cannot reach, so the file ends normally
    // instead of failing.
    MemoryFile(std::string bytes, std::size_t failAfter = std::string::npos)
        : m_bytes(std::move(bytes))
        , m_failAfter(failAfter)
    {
    }
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        // Tested before the end of the data is considered: if failAfter equals the file's size,
        // all the bytes are handed out first and the next read fails instead of reporting the end.
        if (m_pos >= m_failAfter)
            return -1;
        // The smallest of what was asked for, what is left and what may still be read before the
        // failure. m_pos never passes the size of m_bytes, so the unsigned subtraction cannot
        // wrap. Once the bytes are used up n is 0, which is how a read says that the file has
        // ended.
        const std::size_t n = std::min(std::min(size, m_bytes.size() - m_pos), m_failAfter - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        ++reads;
        return std::ptrdiff_t(n);
    }
    std::u16string error() const override { return u"the disk went away"; }
    long long sizeWhenOpened() const override { return sizeAtOpen; }
    int reads = 0;
    long long sizeAtOpen = -1; // what the system said at the open; -1, that it did not

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_failAfter;
};

// The break follows every line, the last one too. Numbering from 1 makes the text of a line tell
// its place: if 1500 lines are kept, the last must be F1500.
std::string numberedLines(int count, const char *lineBreak)
{
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "FUNCTION long F" + std::to_string(i) + "()" + lineBreak;
    return bytes;
}

// Works on code units, so the two halves of a surrogate pair are each written in the chosen byte
// order. No byte-order mark is added; a caller that wants one starts the text with U+FEFF, which
// comes out as FF FE in little-endian order and FE FF in big-endian.
std::string utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t u : text) {
        const char hi = char(u >> 8);
        const char lo = char(u & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

// The size is passed in because a string built from a bare char pointer would end at the first
// NUL, and several rows have NULs in the middle.
std::string bytesOf(const char *text, std::size_t size)
{
    return std::string(text, size);
}

// native() keeps the system's own path type, wide characters on Windows and bytes elsewhere, so
// the name is not converted on its way to the reader.
DeclarationLines readPath(const fs::path &path, int maxLines = 1500)
{
    return catalogue::readDeclarationLines(path.native(), maxLines);
}

} // namespace

// Each row is read once from a real file and then from memory with four tiny chunk sizes. All five
// readings must give the same lines, so the result cannot depend on where a read happens to end.
TEST_CASE("lines, line breaks and encodings")
{
    const std::u16string chinese = u"FUNCTION long 函数(string 参数)";
    // Spelled as bytes so that the file's content does not depend on the encoding of this source.
    // The first Chinese character of the declaration is E5 87 BD here and BA AF in the GBK string
    // below; both must decode to the text in chinese.
    const std::string chineseUtf8 = "FUNCTION long \xE5\x87\xBD\xE6\x95\xB0(string \xE5\x8F\x82\xE6\x95\xB0)";
    // What a Chinese Windows editor saves as "ANSI": GBK, which GB18030 includes.
    const std::string chineseGbk = "FUNCTION long \xBA\xAF\xCA\xFD(string \xB2\xCE\xCA\xFD)";
    struct Row
    {
        const char *what;
        std::string bytes;
        std::vector<std::u16string> lines;
        bool needsFullGb18030 = false; // a sequence that GBK, its two-byte subset, lacks
        std::vector<int> marksDropped = {}; // lines whose leading byte-order mark was dropped
    };
    // Some literals are split after a hex escape, as in "\xFF" "b", because the escape would
    // otherwise take the b as another digit. In the row with zeros at both parities, the zeros
    // stand at offsets 1, 5 and 7 but also at 2, 4 and 8, so neither UTF-16 byte order fits and
    // the bytes are read as they are. The runs of 65535 letters put the CR at byte 65536, the last
    // one of a 64 KiB chunk, so that an LF after it starts the next chunk.
    const Row rows[] = {
        {"empty file", "", {}},
        {"one line, no final break", "a", {u"a"}},
        {"final CR LF adds no line", "a\r\nb\r\n", {u"a", u"b"}},
        {"final LF adds no line", "a\nb\n", {u"a", u"b"}},
        {"final CR adds no line", "a\rb\r", {u"a", u"b"}},
        {"no final break", "a\r\nb", {u"a", u"b"}},
        {"mixed breaks", "a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
        {"LF CR is two breaks", "a\n\rb", {u"a", u"", u"b"}},
        {"a lone break is one empty line", "\r\n", {u""}},
        {"empty lines keep their places", "\n\na\n", {u"", u"", u"a"}},
        {"spaces kept", "  a  \r\n", {u"  a  "}},
        {"NUL and control characters are ordinary", bytesOf("a\0b\tc\x01", 6), {std::u16string(u"a\0b\tc\x01", 6)}},
        {"UTF-8", chineseUtf8, {chinese}},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + chineseUtf8 + "\r\nb", {chinese, u"b"}},
        {"BOM only", "\xEF\xBB\xBF", {}},
        {"UTF-8 with BOM, a bad byte becomes U+FFFD", "\xEF\xBB\xBF" "a\xFF" "b\n\xC3", {u"a\uFFFDb", u"\uFFFD"}},
        {"UTF-8 supplementary character", "\xF0\x90\x90\x80", {u"\U00010400"}},
        {"UTF-16 LE with BOM", utf16(u"\uFEFF" + chinese + u"\r\nb\r\n", false), {chinese, u"b"}},
        {"UTF-16 BE with BOM", utf16(u"\uFEFF" + chinese + u"\nb\r", true), {chinese, u"b"}},
        {"UTF-16 LE, odd last byte", bytesOf("\xFF\xFE" "a\0\n\0b", 7), {u"a", u"\uFFFD"}},
        {"UTF-16 LE without BOM", utf16(u"FUNCTION long GetTickCount()\r\nSUBROUTINE Sleep(ulong a)\r\n", false),
         {u"FUNCTION long GetTickCount()", u"SUBROUTINE Sleep(ulong a)"}},
        {"UTF-16 BE without BOM", utf16(u"FUNCTION long GetTickCount()\n" + chinese, true),
         {u"FUNCTION long GetTickCount()", chinese}},
        {"UTF-16 LE without BOM, short", utf16(u"ab", false), {u"ab"}},
        {"zeros at both parities are not UTF-16", bytesOf("a\0\0b\0\0c\0\0\n", 10),
         {std::u16string(u"a\0\0b\0\0c\0\0", 9)}},
        {"GB18030 without BOM", chineseGbk + "\r\nb", {chinese, u"b"}},
        {"GB18030 four-byte sequence", "\x81\x30\x81\x30\n\xC4\xE3", {u"\u0080", u"你"}, true},
        // Each line on its own: a line in the other encoding garbles no other.
        {"UTF-8 and GB18030 lines mixed", chineseUtf8 + "\r\n" + chineseGbk + "\r\n" + chineseUtf8,
         {chinese, chinese, chinese}},
        {"UTF-8 with BOM, an overlong form", "\xEF\xBB\xBF\xC0\xAF", {u"\uFFFD\uFFFD"}},
        {"UTF-8 with BOM, an encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", {u"\uFFFD\uFFFD\uFFFD"}},
        // A CR LF split by the reader's chunks is still one line break.
        {"CR LF across a chunk boundary", std::string(65535, 'x') + "\r\nb", {std::u16string(65535, u'x'), u"b"}},
        {"CR at a chunk boundary, then a line", std::string(65535, 'x') + "\rb", {std::u16string(65535, u'x'), u"b"}},
        // A byte-order mark that begins a line is one a join left: "long _lclose" is no name.
        {"a doubled UTF-8 BOM", "\xEF\xBB\xBF\xEF\xBB\xBF" "FUNCTION long _lclose(long h)\r\nb",
         {u"FUNCTION long _lclose(long h)", u"b"}, false, {1}},
        {"two UTF-8 files with BOMs joined", "\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF" "b\r\n\xEF\xBB\xBF\r\n", {u"a", u"b", u""},
         false, {2, 3}},
        {"a UTF-8 file with a BOM joined to one without", "a\n\xEF\xBB\xBF\xEF\xBB\xBF" + chineseUtf8, {u"a", chinese},
         false, {2}},
        {"a GB18030 file with a BOM joined to one without", "a\r\n\x84\x31\x95\x33" + chineseGbk, {u"a", chinese},
         false, {2}},
        {"two UTF-16 LE files with BOMs joined", utf16(u"\uFEFFa\r\n\uFEFF\uFEFFb", false), {u"a", u"b"}, false, {2}},
        {"GB18030 with BOM", "\x84\x31\x95\x33" + chineseGbk + "\r\nb", {chinese, u"b"}},
        {"GB18030 BOM only", "\x84\x31\x95\x33", {}},
    };
    TemporaryFolder folder;
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        // Skips the file reading and the chunked ones alike, since both need the same decoder; the
        // message keeps the gap visible in the test's output.
        if (row.needsFullGb18030 && !fullGb18030()) {
            MESSAGE("skipped: this system has no GB18030 code page (54936): ", std::string(row.what));
            continue;
        }
        const DeclarationLines fromFile = readPath(folder.write("32bitapi.txt", row.bytes));
        CHECK(fromFile.stop == Stop::End);
        CHECK(fromFile.lines == row.lines);
        CHECK(fromFile.marksDropped == row.marksDropped);
        // Nothing writes to the file between its opening and its end, so this guards against a
        // false alarm.
        CHECK(!fromFile.changed);

        // Every line break and byte-order mark also split over reads of a few bytes.
        for (const std::size_t chunkSize : {1, 2, 3, 7}) {
            CAPTURE(chunkSize);
            // m_pos only moves forward, so a MemoryFile can be read through once; each chunk size
            // needs a new one.
            MemoryFile file(row.bytes);
            const DeclarationLines chunked = catalogue::readDeclarationLines(file, 1500,
                                                                             catalogue::DeclarationByteLimit, chunkSize);
            CHECK(chunked.stop == Stop::End);
            CHECK(chunked.lines == row.lines);
            CHECK(chunked.marksDropped == row.marksDropped);
        }
    }
}

TEST_CASE("the 1500-line limit")
{
    struct Row
    {
        const char *what;
        std::string bytes;
        std::size_t loaded;
        Stop stop;
    };
    std::string noFinalBreak = numberedLines(1500, "\r\n");
    noFinalBreak.resize(noFinalBreak.size() - 2);
    const Row rows[] = {
        {"1500 lines with final break", numberedLines(1500, "\r\n"), 1500, Stop::End},
        {"1500 lines, no final break", noFinalBreak, 1500, Stop::End},
        {"1500 lines ending in a lone CR", numberedLines(1500, "\r"), 1500, Stop::End},
        {"1501 lines", numberedLines(1501, "\n"), 1500, Stop::LineLimit},
        {"1501 lines, the last without a break", numberedLines(1500, "\n") + "x", 1500, Stop::LineLimit},
        {"an empty line 1501", numberedLines(1500, "\r\n") + "\r\n", 1500, Stop::LineLimit},
        {"100000 lines", numberedLines(100000, "\r\n"), 1500, Stop::LineLimit},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        MemoryFile file(row.bytes);
        const DeclarationLines read = catalogue::readDeclarationLines(file, 1500);
        CHECK(read.stop == row.stop);
        // REQUIRE, not CHECK: front() and back() on an empty vector are undefined, so the row must
        // end here if the count is wrong.
        REQUIRE(read.lines.size() == row.loaded);
        CHECK(read.lines.front() == u"FUNCTION long F1()");
        CHECK(read.lines.back() == u"FUNCTION long F1500()");
    }
}

TEST_CASE("the byte limit keeps whole lines only")
{
    // With a limit of 20 bytes: "aaaa\r\n" is 6 bytes, so three lines fill 18.
    struct Row
    {
        const char *what;
        std::string bytes;
        std::vector<std::u16string> lines;
        Stop stop;
    };
    // In the row cut between CR and LF, 6 + 6 + 7 letters make 19 bytes and the CR is the 20th:
    // the line counts as whole although its LF lies beyond the limit. In the row with "ddd" the
    // file has 21 bytes, so the last line may go on past the cut and is dropped; with "dd" it has
    // exactly 20, the end is reached and the line is kept.
    const Row rows[] = {
        {"exactly at the limit, final break", "aaaa\r\nbbbb\r\ncccc\r\nd\n", {u"aaaa", u"bbbb", u"cccc", u"d"}, Stop::End},
        {"exactly at the limit, no final break", "aaaa\r\nbbbb\r\ncccc\r\ndd", {u"aaaa", u"bbbb", u"cccc", u"dd"}, Stop::End},
        {"one byte over, the cut line dropped", "aaaa\r\nbbbb\r\ncccc\r\nddd", {u"aaaa", u"bbbb", u"cccc"}, Stop::ByteLimit},
        {"over, cut between CR and LF", "aaaa\r\nbbbb\r\nccccccc\r\n", {u"aaaa", u"bbbb", u"ccccccc"}, Stop::ByteLimit},
        {"over, the limit on a line break", "aaaa\r\nbbbb\r\ncccccc\r\nx", {u"aaaa", u"bbbb", u"cccccc"}, Stop::ByteLimit},
        {"one line longer than the limit", std::string(100, 'x'), {}, Stop::ByteLimit},
        {"the line limit comes first", "a\nb\nc\nd\n" + std::string(100, 'x'), {u"a", u"b"}, Stop::LineLimit},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        MemoryFile file(row.bytes);
        // Only the row that expects LineLimit gets a limit of 2 lines. The 1500 of the others is
        // more than 20 bytes can hold, so there the byte limit alone decides.
        const int maxLines = row.stop == Stop::LineLimit ? 2 : 1500;
        // A chunk size of 3 does not divide 20, so the limit falls inside the seventh chunk and
        // not neatly between two.
        const DeclarationLines read = catalogue::readDeclarationLines(file, maxLines, 20, 3);
        CHECK(read.stop == row.stop);
        CHECK(read.lines == row.lines);
    }

    SUBCASE("a file of endless bytes is read only to the limit")
    {
        // Never returns 0 or less than was asked for, so only the reader's own limit can end the
        // reading.
        class Endless final : public catalogue::InputFile
        {
        public:
            std::ptrdiff_t read(char *buffer, std::size_t size) override
            {
                // The counter runs on from one call to the next, so a line is 999 letters and an
                // LF however the reader cuts its requests.
                for (std::size_t i = 0; i < size; ++i)
                    buffer[i] = (bytes++ % 1000 == 999) ? '\n' : 'x';
                return std::ptrdiff_t(size);
            }
            std::u16string error() const override { return {}; }
            std::size_t bytes = 0;
        } endless;
        // The line limit is set far out of reach, to leave the byte limit as the only reason to
        // stop.
        const DeclarationLines read = catalogue::readDeclarationLines(endless, 1 << 30);
        CHECK(read.stop == Stop::ByteLimit);
        // Integer division leaves out the unfinished line at the cut, which must not be returned.
        CHECK(read.lines.size() == catalogue::DeclarationByteLimit / 1000);
        // One byte beyond the limit has to be read to tell a file that just fits from a longer
        // one. As every request is filled completely, this also checks that the last request is
        // not larger than that.
        CHECK(endless.bytes == catalogue::DeclarationByteLimit + 1);
    }
}

// shrank is expected only when a known size is larger than the number of bytes read. The text has
// 35 bytes: a size of 36 or 100 at the open means it shrank, while 35 or 10 does not. Sizes 0 and
// -1 say nothing about the content and must raise no warning.
TEST_CASE("a file that ends before the size it had when opened is said to have changed")
{
    struct Row
    {
        const char *what;
        long long sizeAtOpen;
        bool shrank;
    };
    const std::string bytes = "FUNCTION long A()\r\nFUNCTION long B(";
    const Row rows[] = {
        {"shrank while it was read", 100, true},
        {"one byte short", (long long)bytes.size() + 1, true},
        {"exactly its size", (long long)bytes.size(), false},
        {"grew while it was read", 10, false},
        {"size 0, as /proc says", 0, false},
        {"size unknown", -1, false},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        MemoryFile file(bytes);
        file.sizeAtOpen = row.sizeAtOpen;
        const DeclarationLines read = catalogue::readDeclarationLines(file, 1500, catalogue::DeclarationByteLimit, 7);
        // A file that shrank still ends normally; the loss is told by the flag and not by the stop
        // value.
        CHECK(read.stop == Stop::End);
        CHECK(read.shrank == row.shrank);
        CHECK(read.bytesRead == bytes.size());
        // The reported size is passed on as it was, 0 and -1 included, and bytesRead counts raw
        // bytes with their line breaks.
        CHECK(read.sizeWhenOpened == row.sizeAtOpen);
        // The cut last line is kept, and the warning says it may be cut.
        CHECK(read.lines == std::vector<std::u16string>{u"FUNCTION long A()", u"FUNCTION long B("});
    }
}

TEST_CASE("a file written while it is read is said to have changed, whatever its size")
{
    // The real file, read 8 bytes at a time; after the first read another program writes
    // it anew in place, truncating it first, as cp does.
    class RewrittenWhileRead final : public catalogue::InputFile
    {
    public:
        // Takes over the opened file and keeps the path as well: reading goes on through the open
        // file while the rewriting goes through the name.
        RewrittenWhileRead(std::unique_ptr<catalogue::InputFile> file, fs::path path, std::string next)
            : m_file(std::move(file))
            , m_path(std::move(path))
            , m_next(std::move(next))
        {
        }
        std::ptrdiff_t read(char *buffer, std::size_t size) override
        {
            // The read comes before the rewriting, so the first chunk is always from the old
            // content and later ones can come from the new.
            const std::ptrdiff_t got = m_file->read(buffer, size);
            // Rewrites once only; otherwise each further read would truncate and write the file
            // again.
            if (!m_written) {
                m_written = true;
                // File times count in ticks of the system's clock: let one pass, as it
                // would between two programs' writes.
#ifdef _WIN32
                Sleep(30);
#else
                ::usleep(30000);
#endif
                // The temporary stream is destroyed at the end of this statement, which flushes
                // and closes it, so the new content is written before the next read. Truncating
                // keeps the same file instead of putting another in its place, so the open file
                // sees the change.
                std::ofstream(m_path, std::ios::binary | std::ios::trunc) << m_next;
            }
            return got;
        }
        std::u16string error() const override { return m_file->error(); }
        long long sizeWhenOpened() const override { return m_file->sizeWhenOpened(); }
        // Both stamps have to be passed on from the real file. When the new content is as long as
        // the old, the size cannot give the rewriting away.
        std::optional<catalogue::FileStamp> stampWhenOpened() const override { return m_file->stampWhenOpened(); }
        std::optional<catalogue::FileStamp> stamp() const override { return m_file->stamp(); }

    private:
        std::unique_ptr<catalogue::InputFile> m_file;
        fs::path m_path;
        std::string m_next;
        bool m_written = false;
    };
    struct Row
    {
        const char *what;
        std::string before, after;
    };
    const std::string first = "FUNCTION long _lclose(long h)\r\nFUNCTION long _lcreat(string s, long a)\r\n";
    const Row rows[] = {
        {"the same size: neither the size nor the line count tells", first,
         "FUNCTION long _lclosX(long h)\r\nFUNCTION long _lcreaX(string s, long a)\r\n"},
        {"longer", first, first + first},
    };
    TemporaryFolder folder;
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        const fs::path path = folder.write("32bitapi.txt", row.before);
        catalogue::OpenResult opened = platform::open(path.native());
        // Every method of the wrapper goes through this pointer, so the test cannot go on without
        // it.
        REQUIRE(opened.file);
        RewrittenWhileRead file(std::move(opened.file), path, row.after);
        // With 8 bytes a time the reading takes many calls and the rewriting falls in the middle;
        // one large chunk would have taken all of the old text at once. The lines are not
        // compared, since they may be a mix of both versions.
        const DeclarationLines read = catalogue::readDeclarationLines(file, 1500, catalogue::DeclarationByteLimit, 8);
        CHECK(read.stop == Stop::End);
        CHECK(read.changed);
    }
}

TEST_CASE("a read that fails is reported with the system's reason")
{
    // With chunks of 2 the reads give "a\r", then "\nb", then the failure at offset 4. Line "a"
    // was complete by then, yet no lines may be returned: a failed read gives an empty list, not a
    // part of one.
    MemoryFile file("a\r\nb\r\nc", 4);
    const DeclarationLines read = catalogue::readDeclarationLines(file, 1500, catalogue::DeclarationByteLimit, 2);
    CHECK(read.stop == Stop::Failed);
    CHECK(read.problem == catalogue::OpenProblem::System);
    CHECK(read.reason == u"the disk went away");
    CHECK(read.lines.empty());
}

TEST_CASE("paths that hold no readable file")
{
    using catalogue::OpenProblem;
    TemporaryFolder folder;
    struct Row
    {
        const char *what;
        fs::path path;
        OpenProblem problem;
    };
#ifndef _WIN32
    // The common reasons by name, for the window to word; Windows words every reason itself.
    const OpenProblem missing = OpenProblem::NotFound;
#else
    const OpenProblem missing = OpenProblem::System;
#endif
    // In the last row "plain" is a file used as if it were a folder, which must count as missing
    // too.
    std::vector<Row> rows = {
        {"missing", folder.path() / "missing.txt", missing},
        {"a directory", folder.path(), OpenProblem::Directory},
        {"under a plain file", folder.write("plain", "a") / "32bitapi.txt", missing},
    };
#ifndef _WIN32
    const fs::path loop = folder.path() / "loop";
    // The link points to itself, so following it never arrives at a file and the system gives up
    // with an error of its own.
    fs::create_symlink(loop, loop);
    rows.push_back({"a symlink loop", loop, OpenProblem::System});
    rows.push_back({"a character device", "/dev/null", OpenProblem::CharacterDevice});
    rows.push_back({"endless zeros", "/dev/zero", OpenProblem::CharacterDevice});
    const fs::path fifo = folder.path() / "fifo";
    // The owner may read and write it, so a refusal can only come from its being a FIFO. A plain
    // open for reading would wait for a writer, so a mistake here shows as a test that hangs.
    REQUIRE(::mkfifo(fifo.c_str(), 0600) == 0);
    rows.push_back({"a FIFO without a writer", fifo, OpenProblem::Fifo});
    const fs::path socketPath = folder.path() / "socket";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // bind is what creates the socket's entry in the folder. Where that does not work the row is
    // left out, and the other rows still run.
    if (sock >= 0 && ::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        rows.push_back({"a socket", socketPath, OpenProblem::Socket});
    // Root reads whatever the permissions say, so the case exists only for other users.
    const fs::path locked = folder.write("locked", "a");
    fs::permissions(locked, fs::perms::none);
    if (::access(locked.c_str(), R_OK) != 0)
        rows.push_back({"no read permission", locked, OpenProblem::NoPermission});
#else
    // The device names Windows keeps in every folder, and a named pipe that a server
    // holds open: none is a file on a disk, so none is read.
    rows.push_back({"the null device", L"NUL", OpenProblem::CharacterDevice});
    rows.push_back({"the null device in the catalogue's folder", folder.path() / L"NUL", OpenProblem::CharacterDevice});
    const wchar_t pipeName[] = L"\\\\.\\pipe\\quorvel-test-catalogue";
    const HANDLE pipe = CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    REQUIRE(pipe != INVALID_HANDLE_VALUE);
    rows.push_back({"a named pipe with nobody writing", pipeName, OpenProblem::Fifo});
#endif
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        const DeclarationLines read = readPath(row.path);
        CHECK(read.stop == Stop::Failed);
        CHECK(read.problem == row.problem);
        CHECK(read.lines.empty());
        // Only System needs the system's own words; the other problems are told by their value,
        // which the window words itself.
        if (row.problem == OpenProblem::System)
            CHECK(!read.reason.empty());
    }
#ifndef _WIN32
    if (sock >= 0)
        ::close(sock);
#else
    // Closed only after the loop, because the pipe's name lasts no longer than the handles to it.
    CloseHandle(pipe);
#endif
}

#ifdef __linux__
TEST_CASE("files that report size 0 are read to their real end")
{
    // /proc files say they are empty and yet have content.
    TemporaryFolder folder;
    const fs::path link = folder.path() / "32bitapi.txt";
    fs::create_symlink("/proc/self/maps", link);
    // Makes sure of the premise: if the size were not 0 here, the test would prove nothing about
    // such files.
    REQUIRE(fs::file_size(link) == 0);
    const DeclarationLines read = readPath(link);
    CHECK(read.stop == Stop::End);
    // The number of mappings differs from one process and system to another, so only a low bound
    // is checked, enough to show that the content was read.
    CHECK(read.lines.size() > 3);
}

TEST_CASE("a FIFO with a writer never blocks and is refused")
{
    TemporaryFolder folder;
    const fs::path fifo = folder.path() / "32bitapi.txt";
    REQUIRE(::mkfifo(fifo.c_str(), 0600) == 0);
    // Holding it open for reading and writing makes a writer without a second process.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    REQUIRE(fd >= 0);
    // The 18 bytes wait in the FIFO, so a reader that opened it would find a good declaration. The
    // refusal must therefore come from the kind of file and not from a lack of data.
    REQUIRE(::write(fd, "FUNCTION long A()\n", 18) == 18);
    const DeclarationLines read = readPath(fifo);
    CHECK(read.stop == Stop::Failed);
    CHECK(read.problem == catalogue::OpenProblem::Fifo);
    ::close(fd);
}
#endif
