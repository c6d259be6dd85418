// Checks a catalogue (32bitapi.txt) and its structures (docs/structures.md) against the two
// references: the 32-bit import libraries of mingw-w64 (the export, its stack bytes) and
// Microsoft's Win32 metadata (direction, arrays, structures and NULL, per argument). The
// structure layouts go through the mingw-w64 i686 compiler.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace cataloguecheck {

// The kinds of fault; a problem names its kind so that a damaged copy shows each one.
enum class Kind {
    Form,       // line form, file form, encoding, line ends
    Limit,      // more lines than the program loads
    Order,      // sorting and uniqueness
    Export,     // the DLL does not export it
    Bytes,      // the arguments do not fill the export's stack bytes
    Metadata,   // the metadata does not describe it, or the argument count differs
    Direction,  // an input declared ref, a required output by value, a COM pointer by ref
    Binary,     // bytes through string
    Array,      // an array as one value
    Structure,  // a structure as ref ulong or a bare address, or one not defined
    Null,       // an optional input declared ref, so that NULL cannot be passed
    Return,     // a return type that loses what the function returns
    Reserved,   // a PowerScript reserved word or datatype as a name
    Unnamed,    // unnamedParamN / paramN
    Layout,     // a structure's layout differs from the compiler's
    Packing,    // a 1-byte packed structure without progma_pack(1), or the other way round
    Dropped,    // a candidate neither declared nor left out with a reason
};
QString kindName(Kind kind);

struct Problem
{
    QString file; // "32bitapi.txt", "structures.md", "candidates.txt"
    int line = 0;
    Kind kind = Kind::Form;
    QString text;
    QString toString() const;
};

struct Inputs
{
    QByteArray catalogue;          // 32bitapi.txt
    QByteArray structures;         // docs/structures.md
    QByteArray candidates;         // tools/candidates.txt
    QJsonObject metadata;          // tools/reference/win32metadata-extract.json
    QJsonObject decisions;         // tools/reference/decisions.json
    QString mingwLib;              // directory of the lib<dll>.a import libraries
    QString nm;                    // i686-w64-mingw32-nm
    QString cc;                    // i686-w64-mingw32-gcc; empty skips the layout check
    QString workDir;               // where the layout check writes its C file
};

QList<Problem> check(const Inputs &inputs);

// Reserved words of PowerScript, as PowerBuilder's PowerScript Reference lists them, and the
// ones of them that may name a function.
bool isReservedWord(const QString &word);
bool mayNameFunction(const QString &word);
bool isDatatypeName(const QString &word);

} // namespace cataloguecheck
