#pragma once

#include <string>
#include <string_view>

// The window's texts are UTF-16 in char16_t and Windows takes UTF-16 in wchar_t: the same
// units under two types, so these only change the type, never a unit.

/// The units of text as Windows' wide strings take them; not terminated by itself.
inline const wchar_t *wide(std::u16string_view text)
{
    return reinterpret_cast<const wchar_t *>(text.data());
}

/// text as a wide string of its own, terminated, for a call that wants one.
inline std::wstring wstring(std::u16string_view text)
{
    return std::wstring(wide(text), text.size());
}

/// A wide string's units as the window's own text type.
inline std::u16string_view view(const std::wstring &text)
{
    return {reinterpret_cast<const char16_t *>(text.data()), text.size()};
}
