// Checks what the documents show a reader to paste: every declaration they quote is a line of
// 32bitapi.txt, byte for byte, and every PowerScript block calls only what is declared (or what
// PowerScript has), with as many arguments, passes a variable of the declared type where a
// declaration takes ref, and reaches only the constants its objects hold and the members its
// structures have. Structure blocks and CONSTANT lines must be the ones structures.md and
// constants.md give, which tst_catalogue and tst_constants check.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace docscheck {

enum class Kind {
    Quote,     // a quoted declaration that is not a line of the catalogue
    Call,      // a call of a function neither declared nor PowerScript's own
    Count,     // a call with another number of arguments than the declaration takes
    Ref,       // a literal, an expression or a variable of another type where the declaration takes ref
    Type,      // a variable of a type PowerScript, the structures and the constants objects do not have
    Constant,  // a constant its object does not hold, or one reached through the object type
    Member,    // a member its structure does not have
    Reserved,  // a variable named like a PowerScript reserved word or datatype
    Block,     // a structure block or CONSTANT line that structures.md or constants.md does not give
};
QString kindName(Kind kind);

struct Problem
{
    QString file;
    int line = 0;
    Kind kind = Kind::Quote;
    QString text;
    QString toString() const;
};

struct Inputs
{
    QByteArray catalogue;   // 32bitapi.txt
    QByteArray structures;  // docs/structures.md
    QByteArray constants;   // docs/constants.md
    QByteArray powerscript; // tools/reference/powerscript-names.txt
};

struct Document
{
    QString name;     // as problems name it
    QByteArray text;
    bool code = true; // its blocks are PowerScript to check, not only quotes
};

QList<Problem> check(const Inputs &inputs, const QList<Document> &documents);

} // namespace docscheck
