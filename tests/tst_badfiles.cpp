// Files the program did not write: each one ends with a working window and, where the
// file was not read whole, a message saying so.
#include "fixturefile.h"

#include <window/frmquorvel.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using MakeCatalogue = std::function<QString(const QTemporaryDir &)>;
// Declares the metatype under which a file maker travels through the data table as a column and
// comes back out with QFETCH.
Q_DECLARE_METATYPE(MakeCatalogue)

namespace {

// The content is captured by value because the closure runs after the argument is gone: the data
// function stores it, and the test calls it once the row's temporary directory exists.
MakeCatalogue bytes(const QByteArray &content)
{
    return [content](const QTemporaryDir &dir) {
        return writeFixture(dir.filePath(QStringLiteral("32bitapi.txt")), content);
    };
}

QByteArray utf16WithoutBom(const QString &text)
{
    // The encoder writes no byte-order mark unless a flag asks for one, so the bytes give no sign
    // of their encoding.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

QByteArray manyLines(int count)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += "FUNCTION long F" + QByteArray::number(i) + "()\r\n";
    return lines;
}

} // namespace

class tst_BadFiles : public QObject
{
    Q_OBJECT

private slots:
    void opensAndWorks_data();
    void opensAndWorks();
};

void tst_BadFiles::opensAndWorks_data()
{
    QTest::addColumn<MakeCatalogue>("make");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("message"); // what the warning must say; empty for none

    const QString unreadable = QStringLiteral("无法读取");
    QTest::newRow("0 bytes") << bytes({}) << 0 << QString();
    // The breaks are CR LF, LF, CR and CR LF, which makes four empty entries.
    QTest::newRow("only line breaks") << bytes("\r\n\n\r\r\n") << 4 << QString();
    QTest::newRow("neither UTF-8 nor GB18030") << bytes("\x80\xFF F(\r\n\xFF\xFF\xFF\x30") << 2 << QString();
    // Read byte by byte, CR and LF are parted by a NUL and count as two breaks, so two lines of
    // text give three entries.
    QTest::newRow("UTF-16 without BOM")
        << bytes(utf16WithoutBom(QStringLiteral("FUNCTION long F(x)\r\nG("))) << 3 << QString();
    // The length is passed because the literal holds NULs. The last character has lost its second
    // byte but still makes an entry.
    QTest::newRow("truncated UTF-16") << bytes(QByteArray("\xFF\xFE" "F\0(\0\n\0G", 9)) << 2 << QString();
    QTest::newRow("NUL bytes") << bytes(QByteArray("\0\0\0\r\n\0F(\0", 9)) << 2 << QString();
    QTest::newRow("100 000 lines") << bytes(manyLines(100000)) << 1500 << QStringLiteral("只载入了前 1500 行");
    QTest::newRow("one line of 1 MB")
        << bytes("FUNCTION long X" + QByteArray(1 << 20, 'x') + "()") << 1 << QString();
    QTest::newRow("a directory") << MakeCatalogue([](const QTemporaryDir &dir) { return dir.path(); }) << 0
                                 << unreadable;
    QTest::newRow("a symlink loop") << MakeCatalogue([](const QTemporaryDir &dir) {
        const QString path = dir.filePath(QStringLiteral("32bitapi.txt"));
        // The link points to itself, so opening it fails although the name exists in the
        // directory.
        QFile::link(path, path);
        return path;
    }) << 0 << unreadable;
    // Root reads a file whatever its permissions say, so for root the case does not exist.
    QTest::newRow("no read permission") << MakeCatalogue([](const QTemporaryDir &dir) {
        const QString path = bytes("FUNCTION long F()\r\n")(dir);
        QFile::setPermissions(path, {});
        // The empty path tells the test function to skip this row.
        if (QFile(path).open(QIODevice::ReadOnly))
            return QString();
        return path;
    }) << 0 << unreadable;
}

void tst_BadFiles::opensAndWorks()
{
    QFETCH(MakeCatalogue, make);
    QFETCH(int, entries);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = make(dir);
    if (path.isEmpty())
        QSKIP("this user can read a file without read permission");
    // Set up before the window exists, so that a warning raised during construction is already
    // expected. The row also fails if the warning does not come.
    if (!message.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(message)));

    frmQuorvel window(path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *list = window.findChild<QListView *>(QStringLiteral("LstName"));
    QCOMPARE(list->model()->rowCount(), entries);

    if (message.isEmpty()) {
        // Runs the event loop briefly, so that a message box opened late would be found too.
        QTest::qWait(20);
        QVERIFY(!window.findChild<QMessageBox *>());
    } else {
        QTRY_VERIFY(window.findChild<QMessageBox *>());
        QMessageBox *box = window.findChild<QMessageBox *>();
        QVERIFY(box->text().contains(message));
        box->accept();
    }

    // The window goes on working: search, add and copy.
    auto *find = window.findChild<QLineEdit *>(QStringLiteral("txtFind"));
    QTest::keyClicks(find, QStringLiteral("f"));
    find->clear();
    // Clearing the field leaves an empty search text, which selects one entry if there is one.
    QCOMPARE(list->selectionModel()->selectedIndexes().size(), entries > 0 ? 1 : 0);
    window.findChild<QPushButton *>(QStringLiteral("CmdAppend"))->click();
    window.findChild<QPushButton *>(QStringLiteral("cmdCopy"))->click();
    // Four entries occur only in the row of line breaks, where the copied entry is itself empty.
    // The clipboard belongs to the application, so text from an earlier row could still be there
    // if copying left it alone.
    QCOMPARE(QGuiApplication::clipboard()->text().isEmpty(), entries == 0 || entries == 4);
}

QTEST_MAIN(tst_BadFiles)
#include "tst_badfiles.moc"
