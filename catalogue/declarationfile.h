#pragma once

#include <platform/platform.h>

#include <cstddef>
#include <string>
#include <vector>

namespace catalogue {

// The core reads its file through the system's own types.
using platform::FileStamp;
using platform::InputFile;
using platform::NativePath;
using platform::OpenProblem;
using platform::OpenResult;

/// The most bytes a declarations file is read to: some thousand times a real catalogue,
/// and small enough that no line within it stalls the window.
constexpr std::size_t DeclarationByteLimit = std::size_t(16) << 20;

/// The lines of a declarations file, decoded, as far as they were read.
struct DeclarationLines
{
    enum class Stop {
        End,       ///< the whole file was read
        LineLimit, ///< the file holds more lines than were asked for
        ByteLimit, ///< the file is longer than the byte limit; only whole lines were kept
        Failed,    ///< the file could not be opened or read; see problem and reason
    };

    std::vector<std::u16string> lines;
    Stop stop = Stop::End;
    OpenProblem problem = OpenProblem::None; ///< System for a failed read
    std::u16string reason;                   ///< the system's text, for OpenProblem::System
    unsigned long code = 0;                  ///< the system's number, for OpenProblem::System
    /// Fewer bytes arrived than the file held when it was opened: it changed while it was read.
    bool shrank = false;
    long long sizeWhenOpened = -1; ///< bytes, as the system said at the open; -1 when it did not
    std::size_t bytesRead = 0;     ///< bytes that arrived before the end or the byte limit
    /// The file's stamp after the read differs from its stamp at the open: it was written
    /// while it was read, and the lines may mix two versions of it.
    bool changed = false;
    /// The lines (from 1) that began with U+FEFF, a byte-order mark left where files were
    /// joined, which was dropped.
    std::vector<int> marksDropped;
};

/// Drops the U+FEFF characters that begin line, a byte-order mark in the middle of a file,
/// and returns whether there were any. A U+FEFF further on is a character of the line and stays.
bool dropLeadingMarks(std::u16string &line);

/// Reads at most maxLines lines and maxBytes bytes of the file at path. A line ends at
/// CR LF, LF or a lone CR, and a line break at the very end starts no further line. A
/// UTF-8, UTF-16 or GB18030 byte-order mark decides the encoding; without one, zero bytes in
/// every other place mark UTF-16, and otherwise each line is UTF-8 when it is valid UTF-8
/// and GB18030 when not. The end is where a read returns nothing, whatever size the
/// file claims.
DeclarationLines readDeclarationLines(const NativePath &path, int maxLines,
                                      std::size_t maxBytes = DeclarationByteLimit);

/// The same for a file already open, read chunkSize bytes at a time.
DeclarationLines readDeclarationLines(InputFile &file, int maxLines,
                                      std::size_t maxBytes = DeclarationByteLimit,
                                      std::size_t chunkSize = 64 * 1024);

} // namespace catalogue
