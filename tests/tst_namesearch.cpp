/*
 * Tests the search for the first catalogue entry that begins with the typed text, ignoring case.
 * Each expected match is checked against a plain reference comparison as well as against the
 * catalogue function, and the two are then compared over all code points. The list search is
 * tested for order and for its result when nothing matches. The program replaces the global
 * operator new and delete, so that the last test can read a counter before and after a walk over a
 * long list.
 */
#include <catalogue/namesearch.h>

#include <QStringList>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the heap allocations of this test program, to show that the walk makes none.
static std::atomic<long> allocations{0};

// Replaces the operator for the whole program. The default array form calls this one, so arrays
// are counted as well.
void *operator new(std::size_t size)
{
    ++allocations;
    // malloc may return null for a size of 0, which would look like a failure here, so at least
    // one byte is requested.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both forms of delete have to give it
// back with free.
void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// The comparison as written out in words: cut, lower-case both, compare exactly.
bool literalRule(const QString &entry, const QString &findText)
{
    // The cut comes before the lower-casing, so its length is that of the typed text in UTF-16
    // units. An entry shorter than that is taken whole: "Beep" against "Beeps" compares "beep"
    // with "beeps" and fails.
    return entry.left(findText.size()).toLower() == findText.toLower();
}

} // namespace

class tst_NameSearch : public QObject
{
    Q_OBJECT

private slots:
    void beginsWith_data();
    void beginsWith();
    void agreesWithToLowerOnEveryCodePoint();
    void firstEntry_data();
    void firstEntry();
    void walkAllocatesNothing();
};

void tst_NameSearch::beginsWith_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<bool>("matches");

    QTest::newRow("same case") << QStringLiteral("GetTickCount") << QStringLiteral("Get") << true;
    QTest::newRow("typed lower") << QStringLiteral("GetTickCount") << QStringLiteral("gettick") << true;
    QTest::newRow("typed upper") << QStringLiteral("getTickCount") << QStringLiteral("GETT") << true;
    QTest::newRow("whole entry") << QStringLiteral("Beep") << QStringLiteral("bEEP") << true;
    QTest::newRow("different letter") << QStringLiteral("Beep") << QStringLiteral("Bp") << false;
    QTest::newRow("find longer than entry") << QStringLiteral("Beep") << QStringLiteral("Beeps") << false;
    QTest::newRow("empty find text") << QStringLiteral("Beep") << QString() << true;
    QTest::newRow("empty entry, empty find") << QString() << QString() << true;
    QTest::newRow("empty entry") << QString() << QStringLiteral("a") << false;
    QTest::newRow("leading space in find") << QStringLiteral("Beep") << QStringLiteral(" B") << false;
    QTest::newRow("leading space in both") << QStringLiteral(" Beep") << QStringLiteral(" b") << true;
    QTest::newRow("digits and underscore exact") << QStringLiteral("_lopen2") << QStringLiteral("_LOPEN2") << true;
    QTest::newRow("underscore is not a letter") << QStringLiteral("_lopen") << QStringLiteral("-lopen") << false;
    QTest::newRow("Chinese compared exactly") << QStringLiteral("函数Abc") << QStringLiteral("函数a") << true;
    QTest::newRow("Greek") << QStringLiteral("ΣΙΓΜΑ") << QStringLiteral("σιγ") << true;
    QTest::newRow("Cyrillic") << QStringLiteral("Привет") << QStringLiteral("ПРИ") << true;
    QTest::newRow("full-width letters") << QStringLiteral("ＡＢＣ") << QStringLiteral("ａｂ") << true;
    // Lower-casing leaves the sharp s as one letter, so "straße" is compared with "strasse".
    QTest::newRow("sharp s is not SS") << QStringLiteral("Straße") << QStringLiteral("STRASSE") << false;
    QTest::newRow("Kelvin sign lowers to k") << QStringLiteral("\u212Aelvin") << QStringLiteral("kel") << true;
    // The find text has two units, so the cut takes U+0130 and x. Lower-cased these are three
    // units, i, U+0307 and x, against two.
    QTest::newRow("dotted capital I is two units") << QStringLiteral("\u0130x") << QStringLiteral("i\u0307")
                                                   << false;
    QTest::newRow("dotted capital I against itself") << QStringLiteral("\u0130x") << QStringLiteral("\u0130")
                                                     << true;
    // The other way round, the cut takes one unit, the bare i, while the find text lowers to i and
    // U+0307.
    QTest::newRow("dotted I lowered against i dot") << QStringLiteral("i\u0307x") << QStringLiteral("\u0130")
                                                    << false;
    // Each of these letters is a surrogate pair. The find text has two units, so the cut takes
    // exactly the first letter.
    QTest::newRow("supplementary letters") << QStringLiteral("\U00010400\U00010401") << QStringLiteral("\U00010428")
                                           << true;
    QTest::newRow("supplementary, other letter") << QStringLiteral("\U00010400") << QStringLiteral("\U00010429")
                                                 << false;
    QTest::newRow("supplementary letters, whole pair")
        << QStringLiteral("\U00010400\U00010401") << QStringLiteral("\U00010428\U00010429") << true;
    // Cutting the entry may split a surrogate pair; Qt leaves a final high surrogate alone.
    QTest::newRow("cut splits a pair, same units")
        << QStringLiteral("A\U00010400") << QString(QStringLiteral("a") + QChar(0xD801)) << true;
    // The capital A has to change, so the string is converted, and the lone surrogate comes out as
    // U+FFFD. In the next row nothing changes and the surrogate stays as it is.
    QTest::newRow("lone low surrogate after a change")
        << QString(QStringLiteral("Ab") + QChar(0xDC00) + QStringLiteral("c"))
        << QString(QStringLiteral("ab") + QChar(0xFFFD)) << true;
    QTest::newRow("lone low surrogate before any change")
        << QString(QChar(0xDC00) + QStringLiteral("x"))
        << QString(QChar(0xDC00)) << true;
}

void tst_NameSearch::beginsWith()
{
    QFETCH(QString, entry);
    QFETCH(QString, findText);
    QFETCH(bool, matches);
    // Checks the expectation of the row itself first, so a wrong table entry shows up before the
    // catalogue function is blamed.
    QCOMPARE(literalRule(entry, findText), matches);
    QCOMPARE(catalogue::beginsWithIgnoringCase(entry, findText), matches);
}

void tst_NameSearch::agreesWithToLowerOnEveryCodePoint()
{
    // Every code point, alone and after a letter that changes (which switches Qt's
    // conversion on), against its own lower and upper case and the ASCII letter x.
    int mismatches = 0;
    // With 1,114,112 code points, two entries and six find texts for each, this makes 13,369,344
    // comparisons.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const QString alone = QString::fromUcs4(&cp, 1);
        const QString afterLetter = QStringLiteral("A") + alone;
        const QString candidates[] = {alone, alone.toLower(), alone.toUpper(), QStringLiteral("x"),
                                      afterLetter.toLower(), afterLetter};
        for (const QString &entry : {alone, afterLetter}) {
            for (const QString &findText : candidates) {
                if (catalogue::beginsWithIgnoringCase(entry, findText) != literalRule(entry, findText)) {
                    // Counts all disagreements but prints only the first ten, so that a broad
                    // failure does not flood the log.
                    if (++mismatches <= 10)
                        qWarning("disagrees at U+%04X", unsigned(cp));
                }
            }
        }
    }
    QCOMPARE(mismatches, 0);
}

void tst_NameSearch::firstEntry_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<int>("position");

    // The order matters: a longer name stands before its own prefix, two spellings of one name
    // follow each other, and an empty entry stands before the one with a leading space.
    const QStringList names = {QStringLiteral("GetWindowTextW"), QStringLiteral("GetWindow"),
                               QStringLiteral("beep"), QStringLiteral("Beep"), QString(),
                               QStringLiteral(" Spaced")};
    // "GetWindow" at position 1 would match in full, but "GetWindowTextW" at 0 also begins with
    // the text and comes first.
    QTest::newRow("first in file order wins over a later exact match") << names << QStringLiteral("getwindow") << 0;
    QTest::newRow("case ignored, first of two") << names << QStringLiteral("BEEP") << 2;
    QTest::newRow("empty find text selects position 0") << names << QString() << 0;
    QTest::newRow("leading space") << names << QStringLiteral(" s") << 5;
    QTest::newRow("nothing matches") << names << QStringLiteral("zz") << -1;
    // The empty text matches any entry, but here there is none to select, so the result is -1 and
    // not 0.
    QTest::newRow("empty list") << QStringList() << QString() << -1;
}

void tst_NameSearch::firstEntry()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, findText);
    QFETCH(int, position);
    // The search gets a count and a function from position to text, not the list itself.
    const int found = catalogue::firstEntryBeginningWith(
        int(entries.size()), [&](int i) { return entries.at(i); }, findText);
    QCOMPARE(found, position);
}

void tst_NameSearch::walkAllocatesNothing()
{
    QStringList names;
    for (int i = 0; i < 1500; ++i)
        names.append(QStringLiteral("GetSomething%1W").arg(i));
    // The last entry, at position 1500, has a letter that grows when lower-cased and a surrogate
    // pair, so a walk that reaches it also meets the harder cases.
    names.append(QStringLiteral("\u0130stanbul\U00010400"));
    const QString finds[] = {QStringLiteral("getsomething1499w"), QStringLiteral("zz"), QString(),
                             QStringLiteral("i\u0307stanbul"), QStringLiteral("\u0130STANBUL\U00010428"),
                             QStringLiteral("\u03A3")};
    // Read after the names and find texts are built, so that their allocations stay out of the
    // difference.
    const long before = allocations;
    int found = 0;
    // The function hands out a view of the stored string, where the one in firstEntry() returns a
    // QString.
    for (const QString &find : finds)
        found += catalogue::firstEntryBeginningWith(int(names.size()), [&](int i) { return QStringView(names.at(i)); }, find);
    QCOMPARE(allocations - before, 0L);
    // By the rule of literalRule() the results are 1499, -1, 0, -1, 1500 and -1, which add up to
    // 2996. A sum of 0 would mean that the walks did not find what they should.
    QVERIFY(found != 0);
}

QTEST_APPLESS_MAIN(tst_NameSearch)
#include "tst_namesearch.moc"
