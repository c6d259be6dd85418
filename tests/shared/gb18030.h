#pragma once

// Whether this system decodes the whole of GB18030: Windows does as code page 54936, and
// where that is missing (Wine before 9) the program falls back to GBK, code page 936, in
// which four-byte sequences cannot decode. The Linux build always has it.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

inline bool fullGb18030()
{
    return IsValidCodePage(54936) != 0;
}
#else
inline bool fullGb18030()
{
    return true;
}
#endif
