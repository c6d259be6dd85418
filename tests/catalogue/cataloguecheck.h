// Checks a catalogue (32bitapi.txt) and its structures (docs/structures.md) on both x86 and x64
// against the two references: the import libraries of mingw-w64 (the export; on x86 its stack
// bytes) and Microsoft's Win32 metadata (direction, arrays, structures and NULL per argument; on
// x64 every pointer-sized value as longptr, per its X64 records). The structure layouts go
// through the mingw-w64 compiler of each architecture.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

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
    Width,      // on x64, a pointer-sized value in a 4-byte type, or a 4-byte value in longptr
    Hides,      // a declaration that would hide a PowerScript system function
    Frees,      // a block Windows frees, passed as anything but the address it handed out
    Longer,     // a structure that runs past its declared array, passed as declared
    Later,      // PowerBuilder memory that Windows fills after the call has returned
    List,       // a list of NUL-separated strings or an array output through a string
    Address,    // an address the function works on, passed as PowerBuilder data
    IntoArgument, // a returned pointer into PowerBuilder's copy of a string argument
    NullForm,   // an optional output whose ordinary value is NULL, without a form that passes it
    InPlace,    // a ref string the call reads and writes, not recorded as never lengthened
    BoolOut,    // a BOOL the call writes, declared ref boolean instead of its 4 bytes
    NullString, // a NULL string form the drafting script records, missing or passing a string
    Promised,   // a form the documents name that the file does not declare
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
    QString srsDir;                // docs/structures, its blocks as .srs files; empty skips them
    QByteArray candidates;         // tools/candidates.txt
    QJsonObject metadata;          // tools/reference/win32metadata-extract.json
    QJsonObject decisions;         // tools/reference/decisions.json
    QByteArray powerscript;        // tools/reference/powerscript-names.txt
    QString mingwLib;              // directory of the 32-bit lib<dll>.a import libraries
    QString nm;                    // i686-w64-mingw32-nm
    QString cc;                    // i686-w64-mingw32-gcc; empty skips the 32-bit layout check
    QString mingwLib64;            // directory of the x86_64 import libraries
    QString nm64;                  // x86_64-w64-mingw32-nm
    QString cc64;                  // x86_64-w64-mingw32-gcc; empty skips the 64-bit layout check
    QString workDir;               // where the layout check writes its C file
};

QList<Problem> check(const Inputs &inputs);

// The forms the documents name in backquotes or code (Name_Null, Name_x86, Sleep_, ...), each
// of a function the catalogue declares, that the catalogue does not declare: one problem a
// mention, reported against the document's name and line.
QList<Problem> checkPromisedForms(const QByteArray &catalogue, const QList<std::pair<QString, QByteArray>> &documents);

// The names PowerScript gives a meaning of its own, as tools/reference/powerscript-names.txt
// records them from PowerBuilder's PowerScript Reference. Case does not matter.
class PowerScriptNames
{
public:
    explicit PowerScriptNames(const QByteArray &text);
    bool isReservedWord(const QString &word) const;
    bool mayNameFunction(const QString &word) const; // a starred reserved word
    bool isDatatypeName(const QString &word) const;
    // Whether a global external function of this name and argument count would be reached
    // instead of a PowerScript system function.
    bool hidesSystemFunction(const QString &name, int arguments) const;

private:
    QSet<QString> reserved, functionNameOk, datatypes, systemFunctions; // the last as "name/count"
};

} // namespace cataloguecheck
