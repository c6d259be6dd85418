#pragma once

#include <QStringView>

namespace catalogue {

/// Whether entry, cut to findText's length in 16-bit units, equals findText once both
/// are lower-cased exactly as QString::toLower would; neither lower-cased text is built.
bool beginsWithIgnoringCase(QStringView entry, QStringView findText) noexcept;

/// The first position from 0 to count - 1 whose entry begins with findText (as above),
/// or -1 when none does. entryAt(i) gives the entry at position i.
template<typename EntryAt>
int firstEntryBeginningWith(int count, EntryAt &&entryAt, QStringView findText)
{
    for (int i = 0; i < count; ++i) {
        if (beginsWithIgnoringCase(entryAt(i), findText))
            return i;
    }
    return -1;
}

} // namespace catalogue
