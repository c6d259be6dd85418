// Keys typed into the pad faster than it keeps up: queued for the window as input waits behind
// a busy window, all delivered before anything posted while they are, then the loop catches up. The pad must come out as typing the
// keys one at a time gives, and a run of letters must go in as one edit, not one per key.
#include "windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include <utility>

namespace {

const QByteArray fixture = qbytes(cases::padCatalogue);

// The key that types c in the table's terms, and the text it carries.
std::pair<Qt::Key, QString> keyFor(char16_t c)
{
    switch (c) {
    case u'\b':
        return {Qt::Key_Backspace, QStringLiteral("\b")};
    case u'\n':
        return {Qt::Key_Return, QStringLiteral("\r")};
    case cases::LeftArrow:
        return {Qt::Key_Left, QString()};
    default:
        // Qt names a letter's key by its capital.
        return {Qt::Key(QChar(c).toUpper().unicode()), QString(QChar(c))};
    }
}

bool typesText(char16_t c)
{
    return c != u'\b' && c != u'\n' && c != cases::LeftArrow;
}

void queueKey(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(window, new QKeyEvent(type, key, modifiers, text));
}

// Queues every key, pressed and released, behind one another, as a busy window finds them.
void queueKeys(QWindow *window, const std::u16string &keys)
{
    for (const char16_t c : keys) {
        const auto [key, text] = keyFor(c);
        queueKey(window, key, Qt::NoModifier, text);
    }
}

// Lets the loop deliver what is queued, and what that posts in turn.
void catchUp()
{
    bool caughtUp = false;
    QMetaObject::invokeMethod(
        qApp,
        [&caughtUp] {
            QMetaObject::invokeMethod(qApp, [&caughtUp] { caughtUp = true; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    while (!caughtUp)
        QCoreApplication::processEvents();
}

// The same keys, each delivered before the next is pressed.
void typeOneAtATime(QWidget *pad, const std::u16string &keys)
{
    for (const char16_t c : keys) {
        const auto [key, text] = keyFor(c);
        QTest::sendKeyEvent(QTest::Click, pad, key, text, Qt::NoModifier);
    }
}

// The edits typing keys makes when each run of letters goes in at once: one for the run,
// one for each Backspace or Enter; the Left arrow changes no text.
int editsOf(const std::u16string &keys)
{
    int edits = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == u'\b' || keys[i] == u'\n')
            ++edits;
        else if (typesText(keys[i]) && (i == 0 || !typesText(keys[i - 1])))
            ++edits;
    }
    return edits;
}

QString copied(WindowFixture &f)
{
    f.copy->click();
    return QGuiApplication::clipboard()->text();
}

struct PadState
{
    QString text;
    int position = 0;
    int anchor = 0;
};

PadState stateOf(const QPlainTextEdit *pad)
{
    const QTextCursor cursor = pad->textCursor();
    return {pad->toPlainText(), cursor.position(), cursor.anchor()};
}

bool focusPad(WindowFixture &f)
{
    if (!f.showAndActivate())
        return false;
    f.pad->setFocus();
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == f.pad; });
}

} // namespace

class tst_FastTyping : public QObject
{
    Q_OBJECT

private slots:
    void fastTyping_data();
    void fastTyping();
    void overASelection_data();
    void overASelection();
    void inputBetweenKeys_data();
    void inputBetweenKeys();
};

void tst_FastTyping::fastTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    for (const cases::FastTypingCase &c : cases::fastTypingCases)
        QTest::newRow(c.what) << qs(c.keys) << qs(c.copied);
}

void tst_FastTyping::fastTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    const std::u16string keyList = keys.toStdU16String();

    WindowFixture fast(fixture);
    QVERIFY(focusPad(fast));
    QSignalSpy edits(fast.pad->document(), &QTextDocument::contentsChange);
    queueKeys(fast.window->windowHandle(), keyList);
    catchUp();
    QCOMPARE(edits.count(), editsOf(keyList));
    const PadState typedFast = stateOf(fast.pad);
    QCOMPARE(copied(fast), expected);

    WindowFixture slow(fixture);
    QVERIFY(focusPad(slow));
    typeOneAtATime(slow.pad, keyList);
    const PadState typedSlowly = stateOf(slow.pad);
    QCOMPARE(typedFast.text, typedSlowly.text);
    QCOMPARE(typedFast.position, typedSlowly.position);
    QCOMPARE(typedFast.anchor, typedSlowly.anchor);

    // Undo takes back the same steps either way.
    for (WindowFixture *f : {&fast, &slow})
        QTest::keyClick(f->pad, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(copied(fast), copied(slow));
}

void tst_FastTyping::overASelection_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters replace the selection") << QStringLiteral("xyz") << QStringLiteral("hxyzo");
    QTest::newRow("Backspace after letters") << QStringLiteral("xy\b") << QStringLiteral("hxo");
}

void tst_FastTyping::overASelection()
{
    // Typed over "ell" of "hello", the run replaces it, and Ctrl+Z brings it back as a
    // key typed at a time does.
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    const std::u16string keyList = keys.toStdU16String();

    WindowFixture fast(fixture), slow(fixture);
    for (WindowFixture *f : {&fast, &slow}) {
        QVERIFY(focusPad(*f));
        QTest::keyClicks(f->pad, QStringLiteral("hello"));
        QTextCursor cursor = f->pad->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        f->pad->setTextCursor(cursor);
    }
    queueKeys(fast.window->windowHandle(), keyList);
    catchUp();
    typeOneAtATime(slow.pad, keyList);
    QCOMPARE(copied(fast), expected);
    const PadState a = stateOf(fast.pad), b = stateOf(slow.pad);
    QCOMPARE(a.text, b.text);
    QCOMPARE(a.position, b.position);
    QCOMPARE(a.anchor, b.anchor);
    for (int undo = 0; undo < 3; ++undo) {
        for (WindowFixture *f : {&fast, &slow})
            QTest::keyClick(f->pad, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(copied(fast), copied(slow));
    }
}

// What comes between the keys in the queue, and acts on the pad or reads it.
enum class Between { ClickAtTheStart, AltA, AltC };

void tst_FastTyping::inputBetweenKeys_data()
{
    QTest::addColumn<Between>("between");
    QTest::addColumn<QString>("expected");
    const QString sleep = qs(cases::sleepLine);
    QTest::newRow("a click puts the caret before the letters typed so far")
        << Between::ClickAtTheStart << QStringLiteral("cdab");
    QTest::newRow("Alt+A adds after the letters typed so far")
        << Between::AltA << QStringLiteral("ab\r\n\r\n") + sleep + QStringLiteral("cd");
    QTest::newRow("Alt+C copies the letters typed so far") << Between::AltC << QStringLiteral("ab");
}

void tst_FastTyping::inputBetweenKeys()
{
    QFETCH(Between, between);
    QFETCH(QString, expected);

    WindowFixture f(fixture);
    QVERIFY(focusPad(f));
    f.select(1);
    QWindow *window = f.window->windowHandle();
    queueKeys(window, u"ab");
    switch (between) {
    case Between::ClickAtTheStart: {
        const QPoint at = f.pad->viewport()->mapTo(f.window.get(), QPoint(1, 1));
        const QPoint global = f.window->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                window, new QMouseEvent(type, at, global, Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                        Qt::NoModifier));
        break;
    }
    case Between::AltA:
    case Between::AltC: {
        const Qt::Key key = between == Between::AltA ? Qt::Key_A : Qt::Key_C;
        const QString text = between == Between::AltA ? QStringLiteral("a") : QStringLiteral("c");
        queueKey(window, key, Qt::AltModifier, text);
        break;
    }
    }
    QGuiApplication::clipboard()->clear();
    queueKeys(window, u"cd");
    catchUp();
    if (between == Between::AltC)
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    else
        QCOMPARE(copied(f), expected);
}

QTEST_MAIN(tst_FastTyping)
#include "tst_fasttyping.moc"
