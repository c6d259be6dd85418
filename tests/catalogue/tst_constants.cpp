// The shipped docs/constants.md and docs/constants/*.sru, checked against Microsoft's Win32
// metadata and the mingw-w64 headers of both architectures (see constantscheck.h), and the same
// check fed a damaged copy to show that it reports each kind of fault at its line.
#include "checkfiles.h"
#include "constantscheck.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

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
    void foundByTheRules_data();
    void foundByTheRules();
    void damaged_data();
    void damaged();

private:
    struct Damage
    {
        QString line, damage;
        bool added = false;
    };
    // The damages the headers show, all in one copy: each costs a whole compile of both
    // architectures, so the copy is checked once and every such row looks for its own problem.
    QList<Damage> m_headerDamages;
    std::optional<QList<Problem>> m_headerProblems;
    QHash<int, int> m_headerLines; // a shipped line's index -> its index in that copy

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

// Values the declared calls take where the metadata types the argument as a plain number or a
// handle, each found by one of the draft's rules while its taker is declared.
void tst_Constants::foundByTheRules_data()
{
    QTest::addColumn<QString>("taker"); // a function or structure of the catalogue that takes it
    QTest::addColumn<QString>("line");  // the line the shipped file must hold
    const auto row = [](const char *taker, const char *line) {
        QTest::newRow(line + 9) << QString::fromLatin1(taker) << QString::fromLatin1(line);
    };
    row("SHFileOperationW", "CONSTANT ulong FO_DELETE = 3");
    row("SHFileOperationW", "CONSTANT ulong FO_COPY = 2");
    row("SHFileOperationW", "CONSTANT ulong FO_MOVE = 1");
    row("SHFileOperationW", "CONSTANT ulong FO_RENAME = 4");
    row("PostMessageW", "CONSTANT longptr HWND_BROADCAST = 65535  // 0x0000FFFF");
    row("GetFileAttributesW", "CONSTANT ulong INVALID_FILE_ATTRIBUTES = 4294967295  // 0xFFFFFFFF");
    row("SetFilePointer", "CONSTANT ulong INVALID_SET_FILE_POINTER = 4294967295  // 0xFFFFFFFF");
    row("recv", "CONSTANT long SOCKET_ERROR = -1");
    row("socket", "CONSTANT longptr INVALID_SOCKET = -1");
    row("SetTextColor", "CONSTANT ulong CLR_INVALID = 4294967295  // 0xFFFFFFFF");
    row("waveOutOpen", "CONSTANT ulong WAVE_MAPPER = 4294967295  // 0xFFFFFFFF");
    row("SendMessageW", "CONSTANT longptr TVI_ROOT = -65536  // 0xFFFF0000");
    row("SendMessageW", "CONSTANT longptr TVI_FIRST = -65535  // 0xFFFF0001");
    row("SendMessageW", "CONSTANT longptr TVI_LAST = -65534  // 0xFFFF0002");
    row("SendMessageW", "CONSTANT longptr TVI_SORT = -65533  // 0xFFFF0003");
    row("SendMessageW", "CONSTANT longptr LPSTR_TEXTCALLBACKW = -1");
    row("SendMessageW", "CONSTANT long I_IMAGECALLBACK = -1");
    row("ActivateKeyboardLayout", "CONSTANT ulong HKL_NEXT = 1");
    row("ActivateKeyboardLayout", "CONSTANT ulong HKL_PREV = 0");
    row("MENUITEMINFOW", "CONSTANT longptr HBMMENU_CALLBACK = -1");
    row("MENUITEMINFOW", "CONSTANT longptr HBMMENU_POPUP_CLOSE = 8");
    row("SHGetFolderPathW", "CONSTANT long SHGFP_TYPE_CURRENT = 0");
    row("SHGetFolderPathW", "CONSTANT long SHGFP_TYPE_DEFAULT = 1");
    row("SetProcessDpiAwarenessContext", "CONSTANT longptr DPI_AWARENESS_CONTEXT_UNAWARE = -1");
    row("SetProcessDpiAwarenessContext", "CONSTANT longptr DPI_AWARENESS_CONTEXT_SYSTEM_AWARE = -2");
    row("LoadIconW", "CONSTANT longptr IDI_ERROR = 32513  // 0x00007F01");
    row("LoadIconW", "CONSTANT longptr IDI_INFORMATION = 32516  // 0x00007F04");
    row("LoadIconW", "CONSTANT longptr IDI_WARNING = 32515  // 0x00007F03");
}

void tst_Constants::foundByTheRules()
{
    QFETCH(QString, taker);
    QFETCH(QString, line);
    const QRegularExpression declared(QStringLiteral("^(?:(?:FUNCTION \\S+|SUBROUTINE) %1(?:_\\w+)?\\(|global type %1 from structure)")
                                          .arg(taker), QRegularExpression::MultilineOption);
    if (!declared.match(QString::fromUtf8(m_inputs.catalogue + '\n' + m_inputs.structures)).hasMatch())
        QSKIP(qPrintable(taker + QStringLiteral(" is not declared")));
    QVERIFY2(QString::fromUtf8(m_inputs.constants).split(QLatin1Char('\n')).contains(line), qPrintable(line));
}

// One damage of each kind, made to one line of the shipped file (or, for a duplicate, a line
// added after it); the check must report that kind at that line. A line taken away must be
// reported by the name it held.
void tst_Constants::damaged_data()
{
    QTest::addColumn<QString>("line");   // the shipped line, whole
    QTest::addColumn<QString>("damage"); // what stands there instead
    QTest::addColumn<bool>("added");     // the damage goes in after the line rather than for it
    QTest::addColumn<int>("kind");
    m_headerDamages.clear();
    m_headerProblems.reset();
    const auto row = [this](const char *name, const char *line, const char *damage, bool added, Kind kind) {
        QTest::newRow(name) << QString::fromLatin1(line) << QString::fromLatin1(damage) << added << int(kind);
        if (kind == Kind::Header)
            m_headerDamages.append({QString::fromLatin1(line), QString::fromLatin1(damage), added});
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
    row("a resource ID the headers make a pointer, as ulong", "CONSTANT longptr IDI_ERROR = 32513  // 0x00007F01",
        "CONSTANT ulong IDI_ERROR = 32513  // 0x00007F01", false, Kind::Type);
    row("a resource ID the headers make a pointer, as ulong in the headers", "CONSTANT longptr IDI_ERROR = 32513  // 0x00007F01",
        "CONSTANT ulong IDI_ERROR = 32513  // 0x00007F01", false, Kind::Header);
    row("a value only the headers define, wrong", "CONSTANT longptr HWND_BROADCAST = 65535  // 0x0000FFFF",
        "CONSTANT longptr HWND_BROADCAST = 65534  // 0x0000FFFE", false, Kind::Value);
    row("a value only the headers define, wrong in the headers", "CONSTANT longptr HWND_BROADCAST = 65535  // 0x0000FFFF",
        "CONSTANT longptr HWND_BROADCAST = 65534  // 0x0000FFFE", false, Kind::Header);
    row("a taker that is not declared", "Taken by: MultiByteToWideChar(CodePage), WideCharToMultiByte(CodePage).",
        "Taken by: MultiByteToWideChar(CodePage), WideCharToMultiByte(CodePage), MultiByteToWideCharX(CodePage).",
        false, Kind::Claim);
    // a family a rule finds, each member taken away
    row("a typed handle family", "CONSTANT longptr HBMMENU_CALLBACK = -1", "", false, Kind::Missing);
    row("a value named for its handle type", "CONSTANT ulong HKL_NEXT = 1", "", false, Kind::Missing);
    row("a handle value only the headers define", "CONSTANT longptr HWND_BROADCAST = 65535  // 0x0000FFFF", "", false,
        Kind::Missing);
    row("its group's takers take it", "CONSTANT longptr HWND_BROADCAST = 65535  // 0x0000FFFF", "", false, Kind::Claim);
    row("a failure value named for its function", "CONSTANT ulong INVALID_FILE_ATTRIBUTES = 4294967295  // 0xFFFFFFFF", "",
        false, Kind::Missing);
    row("a failure value named for its type", "CONSTANT ulong CLR_INVALID = 4294967295  // 0xFFFFFFFF", "", false,
        Kind::Missing);
    row("a flag family of the function's initials", "CONSTANT ulong FO_DELETE = 3", "", false, Kind::Missing);
    row("an enumeration of the function's initials", "CONSTANT long SHGFP_TYPE_CURRENT = 0", "", false, Kind::Missing);
    row("a flag family spelled with the function's words", "CONSTANT ulong URL_ESCAPE_SPACES_ONLY = 67108864  // 0x04000000",
        "", false, Kind::Missing);
    row("a value that depends on the Windows target, not in the table of differences",
        "| `LOAD_LIBRARY_SEARCH_SYSTEM32_NO_FORWARDER` | 16384 | 2048 / 16384 | the headers give 2048 when built for Windows 7 "
        "(the oldest the program runs on) and 16384 when built for Windows 10; the metadata's value is the one Windows 10 takes |",
        "", false, Kind::Header);
    row("a control message's special value", "CONSTANT longptr TVI_ROOT = -65536  // 0xFFFF0000", "", false, Kind::Missing);
}

void tst_Constants::damaged()
{
    QFETCH(QString, line);
    QFETCH(QString, damage);
    QFETCH(bool, added);
    QFETCH(int, kind);
    const QStringList shipped = QString::fromUtf8(m_inputs.constants).split(QLatin1Char('\n'));
    const int at = shipped.indexOf(line);
    QVERIFY2(at >= 0, qPrintable(line));
    const bool removed = damage.isEmpty();
    // Writes the damages into a copy of the shipped lines; where[i] is where shipped line i went.
    const auto damaged = [&](const QList<Damage> &damages, QHash<int, int> &where) {
        QStringList out;
        for (int i = 0; i < shipped.size(); ++i) {
            where.insert(i, out.size());
            const auto d = std::find_if(damages.cbegin(), damages.cend(), [&](const Damage &x) { return x.line == shipped[i]; });
            if (d == damages.cend() || d->added)
                out.append(shipped[i]);
            if (d != damages.cend() && !d->damage.isEmpty())
                out.append(d->damage);
        }
        Inputs in = m_inputs;
        in.constants = out.join(QLatin1Char('\n')).toUtf8();
        in.sruDir.clear(); // the user objects are the shipped ones, which no longer match
        return in;
    };
    QList<Problem> problems;
    QHash<int, int> where;
    if (Kind(kind) == Kind::Header) {
        if (!m_headerProblems)
            m_headerProblems = check(damaged(m_headerDamages, m_headerLines)).problems;
        problems = *m_headerProblems;
        where = m_headerLines;
    } else {
        Inputs in = damaged({{line, damage, added}}, where);
        in.cc.clear(); // the compilers are needed only where the header shows the damage
        problems = check(in).problems;
    }
    const int expected = where.value(at) + 1 + (added ? 1 : 0);
    // a line taken away is named by the first constant it names, as long as PowerScript takes it
    const QString name = (line.startsWith(QLatin1String("CONSTANT ")) ? line.section(QLatin1Char(' '), 2, 2)
                                                                        : QRegularExpression(QStringLiteral("[A-Z][A-Z0-9_]{3,}")).match(line).captured(0))
                             .left(40);
    bool found = false;
    for (const Problem &p : problems)
        found = found || (p.kind == Kind(kind) && (removed ? p.text.contains(name) : p.line == expected));
    QVERIFY2(found, qPrintable(QStringLiteral("no %1 at line %2 among:\n%3").arg(kindName(Kind(kind))).arg(expected).arg(dump(problems))));
}

QTEST_GUILESS_MAIN(tst_Constants)
#include "tst_constants.moc"
