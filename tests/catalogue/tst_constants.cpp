// The shipped docs/constants.md and docs/constants/*.sru, checked against Microsoft's Win32
// metadata and the mingw-w64 headers of both architectures (see constantscheck.h), and the same
// check fed a damaged copy to show that it reports each kind of fault at its line.
#include "checkfiles.h"
#include "constantscheck.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace constantscheck;
using checkfiles::dump;
using checkfiles::env;
using checkfiles::readAll;

class tst_Constants : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shipped();
    void damaged_data();
    void damaged();

private:
    Inputs m_inputs;
    QTemporaryDir m_work;
};

void tst_Constants::initTestCase()
{
    QVERIFY(m_work.isValid());
    m_inputs.constants = readAll(env("QUORVEL_CONSTANTS", "docs/constants.md"));
    m_inputs.sruDir = env("QUORVEL_SRU", "docs/constants");
    m_inputs.catalogue = readAll(env("QUORVEL_CATALOGUE", "32bitapi.txt"));
    m_inputs.structures = readAll(env("QUORVEL_STRUCTURES", "docs/structures.md"));
    m_inputs.metadata = QJsonDocument::fromJson(readAll(env("QUORVEL_CONSTANTS_METADATA",
                                                            "tools/reference/win32metadata-constants-extract.json"))).object();
    QVERIFY(!m_inputs.metadata.isEmpty());
    m_inputs.powerscript = readAll(env("QUORVEL_POWERSCRIPT", "tools/reference/powerscript-names.txt"));
    m_inputs.cc = {env("QUORVEL_MINGW_CC", "i686-w64-mingw32-gcc"), env("QUORVEL_MINGW64_CC", "x86_64-w64-mingw32-gcc")};
    m_inputs.cxx = {env("QUORVEL_MINGW_CXX", "i686-w64-mingw32-g++"), env("QUORVEL_MINGW64_CXX", "x86_64-w64-mingw32-g++")};
    m_inputs.workDir = m_work.path();
}

void tst_Constants::shipped()
{
    const Result result = check(m_inputs);
    for (const Problem &p : result.problems)
        qWarning().noquote() << p.toString();
    qInfo("%d constants checked; in neither architecture's headers, so checked against the metadata only: %s",
          result.constants, qPrintable(result.notInHeaders.join(QLatin1Char(' '))));
    QVERIFY(result.constants > 0);
    QVERIFY2(result.problems.isEmpty(), qPrintable(QStringLiteral("%1 problems").arg(result.problems.size())));
}

// One damage of each kind, made to one line of the shipped file (or, for a duplicate, a line
// added after it); the check must report that kind at that line.
void tst_Constants::damaged_data()
{
    QTest::addColumn<QString>("line");   // the shipped line, whole
    QTest::addColumn<QString>("damage"); // what stands there instead
    QTest::addColumn<bool>("added");     // the damage goes in after the line rather than for it
    QTest::addColumn<int>("kind");
    const auto row = [](const char *name, const char *line, const char *damage, bool added, Kind kind) {
        QTest::newRow(name) << QString::fromLatin1(line) << QString::fromLatin1(damage) << added << int(kind);
    };
    row("wrong value", "CONSTANT ulong WM_SETTEXT = 12  // 0x0000000C", "CONSTANT ulong WM_SETTEXT = 13  // 0x0000000C",
        false, Kind::Value);
    row("wrong value, in the header too", "CONSTANT ulong WM_SETTEXT = 12  // 0x0000000C",
        "CONSTANT ulong WM_SETTEXT = 13  // 0x0000000C", false, Kind::Header);
    row("unsigned handle", "CONSTANT longptr HKEY_LOCAL_MACHINE = -2147483646  // 0x80000002",
        "CONSTANT longptr HKEY_LOCAL_MACHINE = 2147483650  // 0x80000002", false, Kind::Type);
    row("unsigned handle, in the headers", "CONSTANT longptr HKEY_LOCAL_MACHINE = -2147483646  // 0x80000002",
        "CONSTANT longptr HKEY_LOCAL_MACHINE = 2147483650  // 0x80000002", false, Kind::Header);
    row("long for an unsigned C type", "CONSTANT ulong INFINITE = 4294967295  // 0xFFFFFFFF",
        "CONSTANT long INFINITE = -1  // 0xFFFFFFFF", false, Kind::Type);
    row("16 bits for 32", "CONSTANT ulong WM_USER = 1024  // 0x00000400",
        "CONSTANT uint WM_USER = 1024  // 0x00000400", false, Kind::Type);
    row("name too long", "CONSTANT ulong SHTDN_REASON_FLAG_DIRTY_PROBLEM_ID_REQUI = 33554432  // 0x02000000, C: SHTDN_REASON_FLAG_DIRTY_PROBLEM_ID_REQUIRED",
        "CONSTANT ulong SHTDN_REASON_FLAG_DIRTY_PROBLEM_ID_REQUIRED = 33554432  // 0x02000000", false, Kind::Length);
    row("reserved word", "CONSTANT ulong DELETE_ = 65536  // 0x00010000, C: DELETE",
        "CONSTANT ulong DELETE = 65536  // 0x00010000", false, Kind::Reserved);
    row("duplicate ignoring case", "CONSTANT ulong WM_SETTEXT = 12  // 0x0000000C",
        "CONSTANT ulong wm_SetText = 12  // 0x0000000C, C: WM_SETTEXT", true, Kind::Duplicate);
    row("a declared function's name", "CONSTANT ulong SW_SHOW = 5",
        "CONSTANT ulong ShowWindow = 5  // C: SW_SHOW", false, Kind::Clash);
}

void tst_Constants::damaged()
{
    QFETCH(QString, line);
    QFETCH(QString, damage);
    QFETCH(bool, added);
    QFETCH(int, kind);
    QStringList lines = QString::fromUtf8(m_inputs.constants).split(QLatin1Char('\n'));
    const int at = lines.indexOf(line);
    QVERIFY2(at >= 0, qPrintable(line));
    if (added)
        lines.insert(at + 1, damage);
    else
        lines[at] = damage;
    Inputs in = m_inputs;
    in.constants = lines.join(QLatin1Char('\n')).toUtf8();
    in.sruDir.clear(); // the user objects are the shipped ones, which no longer match
    if (Kind(kind) != Kind::Header)
        in.cc.clear(); // the compilers are needed only where the header shows the damage
    const QList<Problem> problems = check(in).problems;
    const int expected = at + 1 + (added ? 1 : 0);
    bool found = false;
    for (const Problem &p : problems)
        found = found || (p.line == expected && p.kind == Kind(kind));
    QVERIFY2(found, qPrintable(QStringLiteral("no %1 at line %2 among:\n%3").arg(kindName(Kind(kind))).arg(expected).arg(dump(problems))));
}

QTEST_GUILESS_MAIN(tst_Constants)
#include "tst_constants.moc"
