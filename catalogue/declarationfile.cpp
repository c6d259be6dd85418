#include "declarationfile.h"

#include <platform/textrules.h>

#include <algorithm>
#include <string_view>

namespace catalogue {

namespace {

enum class Encoding { PerLine, Utf8, Utf16LE, Utf16BE, Gb18030 };

struct Detected
{
    Encoding encoding;
    std::size_t start; // past the byte-order mark
};

// The GB18030 byte-order mark, U+FEFF: read by its bytes, since a system that decodes
// only GBK (Wine before 9) cannot decode it.
constexpr std::string_view Gb18030Mark = "\x84\x31\x95\x33";

// A byte-order mark decides. Without one, a file that is UTF-16 shows it by its zero
// bytes: the high byte of every ASCII character stands at the same parity, and a
// declaration is mostly ASCII, so at least every other unit has one. A UTF-8 or GB18030
// file has no zero bytes at all, or (binary junk) has them at both parities.
Detected detect(std::string_view bytes)
{
    const auto starts = [bytes](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3};
    if (starts("\xFF\xFE"))
        return {Encoding::Utf16LE, 2};
    if (starts("\xFE\xFF"))
        return {Encoding::Utf16BE, 2};
    if (starts(Gb18030Mark))
        return {Encoding::Gb18030, Gb18030Mark.size()};

    const std::size_t sample = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t(1);
    std::size_t evenZeros = 0;
    std::size_t oddZeros = 0;
    for (std::size_t i = 0; i < sample; i += 2) {
        evenZeros += bytes[i] == '\0';
        oddZeros += bytes[i + 1] == '\0';
    }
    const std::size_t units = sample / 2;
    if (units > 0 && oddZeros * 2 >= units && evenZeros * 16 <= oddZeros)
        return {Encoding::Utf16LE, 0};
    if (units > 0 && evenZeros * 2 >= units && oddZeros * 16 <= evenZeros)
        return {Encoding::Utf16BE, 0};
    return {Encoding::PerLine, 0};
}

// The UTF-16 unit of the two bytes at p, in either byte order.
char16_t utf16Unit(const char *p, bool bigEndian)
{
    const auto b0 = static_cast<unsigned char>(p[0]);
    const auto b1 = static_cast<unsigned char>(p[1]);
    return bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0);
}

// Appends a decoded line, without the byte-order mark a join may have left at its start.
void addLine(DeclarationLines &result, std::u16string line)
{
    if (dropLeadingMarks(line))
        result.marksDropped.push_back(int(result.lines.size()) + 1);
    result.lines.push_back(std::move(line));
}

std::u16string decodeLine(Encoding encoding, std::string_view bytes)
{
    std::u16string text;
    if (encoding == Encoding::PerLine || encoding == Encoding::Gb18030) {
        while (bytes.substr(0, Gb18030Mark.size()) == Gb18030Mark) {
            text += u'\uFEFF';
            bytes.remove_prefix(Gb18030Mark.size());
        }
        // The mark says what the line is.
        if (!text.empty())
            return text + platform::decodeGb18030(bytes);
    }
    switch (encoding) {
    case Encoding::PerLine:
        // UTF-8 when the line is valid UTF-8, otherwise what a Chinese Windows editor saves
        // as "ANSI", which GB18030 covers; each line on its own, so that one line pasted
        // in the other encoding garbles no other.
        text.reserve(bytes.size());
        if (textrules::appendUtf8(bytes, text, false))
            return text;
        return platform::decodeGb18030(bytes);
    case Encoding::Utf8:
        text.reserve(bytes.size());
        textrules::appendUtf8(bytes, text, true);
        return text;
    case Encoding::Gb18030:
        return platform::decodeGb18030(bytes);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool big = encoding == Encoding::Utf16BE;
        text.reserve(bytes.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(utf16Unit(&bytes[i], big));
        // The half unit that ends a truncated file is shown, not dropped.
        if (bytes.size() % 2 != 0)
            text.push_back(u'\uFFFD');
        return text;
    }
    }
    return text;
}

} // namespace

bool dropLeadingMarks(std::u16string &line)
{
    const std::size_t marks = std::min(line.find_first_not_of(u'\uFEFF'), line.size());
    line.erase(0, marks);
    return marks != 0;
}

DeclarationLines readDeclarationLines(const NativePath &path, int maxLines,
                                      std::size_t maxBytes)
{
    OpenResult opened = platform::open(path);
    if (!opened.file) {
        DeclarationLines failed;
        failed.stop = DeclarationLines::Stop::Failed;
        failed.problem = opened.problem == OpenProblem::None ? OpenProblem::System : opened.problem;
        failed.reason = std::move(opened.reason);
        failed.code = opened.code;
        return failed;
    }
    return readDeclarationLines(*opened.file, maxLines, maxBytes);
}

DeclarationLines readDeclarationLines(InputFile &file, int maxLines,
                                      std::size_t maxBytes, std::size_t chunkSize)
{
    DeclarationLines result;
    const std::optional<FileStamp> opened = file.stampWhenOpened();

    // Read until a read returns nothing: a size reported beforehand may be 0 for a file
    // that has content (/proc, some network drives), or may change while reading. One
    // byte past the limit tells that the file goes on.
    // The buffer is taken once, of the size the file had when it was opened and one byte
    // more, and up to there each read asks only for what the file holds: no buffer grows
    // and is copied, and no byte of it is filled that the file does not fill.
    const long long expected = file.sizeWhenOpened();
    const std::size_t known = expected > 0 ? std::size_t(std::min<unsigned long long>(
                                                 static_cast<unsigned long long>(expected), maxBytes))
                                           : 0;
    std::string bytes;
    if (known > 0)
        bytes.reserve(known + 1);
    for (;;) {
        if (bytes.size() > maxBytes)
            break;
        std::size_t want = std::min(chunkSize, maxBytes + 1 - bytes.size());
        if (known > 0 && bytes.size() <= known)
            want = std::min(want, known + 1 - bytes.size());
        const std::size_t before = bytes.size();
        bytes.resize(before + want);
        const std::ptrdiff_t got = file.read(bytes.data() + before, want);
        if (got < 0) {
            result.stop = DeclarationLines::Stop::Failed;
            result.problem = OpenProblem::System;
            result.reason = file.error();
            result.code = file.errorCode();
            return result;
        }
        bytes.resize(before + std::size_t(got));
        if (got == 0)
            break;
    }
    const bool overLimit = bytes.size() > maxBytes;
    result.bytesRead = bytes.size();
    result.sizeWhenOpened = file.sizeWhenOpened();
    // The end came before the size the file had when it was opened: its last line may be
    // cut, and the user is told. A file that grows, or whose size the system gives as 0
    // (/proc), is not such a case.
    result.shrank = !overLimit && result.sizeWhenOpened > 0
        && static_cast<unsigned long long>(bytes.size()) < static_cast<unsigned long long>(result.sizeWhenOpened);
    if (overLimit)
        bytes.resize(maxBytes);
    // A file rewritten in place (cp truncates and writes) may have given the start of one
    // version and the rest of another; its stamp tells, whatever the sizes say.
    const std::optional<FileStamp> now = file.stamp();
    result.changed = opened && now && *opened != *now;

    const Detected detected = detect(bytes);
    const std::size_t unit = detected.encoding == Encoding::Utf16LE || detected.encoding == Encoding::Utf16BE ? 2 : 1;
    const bool big = detected.encoding == Encoding::Utf16BE;
    const auto unitAt = [&](std::size_t i) -> char16_t {
        return unit == 1 ? char16_t(static_cast<unsigned char>(bytes[i])) : utf16Unit(&bytes[i], big);
    };

    // Lines are found in code units of the encoding before anything is decoded. A CR or
    // LF byte never occurs inside a UTF-8 or GB18030 sequence, and a UTF-16 line break is
    // one whole unit, so the cuts fall between characters.
    const std::string_view all(bytes);
    std::size_t lineBegin = detected.start;
    std::size_t pos = detected.start;
    while (pos + unit <= all.size()) {
        const char16_t u = unitAt(pos);
        if (u != u'\n' && u != u'\r') {
            pos += unit;
            continue;
        }
        if (int(result.lines.size()) == maxLines) {
            result.stop = DeclarationLines::Stop::LineLimit;
            return result;
        }
        std::size_t breakLength = unit;
        if (u == u'\r' && pos + 2 * unit <= all.size() && unitAt(pos + unit) == u'\n')
            breakLength += unit;
        addLine(result, decodeLine(detected.encoding, all.substr(lineBegin, pos - lineBegin)));
        pos += breakLength;
        lineBegin = pos;
    }
    if (lineBegin < all.size()) {
        // A last line without a line break, or half a UTF-16 unit left over. Past the
        // byte limit that line was cut, and only whole lines are kept.
        if (overLimit) {
            result.stop = DeclarationLines::Stop::ByteLimit;
            return result;
        }
        if (int(result.lines.size()) == maxLines) {
            result.stop = DeclarationLines::Stop::LineLimit;
            return result;
        }
        addLine(result, decodeLine(detected.encoding, all.substr(lineBegin)));
    }
    if (overLimit)
        result.stop = DeclarationLines::Stop::ByteLimit;
    return result;
}

} // namespace catalogue
