/*
 * Drives the find box with keys, pastes, a cut and direct text changes, and checks which list row
 * ends up selected and where the list scrolls. Tests build a window of their own from catalogue
 * bytes and show and activate it before any input. The result is read back through the fixture's
 * row helpers, with rows counted from 0 and -1 for no selection. Since the clipboard is shared by
 * the whole process, a test that pastes sets it first.
 */
#include "windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

namespace {

// Row numbers written out in the tests follow this catalogue's list order: "beep" is found at row
// 2 and "Sle" at row 6.
const QByteArray fixture = qbytes(cases::findCatalogue);

} // namespace

class tst_FindBox : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void noMatchKeepsAClickedSelection();
    void pasteAndCutSearchToo();
    void theContextMenusPasteKeepsTheFirstLine();
    void aPasteIsCutToTheLongestNamePlusOne();
    void changesOnlyTheSelection();
    void emptyList();
    void scrollsTheMatchIntoView();
    void aMatchOutOfViewBecomesTheTopRow();
};

void tst_FindBox::typing_data()
{
    // Values streamed into a row must keep the order and types of these columns. QFETCH finds a
    // column by its name, so the variables in typing have to be called the same.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("pasted");

    for (const cases::FindCase &c : cases::findCases)
        QTest::newRow(c.what) << qs(c.typed) << c.backspaces << c.selected << qs(c.pasted);
}

void tst_FindBox::typing()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(int, selected);
    QFETCH(QString, pasted);

    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    QTest::keyClicks(f.find, typed);
    // An empty column means no paste at all. Otherwise the paste goes in after the typed letters,
    // and the backspaces below eat into its end first.
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(f.find, Qt::Key_V, Qt::ControlModifier);
    }
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(f.find, Qt::Key_Backspace);
    QCOMPARE(f.selectedRow(), selected);
    // With -1 expected the count must be 0; otherwise it must be exactly 1, so an earlier match
    // may not stay selected beside the new one.
    QCOMPARE(f.selectedCount(), selected < 0 ? 0 : 1);
}

void tst_FindBox::noMatchKeepsAClickedSelection()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    // The selection comes from a click, not from a search, so the unmatched "q" is the only thing
    // that could disturb it.
    const QRect row = f.rowRect(3);
    QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(f.selectedRow(), 3);
    QTest::keyClicks(f.find, QStringLiteral("q"));
    QCOMPARE(f.selectedRow(), 3);
}

void tst_FindBox::pasteAndCutSearchToo()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    QGuiApplication::clipboard()->setText(QStringLiteral("Sle"));
    f.find->setFocus();
    QTest::keyClick(f.find, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.selectedRow(), 6);
    QTest::keyClick(f.find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.find, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.find->text(), QString());
    // Cutting everything leaves an empty text, and that selects the first row rather than keeping
    // row 6.
    QCOMPARE(f.selectedRow(), 0);
}

void tst_FindBox::theContextMenusPasteKeepsTheFirstLine()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    QGuiApplication::clipboard()->setText(QStringLiteral("beep\nzz"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), f.find->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(f.find, &event);
    auto *menu = f.find->findChild<QMenu *>();
    QVERIFY(menu);
    // A menu entry's text is its label, a tab and the shortcut. Matching only the ending finds
    // Paste whatever language the label is in.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().endsWith(pasteKey))
            paste = action;
    }
    QVERIFY(paste);
    // Triggered while the menu is still open, because closing a menu can delete it along with its
    // actions.
    paste->trigger();
    menu->close();
    QCOMPARE(f.find->text(), QStringLiteral("beep"));
    QCOMPARE(f.selectedRow(), 2);
}

void tst_FindBox::aPasteIsCutToTheLongestNamePlusOne()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    // Far over the limit: the longest name has 14 characters, so the box holds 15, which is "Sl"
    // and 13 of these.
    const QString pasted(100000, u'x');
    QGuiApplication::clipboard()->setText(pasted);
    f.find->setFocus();
    QTest::keyClicks(f.find, QStringLiteral("Sl"));
    QCOMPARE(f.selectedRow(), 6);
    QTest::keyClick(f.find, Qt::Key_V, Qt::ControlModifier);
    // Cut to one more than the longest name, which a longer text could not match either.
    QCOMPARE(f.find->maxLength(), int(std::u16string_view(u"GetWindowTextW").size()) + 1);
    QCOMPARE(f.find->text(), (QStringLiteral("Sl") + pasted).left(f.find->maxLength()));
    // No entry begins with it, so the selection stays where the first letters put it.
    QCOMPARE(f.selectedRow(), 6);
}

void tst_FindBox::changesOnlyTheSelection()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    // Gives the pad some text to lose, so the comparison at the end means something.
    QTest::keyClicks(f.pad, QStringLiteral("kept"));
    const QStringList before = f.listed();
    f.find->setFocus();
    QTest::keyClicks(f.find, QStringLiteral("GETW"));
    QCOMPARE(f.find->text(), QStringLiteral("GETW"));
    QCOMPARE(f.pad->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(f.listed(), before);
}

void tst_FindBox::emptyList()
{
    // The braces matter: with QByteArray() this line would declare a function instead of a window.
    WindowFixture f(QByteArray{});
    QVERIFY(f.showAndActivate());
    QTest::keyClicks(f.find, QStringLiteral("abc"));
    QTest::keyClick(f.find, Qt::Key_Backspace);
    QCOMPARE(f.count(), 0);
    QCOMPARE(f.selectedRow(), -1);
}

void tst_FindBox::scrollsTheMatchIntoView()
{
    QByteArray catalogue;
    for (int i = 1; i <= 1500; ++i)
        catalogue += "FUNCTION long F" + QByteArray::number(i) + "x()\r\n";
    WindowFixture f(catalogue);
    QVERIFY(f.showAndActivate());
    // Only F1499x begins with this, whatever the case of the letters, and it is row 1498.
    QTest::keyClicks(f.find, QStringLiteral("f1499"));
    QCOMPARE(f.selectedRow(), 1498);
    // Retried, as the scroll may settle only after the selection has changed.
    QTRY_VERIFY(f.list->viewport()->rect().contains(f.rowRect(1498)));
    f.find->clear();
    QCOMPARE(f.selectedRow(), 0);
    QTRY_COMPARE(f.list->verticalScrollBar()->value(), 0);
}

void tst_FindBox::aMatchOutOfViewBecomesTheTopRow()
{
    WindowFixture f(qbytes(cases::scrollCatalogue));
    QVERIFY(f.showAndActivate());
    const QRect shown = f.list->viewport()->rect();
    // The cases share one window, so each starts from the scroll position the one before left.
    // Their order in the table is part of the test.
    for (const cases::ScrollCase &c : cases::scrollCases) {
        const QByteArray what = c.what;
        f.find->setText(qs(c.findText));
        QVERIFY2(f.selectedRow() == c.selected, what);
        QVERIFY2(shown.contains(f.rowRect(c.selected)), what);
        // Near the end of the list a match cannot reach the top, so there the last row must be in
        // view instead. Elsewhere the row named by top must start at the viewport's upper edge.
        if (c.top == cases::AsFarAsItGoes)
            QVERIFY2(shown.contains(f.rowRect(f.count() - 1)), what);
        else
            QVERIFY2(f.rowRect(c.top).top() == 0, what);
    }
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_FindBox)
#include "tst_findbox.moc"
