// Checks docs/constants.md and its user objects (docs/constants/*.sru): every line's value
// and type against Microsoft's Win32 metadata (tools/reference/) and, through the mingw-w64
// compilers, against the Windows headers on x86 and x64, compared as PowerBuilder passes the
// value; every name against what PowerScript and the catalogue already name.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace constantscheck {

enum class Kind {
    Form,      // not a constant line PowerScript takes, or a user object unlike its group
    Length,    // a name longer than PowerBuilder 12.6 takes
    Reserved,  // a PowerScript reserved word, datatype or system function
    Duplicate, // the same name as an earlier line, ignoring case
    Clash,     // the name of a declared function or structure
    Metadata,  // a constant the metadata does not have
    Value,     // another value than the metadata's
    Type,      // another PowerScript type than the C type calls for, or a value it cannot hold
    Header,    // the value differs from the header's, as PowerBuilder would pass it
    Missing,   // a constant a declared function or structure takes that no line gives
    Claim,     // a group's "Taken by" names what is not declared, or its family lacks a line
};
QString kindName(Kind kind);

struct Problem
{
    QString file;
    int line = 0;
    Kind kind = Kind::Form;
    QString text;
    QString toString() const;
};

struct Inputs
{
    QByteArray constants;   // docs/constants.md
    QString sruDir;         // docs/constants; empty skips the user objects
    QByteArray catalogue;   // 32bitapi.txt
    QByteArray structures;  // docs/structures.md
    QJsonObject metadata;   // tools/reference/win32metadata-constants-extract.json
    QByteArray powerscript; // tools/reference/powerscript-names.txt
    QStringList cc;         // the C compilers, one per architecture; none skips the header check
    QStringList cxx;        // the C++ compilers, same order, for the string constants
    QString workDir;        // where the header check writes its sources
};

struct Result
{
    QList<Problem> problems;
    int constants = 0;
    QStringList notInHeaders; // "NAME (arch)": checked against the metadata only
};

Result check(const Inputs &inputs);

} // namespace constantscheck
