#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace catalogue {

/// The lines of a declarations file, decoded, as far as they were read.
struct DeclarationLines
{
    QStringList lines;
    /// False when the file held more lines than were asked for; the rest was not read.
    bool complete = true;
    /// Why the file could not be opened or read to its end; empty when it could.
    QString error;
};

/// Reads at most maxLines lines of the file at path. A line ends at CR LF, LF or a lone
/// CR, and a line break at the very end of the file starts no further line. Reading
/// stops as soon as a line past maxLines is seen, so a huge file is never read whole.
DeclarationLines readDeclarationLines(const QString &path, int maxLines);

/// The same for an open device, read chunkSize bytes at a time.
DeclarationLines readDeclarationLines(QIODevice &device, int maxLines, qint64 chunkSize = 64 * 1024);

} // namespace catalogue
