/*
 * Checks a catalogue of PowerBuilder declarations for Windows functions, and the structures
 * documented beside it, against API metadata in JSON, the symbols of import libraries and the
 * layouts a C compiler computes, and returns the disagreements as a list of Problem. Checker::run
 * parses both texts first, because the later checks read the declarations and structures stored by
 * the parsers. Each parsed declaration is then looked at per architecture, and the checks on
 * structures, NULL forms, layouts and candidates follow. Checks append to one shared list and
 * carry on, so one run can show many faults. A JSON object of recorded decisions exempts or
 * redirects single rules. checkPromisedForms works apart from Checker, on the raw catalogue text
 * and a set of documents.
 */
#include "cataloguecheck.h"

#include <catalogue/namerule.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <functional>
#include <optional>

namespace cataloguecheck {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a Kind is added without its word. A value outside the enumeration comes out as an empty string.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Form: return QStringLiteral("form");
    case Kind::Limit: return QStringLiteral("limit");
    case Kind::Order: return QStringLiteral("order");
    case Kind::Export: return QStringLiteral("export");
    case Kind::Bytes: return QStringLiteral("bytes");
    case Kind::Metadata: return QStringLiteral("metadata");
    case Kind::Direction: return QStringLiteral("direction");
    case Kind::Binary: return QStringLiteral("binary");
    case Kind::Array: return QStringLiteral("array");
    case Kind::Structure: return QStringLiteral("structure");
    case Kind::Null: return QStringLiteral("null");
    case Kind::Return: return QStringLiteral("return");
    case Kind::Reserved: return QStringLiteral("reserved");
    case Kind::Unnamed: return QStringLiteral("unnamed");
    case Kind::Layout: return QStringLiteral("layout");
    case Kind::Packing: return QStringLiteral("packing");
    case Kind::Dropped: return QStringLiteral("dropped");
    case Kind::Width: return QStringLiteral("width");
    case Kind::Hides: return QStringLiteral("hides");
    case Kind::Frees: return QStringLiteral("frees");
    case Kind::Longer: return QStringLiteral("longer");
    case Kind::Later: return QStringLiteral("later");
    case Kind::List: return QStringLiteral("list");
    case Kind::Address: return QStringLiteral("address");
    case Kind::IntoArgument: return QStringLiteral("into-argument");
    case Kind::NullForm: return QStringLiteral("null-form");
    case Kind::InPlace: return QStringLiteral("in-place");
    case Kind::BoolOut: return QStringLiteral("bool-out");
    case Kind::NullString: return QStringLiteral("null-string");
    case Kind::Promised: return QStringLiteral("promised");
    }
    return QString();
}

QString Problem::toString() const
{
    return QStringLiteral("%1:%2: [%3] %4").arg(file).arg(line).arg(kindName(kind), text);
}

namespace {

// The spellings are compared exactly, in lower case. blob is listed because it is a valid argument
// type; checkLine refuses it separately as a return type and as a by-value argument. Elsewhere a
// by-ref type that is not in this set is treated as a structure name.
const QSet<QString> scalarTypes = {QStringLiteral("boolean"), QStringLiteral("ulong"),   QStringLiteral("long"),
                                   QStringLiteral("longptr"),
                                   QStringLiteral("uint"),    QStringLiteral("int"),     QStringLiteral("byte"),
                                   QStringLiteral("longlong"), QStringLiteral("double"), QStringLiteral("real"),
                                   QStringLiteral("string"),  QStringLiteral("blob")};

// One argument as the catalogue spells it. The metadata rules do not look at the flags one by one
// but compare the text form() builds, so a new modifier has to appear there to be checked.
struct Argument
{
    bool byRef = false;
    QString type;
    QString name;
    bool array = false;
    // Puts the parts back in one fixed spelling: byRef with type long and array set gives "ref
    // long[]", and a plain long gives "long". The argument name is left out, so forms of different
    // arguments can be compared.
    QString form() const
    {
        return (byRef ? QStringLiteral("ref ") : QString()) + type + (array ? QStringLiteral("[]") : QString());
    }
};

// A line of the catalogue in parts. A line that did not match the pattern keeps its number and
// text but has an empty name, and that empty name is how the loops over the declarations know to
// skip it.
struct Declaration
{
    int line = 0;
    QString text;
    QString name;
    QString returnType; // empty for a SUBROUTINE
    QList<Argument> arguments;
    QString library;
    QString alias;
    bool ansi = false;
    bool pack1 = false;
    bool on[2] = {true, true}; // the architectures it serves: x86, x64
    // The name looked up in the DLL and in the metadata. Several declarations may share one export
    // through ALIAS FOR, so this is not unique, while checkOrder requires name to be.
    QString exported() const { return alias.isEmpty() ? name : alias; }
};

// One member of a structure. count multiplies the size of type, and cpath is the C field it is
// compared with: the member's own name unless the line carries a "// C:" note. A cpath that begins
// with a parenthesis marks bit fields or padding, which have no C field to compare.
struct Member
{
    QString type;
    QString name;
    int count = 1;
    QString cpath;
    int line = 0;
};

// The two-element arrays are indexed by Arch. The defaults describe a structure that serves no
// architecture and has no stated size, which is what a block keeps when no matching size line
// precedes it; the size and layout checks then pass it by.
struct Structure
{
    QString name;
    int line = 0;
    bool on[2] = {false, false}; // x86, x64
    int size[2] = {-1, -1};
    int packing[2] = {8, 8};
    QList<Member> members;
    QStringList source; // the block from its export header to "end type"
    QString ctype; // the C type it stands for, where it has another name (INPUT_KEYBOARD is an INPUT)
    // A per-architecture variant (WSAData_x64) stands for WSAData.
    QString cname() const
    {
        // A recorded C name wins over the suffix rule and is returned as it stands, so the
        // decision table must hold the complete name.
        if (!ctype.isEmpty())
            return ctype;
        return name.endsWith(QLatin1String("_x86")) || name.endsWith(QLatin1String("_x64")) ? name.chopped(4) : name;
    }
};

// The values are used as array indexes, for on, size, packing, archName, pointerSize and
// exportCache, so X86 must stay 0 and X64 must stay 1.
enum Arch { X86 = 0, X64 = 1 };
const char *const archName[2] = {"x86", "x64"};
const int pointerSize[2] = {4, 8};

// The exports of one import library: name -> argument bytes, or -1 where undecorated.
using Exports = QHash<QString, int>;

// Holds the state of one run. It keeps a reference to the Inputs, which must outlive it, and
// gathers problems in the order the checks meet them, not by line. The member functions after the
// two parsers rely on declarations, structures and lines being complete and no longer changing.
class Checker
{
public:
    explicit Checker(const Inputs &inputs) : in(inputs), names(inputs.powerscript) {}
    QList<Problem> run();

private:
    void report(int line, Kind kind, const QString &text, const QString &file = QStringLiteral("32bitapi.txt"))
    {
        problems.append({file, line, kind, text});
    }
    void parseCatalogue();
    void parseStructures();
    void checkFile();
    void checkLine(const Declaration &d);
    void checkOrder();
    void checkExport(const Declaration &d, const QJsonObject *meta, Arch arch);
    void checkAgainstMetadata(const Declaration &d, const QJsonObject &meta, Arch arch);
    void checkWidths(const Declaration &d, const QJsonObject &meta);
    void checkSafety(const Declaration &d, const QJsonObject &meta, Arch arch);
    void checkNamedStructures();
    void checkNullStrings();
    void checkStructures();
    void checkLayouts(Arch arch);
    void checkCandidates();
    const Exports *exportsOf(const QString &library, Arch arch);
    std::optional<QJsonObject> function(const QString &exported, Arch arch) const;
    QJsonObject type(const QString &name, Arch arch) const;
    QString decisionArgument(const char *table, const QString &fn, const QString &arg) const;
    bool inDecisionList(const char *table, const QString &fn, const QString &arg) const;
    bool structureNeedsPack1(const QString &name, Arch arch, int depth = 0) const;
    std::optional<std::pair<int, int>> pbSizeAlign(const QString &type, Arch arch, int depth = 0) const;

    const Inputs &in;
    const PowerScriptNames names;
    QList<Problem> problems;
    QStringList lines;
    QList<Declaration> declarations;
    QHash<QString, Structure> structures;
    QStringList structureOrder;
    QHash<QString, Exports> exportCache[2];
};

// Splits at CR LF alone. A lone LF or CR therefore stays inside its line, where the pattern is
// likely to reject it and checkFile finds it by name.
void Checker::parseCatalogue()
{
    lines = QString::fromUtf8(in.catalogue).split(QStringLiteral("\r\n"));
    // A text that ends in CR LF splits into one empty piece too many. Without removing it, that
    // piece would be reported as a malformed declaration and counted towards the line limit.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The captures are the return type (empty for a SUBROUTINE), the name, the argument text, the
    // library, the alias, ";ansi" and the packing mark. Spaces are matched exactly, one at a time,
    // and the whole line must fit. ";ansi" has a place only inside ALIAS FOR, which is why a
    // declaration may have to repeat its own name there.
    static const QRegularExpression form(QStringLiteral(
        "^(?:FUNCTION (\\w+) |SUBROUTINE )(\\w+)\\(([^()]*)\\) LIBRARY \"([^\"]+)\""
        "(?: ALIAS FOR \"(\\w+)(;ansi)?\")?( progma_pack\\(1\\))?$"));
    // For "ref long items[]" the captures are "ref ", "long", "items" and "[]". The brackets must
    // be empty, and the name must begin with a letter.
    static const QRegularExpression argument(QStringLiteral("^(ref )?(\\w+) ([A-Za-z]\\w*)(\\[\\])?$"));
    for (int i = 0; i < lines.size(); ++i) {
        Declaration d;
        d.line = i + 1;
        d.text = lines.at(i);
        const QRegularExpressionMatch m = form.match(d.text);
        if (!m.hasMatch()) {
            report(d.line, Kind::Form, QStringLiteral("not of the form FUNCTION <type> <Name>(<args>) LIBRARY \"<dll>\" "
                                                     "[ALIAS FOR \"<export>[;ansi]\"] [progma_pack(1)], or SUBROUTINE ..."));
            // The unparsed line is still stored, with an empty name, so that the list has one
            // entry for each line of the file.
            declarations.append(d);
            continue;
        }
        d.returnType = m.captured(1);
        d.name = m.captured(2);
        d.library = m.captured(4);
        d.alias = m.captured(5);
        d.ansi = !m.captured(6).isEmpty();
        d.pack1 = !m.captured(7).isEmpty();
        // A declaration for one architecture says so in its name, or is an export only one has.
        const QString only = in.decisions.value(QLatin1String("OneArchitecture")).toObject().value(d.name).toString();
        // A name with neither suffix and no entry in OneArchitecture leaves both flags set, and
        // the declaration is then checked on x86 and on x64.
        if (d.name.endsWith(QLatin1String("_x86")) || only == QLatin1String("x86"))
            d.on[X64] = false;
        if (d.name.endsWith(QLatin1String("_x64")) || only == QLatin1String("x64"))
            d.on[X86] = false;
        const QString args = m.captured(3);
        // Splitting an empty text would give one empty argument, which would be reported as
        // malformed, so a function without arguments is handled as an empty list.
        for (const QString &text : args.isEmpty() ? QStringList() : args.split(QStringLiteral(", "))) {
            const QRegularExpressionMatch a = argument.match(text);
            if (!a.hasMatch()) {
                report(d.line, Kind::Form, QStringLiteral("argument \"%1\" is not [ref] <type> <name>[[]]").arg(text));
                // The bad argument is left out of the list, so the arguments after it move up by
                // one and the comparison with the metadata may report a wrong count for the same
                // line.
                continue;
            }
            d.arguments.append({!a.captured(1).isEmpty(), a.captured(2), a.captured(3), !a.captured(4).isEmpty()});
        }
        declarations.append(d);
    }
}

// Reads the document line by line with two pieces of state: the last size line seen (headed and
// head) and the block that is open (current). Lines outside a block that match neither pattern are
// prose and pass without a report; inside a block each line must be a member or "end type".
void Checker::parseStructures()
{
    const QStringList md = QString::fromUtf8(in.structures).split(QLatin1Char('\n'));
    static const QRegularExpression heading(QStringLiteral("^\\*\\*(\\w+)\\*\\*: (.*)\\.$"));
    static const QRegularExpression perArch(QStringLiteral("^(\\d+) bytes \\(packing (1|8)\\) on (x86|x64)$"));
    static const QRegularExpression begin(QStringLiteral("^global type (\\w+) from structure$"));
    // Accepts an indented type and name, an optional count in brackets and an optional C note. "
    // byte data[8] // C: u.raw" gives type byte, name data, count 8 and cpath u.raw. The note may
    // also be the words for bit fields or padding in parentheses.
    static const QRegularExpression member(
        QStringLiteral("^\\s+(\\w+)\\s+([A-Za-z]\\w*)(?:\\[(\\d+)\\])?(?:\\s*// C: ([\\w.]+|\\(bit fields\\)|\\(padding\\)))?\\s*$"));
    Structure head;
    QString headed;
    Structure *current = nullptr;
    for (int i = 0; i < md.size(); ++i) {
        const QString &line = md.at(i);
        QRegularExpressionMatch m;
        if ((m = heading.match(line)).hasMatch()) {
            // "**NAME**: 30 bytes (packing 1) on x86, 56 bytes (packing 8) on x64."
            headed = m.captured(1);
            // Starting from a fresh Structure clears the other architecture's values. A line that
            // gives 30 bytes on x86 and nothing for x64 must leave on[X64] false, not keep what an
            // earlier heading set.
            head = Structure();
            for (const QString &part : m.captured(2).split(QStringLiteral(", "))) {
                const QRegularExpressionMatch a = perArch.match(part);
                if (!a.hasMatch()) {
                    report(i + 1, Kind::Form, QStringLiteral("not \"<n> bytes (packing <1|8>) on <x86|x64>\": \"%1\"").arg(part),
                           QStringLiteral("structures.md"));
                    // A part that cannot be read is reported and passed over; the other part of
                    // the same line still counts.
                    continue;
                }
                // The pattern admits just x86 and x64 here, so anything that is not x86 is x64.
                const int arch = a.captured(3) == QLatin1String("x86") ? X86 : X64;
                head.on[arch] = true;
                head.size[arch] = a.captured(1).toInt();
                head.packing[arch] = a.captured(2).toInt();
            }
        } else if ((m = begin.match(line)).hasMatch()) {
            const QString name = m.captured(1);
            // The definition is stored all the same. The later one replaces the earlier in the
            // hash, while the name stands twice in structureOrder.
            if (structures.contains(name))
                report(i + 1, Kind::Structure, QStringLiteral("%1 is defined twice").arg(name), QStringLiteral("structures.md"));
            Structure s;
            s.name = name;
            s.line = i + 1;
            s.ctype = in.decisions.value(QLatin1String("CTypes")).toObject().value(name).toString();
            // The heading has to name this very structure. A block under another structure's
            // heading would otherwise take over sizes that are not its own; instead it is reported
            // and keeps the defaults, serving neither architecture.
            if (headed == name) {
                std::copy(head.on, head.on + 2, s.on);
                std::copy(head.size, head.size + 2, s.size);
                std::copy(head.packing, head.packing + 2, s.packing);
            } else {
                report(i + 1, Kind::Structure, QStringLiteral("%1 has no size and packing line before it").arg(name),
                       QStringLiteral("structures.md"));
            }
            // The line directly before the definition is taken as the export header and becomes
            // source[0]. checkStructures compares that element with the expected header, so any
            // other line between the two is reported there.
            if (i > 0)
                s.source.append(md.at(i - 1));
            s.source.append(line);
            structures.insert(name, s);
            structureOrder.append(name);
            // The pointer is taken after the insertion, because adding to a QHash can move its
            // entries. It stays good until the next definition is inserted, and this same
            // assignment replaces it then.
            current = &structures[name];
        } else if (current && line == QLatin1String("end type")) {
            current->source.append(line);
            current = nullptr;
        } else if (current) {
            // The line is kept before it is matched, so the stored source is the block exactly as
            // written, unreadable members included, when it is compared with the .srs file.
            current->source.append(line);
            if ((m = member.match(line)).hasMatch()) {
                Member mem;
                mem.type = m.captured(1);
                mem.name = m.captured(2);
                // A member without brackets counts once, so sizes can be multiplied by count
                // without a special case.
                mem.count = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
                mem.cpath = m.captured(4).isEmpty() ? mem.name : m.captured(4);
                mem.line = i + 1;
                current->members.append(mem);
            } else {
                report(i + 1, Kind::Form, QStringLiteral("not a structure member: \"%1\"").arg(line),
                       QStringLiteral("structures.md"));
            }
        }
    }
}

// Looks at the file as bytes for the byte-order mark, the encoding and the last line ending, and
// at the split lines for the rest. parseCatalogue must have filled lines before.
void Checker::checkFile()
{
    if (in.catalogue.startsWith("\xEF\xBB\xBF"))
        report(1, Kind::Form, QStringLiteral("starts with a byte-order mark"));
    // The conversion in parseCatalogue replaces invalid bytes without saying so. A decoder object
    // keeps an error state that can be asked afterwards.
    QStringDecoder utf8(QStringConverter::Utf8);
    // decode() returns a proxy that does its work when converted to a string. Storing the result
    // in a QString is what runs the decoder; without it hasError() would have nothing to report.
    const QString decoded = utf8.decode(in.catalogue);
    if (utf8.hasError())
        report(0, Kind::Form, QStringLiteral("is not valid UTF-8"));
    if (!in.catalogue.isEmpty() && !in.catalogue.endsWith("\r\n"))
        report(int(lines.size()), Kind::Form, QStringLiteral("the last line does not end with CR LF"));
    // What is left after splitting at CR LF can contain a stray half of a line ending: the text
    // "a", LF, "b", CR LF arrives as one line with an LF in it.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(QLatin1Char('\n')) || lines.at(i).contains(QLatin1Char('\r')))
            report(i + 1, Kind::Form, QStringLiteral("a line break other than CR LF"));
    }
    if (lines.size() > 1500)
        report(1501, Kind::Limit, QStringLiteral("the program loads only 1500 lines; this file has %1").arg(lines.size()));
}

// Applies the rules that need no metadata: names, reserved words and the types of arguments. It
// consults structures, so the structure document has to be parsed first.
void Checker::checkLine(const Declaration &d)
{
    // Runs the shared name rule over the raw line, so that a declaration whose name that rule
    // would read differently from the pattern is noticed. The view refers to the text inside d, so
    // it is used while d is alive and nothing is copied.
    const std::u16string_view shown = catalogue::declaredName(
        std::u16string_view(reinterpret_cast<const char16_t *>(d.text.utf16()), size_t(d.text.size())));
    if (QStringView(shown) != d.name)
        report(d.line, Kind::Form, QStringLiteral("the list would show \"%1\", not \"%2\"").arg(QStringView(shown).toString(), d.name));
    // An empty return type is a SUBROUTINE and passes. blob has to be excluded by hand because the
    // set also serves arguments.
    if (!d.returnType.isEmpty() && (!scalarTypes.contains(d.returnType) || d.returnType == QLatin1String("blob")))
        report(d.line, Kind::Form, QStringLiteral("return type \"%1\" is not a PowerBuilder scalar type").arg(d.returnType));
    const QString lowerName = d.name.toLower();
    // Some reserved words may still name a function; those are listed in a section of their own
    // and pass. Argument, member and structure names get no such exception.
    if (names.isReservedWord(lowerName) && !names.mayNameFunction(lowerName))
        report(d.line, Kind::Reserved, QStringLiteral("function name \"%1\" is a PowerScript reserved word: declare it "
                                                      "under another name with ALIAS FOR").arg(d.name));
    // An alias equal to the name adds nothing, except that it is the place where ;ansi is written.
    // "Foo" with ALIAS FOR "Foo;ansi" is therefore accepted.
    if (!d.alias.isEmpty() && d.alias == d.name && !d.ansi)
        report(d.line, Kind::Form, QStringLiteral("ALIAS FOR repeats the name"));
    // The number of arguments is part of the test: a global function with the name of a system
    // function but a count the system function does not have is not reported here.
    if (names.hidesSystemFunction(d.name, int(d.arguments.size())))
        report(d.line, Kind::Hides, QStringLiteral("a global %1 with %2 arguments is called instead of PowerScript's own "
                                                   "%1: declare it under another name with ALIAS FOR")
                                        .arg(d.name).arg(d.arguments.size()));
    // Holds lower-case names, since PowerScript does not tell hWnd from hwnd and the two would be
    // the same argument.
    QSet<QString> argNames;
    for (const Argument &a : d.arguments) {
        // A structure name is acceptable just for a by-ref argument. The same name by value is
        // reported even if the structure is defined, because a small structure by value is
        // declared as a number holding its bytes.
        if (!scalarTypes.contains(a.type) && !(a.byRef && structures.contains(a.type)))
            report(d.line, Kind::Structure, QStringLiteral("argument type \"%1\" is neither a scalar nor a structure "
                                                           "defined in docs/structures.md").arg(a.type));
        if (a.type == QLatin1String("blob") && !a.byRef)
            report(d.line, Kind::Form, QStringLiteral("a blob goes by ref"));
        if (a.array && !a.byRef)
            report(d.line, Kind::Array, QStringLiteral("array argument %1 by value").arg(a.name));
        const QString lower = a.name.toLower();
        if (names.isReservedWord(lower) || names.isDatatypeName(lower))
            report(d.line, Kind::Reserved, QStringLiteral("argument name \"%1\" is a PowerScript reserved word or datatype").arg(a.name));
        // Matches the whole name, so "param3" and "unnamedParam12" are reported while "param" or
        // "parameter1" are not.
        static const QRegularExpression unnamed(QStringLiteral("^(unnamedParam|param)\\d+$"));
        if (unnamed.match(a.name).hasMatch())
            report(d.line, Kind::Unnamed, QStringLiteral("argument \"%1\" has no real name").arg(a.name));
        if (argNames.contains(lower))
            report(d.line, Kind::Form, QStringLiteral("argument name \"%1\" twice").arg(a.name));
        argNames.insert(lower);
    }
}

// The name a user types for a function: without the architecture of a per-architecture
// declaration, the underscore of a renamed one, and the W of a Unicode export.
QString plainName(QString name)
{
    // The order of the three cuts matters. The architecture comes off first, then trailing
    // underscores, then the W they may hide: "CreateFileW_x86" becomes "createfile", and "FooW_"
    // becomes "foo", which removing the W first would miss.
    if (name.endsWith(QLatin1String("_x86")) || name.endsWith(QLatin1String("_x64")))
        name.chop(4);
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    // A capital W alone is cut, so "GetWindow" keeps its last letter. The length test keeps a name
    // that is just "W" from becoming empty.
    if (name.size() > 1 && name.endsWith(QLatin1Char('W')))
        name.chop(1);
    return name.toLower();
}

// The order within one plain name: most PowerBuilder applications are 32-bit, so a function's
// _x86 form comes before its _x64 form.
QString orderName(const QString &name)
{
    // In plain text order "foo_x64" sorts before "foo_x86", because 6 is less than 8. Replacing
    // the endings with _x0 and _x1 turns them round: "foo_x0" for x86 comes before "foo_x1" for
    // x64.
    QString key = name.toLower();
    if (key.endsWith(QLatin1String("_x86")))
        key = key.chopped(4) + QLatin1String("_x0");
    else if (key.endsWith(QLatin1String("_x64")))
        key = key.chopped(4) + QLatin1String("_x1");
    return key;
}

// Makes two passes. The first looks for duplicates and compares neighbours for sorting; the second
// plays the search by typed text, which can still go wrong in a sorted list because a prefix also
// matches longer names.
void Checker::checkOrder()
{
    QHash<QString, int> seen;
    const Declaration *previous = nullptr;
    QList<const Declaration *> named;
    for (const Declaration &d : std::as_const(declarations)) {
        if (d.name.isEmpty())
            continue;
        // The pointers refer into declarations, which gains no entries after parsing, so they stay
        // good for the second pass.
        named.append(&d);
        const QString key = d.name.toLower();
        // Compared in lower case, so two names that differ in case alone count as the same. The
        // message gives the line of the last declaration seen before this one.
        if (seen.contains(key))
            report(d.line, Kind::Order, QStringLiteral("%1 is declared on line %2 already").arg(d.name).arg(seen.value(key)));
        seen.insert(key, d.line);
        // The plain names decide first and the full names break ties. "GetObjectW" counts as
        // "getobject" and so belongs before "GetObjectType", although with its W it would sort
        // after it. Equal pairs pass here; duplicates are reported above.
        if (previous && std::pair(plainName(previous->name), orderName(previous->name)) > std::pair(plainName(d.name), orderName(d.name)))
            report(d.line, Kind::Order, QStringLiteral("%1 comes after %2: not sorted by the name without its W").arg(d.name, previous->name));
        // Moves on even after a report, so each line is compared with its direct neighbour. One
        // name far too late in the alphabet then gives a report for the line after it, not for all
        // the lines that follow.
        previous = &d;
    }
    // What the find box does: the first name that begins with the typed text.
    for (const Declaration *d : std::as_const(named)) {
        const QString typed = plainName(d->name);
        for (const Declaration *first : std::as_const(named)) {
            if (first->name.startsWith(typed, Qt::CaseInsensitive)) {
                // The first hit need not be this very declaration. Another form with the same
                // plain name, such as the _x86 form of a pair, is an acceptable answer to the
                // typed text.
                if (plainName(first->name) != typed)
                    report(d->line, Kind::Order, QStringLiteral("typing \"%1\" finds %2 on line %3 first").arg(typed, first->name).arg(first->line));
                break;
            }
        }
    }
}

// Returns the export table of a library, listed by nm on first use and cached for each
// architecture. The result is not null, but it may be empty. It points into the cache and may
// become stale when another library is added for the same architecture, so callers use it at once
// and do not keep it.
const Exports *Checker::exportsOf(const QString &library, Arch arch)
{
    const auto found = exportCache[arch].constFind(library);
    if (found != exportCache[arch].constEnd())
        return &found.value();
    static const QHash<QString, QString> special = {{QStringLiteral("winspool.drv"), QStringLiteral("winspool")},
                                                    {QStringLiteral("hhctrl.ocx"), QStringLiteral("htmlhelp")}};
    // The library name up to its first dot gives the file: "kernel32.dll" is read from
    // libkernel32.a. The two names in the table are files that do not follow that rule.
    const QString lib = special.value(library, library.section(QLatin1Char('.'), 0, 0));
    const QString path = (arch == X86 ? in.mingwLib : in.mingwLib64) + QStringLiteral("/lib%1.a").arg(lib);
    Exports exports;
    // A missing file leaves the table empty without a warning. The empty table is cached like any
    // other, and checkExport then reports the functions declared for that library unless they are
    // recorded as beyond it.
    if (QFile::exists(path)) {
        QProcess nm;
        nm.start(arch == X86 ? in.nm : in.nm64, {path});
        // The output counts just when nm ended by itself with exit code 0 within a minute. A
        // failure to start also lands in the warning below, with the table left empty.
        if (nm.waitForFinished(60000) && nm.exitStatus() == QProcess::NormalExit && nm.exitCode() == 0) {
            // x86 decorates a stdcall export with its stack bytes (_Name@N); x64 has one convention
            // and no decoration.
            static const QRegularExpression symbol[2] = {QRegularExpression(QStringLiteral("^[0-9a-f]+ T _(\\w+?)(?:@(\\d+))?$")),
                                                         QRegularExpression(QStringLiteral("^[0-9a-f]+ T (\\w+)$"))};
            // On x86 "00000000 T _Sleep@4" stores Sleep with 4, and a symbol without "@" stores
            // -1, the mark for an unknown byte count. On x64 there is no second capture, so each
            // entry stores -1. Lines of another symbol kind than T do not match.
            for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
                const QRegularExpressionMatch m = symbol[arch].match(QString::fromLatin1(line.trimmed()));
                if (m.hasMatch())
                    exports.insert(m.captured(1), m.captured(2).isEmpty() ? -1 : m.captured(2).toInt());
            }
        } else {
            qWarning().noquote() << "cannot list the exports of" << path << nm.errorString();
        }
    }
    return &exportCache[arch].insert(library, exports).value();
}

// The metadata's record on `arch`: on x64 its X64 record where that differs from the X86 one.
std::optional<QJsonObject> Checker::function(const QString &exported, Arch arch) const
{
    // The own name is tried in all the tables before the name with K32 in front, which covers
    // functions such as EnumProcesses that are also exported as K32EnumProcesses. Hand-written
    // records come last, so they fill gaps and do not replace a record of the metadata. With no
    // record the result is empty, and run() reports that.
    const QJsonObject functions = in.metadata.value(QLatin1String("Functions")).toObject();
    const QJsonObject functions64 = in.metadata.value(QLatin1String("Functions64")).toObject();
    const QJsonObject hand = in.decisions.value(QLatin1String("HandWritten")).toObject();
    for (const QString &n : {exported, QStringLiteral("K32") + exported}) {
        if (arch == X64 && functions64.contains(n))
            return functions64.value(n).toObject();
        if (functions.contains(n))
            return functions.value(n).toObject();
        if (hand.contains(n))
            return hand.value(n).toObject();
    }
    return std::nullopt;
}

QJsonObject Checker::type(const QString &name, Arch arch) const
{
    // Searches in the same order as function(): the x64 table for x64 alone, then the common
    // table, then the hand-written types. An unknown name gives an empty object, whose Kind reads
    // as an empty string, so the callers treat it as a type they have no rule for.
    const QJsonObject types64 = in.metadata.value(QLatin1String("Types64")).toObject();
    if (arch == X64 && types64.contains(name))
        return types64.value(name).toObject();
    const QJsonObject types = in.metadata.value(QLatin1String("Types")).toObject();
    if (types.contains(name))
        return types.value(name).toObject();
    return in.decisions.value(QLatin1String("HandTypes")).toObject().value(name).toObject();
}

// Looks up a value recorded under "function.argument" in a table that is a JSON object. A missing
// table or key both give an empty string, which callers read as no decision.
QString Checker::decisionArgument(const char *table, const QString &fn, const QString &arg) const
{
    return in.decisions.value(QLatin1String(table)).toObject().value(fn + QLatin1Char('.') + arg).toString();
}

// The counterpart for tables that are JSON arrays. With an empty argument name the key is the
// function name alone.
bool Checker::inDecisionList(const char *table, const QString &fn, const QString &arg) const
{
    const QString key = arg.isEmpty() ? fn : fn + QLatin1Char('.') + arg;
    return in.decisions.value(QLatin1String(table)).toArray().contains(key);
}

// Bytes an argument of the metadata takes on the stack of a 32-bit stdcall call.
int stackBytes(const QJsonObject &typeRef, const std::function<QJsonObject(const QString &)> &lookup)
{
    // The result is 8 for values that fill two stack slots and 4 for everything else, since
    // pointers, handles and numbers shorter than a slot still take a whole one. An unknown type
    // therefore counts as 4.
    const QString kind = typeRef.value(QLatin1String("Kind")).toString();
    const QString name = typeRef.value(QLatin1String("Name")).toString();
    if (kind == QLatin1String("Native"))
        return name == QLatin1String("Int64") || name == QLatin1String("UInt64") || name == QLatin1String("Double") ? 8 : 4;
    if (kind == QLatin1String("ApiRef")) {
        // Answered by name before the lookup, because a union or structure record would otherwise
        // reach the default of 4 at the end.
        if (name == QLatin1String("LARGE_INTEGER") || name == QLatin1String("ULARGE_INTEGER"))
            return 8;
        const QJsonObject t = lookup(name);
        // A typedef takes what its definition takes, found by calling this function again. A
        // 32-bit handle followed by a POINT comes to 4 + 8 = 12 bytes.
        if (t.value(QLatin1String("Kind")).toString() == QLatin1String("NativeTypedef"))
            return stackBytes(t.value(QLatin1String("Def")).toObject(), lookup);
        if (name == QLatin1String("POINT") || name == QLatin1String("POINTL") || name == QLatin1String("SIZE"))
            return 8;
    }
    return 4;
}

// Asks whether the library exports the function on this architecture and, for x86, whether the
// declared arguments fill the stack bytes the symbol states. meta may be null; the export test
// works without it, and just the branch for functions beyond the import library needs it.
void Checker::checkExport(const Declaration &d, const QJsonObject *meta, Arch arch)
{
    const Exports *exports = exportsOf(d.library, arch);
    const QString exported = d.exported();
    const QString on = QLatin1String(archName[arch]);
    const bool beyond = in.decisions.value(QLatin1String("BeyondImportLibrary")).toArray().contains(exported);
    // -1 means that no byte count is known. The comparison at the end is skipped then.
    int expected = -1;
    if (exports->contains(exported)) {
        expected = exports->value(exported);
        // Reported when the same name with a W is exported too. An A that is merely the last
        // letter of a name has no such partner and passes.
        if (exported.endsWith(QLatin1Char('A')) && exports->contains(exported.chopped(1) + QLatin1Char('W')))
            report(d.line, Kind::Export, QStringLiteral("declares the ANSI %1 where %2W exists").arg(exported, exported.chopped(1)));
        // The A partner is required for the same reason: a name can end in W without being the
        // Unicode half of a pair.
        if (d.ansi && exported.endsWith(QLatin1Char('W')) && exports->contains(exported.chopped(1) + QLatin1Char('A')))
            report(d.line, Kind::Export, QStringLiteral(";ansi on the Unicode export %1").arg(exported));
    } else if (beyond && meta) {
        // mingw-w64's import library lacks it; Microsoft's metadata names the DLL and the arguments.
        const QString dll = meta->value(QLatin1String("DllImport")).toString().toLower();
        // The metadata's DLL name is put in lower case before the comparison, so the catalogue has
        // to write these library names in lower case to match.
        if (dll != d.library)
            report(d.line, Kind::Export, QStringLiteral("the metadata puts %1 in %2, not %3").arg(exported, dll, d.library));
        // From here the count is a sum over the metadata's parameters and starts at 0; a function
        // without parameters expects 0 bytes, which is different from the unknown -1.
        expected = 0;
        for (const QJsonValue &p : meta->value(QLatin1String("Params")).toArray())
            expected += stackBytes(p.toObject().value(QLatin1String("Type")).toObject(),
                                   [this, arch](const QString &n) { return type(n, arch); });
    } else {
        report(d.line, Kind::Export, QStringLiteral("%1 does not export %2 on %3").arg(d.library, exported, on));
        return;
    }
    if (arch == X64 || expected < 0)
        return; // x64, or not stdcall: no decoration tells the arguments
    int bytes = 0;
    // A by-ref argument is a 4-byte address whatever its type, and a number shorter than 4 bytes
    // still fills a slot. For (ref double, longlong, boolean) the sum is 4 + 8 + 4 = 16. A
    // difference matters because a stdcall function removes its own arguments from the stack.
    for (const Argument &a : d.arguments)
        bytes += !a.byRef && (a.type == QLatin1String("longlong") || a.type == QLatin1String("double")) ? 8 : 4;
    if (bytes != expected)
        report(d.line, Kind::Bytes, QStringLiteral("the arguments fill %1 bytes; %2 takes %3").arg(bytes).arg(exported).arg(expected));
}

// What a metadata type is, for the rules below.
struct Shape
{
    // Bool is the 4-byte BOOL and Boolean1 the 1-byte BOOLEAN, kept apart because they are
    // declared differently. Unknown is the starting value and stays when no rule recognises the
    // type, so that the caller can report it.
    enum Cat { Scalar, Bool, Boolean1, WStr, AStr, Handle, Com, FuncPtr, Struct, Union, Pointer, Array, Void, Unknown };
    Cat cat = Unknown;
    QString pb;        // for scalars
    QString name;      // for structures and unions
    QJsonObject child; // for pointers and arrays
};

// Reduces a metadata type to the few categories the rules distinguish. The lookup is handed in, so
// the architecture is chosen by the caller and this class does not know of it. One level is
// resolved at a time: a caller that needs to know what a pointer points to calls of() again on its
// child.
class Shaper
{
public:
    explicit Shaper(std::function<QJsonObject(const QString &)> lookup) : lookup(std::move(lookup)) {}
    Shape of(const QJsonObject &t) const
    {
        // The signed and unsigned 64-bit numbers share longlong, and both 1-byte integers are
        // byte. Char is the 2-byte UTF-16 unit and becomes uint; rules for text therefore test the
        // shape's name for Char and not its PowerBuilder type.
        static const QHash<QString, QString> natives = {
            {QStringLiteral("Int32"), QStringLiteral("long")},    {QStringLiteral("UInt32"), QStringLiteral("ulong")},
            {QStringLiteral("Int16"), QStringLiteral("int")},     {QStringLiteral("UInt16"), QStringLiteral("uint")},
            {QStringLiteral("Byte"), QStringLiteral("byte")},     {QStringLiteral("SByte"), QStringLiteral("byte")},
            {QStringLiteral("Int64"), QStringLiteral("longlong")}, {QStringLiteral("UInt64"), QStringLiteral("longlong")},
            {QStringLiteral("Single"), QStringLiteral("real")},   {QStringLiteral("Double"), QStringLiteral("double")},
            {QStringLiteral("IntPtr"), QStringLiteral("longptr")}, {QStringLiteral("UIntPtr"), QStringLiteral("longptr")},
            {QStringLiteral("Char"), QStringLiteral("uint")},     {QStringLiteral("Boolean"), QStringLiteral("byte")}};
        Shape s;
        const QString kind = t.value(QLatin1String("Kind")).toString();
        const QString name = t.value(QLatin1String("Name")).toString();
        if (kind == QLatin1String("Native")) {
            // A native name outside Void, Guid and the table leaves the category Unknown. Guid is
            // given the shape of a structure named GUID, so that a pointer to it follows the
            // structure rules.
            if (name == QLatin1String("Void"))
                s.cat = Shape::Void;
            else if (name == QLatin1String("Guid"))
                s.cat = Shape::Struct, s.name = QStringLiteral("GUID");
            else if (natives.contains(name))
                s.cat = Shape::Scalar, s.pb = natives.value(name), s.name = name;
            return s;
        }
        // The child is kept as raw JSON and is not followed here, so a pointer to a structure that
        // points to itself cannot make this function run on.
        if (kind == QLatin1String("PointerTo") || kind == QLatin1String("LPArray")) {
            s.cat = kind == QLatin1String("PointerTo") ? Shape::Pointer : Shape::Array;
            s.child = t.value(QLatin1String("Child")).toObject();
            return s;
        }
        if (kind != QLatin1String("ApiRef"))
            return s;
        // These four names are settled before the lookup. As typedefs they would otherwise be
        // reduced to the number or pointer they are defined as, and the rules for truth values and
        // strings could not tell them apart.
        if (name == QLatin1String("BOOL"))
            return s.cat = Shape::Bool, s;
        if (name == QLatin1String("BOOLEAN"))
            return s.cat = Shape::Boolean1, s;
        if (name == QLatin1String("PWSTR"))
            return s.cat = Shape::WStr, s;
        if (name == QLatin1String("PSTR"))
            return s.cat = Shape::AStr, s;
        const QJsonObject rec = lookup(name);
        const QString rk = rec.value(QLatin1String("Kind")).toString();
        if (rk == QLatin1String("NativeTypedef")) {
            const QJsonObject def = rec.value(QLatin1String("Def")).toObject();
            const QString dn = def.value(QLatin1String("Name")).toString();
            // Pointer-sized numbers that are values and not handles. They drop through to their
            // definition and come out as a scalar with the type longptr, so the declared type is
            // the same as for a handle but the rule applied is the one for numbers.
            static const QSet<QString> signedPointerSized = {QStringLiteral("LPARAM"), QStringLiteral("LRESULT"),
                                                             QStringLiteral("INT_PTR"), QStringLiteral("LONG_PTR"),
                                                             QStringLiteral("SSIZE_T")};
            if (def.value(QLatin1String("Kind")).toString() == QLatin1String("PointerTo")
                || ((dn == QLatin1String("IntPtr") || dn == QLatin1String("UIntPtr")) && !signedPointerSized.contains(name)))
                return s.cat = Shape::Handle, s;
            // Another typedef is whatever it is defined as: COLORREF, a 32-bit unsigned number,
            // comes out as ulong.
            return of(def);
        }
        // The sign comes from the first letter of the base type, so UInt32 gives ulong and Int32
        // gives long; a missing base counts as signed. The name "enum" keeps these apart from
        // plain bytes where byte buffers are recognised.
        if (rk == QLatin1String("Enum")) {
            s.cat = Shape::Scalar;
            s.pb = rec.value(QLatin1String("IntegerBase")).toString().startsWith(QLatin1Char('U')) ? QStringLiteral("ulong")
                                                                                                  : QStringLiteral("long");
            s.name = QStringLiteral("enum");
            return s;
        }
        if (rk == QLatin1String("Com"))
            return s.cat = Shape::Com, s;
        if (rk == QLatin1String("FunctionPointer"))
            return s.cat = Shape::FuncPtr, s;
        if (rk == QLatin1String("Struct"))
            return s.cat = Shape::Struct, s.name = name, s;
        if (rk == QLatin1String("Union"))
            return s.cat = Shape::Union, s.name = name, s;
        return s;
    }

private:
    std::function<QJsonObject(const QString &)> lookup;
};

// Tells whether the metadata ties a length to the parameter. Attributes that are plain strings,
// such as "Out", turn into empty objects here and have no effect. arrayInfo is set to true but not
// cleared, so the caller must start it at false.
bool hasSizeInfo(const QJsonArray &attrs, bool *arrayInfo = nullptr)
{
    bool sized = false;
    for (const QJsonValue &a : attrs) {
        const QString k = a.toObject().value(QLatin1String("Kind")).toString();
        if (k == QLatin1String("MemorySize"))
            sized = true;
        if (k == QLatin1String("NativeArrayInfo")) {
            sized = true;
            if (arrayInfo)
                *arrayInfo = true;
        }
    }
    return sized;
}

// Compares the return type and then each parameter with the form the rules allow for it. Two
// indexes run side by side, pi over the metadata and ai over the declaration. An argument whose
// form was wrong is still used up, so that one mistake does not shift the comparison of the next
// ones.
void Checker::checkAgainstMetadata(const Declaration &d, const QJsonObject &meta, Arch arch)
{
    const QString fn = d.exported();
    const Shaper shaper([this, arch](const QString &n) { return type(n, arch); });
    const QJsonArray params = meta.value(QLatin1String("Params")).toArray();

    // The return type.
    const Shape ret = shaper.of(meta.value(QLatin1String("ReturnType")).toObject());
    QSet<QString> returns;
    QString why;
    // Builds the set of acceptable return types. A void function allows the empty type, which is
    // how a SUBROUTINE is stored. A category without a case leaves the set empty, so that any
    // declared type is reported.
    switch (ret.cat) {
    case Shape::Void: returns = {QString()}; break;
    case Shape::Bool:
        returns = {in.decisions.value(QLatin1String("BoolReturnsLong")).toObject().contains(fn) ? QStringLiteral("long")
                                                                                             : QStringLiteral("boolean")};
        why = QStringLiteral("BOOL is boolean unless it returns more than a truth value");
        break;
    case Shape::Boolean1: returns = {QStringLiteral("byte")}; why = QStringLiteral("BOOLEAN is one byte"); break;
    case Shape::Scalar: returns = {ret.pb}; break;
    case Shape::WStr:
    case Shape::AStr:
        returns = {in.decisions.value(QLatin1String("StringReturns")).toObject().contains(fn) ? QStringLiteral("string")
                                                                                           : QStringLiteral("longptr")};
        why = QStringLiteral("a returned string pointer is an address unless it lives as long as the process");
        break;
    case Shape::Handle:
    case Shape::Com:
    case Shape::FuncPtr:
    case Shape::Pointer: returns = {QStringLiteral("longptr")}; break;
    default: break;
    }
    if (ret.cat == Shape::Scalar && ret.name == QLatin1String("IntPtr"))
        returns = {QStringLiteral("longptr")};
    if (!returns.contains(d.returnType))
        report(d.line, Kind::Return, QStringLiteral("returns %1; the metadata's return type makes it %2%3")
                                         .arg(d.returnType.isEmpty() ? QStringLiteral("nothing") : d.returnType,
                                              QStringList(returns.begin(), returns.end()).join(QLatin1String(" or ")),
                                              why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));

    // The arguments, one metadata parameter at a time (a POINT by value is two).
    bool wide = false, narrow = false;
    // A first pass over the parameters, because whether text is wide, ANSI or both has to be known
    // for the whole function before a single argument can be judged. A PSTR that comes with a size
    // is treated as bytes and does not count as narrow text.
    for (const QJsonValue &v : params) {
        const Shape s = shaper.of(v.toObject().value(QLatin1String("Type")).toObject());
        Shape inner = s;
        if (s.cat == Shape::Pointer || s.cat == Shape::Array)
            inner = shaper.of(s.child);
        if (s.cat == Shape::WStr || (inner.cat == Shape::Scalar && inner.name == QLatin1String("Char")))
            wide = true;
        if (s.cat == Shape::AStr && !hasSizeInfo(v.toObject().value(QLatin1String("Attrs")).toArray()))
            narrow = true;
    }
    // ;ansi applies to the whole declaration, so a function that takes both kinds of text cannot
    // use it. Its ANSI side is then expected as a blob or an address further down.
    const bool mixed = wide && narrow;
    if (narrow && !mixed && !d.ansi)
        report(d.line, Kind::Form, QStringLiteral("takes ANSI strings but does not say ;ansi"));

    int ai = 0;
    for (int pi = 0; pi < params.size(); ++pi) {
        const QJsonObject p = params.at(pi).toObject();
        const QString pname = p.value(QLatin1String("Name")).toString();
        const QJsonArray attrs = p.value(QLatin1String("Attrs")).toArray();
        const bool isOut = attrs.contains(QStringLiteral("Out"));
        const bool optional = attrs.contains(QStringLiteral("Optional")), reservedArg = attrs.contains(QStringLiteral("Reserved"));
        bool arrayInfo = false;
        const bool sized = hasSizeInfo(attrs, &arrayInfo);
        const Shape s = shaper.of(p.value(QLatin1String("Type")).toObject());
        // Handled before the general count check and left with continue, since the by-value
        // structure rule below would also accept a ulong, which holds half of the 8 bytes.
        if ((s.cat == Shape::Struct) && (s.name == QLatin1String("POINT") || s.name == QLatin1String("POINTL")
                                         || s.name == QLatin1String("SIZE"))) {
            // Its 8 bytes: two stack slots on x86, one register on x64; one longlong is both.
            if (ai >= d.arguments.size() || d.arguments.at(ai++).form() != QLatin1String("longlong"))
                report(d.line, Kind::Structure, QStringLiteral("%1 passes %2 by value: one longlong holding its 8 bytes").arg(pname, s.name));
            continue;
        }
        // With too few arguments there is nothing to compare the remaining parameters with, so one
        // report is made and the rest of the function is left.
        if (ai >= d.arguments.size()) {
            report(d.line, Kind::Metadata, QStringLiteral("%1 arguments; the metadata has %2").arg(d.arguments.size()).arg(params.size()));
            return;
        }
        const Argument &a = d.arguments.at(ai++);
        const QString form = a.form();
        // Compares the spelled form with the allowed ones exactly; "ref long" and "ref long[]" are
        // different forms. The captured parameter name and form are those of the current pass of
        // the loop.
        auto expect = [&](Kind kind, const QSet<QString> &allowed, const QString &rule) {
            if (!allowed.contains(form))
                report(d.line, kind, QStringLiteral("%1 is \"%2\"; %3: %4")
                                         .arg(pname, form, rule, QStringList(allowed.begin(), allowed.end()).join(QLatin1String(" or "))));
        };
        // A second declaration of the export (ALIAS FOR) is recorded under its own name.
        QString override = decisionArgument("ArgumentOverrides", d.name, pname);
        if (override.isEmpty())
            override = decisionArgument("ArgumentOverrides", fn, pname);
        // A recorded form replaces all the rules below for this parameter, including those about
        // NULL and arrays. Any other form is then reported, even one that the rules would have
        // accepted.
        if (!override.isEmpty()) {
            expect(Kind::Direction, {override}, QStringLiteral("recorded in the drafting script"));
            continue;
        }
        const bool nullByValue = inDecisionList("NullByValue", fn, pname);
        const bool refThoughOptional = inDecisionList("RefThoughOptional", fn, pname);
        const bool listedArray = inDecisionList("ArrayArguments", fn, pname);
        // NULL rule: an optional input goes by value so that 0 can be passed; an optional output by ref.
        const bool mayBeNull = reservedArg || nullByValue || (optional && !isOut && !refThoughOptional);
        // This is the exact opposite of mayBeNull, so a change to one needs the matching change in
        // the other. An Optional parameter without Out gives mayBeNull true and this false; adding
        // Out, or an entry in RefThoughOptional, turns both round; Reserved or NullByValue makes
        // it false in each case.
        const bool mayBeRef = !reservedArg && !nullByValue && (!optional || isOut || refThoughOptional);

        // Decides between a by-ref form and a bare address for a pointer parameter. A required
        // pointer or an output must use refForm, and an optional input must be longptr so that 0
        // can be passed. One exception lets both stand: an optional byte buffer that has a length.
        auto pointerRule = [&](Kind kind, const QString &refForm, const QString &rule) {
            QSet<QString> allowed;
            // A buffer with a length argument may stay a blob: an empty one with length 0 says what NULL would.
            if (mayBeRef || (kind == Kind::Binary && (sized || s.cat == Shape::Array) && !reservedArg && !nullByValue))
                allowed.insert(refForm);
            if (mayBeNull || (!mayBeRef))
                allowed.insert(QStringLiteral("longptr"));
            // The order of the tests chooses the message. The right by-ref form on an optional
            // input is reported as a NULL fault, a longptr on a required pointer as a missing
            // type, and anything else through the general rule with the list of allowed forms.
            if (!allowed.contains(form)) {
                // Tell a NULL fault from a type fault.
                if (form == refForm && !allowed.contains(refForm))
                    report(d.line, Kind::Null, QStringLiteral("%1 is optional input (NULL in ordinary use), declared \"%2\": "
                                                              "longptr, so that 0 can be passed").arg(pname, form));
                else if (form == QLatin1String("longptr") && !mayBeNull)
                    report(d.line, kind == Kind::Structure ? Kind::Structure : Kind::Direction,
                           QStringLiteral("%1 is a required %2, declared as a bare address \"longptr\": %3")
                               .arg(pname, isOut ? QStringLiteral("output") : QStringLiteral("input"), refForm));
                else
                    expect(kind, allowed, rule);
            }
        };

        switch (s.cat) {
        case Shape::Scalar:
            if (s.name == QLatin1String("IntPtr"))
                expect(Kind::Direction, {QStringLiteral("longptr")}, QStringLiteral("a pointer-sized number by value"));
            else
                expect(Kind::Direction, {s.pb}, QStringLiteral("a number by value"));
            break;
        case Shape::Bool: expect(Kind::Direction, {QStringLiteral("boolean")}, QStringLiteral("BOOL by value")); break;
        case Shape::Boolean1: expect(Kind::Direction, {QStringLiteral("byte")}, QStringLiteral("BOOLEAN by value is one byte")); break;
        case Shape::Handle:
        case Shape::FuncPtr: expect(Kind::Direction, {QStringLiteral("longptr")}, QStringLiteral("a handle by value")); break;
        case Shape::Com:
            expect(Kind::Direction, {QStringLiteral("longptr")},
                   QStringLiteral("an input COM interface pointer goes by value (a pointer to 0 is not NULL)"));
            break;
        case Shape::WStr:
            if (mixed || true) {
                if (isOut)
                    expect(Kind::Direction, {QStringLiteral("ref string")}, QStringLiteral("the function writes the string"));
                else
                    expect(Kind::Direction, {QStringLiteral("string")}, QStringLiteral("an input string goes by value"));
            }
            break;
        case Shape::AStr:
            // A PSTR with a size is a byte buffer, which may contain zeros that would end a string
            // early. Without a size it is text, and its form follows the direction unless the
            // function also takes wide text.
            if (sized)
                pointerRule(Kind::Binary, QStringLiteral("ref blob"), QStringLiteral("bytes go through a blob, not a string"));
            else if (mixed)
                expect(Kind::Binary, {QStringLiteral("ref blob"), QStringLiteral("longptr")},
                       QStringLiteral("the ANSI side of a Unicode function is bytes"));
            else
                expect(Kind::Direction, {isOut ? QStringLiteral("ref string") : QStringLiteral("string")},
                       QStringLiteral("an ANSI string by its direction"));
            break;
        case Shape::Struct: {
            // Both numbers are accepted here because the shape does not carry a size. Whether the
            // value really fills 8 bytes is compared in checkWidths on x64.
            expect(Kind::Structure, {QStringLiteral("ulong"), QStringLiteral("longlong")},
                   QStringLiteral("a small structure by value is its bytes"));
            break;
        }
        case Shape::Union:
            expect(Kind::Structure, {QStringLiteral("longlong")}, QStringLiteral("a 64-bit union by value"));
            break;
        case Shape::Pointer:
        case Shape::Array: {
            const Shape c = shaper.of(s.child);
            // Three sources can make a parameter an array: the metadata's own array type, an array
            // attribute on a plain pointer, or an entry in ArrayArguments for parameters where the
            // metadata says neither.
            const bool array = s.cat == Shape::Array || arrayInfo || listedArray;
            // Tested before the pointee is considered, because what a reserved pointer points to
            // has no bearing on its form.
            if (reservedArg) {
                expect(Kind::Null, {QStringLiteral("longptr")}, QStringLiteral("a reserved pointer must be NULL"));
                break;
            }
            // A pointer to 2-byte characters is text although its shape is a scalar. It has to be
            // caught before the scalar branch, which would ask for "ref uint".
            if (c.cat == Shape::Scalar && c.name == QLatin1String("Char")) {
                expect(Kind::Direction, {isOut ? QStringLiteral("ref string") : QStringLiteral("string")},
                       QStringLiteral("a character buffer by its direction"));
            } else if ((c.cat == Shape::Scalar && c.pb == QLatin1String("byte") && c.name != QLatin1String("enum"))
                       || (c.cat == Shape::Void && sized) || (c.cat == Shape::Boolean1 && sized)) {
                // With a size or an array mark the parameter is a buffer. A lone byte pointer may
                // address a single byte or something of unstated length, so a variable and an
                // address are both accepted.
                if (sized || array)
                    pointerRule(Kind::Binary, QStringLiteral("ref blob"), QStringLiteral("a byte buffer is a blob"));
                else
                    expect(Kind::Direction, {QStringLiteral("longptr"), QStringLiteral("ref byte")}, QStringLiteral("a pointer to a byte"));
            } else if (c.cat == Shape::Void) {
                expect(Kind::Direction, {QStringLiteral("longptr")}, QStringLiteral("an untyped pointer is an address"));
            } else if (c.cat == Shape::WStr || c.cat == Shape::AStr || c.cat == Shape::Pointer || c.cat == Shape::Handle
                       || c.cat == Shape::Com || c.cat == Shape::FuncPtr) {
                // Taken out of the general rule so that the report names the array form. With "ref
                // longptr" the caller has room for one element while the function may write
                // several.
                if (array && form == QLatin1String("ref longptr"))
                    report(d.line, Kind::Array, QStringLiteral("%1 is an array of addresses or handles, declared as one value: "
                                                               "ref longptr %1[]").arg(pname));
                else
                    pointerRule(Kind::Direction, array ? QStringLiteral("ref longptr[]") : QStringLiteral("ref longptr"),
                                QStringLiteral("the function writes an address or handle"));
            } else if (c.cat == Shape::Scalar || c.cat == Shape::Bool || c.cat == Shape::Boolean1) {
                // Windows writes BOOL's 4 bytes; PowerBuilder's boolean is documented as 16-bit.
                const QString pb = c.cat == Shape::Bool ? QStringLiteral("long")
                                   : c.cat == Shape::Boolean1 ? QStringLiteral("byte") : c.pb;
                // Reported before the general rule to give this case its own kind. Leaving the
                // switch here keeps the same argument from being reported a second time as a wrong
                // type.
                if (c.cat == Shape::Bool && a.byRef && a.type == QLatin1String("boolean")) {
                    report(d.line, Kind::BoolOut, QStringLiteral("%1 is a BOOL the function writes (4 bytes), declared \"%2\": "
                                                                 "ref long%3").arg(pname, form, a.array ? QStringLiteral("[]") : QString()));
                    break;
                }
                // A size on a pointer to numbers is taken as a sign of an array even without an
                // array mark. The single by-ref form is reported under its own text; the other
                // forms go through the NULL and direction rule.
                if (array || sized) {
                    if (form == QLatin1String("ref ") + pb)
                        report(d.line, Kind::Array, QStringLiteral("%1 is an array, declared as one value \"%2\": ref %3 %1[]")
                                                        .arg(pname, form, pb));
                    else
                        pointerRule(Kind::Array, QStringLiteral("ref ") + pb + QStringLiteral("[]"), QStringLiteral("an array argument"));
                } else {
                    pointerRule(Kind::Direction, QStringLiteral("ref ") + pb, QStringLiteral("a number the function reads or writes"));
                }
            } else if (c.cat == Shape::Struct || c.cat == Shape::Union) {
                if (in.decisions.value(QLatin1String("AddressStructures")).toArray().contains(c.name)) {
                    expect(Kind::Structure, {QStringLiteral("longptr")},
                           QStringLiteral("a PIDL is the number the function that made it returned"));
                    break;
                }
                const bool alwaysNull = in.decisions.value(QLatin1String("AlwaysNullStructures")).toArray().contains(c.name);
                if (alwaysNull) {
                    expect(Kind::Null, {QStringLiteral("longptr")}, QStringLiteral("asynchronous I/O is not used from PowerScript"));
                    break;
                }
                // Maps the C name to the name under which the catalogue's documentation defines
                // the structure. A name without an entry stands for itself.
                QString target = in.decisions.value(QLatin1String("StructureNames")).toObject().value(c.name).toString(c.name);
                if (c.name == QLatin1String("LARGE_INTEGER") || c.name == QLatin1String("ULARGE_INTEGER"))
                    target = QStringLiteral("longlong");
                // A structure laid out otherwise on each architecture has a definition for each.
                const QString variant = target + QLatin1Char('_') + QLatin1String(archName[arch]);
                // The plain name is preferred where it is defined. For a structure defined just as
                // WSAData_x86 and WSAData_x64, the x86 pass expects "ref WSAData_x86".
                if (!structures.contains(target) && structures.contains(variant))
                    target = variant;
                const QString refForm = QStringLiteral("ref ") + target + (array && target != QLatin1String("longlong") ? QStringLiteral("[]") : QString());
                // A by-ref number in place of a structure gives Windows the address of too little
                // memory. The last condition lets "ref longlong" through for the two 64-bit
                // integer unions, whose target was set to longlong above.
                if (a.byRef && scalarTypes.contains(a.type) && target != a.type)
                    report(d.line, Kind::Structure, QStringLiteral("%1 points to a %2, declared \"%3\" (a variable too small for "
                                                                   "what is written): %4").arg(pname, c.name, form, refForm));
                else if (array && form == QLatin1String("ref ") + target && target != QLatin1String("longlong"))
                    report(d.line, Kind::Array, QStringLiteral("%1 is an array of %2, declared as one value: %3").arg(pname, c.name, refForm));
                else
                    pointerRule(Kind::Structure, refForm, QStringLiteral("a structure goes by ref"));
            } else {
                report(d.line, Kind::Metadata, QStringLiteral("%1: no rule for this metadata type").arg(pname));
            }
            break;
        }
        default:
            report(d.line, Kind::Metadata, QStringLiteral("%1: no rule for this metadata type").arg(pname));
        }
    }
    // Reached with arguments left over when the declaration has more than the parameters use up.
    // Too few were reported inside the loop.
    if (ai != d.arguments.size())
        report(d.line, Kind::Metadata, QStringLiteral("%1 arguments; the metadata's parameters make %2").arg(d.arguments.size()).arg(ai));
}

// What corrupts memory although every type fits: a block Windows frees, a structure longer than
// declared, a buffer filled after the call, a list through a string, an address as data, a result
// into an argument's copy, and an optional output with no form that passes NULL. Each rule
// looks at every line, from the metadata and the names Microsoft gives.
void Checker::checkSafety(const Declaration &d, const QJsonObject &meta, Arch arch)
{
    const QString fn = d.exported();
    const Shaper shaper([this, arch](const QString &n) { return type(n, arch); });
    const QJsonArray params = meta.value(QLatin1String("Params")).toArray();
    if (params.size() != d.arguments.size())
        return; // a POINT by value is one argument for two parameters: none of these rules apply there
    const QJsonObject decisions = in.decisions;
    // The decision tables are of two kinds, arrays of names and objects keyed by name. This
    // accepts either, and a missing table lists nothing.
    auto listed = [&](const char *table, const QString &key) {
        const QJsonValue v = decisions.value(QLatin1String(table));
        return v.isArray() ? v.toArray().contains(key) : v.toObject().contains(key);
    };
    // Matches a name that begins with Free, or ends in Free or FreeMemory, such as FreeSid,
    // LocalFree and WTSFreeMemory. The rule that uses it also wants a pointer parameter, so
    // FreeLibrary with its module handle is not concerned.
    static const QRegularExpression freeing(QStringLiteral("^Free|Free(Memory)?$"));
    // The word Address must come at the end, either alone or after a lower-case letter, as in
    // lpBaseAddress.
    static const QRegularExpression address(QStringLiteral("(^|[a-z])Address$"));
    bool later = false;
    for (const QJsonValue &v : params) {
        const QJsonObject p = v.toObject();
        const QString type = p.value(QLatin1String("Type")).toObject().value(QLatin1String("Name")).toString();
        // Completion by a posted message (the WSAAsync family). A completion routine or an
        // OVERLAPPED is always NULL from PowerScript, which makes the call synchronous.
        if (p.value(QLatin1String("Name")).toString() == QLatin1String("wMsg"))
            later = true;
        Q_UNUSED(type);
    }
    const Shape ret = shaper.of(meta.value(QLatin1String("ReturnType")).toObject());
    // Text results are left alone if they are recorded as living as long as the process, as being
    // memory of their own, or as being the output argument handed back. What remains is taken to
    // point into the text that was passed in.
    const bool returnsText = (ret.cat == Shape::WStr || ret.cat == Shape::AStr) && !listed("StringReturns", fn)
                             && !listed("ReturnsOwnMemory", fn) && !listed("ReturnsOutputArgument", fn);
    bool searched = false; // the result points into the first text argument
    for (int i = 0; i < params.size(); ++i) {
        const QJsonObject p = params.at(i).toObject();
        const QString pname = p.value(QLatin1String("Name")).toString();
        const QJsonArray attrs = p.value(QLatin1String("Attrs")).toArray();
        const QJsonObject t = p.value(QLatin1String("Type")).toObject();
        const Shape s = shaper.of(t);
        // Stays a default Shape, with the category Unknown, for anything that is not a pointer, so
        // the tests on c below fail without a separate check.
        const Shape c = (s.cat == Shape::Pointer || s.cat == Shape::Array) ? shaper.of(s.child) : Shape();
        const bool text = s.cat == Shape::WStr || s.cat == Shape::AStr || (c.cat == Shape::Scalar && c.name == QLatin1String("Char"));
        const bool pointer = text || s.cat == Shape::Pointer || s.cat == Shape::Array;
        const Argument &a = d.arguments.at(i);
        const QString form = a.form();
        const bool isLongptr = form == QLatin1String("longptr");
        // True for what PowerBuilder supplies for the call, a by-ref variable or the text of a
        // string. A longptr is false: the program obtained that memory itself.
        const bool powerBuilderMemory = a.byRef || a.type == QLatin1String("string");
        // A block to be released has to be the one Windows returned. A by-ref variable would hand
        // over the address of PowerBuilder's memory, which the allocator behind the call did not
        // give out.
        if (pointer && freeing.match(fn).hasMatch() && !isLongptr)
            report(d.line, Kind::Frees, QStringLiteral("%1 frees %2: pass the address Windows handed out as longptr, not \"%3\"")
                                            .arg(fn, pname, form));
        // Looks for a field that is an array without a stated length, the C idiom of one declared
        // entry followed by as many as the call delivers. The record is found under the C name. A
        // structure listed in OneEntryEnough is exempt.
        if (a.byRef && !scalarTypes.contains(a.type) && !listed("OneEntryEnough", a.type)) {
            const QJsonObject st = type(structures.value(a.type).cname(), arch);
            const QJsonArray fields = st.value(QLatin1String("Fields")).toArray();
            for (const QJsonValue &f : fields) {
                const QJsonObject ft = f.toObject().value(QLatin1String("Type")).toObject();
                if (ft.value(QLatin1String("Kind")).toString() == QLatin1String("Array") && ft.value(QLatin1String("Shape")).isNull())
                    report(d.line, Kind::Longer, QStringLiteral("%1 is a %2, whose %3 runs past its one declared entry: a ref blob the "
                                                                "caller sizes (docs/structures.md)").arg(pname, a.type,
                                                                f.toObject().value(QLatin1String("Name")).toString()));
            }
        }
        // The last condition lets a string by value pass, which leaves the by-ref forms: those are
        // the ones a function could still write to when its completion message is posted.
        if (later && pointer && powerBuilderMemory && !(a.type == QLatin1String("string") && !a.byRef))
            report(d.line, Kind::Later, QStringLiteral("%1 is filled after %2 returns, when PowerBuilder may have freed \"%3\": "
                                                       "longptr to memory the program allocates").arg(pname, fn, form));
        // A list is recognised from the attribute or type flag where the metadata has one, and
        // otherwise from names. In the profile section functions the application and file names
        // are single strings and are left out. The declared endings _Keys, _Sections and _List
        // mark forms that return a list from a function which normally returns one value, as
        // GetPrivateProfileString does without a key.
        const bool list = attrs.contains(QStringLiteral("NullNullTerminated")) || t.value(QLatin1String("NullNullTerm")).toBool()
                          || pname == QLatin1String("lpDependencies") || pname == QLatin1String("lpszAttributes")
                          || (fn == QLatin1String("DeviceCapabilitiesW") && pname == QLatin1String("pOutput"))
                          || (text && (fn.contains(QLatin1String("ProfileSection")) || fn.contains(QLatin1String("DriveStrings")))
                              && pname != QLatin1String("lpAppName") && pname != QLatin1String("lpFileName"))
                          || (text && attrs.contains(QStringLiteral("Out"))
                              && (d.name.endsWith(QLatin1String("_Keys")) || d.name.endsWith(QLatin1String("_Sections"))
                                  || d.name.endsWith(QLatin1String("_List"))));
        if (list && a.type == QLatin1String("string"))
            report(d.line, Kind::List, QStringLiteral("%1 is a list of strings, each ending in NUL, or an array, declared \"%2\": "
                                                      "a string ends at the first NUL; ref blob or longptr").arg(pname, form));
        if (address.match(pname).hasMatch() && s.cat == Shape::Pointer && c.cat == Shape::Void && !isLongptr)
            report(d.line, Kind::Address, QStringLiteral("%1 is an address the function works on, declared \"%2\": longptr")
                                              .arg(pname, form));
        const bool first = text && !searched;
        // Updated after first has been read, so that the first text parameter alone can be the one
        // the result points into. A search function such as StrStr returns a position in its first
        // string, not in the pattern.
        searched = searched || text;
        if (returnsText && first && !attrs.contains(QStringLiteral("Out")) && a.type == QLatin1String("string"))
            report(d.line, Kind::IntoArgument, QStringLiteral("%1 returns a pointer into %2, which is PowerBuilder's copy, gone after "
                                                              "the call: longptr to memory the program owns").arg(fn, pname));
        // A ref string holds its text and its NUL, no more: a call that reads it and writes it back
        // runs past it unless it never writes more than it read.
        if (text && attrs.contains(QStringLiteral("In")) && attrs.contains(QStringLiteral("Out")) && form == QLatin1String("ref string")
            && !listed("NeverLengthened", fn + QLatin1Char('.') + pname))
            report(d.line, Kind::InPlace, QStringLiteral("%1 reads %2 and writes it back, declared \"ref string\", which holds only its "
                                                         "own text: ref blob the caller sizes, or recorded as never lengthened")
                                              .arg(fn, pname));
    }
    // An optional output whose ordinary value is NULL: the line passes it as longptr, or the
    // file has <Name>_Null, which does.
    if (d.name.endsWith(QLatin1String("_Null")))
        return;
    // Functions such as MoveToEx and SetViewportOrgEx have a last parameter that receives the
    // previous value, which callers rarely want.
    static const QRegularExpression previousValue(QStringLiteral("^(MoveTo|Set\\w+)Ex$"));
    for (int i = 0; i < params.size(); ++i) {
        const QJsonObject p = params.at(i).toObject();
        const QString pname = p.value(QLatin1String("Name")).toString();
        const QJsonArray attrs = p.value(QLatin1String("Attrs")).toArray();
        const bool optionalOut = attrs.contains(QStringLiteral("Out")) && attrs.contains(QStringLiteral("Optional"));
        const bool usuallyNull = listed("UsuallyNull", fn + QLatin1Char('.') + pname)
                                 || (optionalOut && (previousValue.match(fn).hasMatch() || pname == QLatin1String("lpThreadId")
                                                     || pname == QLatin1String("lpdwTagId") || pname == QLatin1String("lpPreviousCount")));
        // A parameter that is already a longptr can take 0 in this declaration, so no second form
        // is needed.
        if (!usuallyNull || d.arguments.at(i).form() == QLatin1String("longptr"))
            continue;
        // The partner must have this declaration's name with _Null added and must reach the same
        // export. A form of the right name that is aliased to another function does not count.
        const auto nullForm = std::find_if(declarations.cbegin(), declarations.cend(), [&](const Declaration &o) {
            return o.name == d.name + QLatin1String("_Null") && o.exported() == fn;
        });
        // The sizes are compared before the element is read, so at(i) is not reached with an index
        // the partner lacks. A partner of another length is reported with an empty form when it
        // has no such argument.
        if (nullForm == declarations.cend())
            report(d.line, Kind::NullForm, QStringLiteral("%1 is ordinarily NULL, but no %2_Null passes it").arg(pname, d.name));
        else if (nullForm->arguments.size() != d.arguments.size() || nullForm->arguments.at(i).form() != QLatin1String("longptr"))
            report(nullForm->line, Kind::NullForm, QStringLiteral("%1 passes %2 as \"%3\": longptr, so that 0 can be passed")
                                                       .arg(nullForm->name, pname,
                                                            i < nullForm->arguments.size() ? nullForm->arguments.at(i).form() : QString()));
    }
}

// Each NULL form the drafting script records is declared, for its export, with the argument
// as a longptr, so that 0 reaches Windows where PowerScript would pass a string's address.
void Checker::checkNullStrings()
{
    // The table maps the name of a NULL form to a list of "function.argument" entries. Each entry
    // is checked by itself, so a form that serves two arguments can be reported for one of them.
    const QJsonObject forms = in.decisions.value(QLatin1String("NullStringForms")).toObject();
    for (auto it = forms.begin(); it != forms.end(); ++it) {
        const auto form = std::find_if(declarations.cbegin(), declarations.cend(),
                                       [&](const Declaration &d) { return d.name == it.key(); });
        for (const QJsonValue &v : it.value().toArray()) {
            const QString fn = v.toString().section(QLatin1Char('.'), 0, 0), arg = v.toString().section(QLatin1Char('.'), 1);
            const auto plain = std::find_if(declarations.cbegin(), declarations.cend(),
                                            [&](const Declaration &d) { return d.name == fn; });
            if (form == declarations.cend() || form->exported() != fn) {
                report(plain == declarations.cend() ? 0 : plain->line, Kind::NullString,
                       QStringLiteral("no %1 declares %2 with %3 as longptr, for NULL").arg(it.key(), fn, arg));
                continue;
            }
            // Matched by the exact argument name, including its case. A renamed argument is
            // reported like a wrong type, with an empty form in the text.
            const auto a = std::find_if(form->arguments.cbegin(), form->arguments.cend(),
                                        [&](const Argument &x) { return x.name == arg; });
            if (a == form->arguments.cend() || a->form() != QLatin1String("longptr"))
                report(form->line, Kind::NullString, QStringLiteral("%1 passes %2 as \"%3\": longptr, so that 0 can be passed")
                                                         .arg(it.key(), arg, a == form->arguments.cend() ? QString() : a->form()));
        }
    }
}

// Every structure the prose of docs/structures.md names in backquotes is one it defines.
void Checker::checkNamedStructures()
{
    const QStringList md = QString::fromUtf8(in.structures).split(QLatin1Char('\n'));
    // Captures names in capitals of at least two characters, with an optional architecture, and
    // ignores a member after a dot: from `RECT.left` it takes RECT.
    static const QRegularExpression named(QStringLiteral("`([A-Z][A-Z0-9_]*[A-Z0-9](?:_x86|_x64)?)(?:\\.\\w+)?`"));
    bool code = false;
    for (int i = 0; i < md.size(); ++i) {
        // Each fence line switches between prose and code. Code blocks are left out because the
        // rule concerns names in the running text.
        if (md.at(i).startsWith(QLatin1String("```")))
            code = !code;
        if (code)
            continue;
        for (auto it = named.globalMatch(md.at(i)); it.hasNext();) {
            const QString name = it.next().captured(1);
            // A structure that is defined separately for one or both architectures may be named in
            // the prose without its suffix.
            if (structures.contains(name) || structures.contains(name + QLatin1String("_x86"))
                || structures.contains(name + QLatin1String("_x64")))
                continue;
            // The pattern also matches constants such as MAX_PATH. Asking the metadata whether the
            // name is a structure or union keeps those from being reported.
            const QString kind = type(name, X86).value(QLatin1String("Kind")).toString();
            if (kind == QLatin1String("Struct") || kind == QLatin1String("Union"))
                report(i + 1, Kind::Structure, QStringLiteral("names %1, which is not defined here").arg(name),
                       QStringLiteral("structures.md"));
        }
    }
}

// (size, alignment) of a metadata type on x64, by C's rules; {0, 1} where it has no size (void).
std::pair<int, int> x64SizeAlign(const QJsonObject &t, const std::function<QJsonObject(const QString &)> &lookup, int depth = 0)
{
    static const QHash<QString, int> natives = {
        {QStringLiteral("Int64"), 8}, {QStringLiteral("UInt64"), 8}, {QStringLiteral("Double"), 8}, {QStringLiteral("IntPtr"), 8},
        {QStringLiteral("UIntPtr"), 8}, {QStringLiteral("Int32"), 4}, {QStringLiteral("UInt32"), 4}, {QStringLiteral("Single"), 4},
        {QStringLiteral("Int16"), 2}, {QStringLiteral("UInt16"), 2}, {QStringLiteral("Char"), 2}, {QStringLiteral("Byte"), 1},
        {QStringLiteral("SByte"), 1}, {QStringLiteral("Boolean"), 1}};
    const QString kind = t.value(QLatin1String("Kind")).toString();
    const QString name = t.value(QLatin1String("Name")).toString();
    // Stops a type that contains itself through typedefs or fields. The result is the same as for
    // a type without a size, which the callers leave out of their comparisons or count as 0 bytes.
    if (depth > 16)
        return {0, 1};
    if (kind == QLatin1String("Native")) {
        if (name == QLatin1String("Guid"))
            return {16, 4};
        // A native type outside the table, such as Void, gets size 0. Its alignment is raised to 1
        // because the structure branch divides by it.
        const int n = natives.value(name);
        return {n, std::max(n, 1)};
    }
    if (kind == QLatin1String("PointerTo") || kind == QLatin1String("LPArray"))
        return {8, 8};
    if (kind == QLatin1String("Array")) {
        const auto [n, a] = x64SizeAlign(t.value(QLatin1String("Child")).toObject(), lookup, depth + 1);
        // An array has the alignment of one element. A missing length, as in a trailing array of
        // open size, counts as one element, and so does a stated length of 0.
        return {n * std::max(1, t.value(QLatin1String("Shape")).toObject().value(QLatin1String("Size")).toInt(1)), a};
    }
    if (name == QLatin1String("BOOL"))
        return {4, 4};
    if (name == QLatin1String("BOOLEAN"))
        return {1, 1};
    if (name == QLatin1String("PWSTR") || name == QLatin1String("PSTR"))
        return {8, 8};
    const QJsonObject rec = lookup(name);
    const QString rk = rec.value(QLatin1String("Kind")).toString();
    if (rk == QLatin1String("NativeTypedef"))
        return x64SizeAlign(rec.value(QLatin1String("Def")).toObject(), lookup, depth + 1);
    if (rk == QLatin1String("Enum")) {
        // An enumeration is as large as its base type. Both a missing and an unrecognised base
        // give 4 bytes.
        const int n = natives.value(rec.value(QLatin1String("IntegerBase")).toString(QStringLiteral("Int32")), 4);
        return {n, n};
    }
    if (rk == QLatin1String("Com") || rk == QLatin1String("FunctionPointer"))
        return {8, 8};
    if (rk == QLatin1String("Struct") || rk == QLatin1String("Union")) {
        // A packing of 0 or none means the default of 8, which changes nothing, since no alignment
        // computed here is above 8.
        const int pack = rec.value(QLatin1String("PackingSize")).toInt() ? rec.value(QLatin1String("PackingSize")).toInt() : 8;
        int offset = 0, size = 0, align = 1;
        for (const QJsonValue &f : rec.value(QLatin1String("Fields")).toArray()) {
            const QJsonObject ft = f.toObject().value(QLatin1String("Type")).toObject();
            // A nested type is found among the record's own nested types first.
            std::function<QJsonObject(const QString &)> inner = [&](const QString &n) {
                for (const QJsonValue &nt : rec.value(QLatin1String("NestedTypes")).toArray()) {
                    if (nt.toObject().value(QLatin1String("Name")).toString() == n)
                        return nt.toObject();
                }
                return lookup(n);
            };
            auto [n, a] = x64SizeAlign(ft, inner, depth + 1);
            a = std::min(a, pack);
            // Rounds the offset up to the next multiple of the alignment. For a DWORD followed by
            // a pointer, the pointer goes to (4 + 7) / 8 * 8 = 8 and the structure takes 16 bytes;
            // with packing 1 it stays at 4 and the total is 12. In a union each field starts at 0,
            // so the size is that of the longest.
            offset = rk == QLatin1String("Union") ? 0 : (offset + a - 1) / a * a;
            size = std::max(size, offset + n);
            offset += n;
            align = std::max(align, a);
        }
        // The size is rounded up as well, so that elements of an array stay aligned: a pointer
        // followed by a DWORD ends at 12 and takes 16.
        return {(size + align - 1) / align * align, align};
    }
    return {0, 1};
}

// On x64 every value is one 8-byte register or stack slot, so a pointer-sized value declared in
// a 4-byte type loses its upper half, and the bytes Windows writes through a pointer must fit
// the variable: checked against the metadata's X64 records.
void Checker::checkWidths(const Declaration &d, const QJsonObject &meta)
{
    const auto lookup = [this](const QString &n) { return type(n, X64); };
    // boolean is counted as a long because pbSizeAlign has no entry for it. A type of unknown size
    // gives 0, which compares as not being 8 bytes wide.
    const auto pbWidth = [this](const QString &type) {
        const auto sa = pbSizeAlign(type == QLatin1String("boolean") ? QStringLiteral("long") : type, X64);
        return sa ? sa->first : 0;
    };
    const int cRet = x64SizeAlign(meta.value(QLatin1String("ReturnType")).toObject(), lookup).first;
    // Compares just whether both sides are 8 bytes wide, not the exact widths. A difference among
    // the shorter types does not cut a pointer and is left to the rules of checkAgainstMetadata.
    if (!d.returnType.isEmpty() && (cRet == 8) != (pbWidth(d.returnType) == 8))
        report(d.line, Kind::Width, QStringLiteral("returns %1, but on x64 the function returns %2 bytes%3")
                                        .arg(d.returnType).arg(cRet).arg(cRet == 8 ? QStringLiteral(": longptr") : QString()));
    const QJsonArray params = meta.value(QLatin1String("Params")).toArray();
    for (int i = 0; i < params.size() && i < d.arguments.size(); ++i) {
        const Argument &a = d.arguments.at(i);
        const QJsonObject t = params.at(i).toObject().value(QLatin1String("Type")).toObject();
        const int c = x64SizeAlign(t, lookup).first;
        // A by-ref argument, an array or a blob is passed as an address and takes 8 bytes whatever
        // it refers to.
        const int pb = a.byRef || a.array || a.type == QLatin1String("blob") ? 8 : pbWidth(a.type);
        // Types of unknown size (0) and structures above 8 bytes are passed over; the x64
        // convention hands the latter over by address. A handle declared as ulong gives c = 8 and
        // pb = 4 and is reported.
        if (c > 0 && c <= 8 && (c == 8) != (pb == 8)) {
            report(d.line, Kind::Width, QStringLiteral("%1 is \"%2\", but on x64 it takes %3 bytes%4")
                                            .arg(a.name, a.form()).arg(c).arg(c == 8 ? QStringLiteral(": longptr") : QString()));
            continue;
        }
        const QString kind = t.value(QLatin1String("Kind")).toString();
        static const QSet<QString> numbers = {QStringLiteral("longptr"), QStringLiteral("ulong"), QStringLiteral("long"),
                                              QStringLiteral("uint"), QStringLiteral("int"), QStringLiteral("byte"),
                                              QStringLiteral("boolean"), QStringLiteral("longlong"), QStringLiteral("double"),
                                              QStringLiteral("real")};
        // Here the exact size counts, because Windows writes that many bytes to the variable. "ref
        // ulong" for a pointer to a handle gives 8 against 4. Structures, strings and blobs are
        // not in the set of numbers and are left to other rules.
        if (a.byRef && numbers.contains(a.type) && (kind == QLatin1String("PointerTo") || kind == QLatin1String("LPArray"))) {
            const int pointee = x64SizeAlign(t.value(QLatin1String("Child")).toObject(), lookup).first;
            if (pointee > 0 && pointee != pbWidth(a.type))
                report(d.line, Kind::Width, QStringLiteral("%1 is \"%2\", but on x64 Windows writes %3 bytes there%4")
                                                .arg(a.name, a.form()).arg(pointee)
                                                .arg(pointee == 8 ? QStringLiteral(": ref longptr") : QString()));
        }
    }
}

// Size and alignment of a type as PowerBuilder lays it out, with nested structures computed by
// calling itself. The result is empty for a type it does not know, and also for a structure in
// which such a type occurs at any depth.
std::optional<std::pair<int, int>> Checker::pbSizeAlign(const QString &type, Arch arch, int depth) const
{
    static const QHash<QString, int> sizes = {
        {QStringLiteral("byte"), 1}, {QStringLiteral("character"), 2}, {QStringLiteral("char"), 2},
        {QStringLiteral("int"), 2},  {QStringLiteral("uint"), 2},      {QStringLiteral("long"), 4},
        {QStringLiteral("ulong"), 4}, {QStringLiteral("real"), 4},     {QStringLiteral("longlong"), 8},
        {QStringLiteral("double"), 8}};
    if (type == QLatin1String("string") || type == QLatin1String("longptr")) // the address of the text, or a pointer
        return std::pair(pointerSize[arch], pointerSize[arch]);
    if (sizes.contains(type))
        return std::pair(sizes.value(type), sizes.value(type));
    // The depth limit ends a structure that contains itself, directly or through another; the
    // result is then empty, as for an unknown type.
    if (!structures.contains(type) || depth > 16)
        return std::nullopt;
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the function.
    const Structure &s = structures.value(type);
    int offset = 0, align = 1;
    for (const Member &m : s.members) {
        const auto sa = pbSizeAlign(m.type, arch, depth + 1);
        if (!sa)
            return std::nullopt;
        // Packing lowers an alignment but does not raise it. A byte followed by long[2] with
        // packing 8 puts the array at 4 and ends at 12; with packing 1 the array starts at 1 and
        // ends at 9.
        const int al = std::min(sa->second, s.packing[arch]);
        offset = (offset + al - 1) / al * al + sa->first * m.count;
        align = std::max(align, al);
    }
    return std::pair((offset + align - 1) / align * align, align);
}

// True if the structure itself or one nested in it has packing 1 on this architecture. The mark in
// the declaration is for the whole call, so a packed member deep inside is enough. Plain types are
// not found in structures and give false.
bool Checker::structureNeedsPack1(const QString &name, Arch arch, int depth) const
{
    if (!structures.contains(name) || depth > 16)
        return false;
    const Structure &s = structures.value(name);
    if (s.packing[arch] == 1)
        return true;
    for (const Member &m : s.members) {
        if (structureNeedsPack1(m.type, arch, depth + 1))
            return true;
    }
    return false;
}

// Checks the members, the stated sizes and the exported source file of each structure in document
// order, then the packing mark and the architectures of the declarations that pass them.
void Checker::checkStructures()
{
    const QString md = QStringLiteral("structures.md");
    // Grows as the loop goes on, so a structure used as a member has to stand earlier in the
    // document. A structure that contains itself is reported by the same test, as its name is
    // added at the end of its turn.
    QSet<QString> definedSoFar;
    for (const QString &name : std::as_const(structureOrder)) {
        const Structure &s = structures.value(name);
        if (names.isReservedWord(name) || names.isDatatypeName(name))
            report(s.line, Kind::Reserved, QStringLiteral("structure name %1 is a PowerScript reserved word or datatype").arg(name), md);
        for (const Member &m : s.members) {
            const QString lower = m.name.toLower();
            if (names.isReservedWord(lower) || names.isDatatypeName(lower))
                report(m.line, Kind::Reserved, QStringLiteral("member %1.%2 is a PowerScript reserved word or datatype")
                                                   .arg(name, m.name), md);
            // The size can also be empty because of an unknown type inside a nested structure that
            // is itself defined. The second condition leaves that to the report on the nested
            // structure's own member.
            if (!pbSizeAlign(m.type, X86) && !structures.contains(m.type))
                report(m.line, Kind::Structure, QStringLiteral("member type %1 is not a PowerBuilder type nor a structure "
                                                               "defined here").arg(m.type), md);
            else if (structures.contains(m.type) && !definedSoFar.contains(m.type))
                report(m.line, Kind::Structure, QStringLiteral("%1 uses %2 before it is defined").arg(name, m.type), md);
            // Text with embedded NULs, or ordinarily NULL, is memory the program fills: an address.
            const QString member = s.cname() + QLatin1Char('.') + m.cpath;
            // The table is keyed by C names, so one entry covers both architecture variants of a
            // structure.
            if (in.decisions.value(QLatin1String("AddressMembers")).toArray().contains(member) && m.type != QLatin1String("longptr"))
                report(m.line, Kind::Binary, QStringLiteral("%1 holds text with embedded NULs or NULL: longptr, not %2")
                                                 .arg(member, m.type), md);
            for (const Arch arch : {X86, X64}) {
                if (s.on[arch] && structures.contains(m.type) && !structures.value(m.type).on[arch])
                    report(m.line, Kind::Structure, QStringLiteral("%1 on %2 holds %3, which is not for %2")
                                                        .arg(name, QLatin1String(archName[arch]), m.type), md);
            }
        }
        for (const Arch arch : {X86, X64}) {
            const auto sa = pbSizeAlign(name, arch);
            // Sizes are compared just for the architectures the structure serves. Where no size
            // could be computed, the unknown member type behind it has been reported already.
            if (s.on[arch] && sa && sa->first != s.size[arch])
                report(s.line, Kind::Layout, QStringLiteral("%1 is said to take %2 bytes on %3; its members take %4 under "
                                                            "PowerBuilder's alignment")
                                                 .arg(name).arg(s.size[arch]).arg(QLatin1String(archName[arch])).arg(sa->first), md);
        }
        definedSoFar.insert(name);
        // The same source as a file of its own, for PowerBuilder's Import: UTF-16LE with a
        // byte-order mark and CR LF, as PowerBuilder exports it.
        if (!in.srsDir.isEmpty()) {
            QFile srs(in.srsDir + QLatin1Char('/') + name.toLower() + QStringLiteral(".srs"));
            // A file that cannot be opened is treated as empty. It then fails the byte-order mark
            // test below and is reported as not holding the block.
            const QByteArray bytes = srs.open(QIODevice::ReadOnly) ? srs.readAll() : QByteArray();
            // Its code units as they are (QString::fromUtf16 would take the byte-order mark away).
            const QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
            // The first code unit is the byte-order mark, which would otherwise stand in front of
            // the header line and make it differ.
            QStringList file = text.mid(1).split(QStringLiteral("\r\n"));
            // takeLast() comes last in the chain on purpose. It removes the empty piece after the
            // final CR LF, so that the number of lines can be compared with the block, and it runs
            // after the size test has shown that there is a piece to take.
            const bool form = bytes.startsWith("\xFF\xFE") && bytes.size() % 2 == 0 && file.size() > 1 && file.takeLast().isEmpty();
            int differs = -1; // the first line of the block the file does not hold
            // Stops at the first line that is missing or different. Extra lines at the end of the
            // file are not seen here; the comparison of the two sizes below finds them. Index 0 is
            // the header line, one above s.line, which is why the report starts from s.line - 1.
            for (int k = 0; k < s.source.size() && differs < 0; ++k)
                differs = k < file.size() && file.at(k) == s.source.at(k) ? -1 : k;
            // value(0) gives an empty string for a block without a line before it, so that case is
            // reported as a missing header. The name in the header must be in lower case.
            if (s.source.value(0) != QStringLiteral("$PBExportHeader$%1.srs").arg(name.toLower()))
                report(s.line, Kind::Form, QStringLiteral("%1 has no export header $PBExportHeader$%2.srs before it")
                                               .arg(name, name.toLower()), md);
            else if (!form || differs >= 0 || file.size() != s.source.size())
                report(s.line - 1 + std::max(differs, 0), Kind::Form,
                       QStringLiteral("docs/structures/%1.srs is not this block in UTF-16LE with CR LF")                                               .arg(name.toLower()), md);
        }
    }
    // A call that passes a 1-byte packed structure must say so, and only such a call. Where that
    // differs between the architectures, each needs its own declaration.
    for (const Declaration &d : std::as_const(declarations)) {
        for (const Arch arch : {X86, X64}) {
            if (!d.on[arch])
                continue;
            bool needs = false;
            for (const Argument &a : d.arguments) {
                // By-value arguments do not count: a structure goes by ref, so a packed layout
                // reaches Windows through by-ref arguments.
                needs = needs || (a.byRef && structureNeedsPack1(a.type, arch));
                if (structures.contains(a.type) && !structures.value(a.type).on[arch])
                    report(d.line, Kind::Structure, QStringLiteral("serves %1 but passes %2, which is not for %1: "
                                                                   "declare one for each architecture (_x86, _x64)")
                                                        .arg(QLatin1String(archName[arch]), a.type));
            }
            if (needs && !d.pack1)
                report(d.line, Kind::Packing, QStringLiteral("passes a structure packed on 1-byte boundaries on %1: end the "
                                                             "declaration in progma_pack(1)").arg(QLatin1String(archName[arch])));
            if (!needs && d.pack1)
                report(d.line, Kind::Packing, QStringLiteral("progma_pack(1) on a call that passes no 1-byte packed structure on "
                                                             "%1").arg(QLatin1String(archName[arch])));
        }
    }
}

// Has the C compiler confirm the layouts PowerBuilder is computed to use, by writing them as
// static assertions. Without a configured compiler the check is left out with no report. It needs
// two runs, since the assertions must name each type in a way the headers accept.
void Checker::checkLayouts(Arch arch)
{
    const QString compiler = arch == X86 ? in.cc : in.cc64;
    if (compiler.isEmpty())
        return;
    const QString md = QStringLiteral("structures.md");
    // Some structures have a typedef of their name, some only a tag: a first pass finds which.
    const QString head = QStringLiteral(
        "#include <winsock2.h>\n#include <ws2tcpip.h>\n#include <windows.h>\n#include <commctrl.h>\n"
        "#include <commdlg.h>\n#include <shellapi.h>\n#include <shlobj.h>\n#include <winspool.h>\n#include <wininet.h>\n"
        "#include <psapi.h>\n#include <tlhelp32.h>\n#include <iphlpapi.h>\n#include <icmpapi.h>\n#include <dwmapi.h>\n"
        "#include <uxtheme.h>\n#include <wtsapi32.h>\n#include <dbghelp.h>\n#include <imm.h>\n#include <wincrypt.h>\n"
        "#include <oleauto.h>\n#include <olectl.h>\n#include <userenv.h>\n#include <lm.h>\n#include <winnetwk.h>\n"
        "#include <mmsystem.h>\n#include <shellscalingapi.h>\n#include <security.h>\n#include <stddef.h>\n");
    // The result says whether the compiler could be run, not whether the source was accepted.
    // Errors in the source are the expected output of both runs and come back through errors.
    auto compile = [&](const QString &source, QString *errors) {
        const QString path = in.workDir + QStringLiteral("/layouts_%1.c").arg(QLatin1String(archName[arch]));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(source.toUtf8());
        f.close();
        QProcess cc;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // plain quotes in the messages
        cc.setProcessEnvironment(environment);
        // -fsyntax-only evaluates the assertions without producing an object file, and
        // -fmax-errors=0 lifts the limit on the number of errors, so that a long list of failed
        // assertions is not cut short.
        cc.start(compiler, {QStringLiteral("-fsyntax-only"), QStringLiteral("-fmax-errors=0"), QStringLiteral("-DSECURITY_WIN32"),
                         QStringLiteral("-D_WIN32_WINNT=0x0A00"), QStringLiteral("-DWINVER=0x0A00"), path});
        if (!cc.waitForFinished(120000))
            return false;
        *errors = QString::fromLocal8Bit(cc.readAllStandardError());
        return cc.exitStatus() == QProcess::NormalExit;
    };
    // One typedef for each structure, numbered so that the new names do not clash. A C name that
    // exists just as a tag is not a type name by itself, and the compiler complains about it.
    QString probe = head;
    for (int i = 0; i < structureOrder.size(); ++i)
        probe += QStringLiteral("typedef %1 probe%2;\n").arg(structures.value(structureOrder.at(i)).cname()).arg(i);
    QString errors;
    if (!compile(probe, &errors)) {
        report(0, Kind::Layout, QStringLiteral("cannot run %1").arg(compiler), md);
        return;
    }
    QSet<QString> tagOnly;
    // Depends on the exact English wording and on plain quotes, which the C locale set above
    // provides. A structure the headers do not know at all is also caught here and is then tried
    // with "struct" in front.
    static const QRegularExpression unknown(QStringLiteral("unknown type name '(\\w+)'"));
    for (const QRegularExpressionMatch &m : unknown.globalMatch(errors))
        tagOnly.insert(m.captured(1));

    QString source = head;
    // Each assertion carries the line of structures.md it checks.
    for (const QString &name : std::as_const(structureOrder)) {
        const Structure &s = structures.value(name);
        if (!s.on[arch])
            continue;
        const QString ctype = tagOnly.contains(s.cname()) ? QStringLiteral("struct ") + s.cname() : s.cname();
        // Repeats the arithmetic of pbSizeAlign member by member, because the offset of each one
        // is needed and that function returns just the total. The two must keep to the same
        // rounding rules.
        int offset = 0, align = 1;
        bool complete = true;
        for (const Member &m : s.members) {
            const auto sa = pbSizeAlign(m.type, arch);
            if (!sa) {
                // After an unknown type the later offsets and the total cannot be computed. The
                // assertions written for the members before it remain valid and are still
                // compiled.
                complete = false;
                break;
            }
            const int al = std::min(sa->second, s.packing[arch]);
            offset = (offset + al - 1) / al * al;
            // Their space still has to be counted, or the members after them would be asserted at
            // offsets that are too low.
            if (m.cpath.startsWith(QLatin1Char('('))) { // bit fields and padding: C has no offset for them
                offset += sa->first * m.count;
                align = std::max(align, al);
                continue;
            }
            source += QStringLiteral("_Static_assert(offsetof(%1, %2) == %3, \"@%4 %5.%6 is at offset %3 in PowerBuilder on %7\");\n")
                          .arg(ctype, m.cpath).arg(offset).arg(m.line).arg(name, m.name, QLatin1String(archName[arch]));
            // The size is asserted as well as the offset, since a member that is too short can
            // still be followed by one at the right place because of padding. The null pointer is
            // not followed: sizeof does not evaluate its operand.
            source += QStringLiteral("_Static_assert(sizeof(((%1 *)0)->%2) == %3, \"@%4 %5.%6 takes %3 bytes in PowerBuilder on %7\");\n")
                          .arg(ctype, m.cpath).arg(sa->first * m.count).arg(m.line).arg(name, m.name, QLatin1String(archName[arch]));
            offset += sa->first * m.count;
            align = std::max(align, al);
        }
        // The total includes the padding at the end. For members that end at 12 with an alignment
        // of 8, the assertion expects 16.
        if (complete)
            source += QStringLiteral("_Static_assert(sizeof(%1) == %2, \"@%3 %4 takes %2 bytes in PowerBuilder on %5\");\n")
                          .arg(ctype).arg((offset + align - 1) / align * align).arg(s.line).arg(name, QLatin1String(archName[arch]));
    }
    if (!compile(source, &errors)) {
        report(0, Kind::Layout, QStringLiteral("cannot run %1").arg(compiler), md);
        return;
    }
    static const QRegularExpression failed(QStringLiteral("static assertion failed: \"@(\\d+) ([^\"]*)\""));
    static const QRegularExpression other(QStringLiteral("layouts\\.c:\\d+:\\d+: error: (.*)"));
    // The same failure text is reported once, however many times the compiler prints it.
    QSet<QString> seen;
    for (const QString &line : errors.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        if ((m = failed.match(line)).hasMatch()) {
            if (!seen.contains(m.captured(0)))
                report(m.captured(1).toInt(), Kind::Layout, m.captured(2) + QStringLiteral(", not in C"), md);
            seen.insert(m.captured(0));
        } else if ((m = other.match(line)).hasMatch() && !m.captured(1).startsWith(QLatin1String("static assertion"))) {
            report(0, Kind::Layout, QStringLiteral("the %1 compiler: ").arg(QLatin1String(archName[arch])) + m.captured(1), md);
        }
    }
}

// Makes sure that no function of the candidate list has been forgotten: each name is either
// declared or has a recorded reason for being left out.
void Checker::checkCandidates()
{
    QSet<QString> declared;
    for (const Declaration &d : std::as_const(declarations)) {
        // Both names are taken in, so a function declared under another name through ALIAS FOR
        // still counts as declared.
        declared.insert(d.exported());
        declared.insert(d.name);
    }
    const QJsonObject dropped = in.decisions.value(QLatin1String("Dropped")).toObject();
    const QStringList text = QString::fromUtf8(in.candidates).split(QLatin1Char('\n'));
    for (int i = 0; i < text.size(); ++i) {
        // Everything after "#" is a remark. Lines that begin with a bracket are headings, and the
        // others may hold several names separated by spaces.
        QString line = text.at(i).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('[')))
            continue;
        for (const QString &base : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool found = false;
            // The list holds names without the letter for the character set, so "CreateFile" is
            // satisfied by CreateFileW, CreateFile or CreateFileA.
            for (const QString &n : {base + QLatin1Char('W'), base, base + QLatin1Char('A')})
                found = found || declared.contains(n);
            if (found)
                continue;
            // A reason made up of spaces alone counts as none. The table is keyed by the name as
            // the candidate list writes it.
            if (dropped.value(base).toString().trimmed().isEmpty())
                report(i + 1, Kind::Dropped, QStringLiteral("%1 is neither declared nor left out with a reason").arg(base),
                       QStringLiteral("candidates.txt"));
        }
    }
}

// The parsers come first because everything after them reads what they store. Problems are
// returned in the order they were found, so those for one line may be spread over the list.
QList<Problem> Checker::run()
{
    parseCatalogue();
    parseStructures();
    checkFile();
    checkOrder();
    for (const Declaration &d : std::as_const(declarations)) {
        // Lines that did not parse were reported by parseCatalogue and have nothing further to
        // check.
        if (d.name.isEmpty())
            continue;
        checkLine(d);
        bool described = false;
        for (const Arch arch : {X86, X64}) {
            if (!d.on[arch])
                continue;
            const std::optional<QJsonObject> meta = function(d.exported(), arch);
            // Called before the test for missing metadata, because the export can be looked up
            // without a record. A null pointer tells it that there is none.
            checkExport(d, meta ? &*meta : nullptr, arch);
            if (!meta) {
                report(d.line, Kind::Metadata, QStringLiteral("Microsoft's metadata does not describe %1 on %2")
                                                   .arg(d.exported(), QLatin1String(archName[arch])));
                continue;
            }
            // The argument rules once, on the first architecture it serves; the widths on x64.
            if (!described)
                checkAgainstMetadata(d, *meta, arch);
            described = true;
            // For a declaration that serves both architectures the two passes share the work: x86
            // brings the safety rules and x64 the widths.
            if (arch == X64)
                checkWidths(d, *meta);
            else
                checkSafety(d, *meta, arch);
        }
        // An export for one architecture only must be missing from the other's library.
        for (const Arch arch : {X86, X64}) {
            // A declaration with an architecture in its name is exempt, since such functions
            // normally exist on both and are declared twice. The test is meant for names that the
            // OneArchitecture table limits.
            if (!d.on[arch] && !d.name.endsWith(QLatin1String("_x86")) && !d.name.endsWith(QLatin1String("_x64"))
                && exportsOf(d.library, arch)->contains(d.exported()))
                report(d.line, Kind::Export, QStringLiteral("declared for one architecture, but %1 exports %2 on %3 too")
                                                 .arg(d.library, d.exported(), QLatin1String(archName[arch])));
        }
    }
    // These checks cover whole lists and run once, after the loop over the declarations. The
    // compiler runs are done once for each architecture, not once for each structure.
    checkStructures();
    checkNamedStructures();
    checkNullStrings();
    checkLayouts(X86);
    checkLayouts(X64);
    checkCandidates();
    return problems;
}

} // namespace

// Sorts the words of a sectioned text into four sets. Headings must match exactly, and words
// before the first heading are ignored because section is still null.
PowerScriptNames::PowerScriptNames(const QByteArray &text)
{
    QSet<QString> *section = nullptr;
    for (const QString &raw : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line == QLatin1String("[reserved]"))
            section = &reserved;
        else if (line == QLatin1String("[function-name-ok]"))
            section = &functionNameOk;
        else if (line == QLatin1String("[datatypes]"))
            section = &datatypes;
        else if (line == QLatin1String("[system-functions]"))
            section = &systemFunctions;
        else if (section) {
            for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // System functions are stored differently from the other words, with their
                // argument counts, so they leave the common path here.
                if (section != &systemFunctions) {
                    section->insert(word.toLower());
                    continue;
                }
                // An entry such as "name/2,3" is stored as "name/2" and "name/3", one key for each
                // number of arguments. An entry without a slash is stored with an empty count,
                // which no number of arguments matches.
                const QString name = word.section(QLatin1Char('/'), 0, 0).toLower();
                for (const QString &count : word.section(QLatin1Char('/'), 1).split(QLatin1Char(',')))
                    systemFunctions.insert(name + QLatin1Char('/') + count);
            }
        }
    }
}

// The sets hold lower-case words, and the queries are lowered in the same way, so the callers may
// pass names in any case.
bool PowerScriptNames::isReservedWord(const QString &word) const { return reserved.contains(word.toLower()); }
bool PowerScriptNames::mayNameFunction(const QString &word) const { return functionNameOk.contains(word.toLower()); }
bool PowerScriptNames::isDatatypeName(const QString &word) const { return datatypes.contains(word.toLower()); }
bool PowerScriptNames::hidesSystemFunction(const QString &name, int arguments) const
{
    // Builds the same "name/count" key as the constructor; the two have to stay in step.
    return systemFunctions.contains(name.toLower() + QLatin1Char('/') + QString::number(arguments));
}

// The Checker is a temporary that refers to inputs for the length of this call, and the returned
// list is independent of both.
QList<Problem> check(const Inputs &inputs)
{
    return Checker(inputs).run();
}

// Looks in the documents for special forms of declared functions, such as a _Null form, that the
// text mentions but the catalogue lacks. A name counts as a promise only if the part before its
// underscore is a declared function, so variable names with underscores in the examples do not
// normally give a report.
QList<Problem> checkPromisedForms(const QByteArray &catalogue, const QList<std::pair<QString, QByteArray>> &documents)
{
    // What the file declares, and the functions it declares under their own name or as an export.
    QSet<QString> declared, functions;
    // Looser than the pattern of parseCatalogue: it reads the beginning of a line and ignores the
    // rest, so a declaration with a mistake further on still counts as declared here.
    static const QRegularExpression name(QStringLiteral("^(?:FUNCTION \\w+|SUBROUTINE) (\\w+)\\("));
    static const QRegularExpression alias(QStringLiteral("ALIAS FOR \"(\\w+)"));
    for (const QString &line : QString::fromUtf8(catalogue).split(QStringLiteral("\r\n"))) {
        if (const QRegularExpressionMatch m = name.match(line); m.hasMatch()) {
            // Both sets receive the declared name, but exports named in ALIAS FOR go into
            // functions alone. An export can thus serve as the base of a form without itself
            // counting as a declared form.
            declared.insert(m.captured(1));
            functions.insert(m.captured(1));
        }
        if (const QRegularExpressionMatch m = alias.match(line); m.hasMatch())
            functions.insert(m.captured(1));
    }
    // A form of a declared function: its name, an underscore, and what the form passes or serves
    // (ClipCursor_Null, WSAStartup_x86, lstrcpynW_ToAddress), or a trailing underscore (Sleep_).
    static const QRegularExpression form(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)_\\w*$"));
    // Finds the text between two backquotes on one line; empty pairs do not match.
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    // In code and backquotes: a name called, or a name alone.
    static const QRegularExpression called(QStringLiteral("(?<![\\w.])([A-Za-z]\\w*)\\s*\\("));
    // Takes a piece of prose that is nothing but a name, so a longer expression in backquotes
    // contributes just the names it calls.
    static const QRegularExpression alone(QStringLiteral("^\\s*([A-Za-z]\\w*)\\s*$"));
    QList<Problem> problems;
    for (const auto &[document, text] : documents) {
        const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        bool code = false;
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            // A fence may be indented, and the fence line itself is not searched for names.
            if (line.trimmed().startsWith(QLatin1String("```"))) {
                code = !code;
                continue;
            }
            QStringList pieces;
            // Inside a code block the whole line is one piece, while in prose the text between
            // backquotes alone is considered, so ordinary words followed by a parenthesis are not
            // taken for calls.
            if (code) {
                pieces.append(line);
            } else {
                for (auto it = span.globalMatch(line); it.hasNext();)
                    pieces.append(it.next().captured(1));
            }
            QStringList names;
            for (const QString &piece : std::as_const(pieces)) {
                for (auto it = called.globalMatch(piece); it.hasNext();)
                    names.append(it.next().captured(1));
                // A name by itself counts in prose only. In code a line that holds a single word
                // is not a mention of a function.
                if (const QRegularExpressionMatch m = alone.match(piece); m.hasMatch() && !code)
                    names.append(m.captured(1));
            }
            for (const QString &n : std::as_const(names)) {
                // The base ends at the first underscore: "lstrcpynW_ToAddress" gives lstrcpynW. A
                // name without an underscore does not match and is passed over.
                const QRegularExpressionMatch m = form.match(n);
                if (!m.hasMatch() || declared.contains(n))
                    continue;
                const QString base = m.captured(1);
                // The base may be written without its W, so a mention of "Foo_Null" is checked
                // when the catalogue declares FooW. Each mention is reported separately, with its
                // own line.
                if (functions.contains(base) || functions.contains(base + QLatin1Char('W')))
                    problems.append({document, i + 1, Kind::Promised,
                                     QStringLiteral("names %1, which 32bitapi.txt does not declare").arg(n)});
            }
        }
    }
    return problems;
}

} // namespace cataloguecheck
