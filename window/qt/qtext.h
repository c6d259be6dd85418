#pragma once

#include <QString>

#include <string_view>

// The behaviour's UTF-16 as a QString, unit for unit. QString::fromStdU16String reads a
// U+FEFF at the start as a byte-order mark and drops it, and a U+FFFE as one of the other
// order and swaps every unit after it.
inline QString qtext(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}
