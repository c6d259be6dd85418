// Text coming into the window by every way Qt has, through the shared table of texts: what
// each box then holds, and how the user is told (a tip that takes no key, or the window's
// message), are the row's alone. Then the cases only a real event order shows: keys typed
// at a human pace behind a replaced one, and an input method committing U+2028.
#include "entrycases.h"
#include "windowfixture.h"

#include <window/texts.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QWindow>

Q_DECLARE_METATYPE(form::Way)
Q_DECLARE_METATYPE(form::Box)

namespace {

const QByteArray fixture = qbytes(cases::entryCatalogue);

const char *wayName(form::Way way)
{
    switch (way) {
    case form::Way::Key: return "key";
    case form::Way::TypedRun: return "run of keys";
    case form::Way::InputMethod: return "input method";
    case form::Way::KeyboardPaste: return "Ctrl+V";
    case form::Way::MenuPaste: return "menu's Paste";
    case form::Way::Selection: return "primary selection";
    case form::Way::Drop: return "drop";
    }
    return "?";
}

// Each code point of text, a pair as one.
QStringList codePoints(const QString &text)
{
    QStringList points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        points.append(text.mid(i, length));
        i += length - 1;
    }
    return points;
}

// The widget a mouse's events reach: a QPlainTextEdit's viewport, the box itself for the rest.
QWidget *underTheMouse(QWidget *box)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(box);
    return area ? area->viewport() : box;
}

void triggerMenuPaste(QWidget *box)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(underTheMouse(box), &event);
    auto *menu = box->findChild<QMenu *>(QStringLiteral("editMenu"));
    QVERIFY(menu);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(qs(form::MenuPaste)))
            paste = action;
    }
    QVERIFY(paste);
    QVERIFY(paste->isEnabled());
    paste->trigger();
    menu->close();
}

void drop(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(4, 4);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Brings text into box by way, as a user would.
bool bringIn(WindowFixture &f, QWidget *box, form::Way way, const QString &text)
{
    box->setFocus();
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }))
        return false;
    switch (way) {
    case form::Way::Key:
        for (const QString &point : codePoints(text))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, point, Qt::NoModifier);
        break;
    case form::Way::TypedRun: // queued behind one another, as a busy window finds them
        for (const QString &point : codePoints(text)) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(f.window->windowHandle(), new QKeyEvent(type, Qt::Key_unknown, Qt::NoModifier, point));
        }
        break;
    case form::Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
        break;
    }
    case form::Way::KeyboardPaste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case form::Way::MenuPaste:
        QGuiApplication::clipboard()->setText(text);
        triggerMenuPaste(box);
        break;
    case form::Way::Selection: {
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(underTheMouse(box), Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
        break;
    }
    case form::Way::Drop:
        drop(underTheMouse(box), text);
        break;
    }
    letTheLoopWait();
    return true;
}

QString copied(WindowFixture &f)
{
    f.copy->click();
    return QGuiApplication::clipboard()->text();
}

} // namespace

class tst_WaysIn : public QObject
{
    Q_OBJECT

private slots:
    void everyWayIn_data();
    void everyWayIn();
    void keysAtAHumanPaceBehindAReplacedOne();
    void anInputMethodsLineSeparator();
    void theMenusSpeakTheWindowsLanguage_data();
    void theMenusSpeakTheWindowsLanguage();
};

void tst_WaysIn::everyWayIn_data()
{
    QTest::addColumn<form::Box>("box");
    QTest::addColumn<form::Way>("way");
    QTest::addColumn<int>("row");
    for (std::size_t row = 0; row < cases::entryTexts.size(); ++row) {
        const cases::EntryText &t = cases::entryTexts[row];
        for (const form::Way way : cases::entryWays) {
            if (form::typedWay(way) && way != form::Way::InputMethod && !t.typeable)
                continue;
            for (const form::Box box : {form::Box::Pad, form::Box::Find}) {
                const QByteArray name = QByteArray(box == form::Box::Pad ? "pad, " : "find box, ") + wayName(way) + ": " + t.what;
                QTest::newRow(name.constData()) << box << way << int(row);
            }
        }
    }
}

void tst_WaysIn::everyWayIn()
{
    QFETCH(form::Box, box);
    QFETCH(form::Way, way);
    QFETCH(int, row);
    const cases::EntryText &t = cases::entryTexts[std::size_t(row)];
    if (way == form::Way::Selection && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no primary selection");

    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    QVERIFY(bringIn(f, box == form::Box::Pad ? static_cast<QWidget *>(f.pad) : f.find, way, qs(t.text)));
    letTheLoopWait();

    // No way in opens a box, which would take the keys typed behind the text.
    QCOMPARE(f.window->findChildren<QMessageBox *>().size(), 0);
    if (box == form::Box::Find) {
        QCOMPARE(f.find->text(), qs(form::typedWay(way) ? t.findTyped : t.find));
        QVERIFY(!f.tipShown());
        return;
    }
    if (t.padWarns) {
        // Still up once the menu that brought the text has closed and the focus is back.
        QTRY_VERIFY(f.tipShown());
        QTest::qWait(50);
        QVERIFY(f.tipShown());
        QCOMPARE(f.tipText(), qs(form::enter(form::Box::Pad, way == form::Way::Key ? form::Way::TypedRun : way,
                                             t.text).warning));
        QVERIFY(f.tipText().contains(qs(t.padCut ? u"只放入了前" : u"已替换为")));
    } else {
        QVERIFY(!f.tipShown());
    }
    const QString pad = copied(f);
    QCOMPARE(pad.size(), qsizetype(t.pad.size()));
    QVERIFY(pad == qs(t.pad));
}

void tst_WaysIn::keysAtAHumanPaceBehindAReplacedOne()
{
    // Typed through the window system at 150 ms a key: the warning after the U+2028 must take
    // none of the keys typed behind it.
    const cases::EntryText &t = cases::entryTexts[1];
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    f.pad->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.pad; }));
    for (const QString &point : codePoints(qs(t.text))) {
        QTest::sendKeyEvent(QTest::Click, f.window->windowHandle(), Qt::Key_unknown, point, Qt::NoModifier);
        QTest::qWait(150);
        letTheLoopWait();
    }
    QCOMPARE(f.window->findChildren<QMessageBox *>().size(), 0);
    QVERIFY(f.tipShown());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.pad));
    QCOMPARE(copied(f), qs(u"one\uFFFDtwo three"));
}

void tst_WaysIn::anInputMethodsLineSeparator()
{
    // A compose key or an input method committing U+2028 between typed letters: replaced as
    // a typed one is, and the pad keeps one paragraph.
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    f.pad->setFocus();
    QTest::keyClicks(f.pad, QStringLiteral("ab"));
    QInputMethodEvent preedit(QStringLiteral("x"), {});
    QCoreApplication::sendEvent(f.pad, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(qs(u"\u2028"));
    QCoreApplication::sendEvent(f.pad, &commit);
    QTest::keyClicks(f.pad, QStringLiteral("cd"));
    letTheLoopWait();
    QCOMPARE(f.pad->document()->blockCount(), 1);
    QCOMPARE(copied(f), qs(u"ab\uFFFDcd"));
    QTRY_VERIFY(f.tipShown());
    QCOMPARE(f.tipText(), qs(form::replacedWarning(form::Way::Key, 1)));
    // The preedit is gone, and the commit is one step of the undo.
    QTest::keyClick(f.pad, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!copied(f).contains(QLatin1Char('x')));
}

void tst_WaysIn::theMenusSpeakTheWindowsLanguage_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("find box") << QStringLiteral("txtFind");
    QTest::newRow("pad") << QStringLiteral("TxtFunction");
}

void tst_WaysIn::theMenusSpeakTheWindowsLanguage()
{
    QFETCH(QString, box);
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    auto *widget = f.window->findChild<QWidget *>(box);
    QVERIFY(widget);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(underTheMouse(widget), &event);
    auto *menu = widget->findChild<QMenu *>(QStringLiteral("editMenu"));
    QVERIFY(menu);
    QStringList captions;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            captions.append(action->text().section(QLatin1Char('\t'), 0, 0));
    }
    QStringList expected;
    for (const std::u16string_view c : {form::MenuUndo, form::MenuRedo, form::MenuCut, form::MenuCopy, form::MenuPaste,
                                        form::MenuDelete, form::MenuSelectAll})
        expected.append(qs(c));
    QCOMPARE(captions, expected);
    menu->close();
}

QTEST_MAIN(tst_WaysIn)
#include "tst_waysin.moc"
