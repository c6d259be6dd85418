#pragma once

#include <QClipboard>
#include <QString>

#include <cstddef>

// What a paste takes from the clipboard: platform::clipboard's bounded read of another
// program's, or Qt's own of the program's, which answers at once. Qt would wait five seconds
// for each request it makes of another program's X selection, and as long as an owner goes
// on sending pieces.
namespace clipboardtext {

struct Paste
{
    QString text;    // at most the limit asked for
    bool cut = false; // the clipboard held more than text
    QString warning; // set when the owner kept the paste waiting too long
};

/// The text of the clipboard in mode, at most limit units of it, or with firstLine its first
/// line only, read no further than that.
Paste read(QClipboard::Mode mode, std::size_t limit, bool firstLine);

} // namespace clipboardtext
