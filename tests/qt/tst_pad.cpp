/*
 * Drives the window's pad with simulated keys, clicks and clipboard text, and checks what Add,
 * Copy, Clear, paste, undo and the Alt keys leave behind. Each test builds its own WindowFixture
 * and activates it before sending input, so pad text and undo steps never carry over. Results are
 * mostly read back by clicking Copy and taking the clipboard's text, which replaces whatever was
 * there. The clipboard outlives the fixtures, so a test that must tell a fresh copy from an old
 * one seeds or empties it first.
 */
#include "windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTextCursor>

namespace {

// The tests tie these texts to fixed rows of the catalogue: getTick to row 0, sleep to row 1 and
// beep to row 3. Reordering the catalogue breaks them.
const QString getTick = qs(cases::getTick);
const QString sleep = qs(cases::sleepLine);
const QString beep = qs(cases::beep);
const QByteArray fixture = qbytes(cases::padCatalogue);
// Copied text is expected with CRLF line ends, while toPlainText() separates lines with a bare
// "\n", so the two can't be compared directly once the pad has several lines.
const QString CRLF = QStringLiteral("\r\n");

// Types into the pad as a user does, "\n" standing for the Enter key.
void typeIntoPad(WindowFixture &f, const QString &text)
{
    f.pad->setFocus();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Return goes between pieces, not after them: "abc\ndef" is three letters, Return, three
        // letters. A trailing "\n" leaves an empty last piece and so still presses Return.
        if (i > 0)
            QTest::keyClick(f.pad, Qt::Key_Return);
        QTest::keyClicks(f.pad, lines.at(i));
    }
}

// Types each character of text into the pad as a key of its own, a surrogate pair as one.
void typeCharacters(WindowFixture &f, const QString &text)
{
    f.pad->setFocus();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate counts as a pair only if a low one follows, so a lone half, even at the
        // end of the text, is sent by itself with length 1.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // Key_unknown leaves the text as the only thing that says what was typed, so characters
        // without a key of their own can be sent too.
        QTest::sendKeyEvent(QTest::Click, f.pad, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        // Skips the low half: a pair at index 0 moves i to 1 here, and the loop's ++i then goes on
        // to 2.
        i += length - 1;
    }
}

// Overwrites the clipboard, so a test that checks what something else left there must do so before
// calling this.
QString copied(WindowFixture &f)
{
    f.copy->click();
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with _data first to fill the rows
// for its namesake. The column names and types there must match the QFETCH lines, or the test
// aborts.
class tst_Pad : public QObject
{
    Q_OBJECT

private slots:
    void add_data();
    void add();
    void addTakesAClickedEntry();
    void addWithNothingSelected();
    void addAppendsAtTheEndWhateverTheCaret();
    void addIntoALargePadLosesNothing();
    void copyTakesTheWholePad();
    void copyOfAnEmptyPad();
    void clearTouchesNothingElse();
    void fittedLines_data();
    void fittedLines();
    void undoAfterAddAndClear();
    void paste_data();
    void paste();
    void typedLikePasted_data();
    void typedLikePasted();
    void accessKeysFromAnywhere_data();
    void accessKeysFromAnywhere();
    void accessKeyActsAtOnce();
    void tabLeavesThePad();
    void textSetByCodeWhileKeysAreTyped();
};

void tst_Pad::add_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("expected");

    for (const cases::AddCase &c : cases::addCases)
        QTest::newRow(c.what) << qs(c.typed) << QList<int>(c.rows.begin(), c.rows.end()) << qs(c.copied);
}

void tst_Pad::add()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, rows);
    QFETCH(QString, expected);

    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    typeIntoPad(f, typed);
    // Selects afresh before each click, so the entries go in by the order of rows, and a row
    // listed twice is added twice.
    for (int row : rows) {
        f.select(row);
        f.add->click();
    }
    QCOMPARE(copied(f), expected);
}

void tst_Pad::addAppendsAtTheEndWhateverTheCaret()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    typeIntoPad(f, QStringLiteral("abc\ndef"));
    // Caret at the start with "ab" selected: Add neither replaces nor inserts there.
    QTextCursor cursor = f.pad->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
    // textCursor() hands out a copy, so the selection, anchor 0 and position 2, reaches the pad
    // only through this call.
    f.pad->setTextCursor(cursor);
    f.select(1);
    f.add->click();
    QCOMPARE(copied(f), QStringLiteral("abc") + CRLF + QStringLiteral("def") + CRLF + CRLF + sleep);
    // The caret follows the declaration just added, so typing goes on after it.
    QTest::keyClicks(f.pad, QStringLiteral("x"));
    QCOMPARE(copied(f), QStringLiteral("abc") + CRLF + QStringLiteral("def") + CRLF + CRLF + sleep + QStringLiteral("x"));
}

void tst_Pad::addIntoALargePadLosesNothing()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    QString large;
    for (int i = 0; large.size() < 100000; ++i)
        large += QStringLiteral("line %1").arg(i) + CRLF;
    f.pad->setPlainText(large);
    f.select(0);
    f.add->click();
    f.add->click();
    // The text already ends in a line break, yet two more are expected before the first
    // declaration: Add's separator doesn't depend on how the pad ends.
    QCOMPARE(copied(f), large + CRLF + CRLF + getTick + CRLF + CRLF + getTick);
}

void tst_Pad::addTakesAClickedEntry()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    // Goes through the list's own mouse handling rather than the fixture's select(), so it also
    // covers a click making the entry the one Add takes.
    QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, f.rowRect(3).center());
    QTest::mouseClick(f.add, Qt::LeftButton);
    QCOMPARE(copied(f), beep);
}

void tst_Pad::addWithNothingSelected()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    f.add->click();
    QCOMPARE(f.pad->toPlainText(), QString());
    typeIntoPad(f, QStringLiteral("mine"));
    f.add->click();
    QCOMPARE(copied(f), QStringLiteral("mine"));
}

void tst_Pad::copyTakesTheWholePad()
{
    const cases::CopyCase &c = cases::copyCase;
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    typeIntoPad(f, qs(c.typed));
    QTextCursor cursor = f.pad->textCursor();
    cursor.setPosition(c.highlightFrom);
    cursor.setPosition(c.highlightTo, QTextCursor::KeepAnchor);
    f.pad->setTextCursor(cursor);
    QCOMPARE(copied(f), qs(c.copied));
    // selectedText() would give U+2029 for a line break inside the highlight, not "\n".
    QCOMPARE(f.pad->textCursor().selectedText(), qs(c.highlighted)); // the pad is not changed
}

void tst_Pad::copyOfAnEmptyPad()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    // With other text there beforehand, an empty result proves that Copy replaced the clipboard,
    // not that it did nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QCOMPARE(copied(f), QString());
}

void tst_Pad::clearTouchesNothingElse()
{
    const cases::ClearCase &c = cases::clearCase;
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    QTest::keyClicks(f.find, qs(c.typedInFind));
    f.add->click();
    QGuiApplication::clipboard()->setText(qs(c.clipboard));
    f.clear->click();
    // Read straight from the pad, since copied() would overwrite the clipboard text checked below.
    QCOMPARE(f.pad->toPlainText(), QString());
    QCOMPARE(f.selectedRow(), c.selected);
    QCOMPARE(f.find->text(), qs(c.typedInFind));
    QCOMPARE(QGuiApplication::clipboard()->text(), qs(c.clipboard));
}

// The index k serves as the row to select, so fittedCatalogue() must list its entries in the order
// of fittedCases.
void tst_Pad::fittedLines_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    for (std::size_t k = 0; k < cases::fittedCases.size(); ++k)
        QTest::newRow(cases::fittedCases[k].what) << int(k) << qs(cases::fittedCases[k].copied);
}

void tst_Pad::fittedLines()
{
    QFETCH(int, row);
    QFETCH(QString, expected);

    WindowFixture f(qbytes(cases::fittedCatalogue()));
    QVERIFY(f.showAndActivate());
    f.select(row);
    f.add->click();
    QCOMPARE(copied(f), expected);
}

void tst_Pad::undoAfterAddAndClear()
{
    const cases::UndoCase &c = cases::undoCase;
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    typeIntoPad(f, qs(c.typed));
    f.select(c.row);
    f.add->click();
    // The expected text is fixed to sleep, so c.row has to be that entry's row.
    QCOMPARE(copied(f), qs(c.typed) + CRLF + CRLF + sleep);
    QTest::keyClick(f.pad, Qt::Key_Z, Qt::ControlModifier);
    // A single Ctrl+Z removes the declaration together with the blank line before it, so Add has
    // to be one undo step.
    QCOMPARE(copied(f), qs(c.typed));
    f.clear->click();
    QCOMPARE(copied(f), QString());
    QTest::keyClick(f.pad, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(copied(f), qs(c.typed));
    // Qt's own undo: the text comes back unselected, the caret after it, so the next key
    // adds to it, and Ctrl+Z then takes back that key alone.
    QVERIFY(!f.pad->textCursor().hasSelection());
    QCOMPARE(f.pad->textCursor().position(), int(c.typed.size()));
    QTest::keyClicks(f.pad, QStringLiteral("!"));
    QCOMPARE(copied(f), qs(c.typed) + QStringLiteral("!"));
    QTest::keyClick(f.pad, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(copied(f), qs(c.typed));
}

void tst_Pad::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    for (const cases::PasteCase &c : cases::pasteCases)
        QTest::newRow(c.what) << qs(c.clipboard) << qs(c.copied) << c.warned;
    // Qt's clipboard carries a NUL, which a Win32 pad would end its text at.
    QTest::newRow("NUL is replaced and said") << qs(std::u16string(u"a\0b", 3)) << qs(u"a\uFFFDb") << true;
}

void tst_Pad::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QFETCH(bool, warned);

    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    f.pad->setFocus();
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(f.pad, Qt::Key_V, Qt::ControlModifier);
    // Said in a tip at the caret, which takes no key; never in a box, which would take the
    // keys typed behind the paste.
    QTest::keyClicks(f.pad, QStringLiteral("!"));
    // Gives a late box or tip time to appear; without it the checks that there is none could pass
    // too early.
    letTheLoopWait();
    QCOMPARE(f.window->findChildren<QMessageBox *>().size(), 0);
    if (warned) {
        QTRY_VERIFY(f.tipShown());
        // Only the opening words, "the pasted text contains", are compared; typed text has its own
        // wording, checked in typedLikePasted().
        QVERIFY(f.tipText().startsWith(qs(u"粘贴的文本中有")));
    } else {
        QVERIFY(!f.tipShown());
    }
    QCOMPARE(copied(f), expected + QStringLiteral("!"));
    // Takes back the "!" alone, which was typed after the paste and is a step of its own.
    QTest::keyClick(f.pad, Qt::Key_Z, Qt::ControlModifier);
    // One edit: one Ctrl+Z takes the whole paste back.
    QTest::keyClick(f.pad, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.pad->toPlainText(), QString());
}

void tst_Pad::typedLikePasted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    for (const cases::PasteCase &c : cases::pasteCases) {
        // Takes just the paste cases marked as typable and expects the same text and warning from
        // keys as from the clipboard.
        if (c.typed)
            QTest::newRow(c.what) << qs(c.clipboard) << qs(c.copied) << c.warned;
    }
    QTest::newRow("NUL is replaced and said") << qs(std::u16string(u"a\0b", 3)) << qs(u"a\uFFFDb") << true;
}

void tst_Pad::typedLikePasted()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, warned);

    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    typeCharacters(f, typed);
    letTheLoopWait();
    // Said in a tip at the pad, which takes no key; never in a box, which would.
    QCOMPARE(f.window->findChildren<QMessageBox *>().size(), 0);
    if (warned) {
        QTRY_VERIFY(f.tipShown());
        QVERIFY(f.tipText().startsWith(qs(u"输入的文本中有")));
    } else {
        QVERIFY(!f.tipShown());
    }
    QCOMPARE(copied(f), expected);
}

void tst_Pad::accessKeysFromAnywhere_data()
{
    QTest::addColumn<QString>("focus");
    for (const std::string &start : cases::accessKeyStarts)
        QTest::newRow(start.c_str()) << QString::fromStdString(start);
}

void tst_Pad::accessKeysFromAnywhere()
{
    QFETCH(QString, focus);

    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    f.select(cases::accessKeyRow);
    // Looks the widget up by object name and uses it unchecked, so each name in accessKeyStarts
    // must exist in the window.
    auto *start = f.window->findChild<QWidget *>(focus);
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);
    const QString padBefore = f.pad->toPlainText();

    // Sent to whichever widget has the focus at that moment, here and below, as the previous
    // access key may have moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // No separator is expected, which holds only while the pad starts empty; accessKeyRow must
    // also be the row of beep.
    QTRY_COMPARE(f.pad->toPlainText(), padBefore + beep);
    // Emptied so that the text awaited next can come only from Alt+C.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), padBefore + beep);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(f.pad->toPlainText(), QString());
}

void tst_Pad::accessKeyActsAtOnce()
{
    // A fast typist's next keystroke may change the selection right after Alt+A.
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    f.select(3);
    QTest::keyClick(f.find, Qt::Key_A, Qt::AltModifier);
    f.select(1);
    // Compared at once, without retrying: had Alt+A been put off until the loop ran, row 1 would
    // be selected by then and beep would not be in the pad.
    QCOMPARE(f.pad->toPlainText(), beep);
}

void tst_Pad::tabLeavesThePad()
{
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    typeIntoPad(f, QStringLiteral("x"));
    QTest::keyClick(f.pad, Qt::Key_Tab);
    // Tab must move the focus to Add and put no tab character in the pad.
    QCOMPARE(QApplication::focusWidget(), f.add);
    QCOMPARE(f.pad->toPlainText(), QStringLiteral("x"));
}

void tst_Pad::textSetByCodeWhileKeysAreTyped()
{
    // Keys sent straight to the pad leave their run open until the loop waits; text set by
    // code in the meantime replaces theirs, and what is typed next follows it.
    WindowFixture f(fixture);
    QVERIFY(f.showAndActivate());
    f.pad->setFocus();
    QTest::keyClicks(f.pad, QStringLiteral("abc"));
    f.pad->setPlainText(QStringLiteral("xyz"));
    // setPlainText() leaves the caret at the start, where the "d" would give "dxyz".
    f.pad->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.pad, QStringLiteral("d"));
    QCOMPARE(f.pad->toPlainText(), QStringLiteral("xyzd"));
    letTheLoopWait();
    // Checked again after the wait, because closing the open run must not bring "abc" back or drop
    // the "d".
    QCOMPARE(copied(f), QStringLiteral("xyzd"));
    f.pad->clear();
    QTest::keyClicks(f.pad, QStringLiteral("e"));
    // Clears while the run holding "e" is still open; the wait that follows must not put the
    // letter back.
    f.pad->clear();
    letTheLoopWait();
    QCOMPARE(copied(f), QString());
    QTest::keyClicks(f.pad, QStringLiteral("fg"));
    // Pressed with the run still open: both letters go in one step, leaving neither "f" nor text
    // from before the clear.
    QTest::keyClick(f.pad, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(copied(f), QString());
}

QTEST_MAIN(tst_Pad)
#include "tst_pad.moc"
