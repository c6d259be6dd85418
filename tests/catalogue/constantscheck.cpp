/*
 * Compares the constants listed in a Markdown document with the PowerScript names, the declared
 * functions and structures, the metadata, the Windows headers as a compiler sees them, and the
 * exported user objects. Parsing comes first: it turns the text into constant records and lookup
 * tables, which the later steps read. Each step appends its problems to one shared result and goes
 * on, so a single run shows the faults of several steps together. The C name, not the PowerScript
 * name, links a constant to the metadata and the headers. The header step writes small C and C++
 * sources whose assertions fail to compile where a value differs, and maps the compiler's line
 * numbers back to lines of the document.
 */
#include "constantscheck.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <optional>

namespace constantscheck {

QString kindName(Kind kind)
{
    // The switch has no default, so a compiler that warns of unhandled enumerators points at a
    // kind added without a name here.
    switch (kind) {
    case Kind::Form: return QStringLiteral("form");
    case Kind::Length: return QStringLiteral("length");
    case Kind::Reserved: return QStringLiteral("reserved");
    case Kind::Duplicate: return QStringLiteral("duplicate");
    case Kind::Clash: return QStringLiteral("clash");
    case Kind::Metadata: return QStringLiteral("metadata");
    case Kind::Value: return QStringLiteral("value");
    case Kind::Type: return QStringLiteral("type");
    case Kind::Header: return QStringLiteral("header");
    case Kind::Missing: return QStringLiteral("missing");
    case Kind::Claim: return QStringLiteral("claim");
    }
    return QString();
}

QString Problem::toString() const
{
    return QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(kindName(kind), text);
}

namespace {

const QString md = QStringLiteral("constants.md");
// checkClaims also cuts the object names it derives from enumeration names to this length.
constexpr int maxName = 40; // PowerBuilder 12.6's limit on an identifier

// One accepted line of a group. The field isString decides whether string or number holds the
// value; the other keeps its default.
struct Constant
{
    int line = 0;
    QString group;   // the object that holds it
    QString text;    // the whole line
    QString type;    // PowerScript type
    QString name;    // PowerScript name
    // The key for the metadata, the headers and the coverage; name serves the checks of
    // PowerScript's own rules and the messages.
    QString cname;   // the C name: the name, or the one the comment gives
    qint64 number = 0;
    QString string;  // the text of a string constant, unescaped
    bool isString = false;
};

// The PowerScript type and its C equivalent, as PowerBuilder passes the value, with its range.
struct TypeInfo
{
    // Goes into the generated C source as the type of a cast, so it has to be a type that stdint.h
    // declares.
    const char *c;
    qint64 min, max;
};
// Has no entry for string, so callers test for that type before they look here. The narrow longptr
// range means that an all-ones handle has to be written -1: 4294967295 is above the maximum and is
// reported.
const QHash<QString, TypeInfo> &typeInfo()
{
    static const QHash<QString, TypeInfo> table = {
        {QStringLiteral("long"), {"int32_t", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()}},
        {QStringLiteral("ulong"), {"uint32_t", 0, std::numeric_limits<quint32>::max()}},
        {QStringLiteral("integer"), {"int16_t", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()}},
        {QStringLiteral("uint"), {"uint16_t", 0, std::numeric_limits<quint16>::max()}},
        {QStringLiteral("byte"), {"uint8_t", 0, 255}},
        {QStringLiteral("longlong"), {"int64_t", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}},
        // a handle is written as the 32-bit value that sign-extends to it on x64
        {QStringLiteral("longptr"), {"intptr_t", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()}},
    };
    return table;
}

// The PowerScript type the metadata's C type calls for.
QString typeFor(const QString &metadataType)
{
    // SByte becomes integer because byte here runs from 0 to 255 and could not hold a negative
    // value. UInt64 shares longlong with Int64, so its upper half appears as negative numbers.
    static const QHash<QString, QString> table = {
        {QStringLiteral("Int32"), QStringLiteral("long")},      {QStringLiteral("UInt32"), QStringLiteral("ulong")},
        {QStringLiteral("Int16"), QStringLiteral("integer")},   {QStringLiteral("UInt16"), QStringLiteral("uint")},
        {QStringLiteral("Byte"), QStringLiteral("byte")},       {QStringLiteral("SByte"), QStringLiteral("integer")},
        {QStringLiteral("Int64"), QStringLiteral("longlong")},  {QStringLiteral("UInt64"), QStringLiteral("longlong")},
        {QStringLiteral("String"), QStringLiteral("string")},
        {QStringLiteral("HRESULT"), QStringLiteral("long")},    {QStringLiteral("NTSTATUS"), QStringLiteral("long")},
    };
    return table.value(metadataType, QStringLiteral("longptr")); // a handle or a pointer
}

QString cLiteral(qint64 v)
{
    // C has no negative literals: it would read the digits 9223372036854775808 first, which do not
    // fit a long long, and negate them afterwards. The subtraction reaches the same value from
    // operands that do fit.
    if (v == std::numeric_limits<qint64>::min())
        return QStringLiteral("(-9223372036854775807LL - 1)");
    return QString::number(v) + QStringLiteral("LL");
}

QString cxxString(const QString &s)
{
    QString out = QStringLiteral("u\"");
    for (const QChar ch : s) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e || ch == QLatin1Char('"') || ch == QLatin1Char('\\') || ch == QLatin1Char('?'))
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out + QLatin1Char('"');
}

// The metadata's names for one declaration: the export an ALIAS FOR names, then its own name,
// each also without a trailing _part of the catalogue's own (_x86, _Null, ...), with the W of the
// Unicode export and the K32 of the exports psapi forwards to kernel32.
QString metadataName(const QStringList &names, const QJsonObject &table)
{
    // Earlier names win, and within a name the longest form wins. For Foo_x86 the candidates are
    // Foo_x86, Foo_x86W, K32Foo_x86 and K32Foo_x86W, and then the same four forms of Foo.
    for (const QString &n : names) {
        QString x = n;
        while (!x.isEmpty()) {
            for (const QString &c : {x, x + QLatin1Char('W'), QStringLiteral("K32") + x, QStringLiteral("K32") + x + QLatin1Char('W')})
                if (table.contains(c))
                    return c;
            const int cut = x.lastIndexOf(QLatin1Char('_'));
            // Stops when no underscore is left, or when the only one left is the first character,
            // since cutting there would leave an empty name.
            if (cut <= 0)
                break;
            x.truncate(cut);
        }
    }
    // Callers look the empty name up like another; it yields an empty array, so a declaration
    // unknown to the metadata asks for no constants.
    return QString();
}

// The names of an enumeration's values, or of a family the draft's rules found.
QStringList membersOf(const QString &key, const QJsonObject &enums, const QJsonObject &families)
{
    // The two tables differ in shape: an enumeration holds pairs of name and value, a family holds
    // bare names. A key in both is read as an enumeration, and a key in neither gives an empty
    // list.
    QStringList out;
    if (enums.contains(key)) {
        for (const QJsonValue &pair : enums.value(key).toObject().value(QLatin1String("Values")).toArray())
            out.append(pair.toArray().at(0).toString());
    } else {
        for (const QJsonValue &name : families.value(key).toObject().value(QLatin1String("Names")).toArray())
            out.append(name.toString());
    }
    return out;
}

// Good for one run: the fields below start empty, parse fills them, and the checks read them while
// adding to result.
class Checker
{
public:
    explicit Checker(const Inputs &in) : in(in) {}
    Result run();

private:
    void report(const QString &file, int line, Kind kind, const QString &text)
    {
        result.problems.append({file, line, kind, text});
    }
    void parse();
    void checkNames();
    void checkMetadata();
    void checkCoverage();
    void checkClaims();
    QSet<QString> declaredNames() const;
    void checkHeaders(int arch);
    void checkObjects();
    bool compile(const QString &compiler, const QString &path, const QString &source, QString *output, bool macros,
                 bool oldest = false);

    // A reference, so the caller's inputs have to outlive the checker.
    const Inputs &in;
    Result result;
    QList<Constant> constants;
    QHash<QString, QList<qint64>> headerValues; // where the headers differ, as the table lists it
    // Keyed by C name, like headerValues, because the metadata and header checks look constants up
    // that way.
    QHash<QString, qint64> differsHere;         // and the value the table says the line holds
    QHash<QString, QSet<QString>> notIn;        // "mingw-w64", "x86", "x64" -> the names listed as lacking
    QHash<QString, QPair<int, QString>> takenBy; // object -> the line of its "Taken by" and its text
    QStringList objects;                  // in file order
    QHash<QString, QStringList> objectLines; // object -> its lines
};

// Goes through the document once, with two states. Outside a code fence it reads headings, takers,
// object names and the lists of differences; inside one it reads constants, provided that an
// object line has named the group. The order of the lists and the groups does not matter, since
// nothing is compared until the whole text is read.
void Checker::parse()
{
    static const QRegularExpression object(QStringLiteral("^Object: `(\\w+)`"));
    // The groups are the type, the name, the value as written, the text between the quotes, and
    // the comment after two spaces and the slashes. A tilde takes the next character with it, so
    // the quote in "a~"b" does not end the text.
    static const QRegularExpression constant(QStringLiteral(
        "^CONSTANT (\\w+) (\\w+) = (-?\\d+|\"((?:[^\"~]|~.)*)\")(?:  // (.*))?$"));
    // The C name has to end the comment, either alone or after a comma and a space: "old spelling,
    // C: FOO" gives FOO.
    static const QRegularExpression cname(QStringLiteral("(?:^|, )C: (\\w+)$"));
    const QStringList lines = QString::fromUtf8(in.constants).split(QLatin1Char('\n'));
    QString group;
    // Holds a "Taken by" line until the object line that follows it. Line numbers start at 1, so 0
    // in the first half means that there is none.
    QPair<int, QString> pendingTakers;
    bool inBlock = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int number = i + 1;
        if (line.startsWith(QLatin1String("```"))) {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock) {
            // A row such as | `FOO` | 5 | 7 / 9 | says that the document gives 5 where the headers
            // give 7 or 9. The 5 goes to differsHere for checkMetadata, and 7 and 9 go to
            // headerValues for checkHeaders.
            static const QRegularExpression differs(QStringLiteral("^\\| `(\\w+)` \\| (-?\\d+) \\| (-?\\d+(?: / -?\\d+)*) \\|"));
            // The sentence has to end with a full stop. The word captured first becomes the key in
            // notIn, and the names in backquotes become its set.
            static const QRegularExpression lacking(QStringLiteral("^Not in the (mingw-w64|x86|x64) headers[^:]*: (.*)\\.$"));
            static const QRegularExpression quoted(QStringLiteral("`(\\w+)`"));
            if (const QRegularExpressionMatch m = differs.match(line); m.hasMatch()) {
                differsHere.insert(m.captured(1), m.captured(2).toLongLong());
                for (const QString &v : m.captured(3).split(QStringLiteral(" / ")))
                    headerValues[m.captured(1)].append(v.toLongLong());
            } else if (const QRegularExpressionMatch m = lacking.match(line); m.hasMatch()) {
                for (const QRegularExpressionMatch &q : quoted.globalMatch(m.captured(2)))
                    notIn[m.captured(1)].insert(q.captured(1));
            }
            if (line.startsWith(QLatin1String("## "))) {
                group.clear(); // a group's lines follow its heading and its object
                pendingTakers = {};
            } else if (line.startsWith(QLatin1String("Taken by: "))) {
                pendingTakers = {number, line.mid(10)};
            } else if (const QRegularExpressionMatch m = object.match(line); m.hasMatch()) {
                group = m.captured(1);
                if (objects.contains(group))
                    report(md, number, Kind::Form, QStringLiteral("a second group for the object %1").arg(group));
                objects.append(group);
                // The takers are kept after this, so a second object under the same heading gets
                // them too; the next heading clears them.
                if (pendingTakers.first)
                    takenBy.insert(group, pendingTakers);
            }
            continue;
        }
        if (group.isEmpty())
            continue; // an example, not a group's lines
        const QRegularExpressionMatch m = constant.match(line);
        // Within a group's block each line has to be a constant, so a blank line or a lone comment
        // there is reported as well.
        if (!m.hasMatch()) {
            report(md, number, Kind::Form, QStringLiteral("not a line CONSTANT <type> <NAME> = <value>: %1").arg(line));
            continue;
        }
        Constant c;
        c.line = number;
        c.group = group;
        c.text = line;
        c.type = m.captured(1);
        c.name = m.captured(2);
        const QRegularExpressionMatch n = cname.match(m.captured(5));
        c.cname = n.hasMatch() ? n.captured(1) : c.name;
        c.isString = m.captured(3).startsWith(QLatin1Char('"'));
        if (c.isString) {
            const QString raw = m.captured(4);
            // Drops the tilde and keeps the character after it, so a~"b is stored as a"b. A
            // character needs a successor to count as an escape, which keeps the index inside the
            // text.
            for (int k = 0; k < raw.size(); ++k)
                c.string += raw.at(k) == QLatin1Char('~') && k + 1 < raw.size() ? raw.at(++k) : raw.at(k);
        } else {
            bool ok = false;
            c.number = m.captured(3).toLongLong(&ok);
            // The conversion fails above 9223372036854775807 or below the signed minimum. There is
            // no number to compare then, so the line is not kept for the later checks.
            if (!ok) {
                report(md, number, Kind::Type, QStringLiteral("%1 holds no 64-bit value").arg(c.name));
                continue;
            }
        }
        if (c.type != QLatin1String("string") && !typeInfo().contains(c.type)) {
            report(md, number, Kind::Type, QStringLiteral("%1 is not a PowerScript type a constant here takes").arg(c.type));
            continue;
        }
        // Catches both directions: a string constant with a bare number, and a numeric constant
        // with quoted text.
        if (c.isString != (c.type == QLatin1String("string"))) {
            report(md, number, Kind::Type, QStringLiteral("%1: a %2 constant with a %3 value").arg(c.name, c.type,
                                                                                                 QLatin1String(c.isString ? "text" : "number")));
            continue;
        }
        if (!c.isString) {
            const TypeInfo t = typeInfo().value(c.type);
            // A uint of 70000 is reported here, its maximum being 65535, but the constant is kept,
            // so the metadata and header checks still look at it.
            if (c.number < t.min || c.number > t.max)
                report(md, number, Kind::Type, QStringLiteral("%1: %2 does not hold %3").arg(c.name, c.type).arg(c.number));
        }
        // The line is kept as written, since checkObjects compares it character by character with
        // the exported object. Lines refused above are not in this list.
        objectLines[group].append(line);
        constants.append(c);
    }
    // Counts the constants accepted, not the lines read.
    result.constants = constants.size();
}

void Checker::checkNames()
{
    // Both sets hold lower-case names because PowerScript ignores case in identifiers.
    QSet<QString> reserved, taken;
    for (const QString &raw : QString::fromUtf8(in.powerscript).split(QLatin1Char('\n'))) {
        // Whatever follows a hash sign is dropped before the test for a section heading in square
        // brackets, so a heading may carry a remark.
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            continue;
        // An entry with a count, such as name/2, reserves the bare name, since a constant would
        // collide with it whatever the number of arguments.
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            reserved.insert(word.section(QLatin1Char('/'), 0, 0).toLower());
    }
    static const QRegularExpression function(QStringLiteral("^(?:FUNCTION \\S+|SUBROUTINE) (\\w+)\\("));
    for (const QString &line : QString::fromUtf8(in.catalogue).split(QStringLiteral("\r\n")))
        if (const QRegularExpressionMatch m = function.match(line); m.hasMatch())
            taken.insert(m.captured(1).toLower());
    static const QRegularExpression structure(QStringLiteral("^global type (\\w+) from structure"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : structure.globalMatch(QString::fromUtf8(in.structures)))
        taken.insert(m.captured(1).toLower());
    QHash<QString, int> seen;
    for (const Constant &c : std::as_const(constants)) {
        const QString lower = c.name.toLower();
        if (c.name.size() > maxName)
            report(md, c.line, Kind::Length, QStringLiteral("%1 is %2 characters long, more than %3").arg(c.name).arg(c.name.size()).arg(maxName));
        if (reserved.contains(lower))
            report(md, c.line, Kind::Reserved, QStringLiteral("%1 is a name PowerScript keeps").arg(c.name));
        if (taken.contains(lower))
            report(md, c.line, Kind::Clash, QStringLiteral("%1 names a declared function or structure").arg(c.name));
        if (seen.contains(lower))
            report(md, c.line, Kind::Duplicate, QStringLiteral("%1 is the name of line %2, ignoring case").arg(c.name).arg(seen.value(lower)));
        else
            seen.insert(lower, c.line);
    }
}

void Checker::checkMetadata()
{
    struct Known { QString type; QJsonValue value; };
    // Keyed by C name. A later insert replaces an earlier one, so where a name occurs in several
    // tables Headers wins over Specials, Specials over Constants and Constants over Enums.
    // Changing the order of the loops changes which value counts.
    QHash<QString, Known> known;
    const QJsonObject enums = in.metadata.value(QLatin1String("Enums")).toObject();
    for (auto e = enums.begin(); e != enums.end(); ++e) {
        const QJsonObject rec = e.value().toObject();
        const QString type = typeFor(rec.value(QLatin1String("IntegerBase")).toString());
        for (const QJsonValue &pair : rec.value(QLatin1String("Values")).toArray())
            known.insert(pair.toArray().at(0).toString(), {type, pair.toArray().at(1)});
    }
    const QJsonObject consts = in.metadata.value(QLatin1String("Constants")).toObject();
    for (auto k = consts.begin(); k != consts.end(); ++k) {
        const QJsonObject rec = k.value().toObject();
        // The value's own type decides about text first, because a constant's declared type can be
        // a pointer to characters, which typeFor would turn into longptr.
        const bool text = rec.value(QLatin1String("ValueType")).toString() == QLatin1String("String");
        known.insert(k.key(), {text ? QStringLiteral("string") : typeFor(rec.value(QLatin1String("Type")).toString()),
                               rec.value(QLatin1String("Value"))});
    }
    const QJsonObject specials = in.metadata.value(QLatin1String("Specials")).toObject();
    for (auto k = specials.begin(); k != specials.end(); ++k) {
        const QJsonObject rec = k.value().toObject();
        known.insert(k.key(), {typeFor(rec.value(QLatin1String("Type")).toString()), rec.value(QLatin1String("Value"))});
    }
    // what only the headers define (a cast to a handle or pointer, or a bare int) is checked against them
    const QJsonObject headersOnly = in.metadata.value(QLatin1String("Headers")).toObject();
    for (auto k = headersOnly.begin(); k != headersOnly.end(); ++k) {
        const QJsonObject rec = k.value().toObject();
        known.insert(k.key(), {typeFor(rec.value(QLatin1String("Type")).toString()), rec.value(QLatin1String("Value"))});
    }
    // a resource ID the headers make a pointer (MAKEINTRESOURCE) is a longptr, as its group's others
    for (const QJsonValue &name : in.metadata.value(QLatin1String("Pointers")).toArray())
        if (known.contains(name.toString()))
            known[name.toString()].type = QStringLiteral("longptr");
    for (const Constant &c : std::as_const(constants)) {
        const auto it = known.constFind(c.cname);
        if (it == known.cend()) {
            report(md, c.line, Kind::Metadata, QStringLiteral("the metadata has no constant %1").arg(c.cname));
            continue;
        }
        // A wrong type does not end the checks of this constant; its value is compared as well, so
        // one run can show both faults.
        if (it->type != c.type)
            report(md, c.line, Kind::Type, QStringLiteral("%1 is %2, where its C type calls for %3").arg(c.name, c.type, it->type));
        if (c.isString) {
            if (it->value.toString() != c.string)
                report(md, c.line, Kind::Value, QStringLiteral("%1 is \"%2\"; the metadata says \"%3\"").arg(c.name, c.string, it->value.toString()));
        } else {
            // a 64-bit value of the metadata above the signed range is its two's complement
            const qint64 want = it->value.isDouble() && it->value.toDouble() >= 9223372036854775808.0
                ? qint64(quint64(it->value.toDouble()))
                : it->value.toInteger();
            // A metadata value of 9223372036854775808, one past the signed maximum, is expected on
            // the line as -9223372036854775808.
            if (want != c.number)
                report(md, c.line, Kind::Value, QStringLiteral("%1 is %2; the metadata says %3").arg(c.name).arg(c.number).arg(want));
            // The table of differences repeats the document's value, and this keeps the two in
            // step when one of them is edited.
            if (differsHere.contains(c.cname) && differsHere.value(c.cname) != c.number)
                report(md, c.line, Kind::Value, QStringLiteral("%1 is %2; the table of differences says %3").arg(c.name).arg(c.number)
                                                    .arg(differsHere.value(c.cname)));
        }
    }
}

// Every value of every enumeration a declared function or structure takes, and every constant of
// the families the extract holds (but the ANSI twins of Unicode messages), has a line.
void Checker::checkCoverage()
{
    // Collects C names, since the metadata lists its members by those; a constant renamed for
    // PowerScript still counts as present.
    QSet<QString> given;
    for (const Constant &c : std::as_const(constants))
        given.insert(c.cname);
    const QJsonObject functions = in.metadata.value(QLatin1String("Functions")).toObject();
    const QJsonObject structs = in.metadata.value(QLatin1String("Structs")).toObject();
    const QJsonObject enums = in.metadata.value(QLatin1String("Enums")).toObject();
    // A sorted map, so the missing names come out in the same order on each run. When several
    // declarations take one enumeration, the last one read is the one named in the message.
    QMap<QString, QString> wanted; // enum -> one who takes it
    static const QRegularExpression function(QStringLiteral("^(?:FUNCTION \\S+|SUBROUTINE) (\\w+)\\("));
    // Stops at a semicolon as well as at the closing quote, so "FooW;Ansi" yields FooW.
    static const QRegularExpression alias(QStringLiteral("ALIAS FOR \"([^\";]+)"));
    for (const QString &line : QString::fromUtf8(in.catalogue).split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = function.match(line);
        if (!m.hasMatch())
            continue;
        QStringList names{m.captured(1)};
        // The export goes in front because metadataName tries the names in order, and a
        // declaration's own name may be one that the metadata does not know.
        if (const QRegularExpressionMatch a = alias.match(line); a.hasMatch())
            names.prepend(a.captured(1));
        const QString found = metadataName(names, functions);
        // The second element of each use is the key of an enumeration or a family; membersOf later
        // finds out which.
        for (const QJsonValue &use : functions.value(found).toArray())
            wanted.insert(use.toArray().at(1).toString(), m.captured(1));
    }
    static const QRegularExpression structure(QStringLiteral("^global type (\\w+) from structure"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : structure.globalMatch(QString::fromUtf8(in.structures))) {
        const QString found = metadataName({m.captured(1)}, structs);
        for (const QJsonValue &use : structs.value(found).toArray())
            wanted.insert(use.toArray().at(1).toString(), m.captured(1));
    }
    const QJsonObject families = in.metadata.value(QLatin1String("Families")).toObject();
    for (auto e = wanted.cbegin(); e != wanted.cend(); ++e) {
        for (const QString &name : membersOf(e.key(), enums, families))
            if (!given.contains(name))
                report(md, 0, Kind::Missing, QStringLiteral("%1 of %2, which %3 takes, has no line").arg(name, e.key(), e.value()));
    }
    const QJsonObject consts = in.metadata.value(QLatin1String("Constants")).toObject();
    for (auto k = consts.begin(); k != consts.end(); ++k) {
        const QString &name = k.key();
        // Skips an ANSI name only when its Unicode twin is in the table: FOOA is passed over if
        // FOOW exists, while DATA is still wanted unless there is a DATW.
        if (name.endsWith(QLatin1Char('A')) && consts.contains(name.chopped(1) + QLatin1Char('W')))
            continue;
        if (!given.contains(name))
            report(md, 0, Kind::Missing, QStringLiteral("%1 has no line").arg(name));
    }
}

QSet<QString> Checker::declaredNames() const
{
    // Unlike the set in checkNames this one keeps upper and lower case, so a taker has to be
    // spelled just as it is declared.
    QSet<QString> out;
    static const QRegularExpression function(QStringLiteral("^(?:FUNCTION \\S+|SUBROUTINE) (\\w+)\\("));
    for (const QString &line : QString::fromUtf8(in.catalogue).split(QStringLiteral("\r\n")))
        if (const QRegularExpressionMatch m = function.match(line); m.hasMatch())
            out.insert(m.captured(1));
    static const QRegularExpression structure(QStringLiteral("^global type (\\w+) from structure"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : structure.globalMatch(QString::fromUtf8(in.structures)))
        out.insert(m.captured(1));
    return out;
}

// What a group's "Taken by" says: each function or structure it names is declared, and the group
// that holds an enumeration or a family the rules found holds all of it (or names where it is).
void Checker::checkClaims()
{
    const QSet<QString> declared = declaredNames();
    QSet<QString> given;
    for (const Constant &c : std::as_const(constants))
        given.insert(c.cname);
    const QJsonObject enums = in.metadata.value(QLatin1String("Enums")).toObject();
    const QJsonObject families = in.metadata.value(QLatin1String("Families")).toObject();
    QHash<QString, QString> keys; // object -> enumeration or family
    // Rebuilds the object name that belongs to each key. The prefix takes 8 of the 40 characters,
    // so a key longer than 32 is cut, and the object in the document has to be cut the same way to
    // be found.
    for (const QJsonObject &table : {enums, families})
        for (auto k = table.begin(); k != table.end(); ++k)
            keys.insert(QStringLiteral("n_const_%1").arg(k.key().toLower()).left(maxName), k.key());
    // A taker is an identifier followed at once by a parenthesis, a dot or the end of the item.
    // "Foo(flags)" and "BAR.member" match; "the high word" does not, because a space follows its
    // first word.
    static const QRegularExpression taker(QStringLiteral("^([A-Za-z_]\\w*)(?:[(.]|$)"));
    for (auto t = takenBy.cbegin(); t != takenBy.cend(); ++t) {
        bool any = false;
        QStringList items{QString()}; // split at the commas outside a taker's parentheses
        int depth = 0;
        // The last character is dropped as the sentence's full stop. For "Foo(a, b), Bar." the
        // comma at depth 1 stays inside the first item and the one at depth 0 splits, which gives
        // "Foo(a, b)" and " Bar".
        for (const QChar ch : t.value().second.chopped(1)) {
            depth += ch == QLatin1Char('(') ? 1 : ch == QLatin1Char(')') ? -1 : 0;
            if (ch == QLatin1Char(',') && depth == 0)
                items.append(QString());
            else
                items.last() += ch;
        }
        for (QString item : std::as_const(items)) {
            item = item.trimmed();
            const QRegularExpressionMatch m = taker.match(item);
            // A single lower-case word would fit the pattern, so the first letter decides. It
            // follows that a function whose name starts in lower case is not looked up here.
            if (!m.hasMatch() || m.captured(1).at(0).isLower())
                continue; // prose, such as "the high word of WM_COMMAND's wParam"
            if (!declared.contains(m.captured(1)))
                report(md, t.value().first, Kind::Claim, QStringLiteral("%1 is taken by %2, which is not declared").arg(t.key(), m.captured(1)));
            any = true;
        }
        const QString key = keys.value(t.key().toLower());
        // A group described in prose alone, or whose object matches no enumeration or family,
        // makes no claim to be complete.
        if (!any || key.isEmpty())
            continue;
        for (const QString &name : membersOf(key, enums, families))
            if (!given.contains(name))
                report(md, t.value().first, Kind::Claim, QStringLiteral("%1 of %2, which its group's takers take, has no line").arg(name, key));
    }
}

// Tells whether the compiler did its work, not whether the source is valid. For a syntax check the
// errors are the result the caller wants, so a failing exit code still returns true and the
// messages are in output. A macro dump with a failing exit code returns false, since its list
// could be cut short.
bool Checker::compile(const QString &compiler, const QString &path, const QString &source, QString *output, bool macros,
                      bool oldest)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(source.toUtf8());
    f.close();
    QProcess cc;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // plain quotes in the messages
    cc.setProcessEnvironment(environment);
    // Without -fmax-errors=0 a configured limit could hide later assertions, and -w keeps warnings
    // out of the text. UNICODE makes the headers' generic names stand for their wide forms. The
    // path is last, and the target options below are inserted just before it.
    QStringList args{QStringLiteral("-fmax-errors=0"), QStringLiteral("-w"), QStringLiteral("-DSECURITY_WIN32"),
                     QStringLiteral("-DUNICODE"), QStringLiteral("-D_UNICODE"), path};
    // Windows 10, or the oldest Windows the program runs on, Windows 7
    args.insert(args.size() - 1, QLatin1String(oldest ? "-D_WIN32_WINNT=0x0601" : "-D_WIN32_WINNT=0x0A00"));
    args.insert(args.size() - 1, QLatin1String(oldest ? "-DWINVER=0x0601" : "-DWINVER=0x0A00"));
    args.insert(args.size() - 1, QLatin1String(oldest ? "-DNTDDI_VERSION=0x06010000" : "-DNTDDI_VERSION=0x0A00000C"));
    // The macro dump needs both -E and -dM; the second prepend puts -E in front.
    args.prepend(macros ? QStringLiteral("-dM") : QStringLiteral("-fsyntax-only"));
    if (macros)
        args.prepend(QStringLiteral("-E"));
    cc.start(compiler, args);
    // False both when the compiler cannot be started and when it runs longer than five minutes.
    if (!cc.waitForFinished(300000))
        return false;
    *output = QString::fromLocal8Bit(macros ? cc.readAllStandardOutput() : cc.readAllStandardError());
    return cc.exitStatus() == QProcess::NormalExit && (!macros || cc.exitCode() == 0);
}

// One assertion a line, comparing the header's value cast to the C equivalent of the line's type
// with the line's value, so that a wrong sign or width fails as well as a wrong value. Handles
// are pointer casts, which only C folds in a constant expression; text needs C++'s constexpr.
// The names the headers lack are found first (a macro, or an enumerator that an enum of the same
// name collides with), since the compiler takes seconds over each undeclared name.
void Checker::checkHeaders(int arch)
{
    const QString archName = QLatin1String(arch == 0 ? "x86" : "x64");
    // winsock2.h has to precede windows.h, which would otherwise bring in the older winsock.h,
    // whose declarations conflict with it. The text ends with a line break, so whatever is
    // appended begins on a line of its own and the line counts below hold.
    const QString head = QStringLiteral(
        "#include <winsock2.h>\n#include <ws2tcpip.h>\n#include <windows.h>\n#include <commctrl.h>\n#include <commdlg.h>\n"
        "#include <shellapi.h>\n#include <shlobj.h>\n#include <shlwapi.h>\n#include <winspool.h>\n#include <wininet.h>\n"
        "#include <urlmon.h>\n#include <psapi.h>\n#include <tlhelp32.h>\n#include <iphlpapi.h>\n#include <icmpapi.h>\n"
        "#include <dwmapi.h>\n#include <uxtheme.h>\n#include <wtsapi32.h>\n#include <dbghelp.h>\n#include <imm.h>\n"
        "#include <wincrypt.h>\n#include <wincred.h>\n#include <oleauto.h>\n#include <olectl.h>\n#include <userenv.h>\n"
        "#include <lm.h>\n#include <winnetwk.h>\n#include <mmsystem.h>\n#include <shellscalingapi.h>\n#include <security.h>\n"
        "#include <odbcinst.h>\n#include <powrprof.h>\n#include <winternl.h>\n#include <ntsecapi.h>\n#include <sddl.h>\n"
        "#include <winioctl.h>\n#include <dbt.h>\n#include <aclapi.h>\n#include <richedit.h>\n#include <windowsx.h>\n"
        "#include <stdint.h>\n");
    const QString compiler = in.cc.value(arch), compilerCxx = in.cxx.value(arch);
    const QString base = in.workDir + QStringLiteral("/constants_%1").arg(archName);
    static const QRegularExpression error(QStringLiteral("^[^:\\n]*:(\\d+):\\d+: error: (.*)$"), QRegularExpression::MultilineOption);
    // Turns messages such as "path:210:1: error: text" into a table from 210 to the text. Messages
    // located in other files are passed over, and the first error of a line is kept because later
    // ones may only follow from it.
    auto errorsByLine = [&](const QString &path, const QString &errors) {
        QHash<int, QString> out; // the first error of each line of ours
        for (const QRegularExpressionMatch &m : error.globalMatch(errors))
            if (m.captured(0).startsWith(path) && !out.contains(m.captured(1).toInt()))
                out.insert(m.captured(1).toInt(), m.captured(2));
        return out;
    };
    QString output;
    if (compiler.isEmpty() || !compile(compiler, base + QStringLiteral("_macros.c"), head, &output, true)) {
        report(md, 0, Kind::Header, QStringLiteral("cannot run the %1 compiler %2").arg(archName, compiler));
        return;
    }
    QSet<QString> defined;
    static const QRegularExpression define(QStringLiteral("^#define (\\w+)[ (]"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : define.globalMatch(output))
        defined.insert(m.captured(1));
    QString probe = head;
    QHash<int, QString> probed;
    for (const Constant &k : std::as_const(constants)) {
        // Text constants are not probed: they count as present only when the headers define them
        // as macros.
        if (!k.isString && !defined.contains(k.cname)) {
            // The number of line breaks so far plus one is the line about to be written, so it has
            // to be taken before the text is appended.
            probed.insert(probe.count(QLatin1Char('\n')) + 1, k.cname);
            probe += QStringLiteral("enum { %1 };\n").arg(k.cname);
        }
    }
    if (!probed.isEmpty()) {
        const QString path = base + QStringLiteral("_enumerators.c");
        if (!compile(compiler, path, probe, &output, false)) {
            report(md, 0, Kind::Header, QStringLiteral("cannot run the %1 compiler %2").arg(archName, compiler));
            return;
        }
        // Declaring a name again as an enumerator is an error in C, so an error on a probe line
        // shows that the headers already use the name. A line without one means that the name was
        // free and that the headers lack it.
        const QHash<int, QString> clashes = errorsByLine(path, output);
        for (auto p = probed.cbegin(); p != probed.cend(); ++p)
            if (clashes.contains(p.key()))
                defined.insert(p.value()); // the headers' enumerator took the name
    }
    // One generated source. The table lines leads from a generated line to a line of the document,
    // and pointers marks the generated lines that test for a pointer instead of a value.
    struct Source { QString text; QHash<int, int> lines; QString path; QString compiler; QSet<int> pointers; };
    Source c{head, {}, base + QStringLiteral(".c"), compiler, {}};
    // The header's text may consist of char or wchar_t while the document's is char16_t, so the
    // template compares unit by unit as unsigned numbers. It holds only if both texts end at the
    // same place.
    Source cxx{head + QStringLiteral("template <class A, class B> constexpr bool same(const A *a, const B *b)\n"
                                     "{\n    for (; *a && *b; ++a, ++b)\n        if (unsigned(*a) != unsigned(*b))\n"
                                     "            return false;\n    return *a == 0 && *b == 0;\n}\n"),
               {}, base + QStringLiteral(".cpp"), compilerCxx, {}};
    for (const Constant &k : std::as_const(constants)) {
        // A name listed under mingw-w64 is lacking on both architectures; one listed under x86 or
        // x64 is lacking on that one alone.
        const bool listed = notIn.value(QStringLiteral("mingw-w64")).contains(k.cname) || notIn.value(archName).contains(k.cname);
        if (!defined.contains(k.cname)) {
            result.notInHeaders.append(QStringLiteral("%1 (%2)").arg(k.cname, archName));
            if (!listed)
                report(md, k.line, Kind::Header, QStringLiteral("the %1 headers lack %2, and its group does not say so").arg(archName, k.cname));
            continue;
        }
        // The opposite case is a fault too, so the lists cannot go stale when the headers gain a
        // name.
        if (listed)
            report(md, k.line, Kind::Header, QStringLiteral("listed as lacking from the %1 headers, which have %2").arg(archName, k.cname));
        Source &s = k.isString ? cxx : c;
        s.lines.insert(s.text.count(QLatin1Char('\n')) + 1, k.line);
        if (k.isString) {
            s.text += QStringLiteral("static_assert(same(%1, %2), \"%3\");\n").arg(k.cname, cxxString(k.string), k.name);
            continue;
        }
        const QString cast = QStringLiteral("(%1)(%2)").arg(QLatin1String(typeInfo().value(k.type).c), k.cname);
        QStringList tests;
        // Values from the table of differences replace the document's own value here. With 7 and 9
        // listed, the assertion accepts either, but not the document's 5; without a row in the
        // table, the document's number is the one tested.
        for (const qint64 v : headerValues.value(k.cname, {k.number}))
            tests.append(QStringLiteral("%1 == %2").arg(cast, cLiteral(v)));
        s.text += QStringLiteral("_Static_assert(%1, \"%2\");\n").arg(tests.join(QStringLiteral(" || ")), k.name);
        // The cast in the assertion above would turn a pointer into a plain number and let it
        // pass, so a second assertion looks at the uncast expression, for which the builtin gives
        // 5 when it is a pointer. A longptr is meant to take pointers and is exempt.
        if (k.type != QLatin1String("longptr")) { // a pointer in the headers is passed as one
            s.pointers.insert(s.text.count(QLatin1Char('\n')) + 1);
            // The second assertion is a generated line of its own, so it needs its own entry
            // leading to the same line of the document.
            s.lines.insert(s.text.count(QLatin1Char('\n')) + 1, k.line);
            s.text += QStringLiteral("_Static_assert(__builtin_classify_type(%1) != 5, \"%2\");\n").arg(k.cname, k.name);
        }
    }
    for (Source *s : {&c, &cxx}) {
        // With nothing to assert the compiler is not called, so a missing C++ compiler is reported
        // only when there is text to compare.
        if (s->lines.isEmpty())
            continue;
        if (s->compiler.isEmpty() || !compile(s->compiler, s->path, s->text, &output, false)) {
            report(md, 0, Kind::Header, QStringLiteral("cannot run the %1 compiler %2").arg(archName, s->compiler));
            continue;
        }
        const QHash<int, QString> errors = errorsByLine(s->path, output);
        for (auto e = errors.cbegin(); e != errors.cend(); ++e) {
            // Both assertions of a constant lead to one document line, so the generated line
            // decides which message applies.
            if (s->pointers.contains(e.key()))
                report(md, s->lines.value(e.key()), Kind::Header,
                       QStringLiteral("on %1 the headers make it a pointer, which PowerBuilder passes as a longptr").arg(archName));
            else
                report(md, s->lines.value(e.key()), Kind::Header,
                       QStringLiteral("on %1 the header's value differs as PowerBuilder passes it: %2").arg(archName, e.value()));
        }
    }
    // The comparison of Windows targets runs on x86 alone.
    if (arch != 0)
        return;
    // A value the headers give otherwise when built for Windows 7 depends on the Windows target,
    // and the table of differences gives both (LOAD_LIBRARY_SEARCH_SYSTEM32_NO_FORWARDER).
    if (!compile(compiler, base + QStringLiteral("_oldest_macros.c"), head, &output, true, true)) {
        report(md, 0, Kind::Header, QStringLiteral("cannot run the %1 compiler %2 for Windows 7").arg(archName, compiler));
        return;
    }
    QSet<QString> oldestDefined;
    for (const QRegularExpressionMatch &m : define.globalMatch(output))
        oldestDefined.insert(m.captured(1));
    QString oldestProbe = head;
    QHash<int, QString> oldestProbed;
    for (const Constant &k : std::as_const(constants)) {
        // Names the current headers lack were dealt with above and are not probed again.
        if (!k.isString && !oldestDefined.contains(k.cname) && defined.contains(k.cname)) {
            oldestProbed.insert(oldestProbe.count(QLatin1Char('\n')) + 1, k.cname);
            oldestProbe += QStringLiteral("enum { %1 };\n").arg(k.cname);
        }
    }
    const QString oldestProbePath = base + QStringLiteral("_oldest_enumerators.c");
    if (!oldestProbed.isEmpty() && compile(compiler, oldestProbePath, oldestProbe, &output, false, true)) {
        const QHash<int, QString> clashes = errorsByLine(oldestProbePath, output);
        for (auto p = oldestProbed.cbegin(); p != oldestProbed.cend(); ++p)
            if (clashes.contains(p.key()))
                oldestDefined.insert(p.value()); // an enumerator of the headers built for Windows 7
    }
    Source oldest{head, {}, base + QStringLiteral("_oldest.c"), compiler, {}};
    for (const Constant &k : std::as_const(constants)) {
        // Looks at numbers that both targets define. A name that the Windows 7 headers lack is no
        // fault here; one with another value is.
        if (k.isString || !oldestDefined.contains(k.cname) || !defined.contains(k.cname))
            continue;
        const QString cast = QStringLiteral("(%1)(%2)").arg(QLatin1String(typeInfo().value(k.type).c), k.cname);
        QStringList tests;
        // The listed header values hold for both targets, so a row such as 7 / 9 covers a constant
        // that is 7 for one and 9 for the other.
        for (const qint64 v : headerValues.value(k.cname, {k.number}))
            tests.append(QStringLiteral("%1 == %2").arg(cast, cLiteral(v)));
        oldest.lines.insert(oldest.text.count(QLatin1Char('\n')) + 1, k.line);
        oldest.text += QStringLiteral("_Static_assert(%1, \"%2\");\n").arg(tests.join(QStringLiteral(" || ")), k.name);
    }
    if (!compile(compiler, oldest.path, oldest.text, &output, false, true)) {
        report(md, 0, Kind::Header, QStringLiteral("cannot run the %1 compiler %2 for Windows 7").arg(archName, compiler));
        return;
    }
    const QHash<int, QString> errors = errorsByLine(oldest.path, output);
    for (auto e = errors.cbegin(); e != errors.cend(); ++e)
        report(md, oldest.lines.value(e.key()), Kind::Header,
               QStringLiteral("built for Windows 7 the headers give another value, which the table of differences does not "
                              "give: %1").arg(e.value()));
}

// Each group is one user object, docs/constants/<object>.sru, holding the group's lines as its
// instance constants, in the encoding and shape of PowerBuilder's export.
void Checker::checkObjects()
{
    if (in.sruDir.isEmpty())
        return;
    // Each group takes its file out of this set, so what is left at the end belongs to no group.
    QSet<QString> files;
    for (const QString &f : QDir(in.sruDir).entryList({QStringLiteral("*.sru")}, QDir::Files))
        files.insert(f);
    for (const QString &object : std::as_const(objects)) {
        const QString name = object + QStringLiteral(".sru");
        if (!files.remove(name)) {
            // A group without accepted constants needs no user object.
            if (!objectLines.value(object).isEmpty())
                report(name, 0, Kind::Form, QStringLiteral("the group's user object is missing"));
            continue;
        }
        QFile f(in.sruDir + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly)) {
            report(name, 0, Kind::Form, f.errorString());
            continue;
        }
        const QByteArray bytes = f.readAll();
        // The two bytes are the UTF-16LE mark. An odd size would leave half a code unit at the
        // end, so it is refused before the bytes are read as 16-bit units.
        if (!bytes.startsWith("\xff\xfe") || bytes.size() % 2) {
            report(name, 0, Kind::Form, QStringLiteral("not UTF-16LE with a byte-order mark"));
            continue;
        }
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // The counts agree only when each line feed has a carriage return before it.
        if (text.count(QLatin1Char('\n')) != text.count(QStringLiteral("\r\n")))
            report(name, 0, Kind::Form, QStringLiteral("a line break other than CR LF"));
        if (lines.value(0) != QStringLiteral("$PBExportHeader$") + name)
            report(name, 1, Kind::Form, QStringLiteral("the export header does not name the file"));
        if (!lines.contains(QStringLiteral("global type %1 from nonvisualobject autoinstantiate").arg(object)))
            report(name, 0, Kind::Form, QStringLiteral("no autoinstantiated non-visual object %1").arg(object));
        const int from = lines.indexOf(QStringLiteral("type variables")), to = lines.indexOf(QStringLiteral("end variables"));
        // A missing or misplaced marker gives an empty list, which then differs from any group
        // that has lines.
        const QStringList held = from >= 0 && to > from ? lines.mid(from + 1, to - from - 1) : QStringList();
        if (held != objectLines.value(object))
            report(name, from + 2, Kind::Form, QStringLiteral("its constants are not the lines of its group in constants.md"));
    }
    for (const QString &stale : std::as_const(files))
        report(stale, 0, Kind::Form, QStringLiteral("a user object of no group"));
}

Result Checker::run()
{
    // Has to come first, since the other steps read what it collects; before it runs they would
    // find no constants.
    parse();
    checkNames();
    checkMetadata();
    checkCoverage();
    checkClaims();
    // The position in the list of C compilers selects the architecture, 0 for x86 and otherwise
    // x64. An empty list skips the header checks, while an empty entry is reported as a compiler
    // that cannot be run.
    for (int arch = 0; arch < in.cc.size(); ++arch)
        checkHeaders(arch);
    checkObjects();
    return result;
}

} // namespace

Result check(const Inputs &inputs)
{
    // Each call gets a fresh checker, so no state passes from one check to the next.
    return Checker(inputs).run();
}

} // namespace constantscheck
