#include "windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>

namespace {

// Positions: 0 GetWindowTextW, 1 GetWindow, 2 beep, 3 Beep, 4 (empty), 5 " Spaced", 6 Sleep.
const QByteArray fixture = "FUNCTION long GetWindowTextW(ulong hWnd, ref string lpString, long nMaxCount) LIBRARY \"user32.dll\"\r\n"
                           "FUNCTION ulong GetWindow(ulong hWnd, ulong uCmd) LIBRARY \"user32.dll\"\r\n"
                           "FUNCTION boolean beep(ulong a, ulong b)\r\n"
                           "FUNCTION boolean Beep(ulong dwFreq, ulong dwDuration) LIBRARY \"kernel32.dll\"\r\n"
                           "FUNCTION long (long a)\r\n"
                           "FUNCTION long  Spaced(long a)\r\n"
                           "SUBROUTINE Sleep(ulong dwMilliseconds) LIBRARY \"kernel32.dll\"\r\n";

} // namespace

class tst_FindBox : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void noMatchKeepsAClickedSelection();
    void pasteAndCutSearchToo();
    void takesAPasteOfAnyLength();
    void changesOnlyTheSelection();
    void emptyList();
    void scrollsTheMatchIntoView();
};

void tst_FindBox::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<int>("selected");

    QTest::newRow("one letter, other case") << QStringLiteral("g") << 0 << 0;
    QTest::newRow("earlier longer name beats later exact one") << QStringLiteral("getwindow") << 0 << 0;
    QTest::newRow("mixed case") << QStringLiteral("GeTwInDoWt") << 0 << 0;
    QTest::newRow("first of two spellings in file order") << QStringLiteral("BEEP") << 0 << 2;
    QTest::newRow("no match keeps the last match") << QStringLiteral("beez") << 0 << 2;
    QTest::newRow("nothing ever matched: nothing selected") << QStringLiteral("zz") << 0 << -1;
    QTest::newRow("longer than every entry that began alike") << QStringLiteral("getwindowtextwx") << 0 << 0;
    QTest::newRow("leading space matches only a leading space") << QStringLiteral(" s") << 0 << 5;
    QTest::newRow("SUBROUTINE name") << QStringLiteral("sl") << 0 << 6;
    QTest::newRow("deleting back to a match") << QStringLiteral("slx") << 1 << 6;
    QTest::newRow("all deleted: empty text selects position 0") << QStringLiteral("sl") << 2 << 0;
}

void tst_FindBox::typing()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(int, selected);

    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    QTest::keyClicks(f.find, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(f.find, Qt::Key_Backspace);
    QCOMPARE(f.selectedRow(), selected);
    QCOMPARE(f.selectedCount(), selected < 0 ? 0 : 1);
}

void tst_FindBox::noMatchKeepsAClickedSelection()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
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
    QCOMPARE(f.selectedRow(), 0);
}

void tst_FindBox::takesAPasteOfAnyLength()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    const QString pasted(100000, u'x');
    QGuiApplication::clipboard()->setText(pasted);
    f.find->setFocus();
    QTest::keyClicks(f.find, QStringLiteral("Sl"));
    QCOMPARE(f.selectedRow(), 6);
    QTest::keyClick(f.find, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.find->text(), QStringLiteral("Sl") + pasted);
    // No entry begins with it, so the selection stays where the first letters put it.
    QCOMPARE(f.selectedRow(), 6);
}

void tst_FindBox::changesOnlyTheSelection()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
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
    QTest::keyClicks(f.find, QStringLiteral("f1499"));
    QCOMPARE(f.selectedRow(), 1498);
    QTRY_VERIFY(f.list->viewport()->rect().contains(f.rowRect(1498)));
    f.find->clear();
    QCOMPARE(f.selectedRow(), 0);
    QTRY_COMPARE(f.list->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(tst_FindBox)
#include "tst_findbox.moc"
