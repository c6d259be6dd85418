// The recipes, the guides, catalogue.md and structures.md, read as a reader pastes from them (see
// docscheck.h), and the same check fed one small document per fault to show that it finds it.
#include "checkfiles.h"
#include "docscheck.h"

#include <QTest>

using namespace docscheck;
using checkfiles::dump;
using checkfiles::env;
using checkfiles::readAll;

// Runs docscheck's check over the shipped documents, and runs the same check over small damaged
// documents to prove that it still finds faults. Qt Test calls initTestCase once before the
// others, and it fills m_inputs, the reference texts that shipped and damaged both hand to check.
// The functions ending in _data supply the rows that damaged and recipesLinked fetch by column
// name. recipesLinked uses neither m_inputs nor check: it reads a recipes file and a guide itself
// and compares headings with links.
class tst_Docs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shipped();
    void damaged_data();
    void damaged();
    void recipesLinked_data();
    void recipesLinked();

private:
    Inputs m_inputs;
};

void tst_Docs::initTestCase()
{
    m_inputs.catalogue = readAll(env("QUORVEL_CATALOGUE", "32bitapi.txt"));
    m_inputs.structures = readAll(env("QUORVEL_STRUCTURES", "docs/structures.md"));
    m_inputs.constants = readAll(env("QUORVEL_CONSTANTS", "docs/constants.md"));
    m_inputs.powerscript = readAll(env("QUORVEL_POWERSCRIPT", "tools/reference/powerscript-names.txt"));
}

void tst_Docs::shipped()
{
    const QString dir = env("QUORVEL_DOCS", "docs");
    QList<Document> documents;
    // The list is fixed, so a document added to the folder goes unchecked until its name is added
    // here.
    for (const char *name : {"recipes.en.md", "recipes.zh-CN.md", "guide.en.md", "guide.zh-CN.md", "catalogue.md", "structures.md"})
        documents.append({QString::fromLatin1(name), readAll(dir + QLatin1Char('/') + QLatin1String(name))});
    // All documents go through one call, so a failure prints the problems of every one of them
    // together.
    const QList<Problem> problems = check(m_inputs, documents);
    QVERIFY2(problems.isEmpty(), qPrintable(dump(problems)));
}

// Each row is a document with one fault, and the kind that must be reported at its line.
void tst_Docs::damaged_data()
{
    // The names and types of these columns must match the QFETCH lines in damaged(). The kind
    // travels as an int, which is why both sides convert it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("kind");
    const auto row = [](const char *name, const char *text, int line, Kind kind) {
        QTest::newRow(name) << QString::fromUtf8(text) << line << int(kind);
    };
    row("a quoted line one character off",
        "Declare:\n\n`FUNCTION long GetLastError() LIBRARY \"kernel32.dll\"`\n", 3, Kind::Quote);
    row("a quoted line in a block, old form",
        "```\nFUNCTION longptr FindWindowW(string lpClassName, string lpWindowName) LIBRARY \"user32\"\n```\n", 2, Kind::Quote);
    row("a form of a declared export that passes other than a structure",
        "`FUNCTION longptr FindWindowW_Ref(ref string lpClassName, string lpWindowName) LIBRARY \"user32.dll\" ALIAS FOR \"FindWindowW\"`\n",
        1, Kind::Quote);
    row("a shortened quote that begins no line",
        "`FUNCTION boolean InvalidateRect(longptr hWnd, ref RECT lpRect, boolean bErase) ...`\n", 1, Kind::Quote);
    row("a call of a function not declared",
        "```\nlongptr lptr_hwnd\nlptr_hwnd = FindWindowQ(\"Notepad\", \"x\")\n```\n", 3, Kind::Call);
    row("a call with one argument too few",
        "```\nlong ll_len\nll_len = GetWindowTextLengthW()\n```\n", 3, Kind::Count);
    row("PowerScript's own function with too many arguments",
        "```\nstring ls\nls = Space(10, 2)\n```\n", 3, Kind::Count);
    // Space(260) has a fitting number of arguments, so the literal in the place of a ref argument
    // is the only problem left to report.
    row("a literal where the declaration takes ref",
        "```\nlongptr lptr_hwnd\nGetWindowTextW(lptr_hwnd, Space(260), 261)\n```\n", 3, Kind::Ref);
    row("a variable of another type where the declaration takes ref",
        "```\nlongptr lptr_key\nulong lul_type\nlong ll_size\nblob lb\n"
        "RegQueryValueExW(lptr_key, \"x\", 0, lul_type, lb, ll_size)\n```\n", 6, Kind::Ref);
    row("a constant its object does not hold",
        "```\nn_const_wm lnv_wm\nlong ll\nll = lnv_wm.WM_SETTEXTX\n```\n", 4, Kind::Constant);
    row("a constant through the object type",
        "```\nulong lul\nlul = n_const_wm.WM_SETTEXT\n```\n", 3, Kind::Constant);
    row("a member the structure does not have",
        "```\nRECT lstr_rect\nlong ll\nll = lstr_rect.width\n```\n", 4, Kind::Member);
    row("a member of a nested structure",
        "```\nWINDOWPLACEMENT lstr_wp\nlong ll\nll = lstr_wp.rcNormalPosition.height\n```\n", 4, Kind::Member);
    row("a structure file to import that nobody defines",
        "Structures: `structures/rectangle.srs`.\n", 1, Kind::Type);
    row("a constants object to import that nobody defines",
        "Constants:\n`n_const_windowmessages` (WM_).\n", 1, Kind::Type);
    row("a type nobody defines",
        "```\nn_const_nothing lnv_x\n```\n", 2, Kind::Type);
    // The reserved word is the second name of the declaration, so a check that looked only at the
    // first name would miss it.
    row("a variable named like a reserved word",
        "```\nlong ll_a, step\n```\n", 2, Kind::Reserved);
    row("a CONSTANT line constants.md does not give",
        "```\nCONSTANT ulong WM_SETTEXT = 13\n```\n", 2, Kind::Block);
    row("a structure block structures.md does not give",
        "```\nglobal type RECT from structure\n\tlong\tleft\nend type\n```\n", 2, Kind::Block);
}

void tst_Docs::damaged()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, kind);
    const QList<Problem> problems = check(m_inputs, {{QStringLiteral("fixture.md"), text.toUtf8()}});
    // Exactly one problem is allowed, so a fault that is reported twice or sets off a second
    // report fails the row. QCOMPARE leaves the function on failure, which keeps first() below
    // from being called on an empty list.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().line == line && int(problems.first().kind) == kind, qPrintable(dump(problems)));
}

// A heading's anchor as GitHub makes it (and tests/packaging/link_check.py checks it): lower
// case, punctuation dropped, spaces made hyphens.
QString slug(const QString &heading)
{
    // For example "Read a window's title" gives "read-a-windows-title": the apostrophe goes and
    // each space becomes a hyphen. Spaces are not merged, so "A / B" gives "a--b". Chinese
    // characters count as letters and stay.
    QString out;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c == QLatin1Char(' '))
            out += QLatin1Char('-');
        else if (c == QLatin1Char('-') || c == QLatin1Char('_') || c.isLetterOrNumber() || c.isMark())
            out += c;
    }
    return out;
}

void tst_Docs::recipesLinked_data()
{
    QTest::addColumn<QString>("recipes");
    QTest::addColumn<QString>("guide");
    QTest::newRow("English") << QStringLiteral("recipes.en.md") << QStringLiteral("guide.en.md");
    QTest::newRow("Chinese") << QStringLiteral("recipes.zh-CN.md") << QStringLiteral("guide.zh-CN.md");
}

// The guide of each language links every recipe of that language; the first section, how to use
// them, is no recipe.
void tst_Docs::recipesLinked()
{
    QFETCH(QString, recipes);
    QFETCH(QString, guide);
    const QString dir = env("QUORVEL_DOCS", "docs") + QLatin1Char('/');
    const QString guideText = QString::fromUtf8(readAll(dir + guide));
    QStringList headings, missing;
    // A line that starts with a fence flips this, so a "## " line inside a code block is not taken
    // for a heading.
    bool inBlock = false;
    for (const QString &line : QString::fromUtf8(readAll(dir + recipes)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```")))
            inBlock = !inBlock;
        else if (!inBlock && line.startsWith(QLatin1String("## ")))
            headings << line.mid(3);
    }
    // Without a lower bound, a recipes file that is empty or was not read would give no headings
    // and the loop below would pass with nothing compared.
    QVERIFY(headings.size() >= 13);
    // The closing bracket is part of the searched text, so a link to "#copy-a-file" does not count
    // as one to "#copy".
    for (const QString &h : headings.mid(1))
        if (!guideText.contains(recipes + QLatin1Char('#') + slug(h) + QLatin1Char(')')))
            missing << h;
    // The missing headings are gathered first, so one run names all of them.
    QVERIFY2(missing.isEmpty(), qPrintable(guide + QLatin1String(" links no recipe: ") + missing.join(QLatin1String("; "))));
}

// The APPLESS form creates no application object. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_Docs)
#include "tst_docs.moc"
