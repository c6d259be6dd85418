/*
 * Writes small files with known bytes and checks what catalogue::readDeclarationLines makes of
 * them: the lines, the error text and the flag that says whether the whole file was loaded. The
 * content rows go through the reader twice, once by path and once through a buffer read in tiny
 * chunks, so the result must not depend on where a read ends. Further rows test the limit of 1500
 * lines and paths that cannot be opened. All files lie in one temporary directory shared by the
 * slots, which initTestCase checks before the others use it.
 */
#include "fixturefile.h"

#include <catalogue/declarationfile.h>

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Numbers the lines from 1, so that a test can tell from the text which lines were loaded. The
// last line gets a break too; a row that wants none chops it off.
QByteArray numberedLines(int count, const char *lineBreak)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "FUNCTION long F" + QByteArray::number(i) + "()" + lineBreak;
    return bytes;
}

// Adds no byte-order mark itself. The rows that need one put U+FEFF in front of the text, and the
// encoder then writes it in the byte order of the encoding.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

} // namespace

class tst_DeclarationFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lines_data();
    void lines();
    void limit_data();
    void limit();
    void unreadable_data();
    void unreadable();

private:
    QString write(const QByteArray &bytes);
    // Lives as long as the test object, because unreadable_data() prepares files that unreadable()
    // opens later.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void tst_DeclarationFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString tst_DeclarationFile::write(const QByteArray &bytes)
{
    // The counter goes up before use, so the names run 32bitapi-1.txt, 32bitapi-2.txt and so on,
    // and no row overwrites the file of another.
    return writeFixture(m_dir.filePath(QStringLiteral("32bitapi-%1.txt").arg(++m_files)), bytes);
}

void tst_DeclarationFile::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    const QString chinese = QStringLiteral("FUNCTION long 函数(string 参数)");
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one line, no final break") << QByteArray("a") << QStringList{a};
    QTest::newRow("final CR LF adds no line") << QByteArray("a\r\nb\r\n") << QStringList{a, b};
    QTest::newRow("final LF adds no line") << QByteArray("a\nb\n") << QStringList{a, b};
    QTest::newRow("final CR adds no line") << QByteArray("a\rb\r") << QStringList{a, b};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{a, b};
    QTest::newRow("mixed breaks") << QByteArray("a\rb\nc\r\nd") << QStringList{a, b, QStringLiteral("c"), QStringLiteral("d")};
    // Only CR followed by LF is a pair. In the order LF CR each ends a line, with an empty one
    // between a and b.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{a, QString(), b};
    // A break ends a line even if nothing stands before it, so this file has one line while the
    // empty file has none.
    QTest::newRow("a lone break is one empty line") << QByteArray("\r\n") << QStringList{QString()};
    QTest::newRow("empty lines keep their places") << QByteArray("\n\na\n") << QStringList{QString(), QString(), a};
    QTest::newRow("spaces kept") << QByteArray("  a  \r\n") << QStringList{QStringLiteral("  a  ")};
    // The explicit length of 6 keeps the bytes after the NUL, where a plain literal would end.
    QTest::newRow("NUL and control characters are ordinary")
        << QByteArray("a\0b\tc\x01", 6) << QStringList{QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\x01"))};
    QTest::newRow("UTF-8") << chinese.toUtf8() << QStringList{chinese};
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" + chinese.toUtf8() + "\r\nb")
                                    << QStringList{chinese, b};
    // The mark is not text: once it is taken off, nothing is left, and the result is that of an
    // empty file.
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QStringList();
    QTest::newRow("UTF-16 LE with BOM")
        << encoded(QStringConverter::Utf16LE, QChar(QChar::ByteOrderMark) + chinese + QStringLiteral("\r\nb\r\n"))
        << QStringList{chinese, b};
    QTest::newRow("UTF-16 BE with BOM")
        << encoded(QStringConverter::Utf16BE, QChar(QChar::ByteOrderMark) + chinese + QStringLiteral("\nb\r"))
        << QStringList{chinese, b};
    // After the mark come two whole units, a and LF, then a single byte. That half unit becomes
    // one replacement character instead of being dropped.
    QTest::newRow("UTF-16 LE, odd last byte")
        << QByteArray("\xFF\xFE" "a\0\n\0b", 7) << QStringList{a, QString(QChar(QChar::ReplacementCharacter))};
    // What a Chinese Windows editor saves as ANSI: GBK, which GB18030 includes.
    QTest::newRow("GB18030 without BOM")
        << QByteArray("FUNCTION long \xBA\xAF\xCA\xFD(string \xB2\xCE\xCA\xFD)\r\nb") << QStringList{chinese, b};
    // One character takes four bytes here, so the chunk sizes 1, 2 and 3 in lines() all cut it,
    // and the decoder has to keep its state between reads.
    QTest::newRow("GB18030 four-byte sequence")
        << QByteArray("\x81\x30\x81\x30\n\xC4\xE3") << QStringList{QStringLiteral("\u0080"), QStringLiteral("你")};
    // A CR LF split by the reader's chunks is still one line break.
    QTest::newRow("CR LF across a chunk boundary")
        << QByteArray(65535, 'x') + "\r\nb" << QStringList{QString(65535, u'x'), b};
    // The CR is byte 65536, the last of a 64 KiB read. The next read starts with b and not LF, so
    // b must be kept as the start of the new line.
    QTest::newRow("CR at a chunk boundary, then a line")
        << QByteArray(65535, 'x') + "\rb" << QStringList{QString(65535, u'x'), b};
}

void tst_DeclarationFile::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);

    // No row has more than four lines, so the limit of 1500 plays no part and complete must be
    // true.
    const catalogue::DeclarationLines fromFile = catalogue::readDeclarationLines(write(bytes), 1500);
    QCOMPARE(fromFile.error, QString());
    QCOMPARE(fromFile.lines, expected);
    QVERIFY(fromFile.complete);

    // Every line break and byte-order mark also split over reads of a few bytes.
    for (const qint64 chunkSize : {1, 2, 3, 7}) {
        // A new buffer for each chunk size, since the reader has used up the previous one.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const catalogue::DeclarationLines chunked = catalogue::readDeclarationLines(buffer, 1500, chunkSize);
        QCOMPARE(chunked.lines, expected);
        QVERIFY(chunked.complete);
    }
}

void tst_DeclarationFile::limit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<bool>("complete");

    QTest::newRow("1500 lines with final break") << numberedLines(1500, "\r\n") << 1500 << true;
    QTest::newRow("1500 lines, no final break") << numberedLines(1500, "\r\n").chopped(2) << 1500 << true;
    QTest::newRow("1500 lines ending in a lone CR") << numberedLines(1500, "\r") << 1500 << true;
    QTest::newRow("1501 lines") << numberedLines(1501, "\n") << 1500 << false;
    QTest::newRow("an empty line 1501") << numberedLines(1500, "\r\n") + "\r\n" << 1500 << false;
    QTest::newRow("100000 lines") << numberedLines(100000, "\r\n") << 1500 << false;
}

void tst_DeclarationFile::limit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, loaded);
    QFETCH(bool, complete);

    const catalogue::DeclarationLines file = catalogue::readDeclarationLines(write(bytes), 1500);
    QCOMPARE(file.error, QString());
    QCOMPARE(file.lines.size(), loaded);
    QCOMPARE(file.complete, complete);
    // The numbers in the text show that the lines kept are the first 1500, in order, and not just
    // any 1500.
    QCOMPARE(file.lines.first(), QStringLiteral("FUNCTION long F1()"));
    QCOMPARE(file.lines.last(), QStringLiteral("FUNCTION long F1500()"));
}

void tst_DeclarationFile::unreadable_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.txt"));
    QTest::newRow("a directory") << m_dir.path();
    // The path goes on below a plain file as if that were a directory, so it cannot be opened.
    QTest::newRow("under a plain file") << write("a") + QStringLiteral("/32bitapi.txt");
#ifdef Q_OS_UNIX
    const QString loop = m_dir.filePath(QStringLiteral("loop"));
    QFile::link(loop, loop);
    QTest::newRow("a symlink loop") << loop;
    // Root reads whatever the permissions say, so the case exists only for other users.
    const QString locked = write("a");
    QFile::setPermissions(locked, {});
    // Tries the file first and adds the row only if opening it is refused.
    if (!QFile(locked).open(QIODevice::ReadOnly))
        QTest::newRow("no read permission") << locked;
#endif
}

void tst_DeclarationFile::unreadable()
{
    QFETCH(QString, path);
    const catalogue::DeclarationLines file = catalogue::readDeclarationLines(path, 1500);
    // The wording of the error is left open; it only has to be there, with no lines beside it.
    QVERIFY(!file.error.isEmpty());
    QVERIFY(file.lines.isEmpty());
}

// The reader needs no application object, so none is created.
QTEST_APPLESS_MAIN(tst_DeclarationFile)
#include "tst_declarationfile.moc"
