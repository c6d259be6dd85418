/*
 * Proofreads the PowerScript in a set of documents against a catalogue of external declarations,
 * the structures and constants documents, and PowerScript's own names. Building a Checker fills
 * its lookup tables from the inputs; run then walks the documents, handing inline code spans to
 * checkQuote and checkNamedFile and each fenced block to checkBlock. Where a document is marked as
 * code, checkBlock cuts its lines into statements for checkStatement, which passes the calls it
 * finds to checkCall. Findings go through report, which stamps them with the file that run set
 * last. The table of variables lives for one block, so a variable's type is known only after its
 * declaration there.
 */
#include "docscheck.h"

#include "cataloguecheck.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace docscheck {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Quote: return QStringLiteral("quote");
    case Kind::Call: return QStringLiteral("call");
    case Kind::Count: return QStringLiteral("count");
    case Kind::Ref: return QStringLiteral("ref");
    case Kind::Type: return QStringLiteral("type");
    case Kind::Constant: return QStringLiteral("constant");
    case Kind::Member: return QStringLiteral("member");
    case Kind::Reserved: return QStringLiteral("reserved");
    case Kind::Block: return QStringLiteral("block");
    }
    // Reached only for a value outside the cases above. With no default label, a compiler can warn
    // when a new Kind has no name here.
    return QString();
}

QString Problem::toString() const
{
    // The last arg takes both strings at once, so a %1 or %2 inside the problem's text is left as
    // it is and not taken for a placeholder.
    return QStringLiteral("%1:%2: [%3] %4").arg(file).arg(line).arg(kindName(kind), text);
}

namespace {

// One parameter, cut down to what calls and quotes are compared on; its name is dropped, so two
// declarations may name their parameters differently and still agree.
struct Argument
{
    bool byRef = false;
    QString type; // lower case
    bool array = false;
};

// What identifies an export: the DLL, the exported name and the parameters. The first two are held
// in lower case, so whoever compares with them must lower the other side too.
struct Declaration
{
    QString library;
    QString exported; // lower case: the ALIAS FOR name, or the name
    QList<Argument> arguments;
};

struct Token
{
    // A Text token keeps its quotes and a Punct is one character, so <= gives two tokens. The
    // quotes matter: checkBlock joins token texts and tokenizes the result again.
    enum Type { Ident, Number, Text, Punct } type;
    QString text;
};

// The names of a type as PowerScript spells them in full, so that int and integer compare equal.
QString canonicalType(const QString &type)
{
    // Keys and values must be lower case, since the lookup lowers its argument first. A type not
    // listed comes back merely lowered: INT gives integer, RECT gives rect.
    static const QHash<QString, QString> same = {
        {QStringLiteral("int"), QStringLiteral("integer")},          {QStringLiteral("uint"), QStringLiteral("unsignedinteger")},
        {QStringLiteral("unsignedint"), QStringLiteral("unsignedinteger")}, {QStringLiteral("ulong"), QStringLiteral("unsignedlong")},
        {QStringLiteral("character"), QStringLiteral("char")},       {QStringLiteral("dec"), QStringLiteral("decimal")}};
    const QString t = type.toLower();
    return same.value(t, t);
}

const QRegularExpression &declarationForm()
{
    // Captures the name, the argument list, the library and, where there is an ALIAS FOR, the
    // exported name. The fourth capture stops at a semicolon, so "FooA;Ansi" yields FooA; without
    // an alias it is empty. The keywords must be in upper case.
    static const QRegularExpression form(QStringLiteral(
        "^(?:FUNCTION \\S+|SUBROUTINE) (\\w+)\\(([^)]*)\\) LIBRARY \"([^\"]+)\"(?: ALIAS FOR \"([^\";]+)[^\"]*\")?"));
    return form;
}

QList<Argument> parseArguments(const QString &list)
{
    QList<Argument> arguments;
    // Skipping empty parts is what makes "()" give no arguments; a plain split of an empty string
    // would give one empty part, and every count check on such a function would be off by one.
    for (const QString &raw : list.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        QStringList words = raw.split(QLatin1Char(' '));
        Argument a;
        // "ref long values[]" becomes byRef, type long, array. The ref has to go before the type
        // is read, as the type is then the first word left.
        a.byRef = words.first() == QLatin1String("ref");
        if (a.byRef)
            words.removeFirst();
        a.type = canonicalType(words.value(0));
        a.array = raw.endsWith(QLatin1String("[]"));
        arguments.append(a);
    }
    return arguments;
}

// Holds the tables, which parse fills once and the checks then read, and the state of the walk:
// file, variables and problems. Problems pile up over all the documents of a run and are not
// cleared, so one object is meant for one run.
class Checker
{
public:
    Checker(const Inputs &inputs) : names(inputs.powerscript) { parse(inputs); }
    QList<Problem> run(const QList<Document> &documents);

private:
    void parse(const Inputs &inputs);
    void checkDocument(const Document &doc);
    void checkQuote(const QString &text, int line);
    void checkNamedFile(const QString &text, int line);
    void checkBlock(const QStringList &lines, int firstLine, bool code);
    void checkStatement(const QList<Token> &tokens, int line);
    void checkCall(const QList<Token> &tokens, int at, int line);
    // Takes the file from the member, so run must set it before any check of that document starts.
    void report(int line, Kind kind, const QString &text) { problems.append({file, line, kind, text}); }

    cataloguecheck::PowerScriptNames names;
    QSet<QString> catalogueLines;
    QHash<QString, Declaration> declarations;          // lower-case name -> declaration
    // Keyed by the name as written, unlike members below, which is keyed in lower case; a block
    // that spells the structure's name in another case finds no entry.
    QHash<QString, QStringList> structureBlocks;        // name -> the lines of its fenced block
    QHash<QString, QHash<QString, QString>> members;    // lower-case structure -> member -> lower-case type
    QHash<QString, QSet<QString>> objectConstants;      // lower-case object -> lower-case names
    QSet<QString> constantLines;
    QHash<QString, QString> variables;                  // of the block being read: lower-case name -> type
    QString file;
    QList<Problem> problems;
};

void Checker::parse(const Inputs &inputs)
{
    // The catalogue must have CRLF line ends. Split at a bare LF, each line would keep its
    // carriage return and no quote in a document would equal it.
    for (const QString &line : QString::fromUtf8(inputs.catalogue).split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        // Stored before the match, so a line that is not a declaration can still be looked up as a
        // quote.
        catalogueLines.insert(line);
        const QRegularExpressionMatch m = declarationForm().match(line);
        if (!m.hasMatch())
            continue;
        Declaration d;
        d.library = m.captured(3).toLower();
        // Without an alias the function's own name is the export, so checkQuote can compare
        // exports without asking which form the catalogue used.
        d.exported = (m.captured(4).isEmpty() ? m.captured(1) : m.captured(4)).toLower();
        d.arguments = parseArguments(m.captured(2));
        declarations.insert(m.captured(1).toLower(), d);
    }

    static const QRegularExpression header(QStringLiteral("^global type (\\w+) from structure"));
    // A member line is tab, type, tab, name. "\tlong\tleft" under rect is stored as
    // members["rect"]["left"] = "long", name first, because checks look up the type by the name.
    static const QRegularExpression member(QStringLiteral("^\\t(\\w+)\\t(\\w+)"));
    // Split at LF with nothing stripped, while run removes carriage returns from the documents;
    // the structures text must therefore have bare LF line ends for checkBlock's comparison of
    // whole blocks to succeed.
    const QStringList md = QString::fromUtf8(inputs.structures).split(QLatin1Char('\n'));
    QStringList block;
    bool inBlock = false;
    for (const QString &line : md) {
        if (line.startsWith(QLatin1String("```"))) {
            if (inBlock) {
                // A block is searched once its closing fence is met, since the members follow the
                // header and the stored copy must be complete.
                for (const QString &l : block) {
                    const QRegularExpressionMatch h = header.match(l);
                    if (!h.hasMatch())
                        continue;
                    const QString name = h.captured(1);
                    structureBlocks.insert(name, block);
                    for (const QString &b : block)
                        if (const QRegularExpressionMatch m = member.match(b); m.hasMatch())
                            members[name.toLower()].insert(m.captured(2).toLower(), m.captured(1).toLower());
                }
            }
            inBlock = !inBlock;
            block.clear();
            continue;
        }
        if (inBlock)
            block.append(line);
    }

    static const QRegularExpression object(QStringLiteral("^Object: `(\\w+)`"));
    static const QRegularExpression constant(QStringLiteral("^CONSTANT \\w+ (\\w+) = "));
    QString group;
    // Reset because the walk over the structures used the same flag and leaves it set if its last
    // fence was not closed.
    inBlock = false;
    for (const QString &line : QString::fromUtf8(inputs.constants).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock) {
            // A new section drops the object of the one before, so its constants are not credited
            // to the wrong object; they count only after an "Object:" line of their own.
            if (line.startsWith(QLatin1String("## ")))
                group.clear();
            else if (const QRegularExpressionMatch m = object.match(line); m.hasMatch())
                group = m.captured(1).toLower();
            continue;
        }
        if (const QRegularExpressionMatch m = constant.match(line); m.hasMatch() && !group.isEmpty()) {
            // The full line serves blocks that quote it word for word, the lowered name serves
            // references such as lnv_wm.wm_close.
            constantLines.insert(line);
            objectConstants[group].insert(m.captured(1).toLower());
        }
    }
}

QList<Problem> Checker::run(const QList<Document> &documents)
{
    for (const Document &doc : documents) {
        file = doc.name;
        QStringList block, paragraph;
        int blockStart = 0, paragraphStart = 0;
        bool inBlock = false;
        const QStringList lines = QString::fromUtf8(doc.text).split(QLatin1Char('\n'));
        // Called at a blank line, at an opening fence and at the end of the document. Findings
        // carry the number of the paragraph's first line, since joining the lines loses where each
        // span stood.
        auto endParagraph = [&] {
            // Inline code may run over a line break; a paragraph is read as one line.
            static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
            for (const QRegularExpressionMatch &m : span.globalMatch(paragraph.join(QLatin1Char(' ')))) {
                checkQuote(m.captured(1), paragraphStart);
                checkNamedFile(m.captured(1), paragraphStart);
            }
            paragraph.clear();
        };
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = QString(lines.at(i)).remove(QLatin1Char('\r'));
            // Trimmed first, so a fence indented under a list item opens and closes a block as
            // well.
            if (line.trimmed().startsWith(QLatin1String("```"))) {
                if (inBlock)
                    checkBlock(block, blockStart, doc.code);
                else
                    endParagraph();
                inBlock = !inBlock;
                block.clear();
                blockStart = i + 2;
                continue;
            }
            if (inBlock) {
                block.append(line);
            } else if (line.trimmed().isEmpty()) {
                endParagraph();
            } else {
                if (paragraph.isEmpty())
                    paragraphStart = i + 1;
                paragraph.append(line);
            }
        }
        // A document need not end in a blank line; without this its last paragraph would go
        // unread.
        endParagraph();
    }
    return problems;
}

// A declaration is quoted whole, or cut short with "(...)" or " ..."; a reader's own form of a
// declared export may stand too: another name, the same DLL and export, and the same arguments
// but where it passes a structure of structures.md by ref (RtlMoveMemory into a MSG).
void Checker::checkQuote(const QString &raw, int line)
{
    const QString text = raw.trimmed();
    // Inline code is mostly not a declaration and passes silently. A span with no parenthesis, or
    // with a < as in a pattern to be filled in, is not held against the catalogue.
    if (!(text.startsWith(QLatin1String("FUNCTION ")) || text.startsWith(QLatin1String("SUBROUTINE ")))
        || !text.contains(QLatin1Char('(')) || text.contains(QLatin1Char('<')))
        return;
    if (catalogueLines.contains(text))
        return;
    if (const int cut = int(text.indexOf(QLatin1String("(...)"))); cut > 0) {
        // Each half keeps its own parenthesis: "SUBROUTINE Foo(...) LIBRARY "x.dll"" gives
        // "SUBROUTINE Foo(" and ") LIBRARY "x.dll"". So Foo cannot match FooBar, and what follows
        // the dots must run to the end of the catalogue line.
        const QString begins = text.left(cut + 1), ends = text.mid(cut + 4);
        for (const QString &l : catalogueLines)
            if (l.startsWith(begins) && l.endsWith(ends))
                return;
        report(line, Kind::Quote, QStringLiteral("no line of 32bitapi.txt begins \"%1\" and ends \"%2\"").arg(begins, ends));
        return;
    }
    if (text.endsWith(QLatin1String(" ..."))) {
        // Three characters go and the space before the dots stays, so the last word quoted must be
        // a whole word of the line.
        const QString begins = text.chopped(3);
        for (const QString &l : catalogueLines)
            if (l.startsWith(begins))
                return;
        report(line, Kind::Quote, QStringLiteral("no line of 32bitapi.txt begins \"%1\"").arg(begins));
        return;
    }
    const QRegularExpressionMatch m = declarationForm().match(text);
    // A name the catalogue declares gets no such leeway: a text that differs from its line is a
    // misquote. The alias is required because it alone ties the new name to an export.
    if (m.hasMatch() && !declarations.contains(m.captured(1).toLower()) && !m.captured(4).isEmpty()) {
        const QList<Argument> own = parseArguments(m.captured(2));
        // Declarations are keyed by name, not by export, and several may share one export, so all
        // are tried and one that fits is enough.
        for (const Declaration &d : std::as_const(declarations)) {
            if (d.library != m.captured(3).toLower() || d.exported != m.captured(4).toLower() || d.arguments.size() != own.size())
                continue;
            bool sameButStructures = true;
            for (int i = 0; i < own.size(); ++i) {
                const Argument &a = own.at(i), &b = d.arguments.at(i);
                if ((a.byRef != b.byRef || a.type != b.type || a.array != b.array) && !(a.byRef && members.contains(a.type)))
                    sameButStructures = false;
            }
            if (sameButStructures)
                return;
        }
    }
    report(line, Kind::Quote, QStringLiteral("not a line of 32bitapi.txt: %1").arg(text));
}

// The structures and constants objects the prose tells a reader to import are ones the
// documents define: `structures/rect.srs`, `n_const_wm`.
void Checker::checkNamedFile(const QString &text, int line)
{
    // Both patterns are anchored at each end, so a span must be the file or object name and
    // nothing else to be checked. Case is ignored in the lookup.
    static const QRegularExpression srs(QStringLiteral("^(?:structures/)?(\\w+)\\.srs$"));
    static const QRegularExpression object(QStringLiteral("^(?:constants/)?(n_const_\\w+)(?:\\.sru)?$"));
    if (const QRegularExpressionMatch m = srs.match(text); m.hasMatch()) {
        if (!members.contains(m.captured(1).toLower()))
            report(line, Kind::Type, QStringLiteral("%1: structures.md defines no such structure").arg(text));
    } else if (const QRegularExpressionMatch m = object.match(text); m.hasMatch()) {
        if (!objectConstants.contains(m.captured(1).toLower()))
            report(line, Kind::Type, QStringLiteral("%1: constants.md has no such object").arg(text));
    }
}

QList<Token> tokenize(const QString &text)
{
    QList<Token> tokens;
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && text.mid(i, 2) == QLatin1String("//")) {
            break;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < text.size() && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_')))
                ++j;
            if (j < text.size() && text.at(j) == QLatin1Char('!'))
                ++j; // an enumerated value, EncodingUTF16LE!
            tokens.append({Token::Ident, text.mid(i, j - i)});
            i = j;
        } else if (c.isDigit()) {
            int j = i;
            while (j < text.size() && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('.')))
                ++j;
            tokens.append({Token::Number, text.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            // A tilde escapes the next character, so both are skipped and "a~"b" is one token. j
            // may pass the end on an unclosed string; mid then takes what is left and the outer
            // loop stops.
            while (j < text.size() && text.at(j) != c)
                j += text.at(j) == QLatin1Char('~') ? 2 : 1;
            tokens.append({Token::Text, text.mid(i, j + 1 - i)});
            i = j + 1;
        } else {
            tokens.append({Token::Punct, QString(c)});
            ++i;
        }
    }
    return tokens;
}

void Checker::checkBlock(const QStringList &lines, int firstLine, bool code)
{
    // Each block stands alone: a variable declared in an earlier block has no known type here and
    // its uses are not checked.
    variables.clear();
    static const QRegularExpression header(QStringLiteral("^global type (\\w+) from structure"));
    for (const QString &l : lines) {
        if (const QRegularExpressionMatch h = header.match(l); h.hasMatch()) {
            // The comparison covers the whole block, line by line. An unknown name yields an empty
            // list, which differs from any block holding this header, so it is reported too.
            if (structureBlocks.value(h.captured(1)) != lines)
                report(firstLine, Kind::Block, QStringLiteral("the block of %1 is not the one structures.md gives").arg(h.captured(1)));
            return;
        }
    }
    QString statement;
    int statementLine = firstLine;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        const int number = firstLine + i;
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("FUNCTION ")) || trimmed.startsWith(QLatin1String("SUBROUTINE "))) {
            checkQuote(trimmed, number);
            continue;
        }
        if (trimmed.startsWith(QLatin1String("CONSTANT "))) {
            if (!constantLines.contains(trimmed))
                report(number, Kind::Block, QStringLiteral("not a line of constants.md: %1").arg(trimmed));
            continue;
        }
        // Quoted declarations and constants are checked in every document, statements only in
        // those marked as code.
        if (!code)
            continue;
        // Set at the first piece only, so a statement carried over several lines is reported at
        // the line where it begins.
        if (statement.isEmpty())
            statementLine = number;
        // Tokenizing before the test for & drops a comment after it, so the line still counts as
        // continued.
        QList<Token> tokens = tokenize(line);
        // A line that ends in & goes on on the next one.
        if (!tokens.isEmpty() && tokens.last().text == QLatin1String("&")) {
            tokens.removeLast();
            for (const Token &t : tokens)
                statement += t.text + QLatin1Char(' ');
            continue;
        }
        for (const Token &t : tokens)
            statement += t.text + QLatin1Char(' ');
        // The joined pieces are tokenized again as one text; the spaces put between tokens keep
        // neighbours from merging. One line may hold several statements, split at semicolons
        // outside strings.
        QList<Token> whole = tokenize(statement);
        statement.clear();
        QList<Token> part;
        for (const Token &t : whole) {
            if (t.text == QLatin1String(";")) {
                checkStatement(part, statementLine);
                part.clear();
            } else {
                part.append(t);
            }
        }
        checkStatement(part, statementLine);
    }
}

void Checker::checkStatement(const QList<Token> &tokens, int line)
{
    if (tokens.isEmpty())
        return;
    static const QSet<QString> systemObjects = {QStringLiteral("environment")};
    // Two identifiers in a row, or one before a brace, make a declaration: "long ll_x" and
    // "decimal {2} ld_x" do, "ll_x = 1" does not. Reserved words are excluded so that "return
    // ll_x" is not read as declaring ll_x.
    const bool declares = tokens.size() >= 2 && tokens.at(0).type == Token::Ident && !names.isReservedWord(tokens.at(0).text)
                          && (tokens.at(1).type == Token::Ident || tokens.at(1).text == QLatin1String("{"));
    if (declares) {
        const QString type = tokens.at(0).text.toLower();
        if (!names.isDatatypeName(type) && !members.contains(type) && !objectConstants.contains(type) && !systemObjects.contains(type))
            report(line, Kind::Type, QStringLiteral("%1 is no PowerScript datatype, structure of structures.md or object of constants.md")
                                         .arg(tokens.at(0).text));
        int i = 1;
        if (tokens.at(i).text == QLatin1String("{"))
            while (i < tokens.size() && tokens.at(i++).text != QLatin1String("}")) {}
        while (i < tokens.size() && tokens.at(i).type == Token::Ident) {
            const QString name = tokens.at(i).text;
            if (names.isReservedWord(name) || names.isDatatypeName(name))
                report(line, Kind::Reserved, QStringLiteral("%1 is a PowerScript reserved word or datatype").arg(name));
            variables.insert(name.toLower(), canonicalType(type));
            // Commas inside parentheses or brackets do not separate names: "long a, b = f(1, 2),
            // c" records a, b and c.
            int depth = 0;
            for (++i; i < tokens.size(); ++i) { // past "[]", "= value" to the next name
                const QString &t = tokens.at(i).text;
                if (t == QLatin1String("(") || t == QLatin1String("["))
                    ++depth;
                else if (t == QLatin1String(")") || t == QLatin1String("]"))
                    --depth;
                else if (t == QLatin1String(",") && depth == 0)
                    break;
            }
            ++i;
        }
    }
    // Stops before the last token, which can start neither a call nor a qualified name.
    // Declarations were recorded first, so an initial value in the same statement is checked with
    // their types known.
    for (int i = 0; i + 2 < tokens.size() + 1; ++i) {
        // A name after a dot belongs to what stands before it: it is checked through its
        // qualifier, and a method called on an object is not looked up as a global function.
        if (tokens.at(i).type != Token::Ident || (i > 0 && tokens.at(i - 1).text == QLatin1String(".")))
            continue;
        if (i + 1 < tokens.size() && tokens.at(i + 1).text == QLatin1String("(") && !names.isReservedWord(tokens.at(i).text))
            checkCall(tokens, i, line);
        if (i + 2 < tokens.size() && tokens.at(i + 1).text == QLatin1String(".") && tokens.at(i + 2).type == Token::Ident) {
            const QString qualifier = tokens.at(i).text.toLower();
            const QString name = tokens.at(i + 2).text.toLower();
            if (objectConstants.contains(qualifier)) {
                report(line, Kind::Constant, QStringLiteral("%1.%2 is reached through the object type; declare a variable of it "
                                                            "(%1 lnv_x, then lnv_x.%2)").arg(tokens.at(i).text, tokens.at(i + 2).text));
                continue;
            }
            // Empty for a name not declared in this block; it is then neither an object nor a
            // structure, and nothing is reported.
            QString type = variables.value(qualifier);
            if (objectConstants.contains(type)) {
                if (!objectConstants.value(type).contains(name))
                    report(line, Kind::Constant, QStringLiteral("%1 holds no constant %2").arg(type, tokens.at(i + 2).text));
                continue;
            }
            // A structure's members, and the members of the structures it holds.
            for (int k = i + 2; members.contains(type); k += 2) {
                // k stands on a member name and moves by two over the dots. For lstr.pt.x it looks
                // up pt in the type of lstr, takes the type of pt, then looks up x in that. The
                // walk ends at a type that is not a structure, or where no further dot and name
                // follow.
                const QString m = tokens.at(k).text.toLower();
                if (!members.value(type).contains(m)) {
                    report(line, Kind::Member, QStringLiteral("%1 has no member %2").arg(type.toUpper(), tokens.at(k).text));
                    break;
                }
                type = members.value(type).value(m);
                if (!(k + 2 < tokens.size() && tokens.at(k + 1).text == QLatin1String(".") && tokens.at(k + 2).type == Token::Ident))
                    break;
            }
        }
    }
}

void Checker::checkCall(const QList<Token> &tokens, int at, int line)
{
    const QString name = tokens.at(at).text;
    QList<QList<Token>> arguments;
    int depth = 0;
    QList<Token> current;
    // Starts after the opening parenthesis, which is why the call's own closing one is met at
    // depth 0.
    int i = at + 2;
    for (; i < tokens.size(); ++i) {
        const QString &t = tokens.at(i).text;
        if (t == QLatin1String("(") || t == QLatin1String("["))
            ++depth;
        // Lowers the depth for each closing bracket and stops at the one found at depth 0. For
        // f(a, g(b, c)) the inner comma is at depth 1, so f has two arguments; checkStatement
        // comes to g separately.
        if ((t == QLatin1String(")") || t == QLatin1String("]")) && depth-- == 0)
            break;
        if (t == QLatin1String(",") && depth == 0) {
            arguments.append(current);
            current.clear();
        } else {
            current.append(tokens.at(i));
        }
    }
    // Tells f(), with no arguments, from f(a), where the last argument has no comma after it and
    // is still in current.
    if (!current.isEmpty() || !arguments.isEmpty())
        arguments.append(current);
    const int count = int(arguments.size());
    const auto d = declarations.constFind(name.toLower());
    // The catalogue comes first: a declared function is judged by its declaration even if
    // PowerScript has one of the same name.
    if (d != declarations.cend()) {
        if (d->arguments.size() != count) {
            report(line, Kind::Count, QStringLiteral("%1 takes %2 arguments, the call passes %3").arg(name).arg(d->arguments.size()).arg(count));
            return;
        }
        for (int k = 0; k < count; ++k) {
            const Argument &a = d->arguments.at(k);
            if (!a.byRef)
                continue;
            // "la_b[i + 1]" is reduced to la_b, and lstr.pts[1].x to lstr.pts.x, so the test below
            // sees plain names and dots.
            QList<Token> arg; // an element of an array is a variable too: its index is left out
            int inIndex = 0;
            for (const Token &t : arguments.at(k)) {
                if (t.text == QLatin1String("["))
                    ++inIndex;
                else if (t.text == QLatin1String("]"))
                    --inIndex;
                else if (inIndex == 0)
                    arg.append(t);
            }
            // Accepts a name, or names joined by dots, and turns down literals, expressions, calls
            // and enumerated values. The loop takes a dot and a name per step, so "a + 1" fails at
            // the plus sign.
            bool variable = !arg.isEmpty() && arg.first().type == Token::Ident && !arg.first().text.endsWith(QLatin1Char('!'));
            for (int t = 1; variable && t < arg.size(); t += 2)
                variable = arg.at(t).text == QLatin1String(".") && t + 1 < arg.size() && arg.at(t + 1).type == Token::Ident;
            QString text;
            for (const Token &t : arg)
                text += t.text;
            if (!variable) {
                report(line, Kind::Ref, QStringLiteral("%1 takes ref %2 as argument %3; the call passes %4, which is no variable")
                                            .arg(name, a.type).arg(k + 1).arg(text));
                continue;
            }
            // Types are compared for a single name declared in this block; for a dotted path or an
            // undeclared name there is none to compare. Both sides went through canonicalType, so
            // an int variable suits a ref integer.
            const QString declared = arg.size() == 1 ? variables.value(arg.first().text.toLower()) : QString();
            if (!declared.isEmpty() && declared != a.type)
                report(line, Kind::Ref, QStringLiteral("%1 takes ref %2 as argument %3; %4 is %5")
                                            .arg(name, a.type).arg(k + 1).arg(text, declared));
        }
        return;
    }
    if (names.hidesSystemFunction(name, count))
        return;
    // Tries the other argument counts so that a known function called with the wrong number of
    // arguments is reported as such and not as an unknown name.
    for (int n = 0; n <= 12; ++n) {
        if (names.hidesSystemFunction(name, n)) {
            report(line, Kind::Count, QStringLiteral("PowerScript's %1 takes no %2 arguments").arg(name).arg(count));
            return;
        }
    }
    report(line, Kind::Call, QStringLiteral("%1 is neither declared in 32bitapi.txt nor a PowerScript function").arg(name));
}

} // namespace

QList<Problem> check(const Inputs &inputs, const QList<Document> &documents)
{
    // A fresh Checker for each call keeps problems and variables from carrying over, while the
    // inputs are parsed once for all the documents.
    return Checker(inputs).run(documents);
}

} // namespace docscheck
