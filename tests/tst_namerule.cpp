/*
 * Checks how catalogue::declaredName cuts the name out of a declaration line. The rows pin down a
 * rule of positions, not of grammar: the name starts after the first space at position 10 or
 * later, counted from 1, or at the start of the line if there is none, and ends before the next
 * opening parenthesis. The odd-looking results follow from this rule and are expected as they
 * stand.
 */
#include <catalogue/namerule.h>

#include <QTest>

class tst_NameRule : public QObject
{
    Q_OBJECT

private slots:
    void declaredName_data();
    void declaredName();
};

void tst_NameRule::declaredName_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");

    // The two forms of a PowerBuilder external declaration.
    QTest::newRow("FUNCTION form") << QStringLiteral("FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"")
                                   << QStringLiteral("GetTickCount");
    // SUBROUTINE has ten letters, so its space at 11 counts. FUNCTION has eight, so its space at 9
    // does not, and the one after the return type is used.
    QTest::newRow("SUBROUTINE form") << QStringLiteral("SUBROUTINE Sleep(ulong dwMilliseconds) LIBRARY \"kernel32.dll\"")
                                     << QStringLiteral("Sleep");
    QTest::newRow("whole line kept apart, leading spaces") << QStringLiteral("  FUNCTION long F(long a)") << QStringLiteral("long F");

    // Where the first space that counts lies.
    QTest::newRow("9-letter word: its space at 10 counts") << QStringLiteral("ABCDEFGHI Name(x)") << QStringLiteral("Name");
    QTest::newRow("10-letter word: space at 11") << QStringLiteral("ABCDEFGHIJ Name(x)") << QStringLiteral("Name");
    QTest::newRow("second of two spaces at 10") << QStringLiteral("FUNCTION  long X(a)") << QStringLiteral("long X");
    // With no later space, the tail is the whole line, and the keyword stays in the name.
    QTest::newRow("space at 9 passed over, none later") << QStringLiteral("FUNCTION Beep()") << QStringLiteral("FUNCTION Beep");
    QTest::newRow("no space from 10 on, short line") << QStringLiteral("A B(x)") << QStringLiteral("A B");
    QTest::newRow("shorter than 10, no space") << QStringLiteral("Short(x)") << QStringLiteral("Short");
    QTest::newRow("exactly 10 long, space at 10") << QStringLiteral("ABCDEFGHI ") << QStringLiteral("");
    // The space at 9 is too early and the next is at 20, behind the parenthesis. The tail "a)" has
    // no opening parenthesis and is returned whole.
    QTest::newRow("first space inside the arguments") << QStringLiteral("FUNCTION Beep(ulong a)") << QStringLiteral("a)");
    QTest::newRow("tab is an ordinary character") << QStringLiteral("FUNCTION\tlong\tName(x)") << QStringLiteral("FUNCTION\tlong\tName");
    // Seven letters and a pair of two units put the space at 10. Counted as one character, the
    // pair would move it to 9, and the result would be "Name".
    QTest::newRow("surrogate pair counts as two units")
        << QStringLiteral("FUNCTIO\U00010400 long Name(x)") << QStringLiteral("long Name");

    // Nothing is trimmed.
    QTest::newRow("double space after the type") << QStringLiteral("FUNCTION long  Name(x)") << QStringLiteral(" Name");
    QTest::newRow("space before the parenthesis") << QStringLiteral("FUNCTION long Name (x)") << QStringLiteral("Name ");
    QTest::newRow("parenthesis right after the space") << QStringLiteral("FUNCTION long (x)") << QStringLiteral("");
    QTest::newRow("only the first parenthesis counts")
        << QStringLiteral("FUNCTION long F(a) LIBRARY \"x.dll\" ALIAS FOR \"G(b)\"") << QStringLiteral("F");

    // No "(" in the tail: the whole tail stands in as the name.
    QTest::newRow("empty line") << QString() << QString();
    QTest::newRow("no parenthesis after the space") << QStringLiteral("FUNCTION long NoParen") << QStringLiteral("NoParen");
    QTest::newRow("no space and no parenthesis") << QStringLiteral("nothing") << QStringLiteral("nothing");
}

void tst_NameRule::declaredName()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    // QString compares null and empty as equal, so the rows do not tell the two apart.
    QCOMPARE(catalogue::declaredName(line).toString(), name);
}

QTEST_APPLESS_MAIN(tst_NameRule)
#include "tst_namerule.moc"
