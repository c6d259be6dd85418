// The shipped 32bitapi.txt and docs/structures.md, checked line by line against the import
// libraries of mingw-w64 and Microsoft's Win32 metadata (see cataloguecheck.h), and the same
// check fed a damaged copy to show that it reports each kind of fault where it is.
#include "checkfiles.h"
#include "cataloguecheck.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace cataloguecheck;
using checkfiles::dump;
using checkfiles::env;
using checkfiles::readAll;

namespace {

// Ends the whole run with the path and the parser's message when the text is not valid JSON, so a
// broken input cannot pass for one without entries. Valid JSON whose top level is an array comes
// back as an empty object, because that is what QJsonDocument::object() gives.
QJsonObject readJson(const QString &path)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(readAll(path), &error);
    if (doc.isNull())
        qFatal("%s: %s", qPrintable(path), qPrintable(error.errorString()));
    return doc.object();
}

// Replaces the one line that declares `name` (a whole word followed by "(") in a CR LF file.
int damageLine(QStringList &lines, const QString &name, const QString &from, const QString &to)
{
    // The space in front and the bracket behind make the match exact: "ClipCursor" finds "
    // ClipCursor(" but neither " ClipCursor_Null(" nor an export quoted after ALIAS FOR. Escaping
    // keeps the name literal.
    const QRegularExpression declares(QStringLiteral(" %1\\(").arg(QRegularExpression::escape(name)));
    for (int i = 0; i < lines.size(); ++i) {
        if (declares.match(lines.at(i)).hasMatch()) {
            // A row whose text is not in the line would damage nothing and later look like a fault
            // the check failed to report. The run ends here instead and names the row.
            if (!lines.at(i).contains(from))
                qFatal("line %d (%s) holds no \"%s\"", i + 1, qPrintable(name), qPrintable(from));
            // Every occurrence in the line is replaced, so a row's text must be long enough to hit
            // only what it means to damage. No line is added or removed, which keeps the numbers
            // returned for earlier rows valid.
            lines[i].replace(from, to);
            return i + 1;
        }
    }
    qFatal("no line declares %s", qPrintable(name));
    return 0;
}

} // namespace

class tst_Catalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shipped();
    void damaged();
    void reservedWords();
    void coverage();
    void promisedForms();

private:
    Inputs m_inputs;
    // Deletes the directory when the test object goes, so it has to be a member: m_inputs.workDir
    // holds only its path.
    QTemporaryDir m_work;
};

void tst_Catalogue::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip every other slot, so no check runs without a
    // directory to work in.
    QVERIFY(m_work.isValid());
    m_inputs.catalogue = readAll(env("QUORVEL_CATALOGUE", "32bitapi.txt"));
    m_inputs.structures = readAll(env("QUORVEL_STRUCTURES", "docs/structures.md"));
    m_inputs.srsDir = env("QUORVEL_SRS", "docs/structures");
    m_inputs.candidates = readAll(env("QUORVEL_CANDIDATES", "tools/candidates.txt"));
    m_inputs.metadata = readJson(env("QUORVEL_METADATA", "tools/reference/win32metadata-extract.json"));
    m_inputs.decisions = readJson(env("QUORVEL_DECISIONS", "tools/reference/decisions.json"));
    m_inputs.powerscript = readAll(env("QUORVEL_POWERSCRIPT", "tools/reference/powerscript-names.txt"));
    // Two toolchains follow, three settings each: the i686 library directory, nm and compiler,
    // then the same for x86_64. The members of a set must come from the same architecture, since
    // exports and widths differ between the two.
    m_inputs.mingwLib = env("QUORVEL_MINGW_LIB", "/usr/i686-w64-mingw32/lib");
    m_inputs.nm = env("QUORVEL_MINGW_NM", "i686-w64-mingw32-nm");
    m_inputs.cc = env("QUORVEL_MINGW_CC", "i686-w64-mingw32-gcc");
    m_inputs.mingwLib64 = env("QUORVEL_MINGW64_LIB", "/usr/x86_64-w64-mingw32/lib");
    m_inputs.nm64 = env("QUORVEL_MINGW64_NM", "x86_64-w64-mingw32-nm");
    m_inputs.cc64 = env("QUORVEL_MINGW64_CC", "x86_64-w64-mingw32-gcc");
    m_inputs.workDir = m_work.path();
}

// What the catalogue is for: the functions PowerBuilder code commonly declares are there, under
// their own name or as the export an ALIAS FOR names.
void tst_Catalogue::coverage()
{
    // The list is split at LF alone. With CR LF line ends the CR would stick to the last name of a
    // line, and that name would count as not declared.
    const QString wanted = QString::fromUtf8(readAll(env("QUORVEL_COMMON_USE", "tools/reference/common-use.txt")));
    QSet<QString> declared;
    // Anchored at the start of the line and allowing one word for the return type, which a
    // SUBROUTINE lacks. "FUNCTION ulong GetTickCount() ..." gives GetTickCount.
    static const QRegularExpression name(QStringLiteral("^(?:FUNCTION \\S+|SUBROUTINE) (\\w+)\\("));
    // Stops at the closing quote or at a semicolon, so a suffix such as ";ansi" does not become
    // part of the export's name.
    static const QRegularExpression alias(QStringLiteral("ALIAS FOR \"([^\";]+)"));
    for (const QString &line : QString::fromUtf8(m_inputs.catalogue).split(QStringLiteral("\r\n"))) {
        // Both patterns are tried on each line, not one or the other: a function declared as
        // GetFocus_ with ALIAS FOR "GetFocus" enters both names, and the list may ask for either.
        if (const QRegularExpressionMatch m = name.match(line); m.hasMatch())
            declared.insert(m.captured(1));
        if (const QRegularExpressionMatch m = alias.match(line); m.hasMatch())
            declared.insert(m.captured(1));
    }
    QStringList missing;
    int listed = 0;
    for (const QString &line : wanted.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // A line may hold several names. Skipping empty parts lets blank lines and doubled spaces
        // pass without counting as names, while a name listed twice counts twice.
        for (const QString &function : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            ++listed;
            if (!declared.contains(function))
                missing << function;
        }
    }
    // With nothing listed the division below would be 0.0 / 0, which is NaN, and the test would
    // fail with an empty message.
    QVERIFY(listed > 0);
    // The cast comes before the division; in whole numbers 198 / 200 would be 0.
    const double covered = double(listed - missing.size()) / listed;
    qInfo("coverage: %d of %d commonly declared functions (%.1f %%); not declared: %s", int(listed - missing.size()),
          listed, 100 * covered, qPrintable(missing.join(QLatin1Char(' '))));
    // One name in a hundred may be absent: of 200 listed, 2 missing give 0.99 and pass, 3 give
    // 0.985 and fail. The line above reports the missing names even when this passes.
    QVERIFY2(covered >= 0.99, qPrintable(missing.join(QLatin1Char(' '))));
}

void tst_Catalogue::shipped()
{
    const QList<Problem> problems = check(m_inputs);
    // All problems are printed before the verdict, because QVERIFY2 leaves the function at once
    // and its message gives only their number.
    for (const Problem &p : problems)
        qWarning().noquote() << p.toString();
    // Counts line ends, so the figure equals the number of lines only while the last one ends in
    // CR LF too.
    qInfo("%d declarations checked", int(m_inputs.catalogue.count("\r\n")));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems").arg(problems.size())));
}

// One damaged copy: each row damages one line of the shipped catalogue (or of the structures,
// or the list of candidates) and names the kind of problem that must be reported at that line.
void tst_Catalogue::damaged()
{
    struct Damage
    {
        const char *file; // "32bitapi.txt", "structures.md" or "candidates.txt"
        const char *name; // the function (or structure member) whose line is damaged
        const char *from;
        const char *to;
        Kind kind;
    };
    const Damage damages[] = {
        {"32bitapi.txt", "GetCurrentHwProfileW", "ref HW_PROFILE_INFOW", "ref ulong", Kind::Structure},
        {"32bitapi.txt", "EndPaint", "ref PAINTSTRUCT lpPaint", "longptr lpPaint", Kind::Structure},
        {"32bitapi.txt", "SHCreateItemFromParsingName", "longptr pbc", "ref longptr pbc", Kind::Direction},
        {"32bitapi.txt", "LookupAccountSidW", "ref long peUse", "long peUse", Kind::Direction},
        {"32bitapi.txt", "OpenPrinterW", "string pPrinterName", "ref string pPrinterName", Kind::Direction},
        {"32bitapi.txt", "send_", "ref blob buf", "string buf", Kind::Binary},
        {"32bitapi.txt", "EnumProcesses", "ref ulong lpidProcess[]", "ref ulong lpidProcess", Kind::Array},
        {"32bitapi.txt", "Polyline", "ref POINT apt[]", "ref POINT apt", Kind::Array},
        {"32bitapi.txt", "InvalidateRect", "longptr lpRect", "ref RECT lpRect", Kind::Null},
        {"32bitapi.txt", "WideCharToMultiByte", "longptr lpUsedDefaultChar", "ref long lpUsedDefaultChar", Kind::Null},
        {"32bitapi.txt", "CreateSymbolicLinkW", "FUNCTION byte", "FUNCTION boolean", Kind::Return},
        {"32bitapi.txt", "GetMessageW", "FUNCTION long", "FUNCTION boolean", Kind::Return},
        {"32bitapi.txt", "StrDupW", "FUNCTION longptr", "FUNCTION string", Kind::Return},
        {"32bitapi.txt", "select_", "select_(", "select(", Kind::Reserved},
        {"32bitapi.txt", "GetOpenFileNameW", "lpofn", "unnamedParam1", Kind::Unnamed},
        {"32bitapi.txt", "ReadFile", "ulong nNumberOfBytesToRead", "ulong nNumberOfBytesToRead, ulong extra", Kind::Bytes},
        {"32bitapi.txt", "Sleep_", "kernel32.dll", "user32.dll", Kind::Export},
        {"32bitapi.txt", "SHFileOperationW_x86", " progma_pack(1)", "", Kind::Packing},
        {"32bitapi.txt", "GetWindowRect", "longptr hWnd", "longptr type", Kind::Reserved},
        {"32bitapi.txt", "GetCurrentProcessId", "FUNCTION ulong GetCurrentProcessId", "FUNCTION ulong  GetCurrentProcessId", Kind::Form},
        // x64: a pointer-sized value in 4 bytes, returned or written; an export only x64 has.
        {"32bitapi.txt", "GetWindowLongPtrW", "FUNCTION longptr", "FUNCTION long", Kind::Width},
        {"32bitapi.txt", "RegOpenKeyExW", "ref longptr phkResult", "ref ulong phkResult", Kind::Width},
        {"32bitapi.txt", "WindowFromPoint", "longlong Point", "long Point", Kind::Width},
        {"32bitapi.txt", "GetFocus_", "ALIAS FOR \"GetFocus\"", "ALIAS FOR \"GetWindowLongPtrW\"", Kind::Export},
        // A structure packed on x86 only: each architecture's declaration, and its own variant.
        {"32bitapi.txt", "SHFileOperationW_x64", "ALIAS FOR \"SHFileOperationW\"", "ALIAS FOR \"SHFileOperationW\" progma_pack(1)", Kind::Packing},
        {"32bitapi.txt", "WSAStartup_x64", "ref WSAData_x64", "ref WSAData_x86", Kind::Structure},
        {"32bitapi.txt", "Sleep_", "Sleep_(", "Sleep(", Kind::Hides},
        // Arrays, driver-sized outputs, PIDLs, a structure where the ordinary call passes one and
        // its NULL form, a return that is more than a truth value.
        {"32bitapi.txt", "EnumProcessModules", "ref longptr lphModule[]", "ref longptr lphModule", Kind::Array},
        {"32bitapi.txt", "DocumentPropertiesW", "ref blob pDevModeOutput", "ref DEVMODEW pDevModeOutput", Kind::Direction},
        {"32bitapi.txt", "SHGetPathFromIDListW", "longptr pidl", "ref ITEMIDLIST pidl", Kind::Structure},
        {"32bitapi.txt", "ClipCursor", "ref RECT lpRect", "longptr lpRect", Kind::Structure},
        {"32bitapi.txt", "ClipCursor_Null", "longptr lpRect", "ref RECT lpRect", Kind::Direction},
        {"32bitapi.txt", "EnableMenuItem", "FUNCTION long", "FUNCTION boolean", Kind::Return},
        // Memory that is not PowerBuilder's to pass: a block Windows frees, a structure longer than
        // declared, a buffer filled after the call, a list, an address, a result into an argument's
        // copy, and an optional output ordinarily NULL without a form that passes it.
        {"32bitapi.txt", "FreeEnvironmentStringsW", "longptr penv", "string penv", Kind::Frees},
        {"32bitapi.txt", "GetDIBits", "ref blob lpbmi", "ref BITMAPINFO lpbmi", Kind::Longer},
        {"32bitapi.txt", "WSAAsyncGetHostByName", "longptr buf", "ref blob buf", Kind::Later},
        {"32bitapi.txt", "GetLogicalDriveStringsW", "ref blob lpBuffer", "ref string lpBuffer", Kind::List},
        {"32bitapi.txt", "GetPrivateProfileStringW_Keys", "ref blob lpReturnedString", "ref string lpReturnedString", Kind::List},
        {"32bitapi.txt", "FlushInstructionCache", "longptr lpBaseAddress", "ref blob lpBaseAddress", Kind::Address},
        {"32bitapi.txt", "PathFindFileNameW", "longptr pszPath", "string pszPath", Kind::IntoArgument},
        {"32bitapi.txt", "MoveToEx_Null", "longptr lppt", "ref POINT lppt", Kind::NullForm},
        // Memory as PowerScript hands it over: a buffer the call lengthens as a ref string, a BOOL
        // the call writes as PowerBuilder's boolean, and a NULL form that passes a string.
        {"32bitapi.txt", "PathAppendW", "ref blob pszPath", "ref string pszPath", Kind::InPlace},
        {"32bitapi.txt", "mmioOpenW", "ref blob pszFileName", "ref string pszFileName", Kind::InPlace},
        {"32bitapi.txt", "IsWow64Process", "ref long Wow64Process", "ref boolean Wow64Process", Kind::BoolOut},
        {"32bitapi.txt", "GetDlgItemInt", "ref long lpTranslated", "ref boolean lpTranslated", Kind::BoolOut},
        {"32bitapi.txt", "FindWindowW_Null", "longptr lpClassName", "string lpClassName", Kind::NullString},
        {"structures.md", "WAVEFORMATEX", "`WAVEFORMATEX`", "`SHITEMID`", Kind::Structure},
        {"structures.md", "lpstrFilter", "longptr\tlpstrFilter", "string\tlpstrFilter", Kind::Binary},
        {"structures.md", "wYear", "uint\twYear", "ulong\twYear", Kind::Layout},
        {"structures.md", "hProcess", "longptr\thProcess", "ulong\thProcess", Kind::Layout},
        {"structures.md", "dwLowDateTime", "ulong\tdwLowDateTime", "long\tdwLowDateTime", Kind::Form}, // not its .srs
        {"structures.md", "cFileName", "cFileName[260]", "cFileName[250]", Kind::Layout},
        {"structures.md", "dwHighDateTime", "dwHighDateTime", "time", Kind::Reserved},
        {"candidates.txt", "PrintWindow", "PrintWindow", "PrintWindow NoSuchFunction", Kind::Dropped},
    };

    QStringList catalogue = QString::fromUtf8(m_inputs.catalogue).split(QStringLiteral("\r\n"));
    catalogue.removeLast();
    QStringList structures = QString::fromUtf8(m_inputs.structures).split(QLatin1Char('\n'));
    QStringList candidates = QString::fromUtf8(m_inputs.candidates).split(QLatin1Char('\n'));
    QList<std::pair<int, const Damage *>> expected;
    for (const Damage &d : damages) {
        const QString file = QString::fromLatin1(d.file);
        int line = 0;
        if (file == QLatin1String("32bitapi.txt")) {
            line = damageLine(catalogue, QString::fromLatin1(d.name), QString::fromLatin1(d.from), QString::fromLatin1(d.to));
        } else {
            QStringList &text = file == QLatin1String("structures.md") ? structures : candidates;
            const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(d.name)));
            for (int i = 0; i < text.size() && !line; ++i) {
                if (word.match(text.at(i)).hasMatch() && text.at(i).contains(QString::fromLatin1(d.from))) {
                    text[i].replace(QString::fromLatin1(d.from), QString::fromLatin1(d.to));
                    line = i + 1;
                }
            }
            QVERIFY2(line, d.name);
        }
        expected.append({line, &d});
    }
    // The order the file had: MessageBoxExW before MessageBoxW, so that typing "messagebox" finds
    // MessageBoxExW.
    const auto plain = std::find_if(catalogue.begin(), catalogue.end(),
                                    [](const QString &l) { return l.contains(QLatin1String(" MessageBoxW(")); });
    QVERIFY(plain != catalogue.end() && (plain + 1)->contains(QLatin1String(" MessageBoxExW(")));
    std::iter_swap(plain, plain + 1);
    const int swapped = int(plain - catalogue.begin()) + 2;
    // A byte-order mark, and more lines than the program loads.
    catalogue.first().prepend(QChar(0xFEFF));
    const int shipped = int(catalogue.size());
    while (catalogue.size() < 1501)
        catalogue.append(catalogue.at(shipped - 1 - catalogue.size() % 7));

    Inputs damagedInputs = m_inputs;
    // A string the call only shortens, no longer recorded as such: the rule sees its ref string.
    QJsonObject never = damagedInputs.decisions.value(QLatin1String("NeverLengthened")).toObject();
    QVERIFY(never.contains(QLatin1String("PathRemoveFileSpecW.pszPath")));
    never.remove(QLatin1String("PathRemoveFileSpecW.pszPath"));
    damagedInputs.decisions.insert(QLatin1String("NeverLengthened"), never);
    const int shortens = int(std::find_if(catalogue.cbegin(), catalogue.cend(), [](const QString &l) {
                                 return l.contains(QLatin1String(" PathRemoveFileSpecW("));
                             }) - catalogue.cbegin()) + 1;
    // A NULL form the decisions record, gone from the file under another name: reported at the
    // line of the function it serves.
    const int ownModule = int(std::find_if(catalogue.cbegin(), catalogue.cend(), [](const QString &l) {
                                  return l.contains(QLatin1String(" GetModuleHandleW("));
                              }) - catalogue.cbegin()) + 1;
    damageLine(catalogue, QStringLiteral("GetModuleHandleW_Null"), QStringLiteral("GetModuleHandleW_Null("),
               QStringLiteral("GetModuleHandleW_Nul("));
    damagedInputs.catalogue = (catalogue.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    damagedInputs.structures = structures.join(QLatin1Char('\n')).toUtf8();
    damagedInputs.candidates = candidates.join(QLatin1Char('\n')).toUtf8();
    const QList<Problem> problems = check(damagedInputs);

    QStringList missing;
    for (const auto &[line, d] : std::as_const(expected)) {
        bool found = false;
        for (const Problem &p : problems)
            found = found || (p.file == QLatin1String(d->file) && p.line == line && p.kind == d->kind);
        if (!found)
            missing.append(QStringLiteral("%1:%2: [%3] for %4 \"%5\" -> \"%6\"")
                               .arg(QLatin1String(d->file)).arg(line).arg(kindName(d->kind), QLatin1String(d->name),
                                                                          QLatin1String(d->from), QLatin1String(d->to)));
    }
    auto reported = [&](int line, Kind kind) {
        for (const Problem &p : problems) {
            if (p.file == QLatin1String("32bitapi.txt") && p.line == line && p.kind == kind)
                return true;
        }
        return false;
    };
    if (!reported(1, Kind::Form))
        missing.append(QStringLiteral("32bitapi.txt:1: [form] byte-order mark"));
    if (!reported(1501, Kind::Limit))
        missing.append(QStringLiteral("32bitapi.txt:1501: [limit] more than 1500 lines"));
    if (!reported(shortens, Kind::InPlace))
        missing.append(QStringLiteral("32bitapi.txt:%1: [in-place] PathRemoveFileSpecW not recorded as never lengthened").arg(shortens));
    if (!reported(ownModule, Kind::NullString))
        missing.append(QStringLiteral("32bitapi.txt:%1: [null-string] GetModuleHandleW_Null missing").arg(ownModule));
    if (!reported(swapped, Kind::Order))
        missing.append(QStringLiteral("32bitapi.txt:%1: [order] MessageBoxW after MessageBoxExW").arg(swapped));
    if (!reported(shipped + 1, Kind::Order))
        missing.append(QStringLiteral("32bitapi.txt:%1: [order] a repeated name").arg(shipped + 1));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not reported:\n") + missing.join(QLatin1Char('\n'))
                                           + QStringLiteral("\nreported:\n") + dump(problems)));
}

// Every form the documents name is declared: the shipped documents, then a document naming a
// form of each kind that does not exist, beside names that are no forms of a declared function.
void tst_Catalogue::promisedForms()
{
    const QDir docs(env("QUORVEL_DOCS", "docs"));
    QList<std::pair<QString, QByteArray>> documents;
    for (const QString &name : docs.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        documents.append({name, readAll(docs.filePath(name))});
    QVERIFY(documents.size() >= 4); // catalogue.md, structures.md, constants.md and the guides at least
    const QList<Problem> shipped = checkPromisedForms(m_inputs.catalogue, documents);
    QVERIFY2(shipped.isEmpty(), qPrintable(dump(shipped)));

    struct Case
    {
        const char *text;
        bool promised;
    };
    const Case cases[] = {
        {"a second form, `ClipCursor_Null(0)`, releases it", false},
        {"`AdjustTokenPrivileges_Null` turns every privilege off", false},
        {"`CreateDIBitmap_NULL` makes one", true},
        {"and `getaddrinfo_Null` takes no hints", false},
        {"and `NoSuchCall_Null` takes none", false},      // no such function declared: not a form of one
        {"call `SHFileOperationW_x86`, or `SHFileOperationW_x32`", true},
        {"li_rc = SHFileOperationW_x65(lstr_op)", true}, // in code, below
        {"`Sleep_` sleeps; `Beep_` would not exist", true},
        {"`FindWindow_Null` passes no class", true},     // a form of FindWindowW
        {"`<Name>_Null`, `Name_x86`, `WSAData_x86`, `SW_SHOW`, `lb_filter`", false},
        {"`lstrcpynW_ToAddress(lptr, ls, 5)` and `PathAppendW(lb_path, \"x.txt\")`", false},
    };
    for (const Case &c : cases) {
        const bool code = QByteArray(c.text).startsWith("li_rc");
        const QByteArray text = code ? QByteArray("```\n") + c.text + "\n```\n" : QByteArray(c.text) + "\n";
        const QList<Problem> found = checkPromisedForms(m_inputs.catalogue, {{QStringLiteral("recipes.en.md"), text}});
        QVERIFY2(found.isEmpty() != c.promised, qPrintable(QString::fromLatin1(c.text) + QLatin1Char('\n') + dump(found)));
        for (const Problem &p : found) {
            QCOMPARE(p.kind, Kind::Promised);
            QCOMPARE(p.line, code ? 2 : 1);
        }
    }
}

// The reserved words are PowerBuilder's own list; the starred ones may name a function.
// System functions are hidden by name and argument count.
void tst_Catalogue::reservedWords()
{
    struct Case
    {
        const char *word;
        bool reserved, functionName, datatype;
    };
    // The spelling varies in case on purpose. Datatypes such as time and long are expected from
    // isDatatypeName() alone, not as reserved words, and the system functions Beep and SetFocus
    // from neither.
    const Case cases[] = {
        {"select", true, false, false}, {"CONNECT", true, false, false}, {"selectblob", true, false, false},
        {"_debug", true, false, false}, {"open", true, true, false},      {"Close", true, true, false},
        {"update", true, true, false},  {"type", true, false, false},     {"time", false, false, true},
        {"long", false, false, true},   {"Beep", false, false, false},    {"SetFocus", false, false, false},
    };
    const PowerScriptNames names(m_inputs.powerscript);
    for (const Case &c : cases) {
        const QString w = QString::fromLatin1(c.word);
        QCOMPARE(names.isReservedWord(w), c.reserved);
        // mayNameFunction() counts only for reserved words. Both sides are therefore joined with
        // the reserved flag, and whatever it answers for a word such as Beep does not affect the
        // result.
        QCOMPARE(names.isReservedWord(w) && names.mayNameFunction(w), c.reserved && c.functionName);
        QCOMPARE(names.isDatatypeName(w), c.datatype);
    }
    // A system function is hidden by a global external function with as many arguments.
    const struct
    {
        const char *name;
        int arguments;
        bool hides;
    } calls[] = {{"Sleep", 1, true}, {"SLEEP", 2, false}, {"GetFocus", 0, true}, {"Beep", 2, false}, {"send", 4, true},
                 {"MessageBoxW", 4, false}};
    // Sleep hides with 1 argument and not with 2, so the name alone does not decide; MessageBoxW
    // is no system function's name, whatever the count.
    for (const auto &c : calls)
        QCOMPARE(names.hidesSystemFunction(QString::fromLatin1(c.name), c.arguments), c.hides);
}

// Runs the tests without creating an application object. The moc output is included below because
// a class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(tst_Catalogue)
#include "tst_catalogue.moc"
