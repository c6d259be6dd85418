/*
 * Checks how the window comes up and how the program behaves with no display at all. Tests that
 * need a normally loaded window call open(), which builds a WindowFixture on a catalogue and lends
 * out its window; loadProblem() builds its window directly, since the fixture's constructor writes
 * the catalogue and one case needs it missing. withoutDisplay() opens no window here and runs the
 * built program as a child process. Rows from each _data() function feed the test of the same
 * name, and cleanup() destroys the windows after every row, so no window state passes from one row
 * to the next.
 */
#include "windowfixture.h"

#include <window/form.h>
#include <window/texts.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void catalogueBesideTheExecutable();
    void windowFrame();
    void controls_data();
    void controls();
    void startState();
    void listsEveryNameInFileOrder();
    void tabOrder();
    void enterAndEscPressNoButton();
    void enlargingKeepsControlsInPlace();
    void neverLargerThanTheScreens();
    void loadProblem_data();
    void loadProblem();
    void withoutDisplay_data();
    void withoutDisplay();

private:
    // The window stays owned by m_fixture and is not shown yet. The pointer is good until the next
    // open() or cleanup().
    frmQuorvel *open(const QByteArray &catalogue);
    // Lives as long as the test object, across all tests: it holds the catalogues loadProblem()
    // writes and is the child program's working folder.
    QTemporaryDir m_dir;
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<frmQuorvel> m_window;
};

namespace {

// Six lines, among them a blank one, an odd-spaced one and a repeated name, so six list rows are
// expected.
const QByteArray fixture = qbytes(cases::startCatalogue);

} // namespace

void tst_Startup::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, none of which could rely on the
    // folder.
    QVERIFY(m_dir.isValid());
}

void tst_Startup::cleanup()
{
    // Runs after a failed test too. QVERIFY and QCOMPARE return from the test function at once, so
    // closing the window there could be skipped.
    m_window.reset();
    m_fixture.reset();
}

frmQuorvel *tst_Startup::open(const QByteArray &catalogue)
{
    m_fixture = std::make_unique<WindowFixture>(catalogue);
    return m_fixture->window.get();
}

void tst_Startup::catalogueBesideTheExecutable()
{
    // Compared as bytes in the file system's encoding, because catalogueFile() gives a byte
    // string, not a QString.
    const QByteArray expected = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/32bitapi.txt"));
    QCOMPARE(QByteArray::fromStdString(frmQuorvel::catalogueFile()), expected);
}

void tst_Startup::windowFrame()
{
    frmQuorvel *window = open(fixture);
    QCOMPARE(window->objectName(), QStringLiteral("frmQuorvel"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel For PowerBuilder"));
    // Read before show(), while no window manager can have changed it.
    QCOMPARE(window->size(), QSize(505, 346));

    const QList<QSize> iconSizes = window->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPoint screenCentre = window->screen()->geometry().center();
    // An odd width such as 505 has no exact middle in whole pixels, and each centre is rounded, so
    // a pixel of difference on each axis is accepted.
    QVERIFY((window->geometry().center() - screenCentre).manhattanLength() <= 2);

    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Either no minimum was set, or it is below the starting width, so the window can still be
    // made narrower.
    QVERIFY(window->minimumSize().isNull() || window->minimumSize().width() < 505);
    // Maximised, it fills what the screens show, and no more.
    QCOMPARE(window->maximumSize(), window->screen()->virtualSize());
}

void tst_Startup::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // A QRect used only to carry x, y, width and height in twips; controls() turns them into
    // pixels at 15 twips each. All values are multiples of 15, so nothing is lost in the integer
    // division.
    QTest::addColumn<QRect>("twips");

    QTest::newRow("txtFind") << "txtFind" << QString() << QRect(120, 480, 6015, 270);
    QTest::newRow("LstName") << "LstName" << QString() << QRect(120, 1080, 6015, 1320);
    QTest::newRow("TxtFunction") << "TxtFunction" << QString() << QRect(120, 2760, 6015, 2295);
    QTest::newRow("Label1") << "Label1" << QStringLiteral("键入您要查找的函数前几个字母:") << QRect(120, 240, 5175, 255);
    // Reaches down to 840 + 375 = 1215, past the top of LstName at 1080, so the two overlap by 9
    // pixels.
    QTest::newRow("Label2") << "Label2" << QStringLiteral("函数:") << QRect(120, 840, 5175, 375);
    QTest::newRow("Label3") << "Label3" << QStringLiteral("声明:") << QRect(120, 2520, 5175, 255);
    QTest::newRow("CmdAppend") << "CmdAppend" << QStringLiteral("添加(&A)") << QRect(6240, 1080, 1215, 375);
    QTest::newRow("cmdClear") << "cmdClear" << QStringLiteral("清除(&L)") << QRect(6240, 2760, 1215, 375);
    QTest::newRow("cmdCopy") << "cmdCopy" << QStringLiteral("复制(&C)") << QRect(6240, 3240, 1215, 375);
}

void tst_Startup::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    frmQuorvel *window = open(fixture);
    auto *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    // geometry() is relative to the parent, so the next comparison means a place in the window
    // only if the window is the direct parent.
    QCOMPARE(control->parentWidget(), window);
    // For txtFind, (120, 480, 6015, 270) becomes (8, 32, 401, 18).
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));

    // The text box, the list and the pad match neither branch; their empty caption in the table is
    // not compared.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Drawn from the top, as the overlap of the list box under "函数:" expects.
        QVERIFY(label->alignment().testFlag(Qt::AlignTop));
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
    }
}

void tst_Startup::startState()
{
    frmQuorvel *window = open(fixture);
    window->show();
    // Waits for activation, not just exposure: QApplication::focusWidget() is null until one of
    // the program's windows is active.
    QVERIFY(QTest::qWaitForWindowActive(window));

    auto *list = window->findChild<QListView *>(QStringLiteral("LstName"));
    auto *find = window->findChild<QLineEdit *>(QStringLiteral("txtFind"));
    auto *pad = window->findChild<QPlainTextEdit *>(QStringLiteral("TxtFunction"));
    QCOMPARE(QApplication::focusWidget(), find);
    QCOMPARE(m_fixture->count(), int(cases::startNames.size()));
    QCOMPARE(m_fixture->selectedRow(), -1);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(find->text().isEmpty());
    QVERIFY(pad->toPlainText().isEmpty());
    QCOMPARE(pad->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(pad->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(pad->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!window->findChild<QMessageBox *>());
}

void tst_Startup::listsEveryNameInFileOrder()
{
    open(fixture);
    QStringList expected;
    // The repeated GetTickCount and the blank line's empty name must each keep a row of their own,
    // and " Spaced " both its spaces.
    for (const std::u16string &name : cases::startNames)
        expected.append(qs(name));
    QCOMPARE(m_fixture->listed(), expected);
}

void tst_Startup::tabOrder()
{
    frmQuorvel *window = open(fixture);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));

    QStringList visited;
    // keyClick() delivers to the widget it is given, so the focus widget is asked for anew at each
    // press. Should the pad take Tab as text, its name would repeat in the result. The sixth press
    // returns to txtFind, which is where the backward round has to start.
    for (std::size_t i = 0; i < cases::tabForward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, qnames(cases::tabForward));
    visited.clear();
    for (std::size_t i = 0; i < cases::tabBackward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, qnames(cases::tabBackward));
}

void tst_Startup::enterAndEscPressNoButton()
{
    frmQuorvel *window = open(fixture);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));

    // A QSignalSpy cannot be copied, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }
    // Without this, a window with no buttons would pass the loop over the spies below.
    QCOMPARE(spies.size(), 3u);

    for (const std::string &name : cases::enterAndEscStarts) {
        auto *control = window->findChild<QWidget *>(QString::fromStdString(name));
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
        QTest::keyClick(control, Qt::Key_Escape);
    }
    // Lets queued events and short timers run, so that a click triggered late is still counted.
    QTest::qWait(50);
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
    // Esc must not close the window either, as it would a QDialog.
    QVERIFY(window->isVisible());
}

void tst_Startup::enlargingKeepsControlsInPlace()
{
    frmQuorvel *window = open(fixture);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QList<QRect> before;
    // Direct children only, which leaves out the inner viewports and scroll bars of the list and
    // the pad. The list is fetched once, so index i means the same widget before and after.
    const QList<QWidget *> children = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *child : children)
        before.append(child->geometry());
    // Larger both ways, and within the offscreen platform's screen of 800 by 800.
    window->resize(760, 700);
    // The platform may apply a resize later, so the size is polled instead of read once.
    QTRY_COMPARE(window->size(), QSize(760, 700));
    for (int i = 0; i < children.size(); ++i)
        QCOMPARE(children.at(i)->geometry(), before.at(i));
}

void tst_Startup::neverLargerThanTheScreens()
{
    // The largest size Windows takes: asked for, the window stays within the screens
    // rather than making a backing store of gigabytes.
    frmQuorvel *window = open(fixture);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The size of all screens joined into one desktop, not of the one screen the window is on.
    const QSize screens = window->screen()->virtualSize();
    window->resize(32767, 32767);
    QCoreApplication::processEvents();
    QVERIFY2(window->width() <= screens.width() && window->height() <= screens.height(),
             qPrintable(QStringLiteral("%1x%2").arg(window->width()).arg(window->height())));
    // The native window is checked as well as the widget, since the backing store follows it.
    // windowHandle() is null until the window has been created natively, so this has to come after
    // show().
    QVERIFY(window->windowHandle()->width() <= screens.width());
    QVERIFY(window->windowHandle()->height() <= screens.height());
}

void tst_Startup::loadProblem_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("mentions");
    QTest::addColumn<bool>("saysWhereItGoes");

    for (const cases::LoadProblemCase &c : cases::loadProblemCases)
        QTest::newRow(c.what) << qbytes(c.catalogue) << c.readable << c.entries << qs(c.mentions) << c.saysWhereItGoes;
}

void tst_Startup::loadProblem()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(bool, readable);
    QFETCH(int, entries);
    QFETCH(QString, mentions);
    QFETCH(bool, saysWhereItGoes);

    // absent.txt is never written, so that row opens a path with no file. All readable rows write
    // to the same big.txt.
    const QString path = m_dir.filePath(readable ? QStringLiteral("big.txt") : QStringLiteral("absent.txt"));
    if (readable)
        writeFixture(path, catalogue);
    // Registered before the window is built, so a warning logged by the constructor is matched
    // too. Qt Test fails the row if no such warning comes. The text is escaped because it is to be
    // found literally, not read as a pattern.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(mentions)));
    m_window = std::make_unique<frmQuorvel>(path);
    QVERIFY(!m_window->findChild<QMessageBox *>()); // not before the window is up

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The box arrives through the event loop some time after the window is exposed, so both its
    // existence and its visibility are polled.
    QTRY_VERIFY(m_window->findChild<QMessageBox *>());
    const auto *box = m_window->findChild<QMessageBox *>();
    QTRY_VERIFY(box->isVisible());
    QVERIFY(box->text().contains(mentions));
    QVERIFY(box->text().contains(QDir::toNativeSeparators(path)));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    // One language: once the paths and the file's name are taken out, no Latin letter is
    // left, and the one button is Chinese too.
    const QString programFolder = qs(platform::displayPath(platform::executableDirectory()));
    // Checked both ways: the hint must be there for the missing file and must be absent from the
    // other rows.
    QCOMPARE(box->text().contains(qs(form::placeHint(programFolder.toStdU16String()))), saysWhereItGoes);
    QString words = box->text();
    // The full path goes first. If the program's folder were the start of it, removing the folder
    // first would leave the rest of the path, and its Latin letters, behind.
    words.remove(QDir::toNativeSeparators(path)).remove(programFolder).remove(QStringLiteral("32bitapi.txt"));
    QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(words));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().first()->text(), QStringLiteral("确定"));
    // What could be read stays listed behind the box: 1500 rows of a 1501-line file, none for a
    // missing one.
    QCOMPARE(m_window->findChild<QListView *>(QStringLiteral("LstName"))->model()->rowCount(), entries);
    QVERIFY(m_window->isVisible());
}

void tst_Startup::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("qtSpeaksFirst");

    // A display number no X server here listens on.
    int unused = 4242;
    // An X server's local socket is named after its display number, so a number whose socket
    // exists is passed over: with X4242 present, 4243 is tried next.
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
        ++unused;
    const QString noServer = QStringLiteral("DISPLAY=:%1").arg(unused);

    // The flag tells whether Qt's own complaint about its platform plugin is expected ahead of the
    // program's message.
    QTest::newRow("no display at all") << QStringList() << false;
    QTest::newRow("DISPLAY names no server") << QStringList{noServer} << true;
    QTest::newRow("xcb asked for, no DISPLAY") << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")} << true;
}

void tst_Startup::withoutDisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, qtSpeaksFirst);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would inherit these from the test run. With QT_QPA_PLATFORM=offscreen, for
    // example, it would start without needing a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    // Splits at the first equals sign only: "DISPLAY=:4242" gives DISPLAY and ":4242", and a later
    // equals sign would stay in the value.
    for (const QString &pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(m_dir.path());
    program.start(QStringLiteral(QUORVEL_PROGRAM), QStringList());
    // Also false when the program cannot be started, or when it finds a display and stays open;
    // QProcess's destructor then kills it.
    QVERIFY2(program.waitForFinished(20000), "the program did not exit without a display");
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY(program.readAllStandardOutput().isEmpty());
    // An exit with a status of its own, not Qt's abort.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);

    // Both languages, and the last word the user reads is the program's, not Qt's.
    const QStringList lines = errors.trimmed().split(QLatin1Char('\n'));
    // Guards the index size - 2 below, which would be negative for a single line.
    QVERIFY2(lines.size() >= 2, qPrintable(errors));
    QVERIFY2(lines.at(lines.size() - 2).contains(QStringLiteral("需要图形显示环境")), qPrintable(errors));
    QVERIFY2(lines.last().contains(QStringLiteral("needs a graphical display")), qPrintable(errors));
    // "Reinstalling" comes from Qt's message about a platform plugin that fails to load; on the
    // first row it must not appear.
    QCOMPARE(errors.contains(QStringLiteral("Reinstalling")), qtSpeaksFirst);
}

// Supplies a main() with a QApplication, which widgets need. The .moc file is included because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
