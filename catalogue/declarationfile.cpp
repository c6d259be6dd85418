#include "declarationfile.h"

#include <QFile>
#include <QStringDecoder>

#include <vector>

namespace catalogue {

namespace {

enum class Encoding { Utf8OrGb18030, Utf8, Utf16LE, Utf16BE };

struct ByteOrderMark
{
    Encoding encoding;
    qsizetype length;
};

ByteOrderMark byteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {Encoding::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {Encoding::Utf16BE, 2};
    return {Encoding::Utf8OrGb18030, 0};
}

// Finds the lines in the raw bytes, in code units of the encoding, so that the file
// can be cut after the last line wanted before anything is decoded. A CR or LF byte
// never occurs inside a UTF-8 or GB18030 sequence, and a UTF-16 line break is one
// whole unit, so the cuts fall between characters.
class LineScanner
{
public:
    struct Line
    {
        qsizetype begin;
        qsizetype end; // the line break is not part of the line
    };

    LineScanner(Encoding encoding, qsizetype start, int maxLines)
        : m_unit(encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE ? 2 : 1)
        , m_bigEndian(encoding == Encoding::Utf16BE)
        , m_maxLines(maxLines)
        , m_pos(start)
        , m_lineBegin(start)
    {
    }

    // Scans what has arrived; returns false once a line past the limit is seen, when
    // nothing more needs reading. At the end of the file, atEnd completes the last line.
    bool scan(QByteArrayView bytes, bool atEnd)
    {
        while (m_pos + m_unit <= bytes.size()) {
            if (int(m_lines.size()) == m_maxLines) {
                m_complete = false;
                return false;
            }
            const char16_t u = unitAt(bytes, m_pos);
            if (u != u'\n' && u != u'\r') {
                m_pos += m_unit;
                continue;
            }
            qsizetype breakLength = m_unit;
            if (u == u'\r') {
                if (m_pos + 2 * m_unit > bytes.size() && !atEnd)
                    return true; // whether an LF follows is not known yet
                if (m_pos + 2 * m_unit <= bytes.size() && unitAt(bytes, m_pos + m_unit) == u'\n')
                    breakLength += m_unit;
            }
            m_lines.push_back({m_lineBegin, m_pos});
            m_pos += breakLength;
            m_lineBegin = m_pos;
        }
        if (atEnd && m_lineBegin < bytes.size()) {
            // A last line without a break, or half a UTF-16 unit left over.
            if (int(m_lines.size()) == m_maxLines) {
                m_complete = false;
            } else {
                m_lines.push_back({m_lineBegin, bytes.size()});
                m_lineBegin = bytes.size();
            }
        }
        return true;
    }

    const std::vector<Line> &lines() const { return m_lines; }
    bool complete() const { return m_complete; }

private:
    char16_t unitAt(QByteArrayView bytes, qsizetype i) const
    {
        const auto b0 = static_cast<uchar>(bytes[i]);
        if (m_unit == 1)
            return b0;
        const auto b1 = static_cast<uchar>(bytes[i + 1]);
        return m_bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0);
    }

    qsizetype m_unit;
    bool m_bigEndian;
    int m_maxLines;
    qsizetype m_pos;
    qsizetype m_lineBegin;
    bool m_complete = true;
    std::vector<Line> m_lines;
};

QStringList decodeLines(QStringDecoder &decoder, QByteArrayView bytes,
                        const std::vector<LineScanner::Line> &lines, bool utf16 = false)
{
    QStringList result;
    result.reserve(qsizetype(lines.size()));
    for (const LineScanner::Line &line : lines) {
        QString text = decoder.decode(bytes.sliced(line.begin, line.end - line.begin));
        // The decoder drops the half unit that ends a truncated UTF-16 file; show it.
        if (utf16 && (line.end - line.begin) % 2 != 0)
            text.append(QChar::ReplacementCharacter);
        result.append(text);
    }
    return result;
}

QStringList decodeLines(Encoding encoding, QByteArrayView bytes,
                        const std::vector<LineScanner::Line> &lines)
{
    constexpr auto flags = QStringConverter::Flag::Stateless;
    if (encoding == Encoding::Utf8OrGb18030) {
        // Without a byte-order mark: UTF-8 when every byte fits it, otherwise what a
        // Chinese Windows editor saves as "ANSI", which GB18030 covers.
        QStringDecoder utf8(QStringConverter::Utf8, flags);
        QStringList result = decodeLines(utf8, bytes, lines);
        if (!utf8.hasError())
            return result;
        QStringDecoder gb18030("GB18030", flags);
        return gb18030.isValid() ? decodeLines(gb18030, bytes, lines) : result;
    }
    const bool utf16 = encoding != Encoding::Utf8;
    QStringDecoder decoder(encoding == Encoding::Utf8      ? QStringConverter::Utf8
                           : encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE,
                           flags);
    return decodeLines(decoder, bytes, lines, utf16);
}

DeclarationLines finish(Encoding encoding, QByteArrayView bytes, const LineScanner &scanner)
{
    DeclarationLines result;
    result.lines = decodeLines(encoding, bytes, scanner.lines());
    result.complete = scanner.complete();
    return result;
}

} // namespace

DeclarationLines readDeclarationLines(const QString &path, int maxLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DeclarationLines failed;
        failed.error = file.errorString();
        return failed;
    }
    return readDeclarationLines(file, maxLines);
}

DeclarationLines readDeclarationLines(QIODevice &device, int maxLines, qint64 chunkSize)
{
    QByteArray bytes;
    // A catalogue is read into one buffer of its own size, so that the buffer never
    // moves while it grows; a huge file gets no more room than a catalogue needs.
    if (!device.isSequential())
        bytes.reserve(qMin(device.size() - device.pos(), qint64(4 * 1024 * 1024)));
    const auto readChunk = [&]() -> bool {
        if (device.atEnd())
            return false;
        const qsizetype before = bytes.size();
        const qint64 room = bytes.capacity() - before;
        const qint64 want = room > 0 ? qMin(chunkSize, room) : chunkSize;
        bytes.resize(before + want);
        const qint64 got = device.read(bytes.data() + before, want);
        bytes.resize(before + qMax(got, qint64(0)));
        return got > 0;
    };
    // The encoding is decided by the first bytes, so they must all be there.
    bool more = readChunk();
    while (more && bytes.size() < 3)
        more = readChunk();
    const ByteOrderMark bom = byteOrderMark(bytes);
    LineScanner scanner(bom.encoding, bom.length, maxLines);
    while (more) {
        if (!scanner.scan(bytes, false))
            return finish(bom.encoding, bytes, scanner);
        more = readChunk();
    }
    // QIODevice::read gives an empty chunk both at the end and on an error.
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && file->error() != QFileDevice::NoError) {
        DeclarationLines failed;
        failed.error = file->errorString();
        return failed;
    }
    scanner.scan(bytes, true);
    return finish(bom.encoding, bytes, scanner);
}

} // namespace catalogue
