// Checks the shipped 32bitapi.txt line by line: its form, its PowerBuilder types, the name
// the list shows, and, against the 32-bit import libraries of mingw-w64, that each DLL
// exports the declared function and that a stdcall export's argument bytes add up.
#include <catalogue/namerule.h>

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

namespace {

struct Declaration
{
    int lineNumber = 0;
    QString text;
    QString name;
    QString returnType; // empty for a SUBROUTINE
    QStringList arguments;
    QString library;
    QString alias;
    bool ansi = false;
};

// The exports of one import library: name -> argument bytes, or -1 where undecorated.
using Exports = QHash<QString, int>;

QString env(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = [] {
        const QString list = QStringLiteral(
            "alias and autoinstantiate call case catch choose close commit connect constant continue create "
            "cursor declare delete describe descriptor destroy disconnect do dynamic else elseif end enumerated "
            "event execute exit external false fetch finally first for forward from function global goto halt if "
            "immediate indirect insert into intrinsic is last library loop namespace native next not of on open "
            "or parent post prepare prior private privateread privatewrite procedure protected protectedread "
            "protectedwrite prototypes public readonly ref return rollback rpcfunc select selectkeyword shared "
            "static step subroutine super system systemread systemwrite then this throw throws to trigger true "
            "try type until update updateblob using variables while with within xor");
        const QStringList split = list.split(QLatin1Char(' '));
        return QSet<QString>(split.begin(), split.end());
    }();
    return words;
}

const QSet<QString> scalarTypes = {QStringLiteral("boolean"), QStringLiteral("ulong"),  QStringLiteral("long"),
                                   QStringLiteral("uint"),    QStringLiteral("int"),    QStringLiteral("byte"),
                                   QStringLiteral("longlong"), QStringLiteral("double"), QStringLiteral("real"),
                                   QStringLiteral("string"),  QStringLiteral("blob")};

} // namespace

class tst_Catalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileForm();
    void lineForm();
    void orderAndUniqueness();
    void exports();

private:
    void report(int line, const QString &problem);
    void failOnProblems();
    const Exports *exportsOf(const QString &library);

    QByteArray m_bytes;
    QList<Declaration> m_declarations;
    QStringList m_lines;
    QSet<QString> m_structures;
    QHash<QString, Exports> m_exports;
    QStringList m_problems;
};

void tst_Catalogue::report(int line, const QString &problem)
{
    m_problems.append(QStringLiteral("32bitapi.txt:%1: %2").arg(line).arg(problem));
}

void tst_Catalogue::failOnProblems()
{
    for (const QString &problem : std::as_const(m_problems))
        qWarning().noquote() << problem;
    const int count = int(m_problems.size());
    m_problems.clear();
    QVERIFY2(count == 0, qPrintable(QStringLiteral("%1 problems").arg(count)));
}

void tst_Catalogue::initTestCase()
{
    QFile file(env("QUORVEL_CATALOGUE", "32bitapi.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName() + QStringLiteral(": ") + file.errorString()));
    m_bytes = file.readAll();
    m_lines = QString::fromUtf8(m_bytes).split(QStringLiteral("\r\n"));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();

    QFile structures(env("QUORVEL_STRUCTURES", "docs/structures.md"));
    QVERIFY2(structures.open(QIODevice::ReadOnly), qPrintable(structures.fileName()));
    const QRegularExpression structure(QStringLiteral("^type (\\w+) from structure$"),
                                       QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : structure.globalMatch(QString::fromUtf8(structures.readAll())))
        m_structures.insert(m.captured(1));
    QVERIFY(!m_structures.isEmpty());

    const QRegularExpression form(QStringLiteral(
        "^(?:FUNCTION (\\w+) |SUBROUTINE )(\\w+)\\(([^()]*)\\) LIBRARY \"([^\"]+)\"(?: ALIAS FOR \"(\\w+)(;ansi)?\")?$"));
    for (int i = 0; i < m_lines.size(); ++i) {
        const QRegularExpressionMatch m = form.match(m_lines.at(i));
        Declaration d;
        d.lineNumber = i + 1;
        d.text = m_lines.at(i);
        if (m.hasMatch()) {
            d.returnType = m.captured(1);
            d.name = m.captured(2);
            if (!m.captured(3).isEmpty())
                d.arguments = m.captured(3).split(QStringLiteral(", "));
            d.library = m.captured(4);
            d.alias = m.captured(5);
            d.ansi = !m.captured(6).isEmpty();
        }
        m_declarations.append(d);
    }
}

void tst_Catalogue::fileForm()
{
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        report(1, QStringLiteral("starts with a byte-order mark"));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8.decode(m_bytes);
    if (utf8.hasError())
        report(0, QStringLiteral("is not valid UTF-8"));
    if (!m_bytes.isEmpty() && !m_bytes.endsWith("\r\n"))
        report(int(m_lines.size()), QStringLiteral("the last line does not end with CR LF"));
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).contains(QLatin1Char('\n')) || m_lines.at(i).contains(QLatin1Char('\r')))
            report(i + 1, QStringLiteral("a line break other than CR LF"));
    }
    if (m_lines.size() > 1500)
        report(1501, QStringLiteral("the program loads only 1500 lines; this file has %1").arg(m_lines.size()));
    qInfo("%d declarations", int(m_lines.size()));
    failOnProblems();
}

void tst_Catalogue::lineForm()
{
    const QRegularExpression argument(QStringLiteral("^(ref )?(\\w+) ([A-Za-z]\\w*)$"));
    for (const Declaration &d : std::as_const(m_declarations)) {
        if (d.name.isEmpty()) {
            report(d.lineNumber, QStringLiteral("not of the form FUNCTION <type> <Name>(<args>) LIBRARY \"<dll>\" "
                                                "[ALIAS FOR \"<export>[;ansi]\"] or SUBROUTINE <Name>(...) ..."));
            continue;
        }
        const std::u16string_view shown = catalogue::declaredName(
            std::u16string_view(reinterpret_cast<const char16_t *>(d.text.utf16()), size_t(d.text.size())));
        if (QStringView(shown) != d.name)
            report(d.lineNumber, QStringLiteral("the list would show \"%1\", not \"%2\"")
                                     .arg(QStringView(shown).toString(), d.name));
        if (!d.returnType.isEmpty() && (!scalarTypes.contains(d.returnType) || d.returnType == QLatin1String("blob")))
            report(d.lineNumber, QStringLiteral("return type \"%1\" is not a PowerBuilder scalar type").arg(d.returnType));
        QSet<QString> names;
        for (const QString &arg : d.arguments) {
            const QRegularExpressionMatch m = argument.match(arg);
            if (!m.hasMatch()) {
                report(d.lineNumber, QStringLiteral("argument \"%1\" is not [ref] <type> <name>").arg(arg));
                continue;
            }
            const bool byRef = !m.captured(1).isEmpty();
            const QString type = m.captured(2);
            const QString name = m.captured(3);
            if (!scalarTypes.contains(type) && !(byRef && m_structures.contains(type)))
                report(d.lineNumber, QStringLiteral("argument type \"%1\" is neither a scalar nor a structure "
                                                    "passed by ref from docs/structures.md").arg(type));
            if (type == QLatin1String("blob") && !byRef)
                report(d.lineNumber, QStringLiteral("a blob goes by ref"));
            if (reservedWords().contains(name.toLower()))
                report(d.lineNumber, QStringLiteral("argument name \"%1\" is a PowerBuilder reserved word").arg(name));
            if (names.contains(name.toLower()))
                report(d.lineNumber, QStringLiteral("argument name \"%1\" twice").arg(name));
            names.insert(name.toLower());
        }
        if (d.alias == d.name && !d.ansi)
            report(d.lineNumber, QStringLiteral("ALIAS FOR repeats the name"));
    }
    failOnProblems();
}

void tst_Catalogue::orderAndUniqueness()
{
    QHash<QString, int> seen;
    const Declaration *previous = nullptr;
    for (const Declaration &d : std::as_const(m_declarations)) {
        if (d.name.isEmpty())
            continue;
        const QString key = d.name.toLower();
        if (seen.contains(key))
            report(d.lineNumber, QStringLiteral("%1 is declared on line %2 already").arg(d.name).arg(seen.value(key)));
        seen.insert(key, d.lineNumber);
        if (previous && QString::compare(previous->name, d.name, Qt::CaseInsensitive) > 0)
            report(d.lineNumber, QStringLiteral("%1 comes after %2: not sorted by name").arg(d.name, previous->name));
        previous = &d;
    }
    failOnProblems();
}

const Exports *tst_Catalogue::exportsOf(const QString &library)
{
    static const QHash<QString, QString> importLibraries = {
        {QStringLiteral("kernel32.dll"), QStringLiteral("kernel32")}, {QStringLiteral("user32.dll"), QStringLiteral("user32")},
        {QStringLiteral("gdi32.dll"), QStringLiteral("gdi32")},       {QStringLiteral("advapi32.dll"), QStringLiteral("advapi32")},
        {QStringLiteral("shell32.dll"), QStringLiteral("shell32")},   {QStringLiteral("shlwapi.dll"), QStringLiteral("shlwapi")},
        {QStringLiteral("comdlg32.dll"), QStringLiteral("comdlg32")}, {QStringLiteral("winmm.dll"), QStringLiteral("winmm")},
        {QStringLiteral("version.dll"), QStringLiteral("version")},   {QStringLiteral("mpr.dll"), QStringLiteral("mpr")},
        {QStringLiteral("winspool.drv"), QStringLiteral("winspool")}, {QStringLiteral("wininet.dll"), QStringLiteral("wininet")},
        {QStringLiteral("ole32.dll"), QStringLiteral("ole32")},       {QStringLiteral("psapi.dll"), QStringLiteral("psapi")},
        {QStringLiteral("ws2_32.dll"), QStringLiteral("ws2_32")},
    };
    const auto found = m_exports.constFind(library);
    if (found != m_exports.constEnd())
        return &found.value();
    const QString lib = importLibraries.value(library);
    if (lib.isEmpty())
        return nullptr;

    const QString path = env("QUORVEL_MINGW_LIB", "/usr/i686-w64-mingw32/lib") + QStringLiteral("/lib%1.a").arg(lib);
    QProcess nm;
    nm.start(env("QUORVEL_MINGW_NM", "i686-w64-mingw32-nm"), {path});
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        qWarning().noquote() << "cannot list the exports of" << path << nm.errorString()
                             << QString::fromLocal8Bit(nm.readAllStandardError());
        return nullptr;
    }
    Exports exports;
    const QRegularExpression symbol(QStringLiteral("^[0-9a-f]+ T _(\\w+?)(?:@(\\d+))?$"));
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        const QRegularExpressionMatch m = symbol.match(QString::fromLatin1(line.trimmed()));
        if (m.hasMatch())
            exports.insert(m.captured(1), m.captured(2).isEmpty() ? -1 : m.captured(2).toInt());
    }
    return &m_exports.insert(library, exports).value();
}

void tst_Catalogue::exports()
{
    for (const Declaration &d : std::as_const(m_declarations)) {
        if (d.name.isEmpty())
            continue;
        const Exports *exports = exportsOf(d.library);
        if (!exports) {
            report(d.lineNumber, QStringLiteral("no import library for \"%1\"").arg(d.library));
            continue;
        }
        const QString exported = d.alias.isEmpty() ? d.name : d.alias;
        if (!exports->contains(exported)) {
            report(d.lineNumber, QStringLiteral("%1 does not export %2").arg(d.library, exported));
            continue;
        }
        if (exported.endsWith(QLatin1Char('A')) && exports->contains(exported.chopped(1) + QLatin1Char('W')))
            report(d.lineNumber, QStringLiteral("declares the ANSI %1 where %2W exists").arg(exported, exported.chopped(1)));
        if (d.ansi && exported.endsWith(QLatin1Char('W')) && exports->contains(exported.chopped(1) + QLatin1Char('A')))
            report(d.lineNumber, QStringLiteral(";ansi on the Unicode export %1").arg(exported));

        const int expected = exports->value(exported);
        if (expected < 0)
            continue; // not stdcall: the decoration tells nothing of the arguments
        int bytes = 0;
        for (const QString &arg : d.arguments) {
            const bool byRef = arg.startsWith(QLatin1String("ref "));
            const QString type = arg.section(QLatin1Char(' '), byRef ? 1 : 0, byRef ? 1 : 0);
            bytes += !byRef && (type == QLatin1String("longlong") || type == QLatin1String("double")) ? 8 : 4;
        }
        if (bytes != expected)
            report(d.lineNumber, QStringLiteral("the arguments fill %1 bytes; %2@%3 takes %3")
                                     .arg(bytes).arg(exported).arg(expected));
    }
    failOnProblems();
}

QTEST_APPLESS_MAIN(tst_Catalogue)
#include "tst_catalogue.moc"
