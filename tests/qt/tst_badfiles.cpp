// Files the program did not write: each one ends with a working window and, where the
// file was not read whole, a message saying so.
#include "deepfolder.h"
#include "fixturefile.h"

#include <window/qt/frmquorvel.h>
#include <window/texts.h>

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
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using MakeCatalogue = std::function<QString(const QTemporaryDir &)>;
// Lets a maker be a column of a QTest table. It has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(MakeCatalogue)

namespace {

// Returns a maker, not a file: the rows are all built before the first one runs, while the folder
// exists only during its own row. The content is captured by value to last until then.
MakeCatalogue bytes(const QByteArray &content)
{
    return [content](const QTemporaryDir &dir) {
        return writeFixture(dir.filePath(QStringLiteral("32bitapi.txt")), content);
    };
}

// The encoder writes a byte-order mark only when asked to by a flag, and none is passed here.
QByteArray utf16WithoutBom(const QString &text, QStringConverter::Encoding encoding = QStringConverter::Utf16LE)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// The catalogue's path is the link itself, so the window has to follow it to reach the device or
// system file behind it.
MakeCatalogue linkTo(const QString &target)
{
    return [target](const QTemporaryDir &dir) {
        const QString path = dir.filePath(QStringLiteral("32bitapi.txt"));
        QFile::link(target, path);
        return path;
    };
}

// Descriptors a case holds open until the window has done with the file.
std::vector<int> heldOpen;

// Without a writer, a plain open for reading would block. With one, data is waiting, but the end
// of the file would not come while the descriptor is held.
MakeCatalogue fifo(bool withWriter)
{
    return [withWriter](const QTemporaryDir &dir) {
        const QString path = dir.filePath(QStringLiteral("32bitapi.txt"));
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qFatal("cannot make a FIFO");
        if (withWriter) {
            // Open for reading and writing: a writer without a second process.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
            // 19 is the length of the line: 17 characters and CR LF.
            if (fd < 0 || ::write(fd, "FUNCTION long F()\r\n", 19) != 19)
                qFatal("cannot write to the FIFO");
            // Not closed here: once the last descriptor goes, the pipe's content goes with it.
            // cleanup closes it after the row.
            heldOpen.push_back(fd);
        }
        return path;
    };
}

// Numbered entries, F1 up to F followed by count, each with its own line break.
QByteArray manyLines(int count)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += "FUNCTION long F" + QByteArray::number(i) + "()\r\n";
    return lines;
}

} // namespace

// QTest calls each slot ending in _data first, to fill the table for the slot it is named after,
// and calls cleanup after each row.
class tst_BadFiles : public QObject
{
    Q_OBJECT

private slots:
    void opensAndWorks_data();
    void opensAndWorks();
    void saysWhatToMend_data();
    void saysWhatToMend();
    void nestedPastPathMax();
    void cleanup();
};

void tst_BadFiles::opensAndWorks_data()
{
    QTest::addColumn<MakeCatalogue>("make");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("message"); // what the warning must say; empty for none
    // entries: how many the list holds; -1 for "some", where the system decides.

    const QString unreadable = QStringLiteral("无法读取");
    QTest::newRow("0 bytes") << bytes({}) << 0 << QString();
    // The bytes hold four breaks, CR LF, LF, CR and CR LF, so there are four empty entries; the
    // last break does not open a fifth.
    QTest::newRow("only line breaks") << bytes("\r\n\n\r\r\n") << 4 << QString();
    QTest::newRow("neither UTF-8 nor GB18030") << bytes("\x80\xFF F(\r\n\xFF\xFF\xFF\x30") << 2 << QString();
    QTest::newRow("UTF-16 LE without BOM")
        << bytes(utf16WithoutBom(QStringLiteral("FUNCTION long F(x)\r\nG("))) << 2 << QString();
    QTest::newRow("UTF-16 BE without BOM")
        << bytes(utf16WithoutBom(QStringLiteral("FUNCTION long F(x)\r\nFUNCTION long 函数(x)\r\n"),
                                 QStringConverter::Utf16BE)) << 2 << QString();
    QTest::newRow("UTF-8 and GB18030 lines mixed")
        << bytes("FUNCTION long \xE5\x87\xBD\xE6\x95\xB0()\r\nFUNCTION long \xBA\xAF\xCA\xFD()\r\n") << 2 << QString();
    // Nine bytes: the mark, three whole units and half of one. The lone G at the end still makes a
    // second entry.
    QTest::newRow("truncated UTF-16") << bytes(QByteArray("\xFF\xFE" "F\0(\0\n\0G", 9)) << 2 << QString();
    // Halves of surrogate pairs alone, which no clipboard carries, in a UTF-16 catalogue.
    const QChar lone[] = {QChar(0xD800), QChar(0xDC00), QChar(0xDBFF), QChar(0xD83D), QChar(0xDE00)};
    // In the second line D83D and DE00 stand side by side and form a true pair, between the lone
    // halves DC00 and DBFF. The message must name both lines.
    QTest::newRow("lone surrogates in UTF-16")
        << bytes(QByteArray("\xFF\xFE", 2)
                 + utf16WithoutBom(QStringLiteral("FUNCTION long F") + lone[0] + QStringLiteral("(x)\r\nFUNCTION long G")
                                   + lone[1] + lone[3] + lone[4] + lone[2] + QStringLiteral("()\r\n")))
        << 2 << QStringLiteral("第 1、2 行含有");
    QTest::newRow("GB18030 with its byte-order mark, two files joined")
        << bytes("\x84\x31\x95\x33" "FUNCTION long \xBA\xAF\xCA\xFD()\r\n\x84\x31\x95\x33" "FUNCTION long F()\r\n") << 2
        << QStringLiteral("第 2 行以字节顺序标记");
    // The length is given because the array starts with NUL and would otherwise be taken as empty.
    QTest::newRow("NUL bytes") << bytes(QByteArray("\0\0\0\r\n\0F(\0", 9)) << 2 << QStringLiteral("第 1、2 行含有");
    QTest::newRow("100 000 lines") << bytes(manyLines(100000)) << 1500 << QStringLiteral("只载入了前 1500 行");
    QTest::newRow("one line of 1 MB")
        << bytes("FUNCTION long X" + QByteArray(1 << 20, 'x') + "()") << 1 << QStringLiteral("第 1 行超过 4096 个字符");
    QTest::newRow("one line of 16 MB")
        << bytes("FUNCTION long X" + QByteArray(16000000, 'x') + "()") << 1 << QStringLiteral("第 1 行超过 4096 个字符");
    // Lines of 12 000 bytes: fewer than 1500 of them pass the byte limit.
    QByteArray overLimit;
    // 15 + 11983 + 4 = 12002 bytes. 16 MiB is 16777216, which holds 1397 whole lines, below the
    // 1500 at which the other limit would act.
    const QByteArray longLine = "FUNCTION long F" + QByteArray(11983, 'x') + "()\r\n";
    while (overLimit.size() <= 16 * 1024 * 1024)
        overLimit += longLine;
    // The division rounds down: the line that the limit cuts through is not expected in the list.
    QTest::newRow("just over the byte limit")
        << bytes(overLimit) << int(16 * 1024 * 1024 / longLine.size()) << QStringLiteral("大于 16 MiB");
    // The system reports a size of 0 for this file, so a reader that goes by the size would find
    // nothing. How many lines it has differs from run to run.
    QTest::newRow("size 0 but content: /proc/self/maps") << linkTo(QStringLiteral("/proc/self/maps")) << -1 << QString();
    QTest::newRow("a FIFO without a writer") << fifo(false) << 0 << QStringLiteral("命名管道");
    QTest::newRow("a FIFO with a writer") << fifo(true) << 0 << QStringLiteral("命名管道");
    // Reading these two devices has no end, so the window must turn them away by their kind
    // instead of reading to the end.
    QTest::newRow("/dev/zero") << linkTo(QStringLiteral("/dev/zero")) << 0 << QStringLiteral("字符设备");
    QTest::newRow("/dev/urandom") << linkTo(QStringLiteral("/dev/urandom")) << 0 << QStringLiteral("字符设备");
    QTest::newRow("a directory") << MakeCatalogue([](const QTemporaryDir &dir) { return dir.path(); }) << 0
                                 << unreadable;
    // The link names itself, so following it fails in the system, although the folder does have an
    // entry of that name.
    QTest::newRow("a symlink loop") << MakeCatalogue([](const QTemporaryDir &dir) {
        const QString path = dir.filePath(QStringLiteral("32bitapi.txt"));
        QFile::link(path, path);
        return path;
    }) << 0 << unreadable;
    // Root reads a file whatever its permissions say, so for root the case does not exist.
    QTest::newRow("no read permission") << MakeCatalogue([](const QTemporaryDir &dir) {
        // The maker that bytes returns is called at once, to write the file before its permissions
        // are taken away.
        const QString path = bytes("FUNCTION long F()\r\n")(dir);
        QFile::setPermissions(path, {});
        // An empty path tells opensAndWorks to skip the row.
        if (QFile(path).open(QIODevice::ReadOnly))
            return QString();
        return path;
    }) << 0 << unreadable;
}

// Makes the row's file, opens a window on it, checks the list and the message, then uses the
// window as a user would. The expected warning is registered before the window is made, because
// loading may already print it, and QTest fails a row whose expected message does not come.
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
    if (!message.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(message)));

    frmQuorvel window(path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *list = window.findChild<QListView *>(QStringLiteral("LstName"));
    if (entries < 0)
        QVERIFY(list->model()->rowCount() > 0);
    else
        QCOMPARE(list->model()->rowCount(), entries);
    // A name of megabytes is drawn cut; the entry stays whole for Add.
    for (int row = 0; row < std::min(list->model()->rowCount(), 3); ++row)
        QVERIFY(list->model()->index(row, 0).data().toString().size() <= 1025);

    if (message.isEmpty()) {
        // Gives the event loop time to show a box, so that one opened a little late is caught too.
        QTest::qWait(20);
        QVERIFY(!window.findChild<QMessageBox *>());
    } else {
        // Keeps the event loop running until the box is there, as it need not be up when the
        // window is first shown.
        QTRY_VERIFY(window.findChild<QMessageBox *>());
        QMessageBox *box = window.findChild<QMessageBox *>();
        QVERIFY(box->text().contains(message));
        // Closed first, so that it does not stand in the way of the typing and clicks below.
        box->accept();
    }

    // The window goes on working: search, add and copy.
    auto *find = window.findChild<QLineEdit *>(QStringLiteral("txtFind"));
    // Typing and then clearing must leave one entry selected when there are any, which is what Add
    // takes.
    QTest::keyClicks(find, QStringLiteral("f"));
    find->clear();
    QCOMPARE(list->selectionModel()->selectedIndexes().size(), entries != 0 ? 1 : 0);
    window.findChild<QPushButton *>(QStringLiteral("CmdAppend"))->click();
    window.findChild<QPushButton *>(QStringLiteral("cmdCopy"))->click();
    const QString copied = QGuiApplication::clipboard()->text();
    // 4 stands for the row of bare line breaks, whose entries are empty texts. A new row with four
    // entries that have text would fail here.
    QCOMPARE(copied.isEmpty(), entries == 0 || entries == 4);
    // What Add took is the line as the table keeps it: whole up to 4096 characters, as the
    // warning said, the first 4096 of a longer one.
    if (copied.startsWith(QLatin1String("FUNCTION long Xxx"))) {
        // Only the two rows with one huge line start this way. They are plain ASCII, so 4096 bytes
        // of the file are 4096 characters.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(copied, QString::fromLatin1(file.read(4096)));
    }
}

// The bool picks which file saysWhatToMend builds: a link whose target is absent, or a file nobody
// may read.
void tst_BadFiles::saysWhatToMend_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<QString>("message");
    QTest::newRow("a link to nothing") << true << QStringLiteral("这是一个符号链接，但它指向的文件不存在");
    QTest::newRow("no read permission") << false << QStringLiteral("有权读取这个文件");
}

// A catalogue that is there but will not open is not answered with where to put it.
void tst_BadFiles::saysWhatToMend()
{
    QFETCH(bool, dangling);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("32bitapi.txt"));
    if (dangling) {
        // The target is not created, so the link exists while opening it fails.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("absent.txt")), path));
    } else {
        writeFixture(path, "FUNCTION long F()\r\n");
        QFile::setPermissions(path, {});
        // Permissions do not bind root, so the row is skipped when the file opens all the same.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this user can read a file without read permission");
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(message)));
    frmQuorvel window(path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.findChild<QMessageBox *>());
    const QMessageBox *box = window.findChild<QMessageBox *>();
    QVERIFY2(box->text().contains(message), qPrintable(box->text()));
    // The advice on where to put the catalogue belongs to a missing file. Here something is
    // already in that place, so the advice must not appear.
    QVERIFY2(!box->text().contains(QStringLiteral("请把 32bitapi.txt 放在")), qPrintable(box->text()));
}

// A catalogue in a folder nested deeper than one path can name loads like any other.
void tst_BadFiles::nestedPastPathMax()
{
    DeepFolder deep;
    // Makes sure that the case is real: a shorter path would load in the ordinary way and prove
    // nothing.
    QVERIFY(deep.path().size() > PATH_MAX);
    // The folder writes the file itself, by its short name, as the system refuses a single path of
    // this length.
    QVERIFY(deep.write("32bitapi.txt", "FUNCTION long F()\r\nFUNCTION long G()\r\n"));
    // decodeName turns the path's bytes into the QString the window takes, by the rules Qt uses
    // for file names.
    frmQuorvel window(QFile::decodeName(QByteArray::fromStdString(deep.path() + "/32bitapi.txt")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.findChild<QListView *>(QStringLiteral("LstName"))->model()->rowCount(), 2);
    QTest::qWait(20);
    QVERIFY(!window.findChild<QMessageBox *>());
}

// Runs after each row, also one that failed or was skipped. The window is a local of the test and
// is gone by then.
void tst_BadFiles::cleanup()
{
    for (const int fd : heldOpen)
        ::close(fd);
    // Without this the next cleanup would close the same numbers again, which may by then belong
    // to other files.
    heldOpen.clear();
}

// Sets up the application object before the tests run; widgets such as frmQuorvel cannot be made
// without one.
QTEST_MAIN(tst_BadFiles)
#include "tst_badfiles.moc"
