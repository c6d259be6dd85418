#pragma once

#include <string_view>

namespace catalogue {

/// The function name a declaration line lists: what lies between the first space
/// at position 10 or later (counted from 1, in 16-bit units) and the first "("
/// after it; the whole line when there is no such space, and the whole tail when
/// the tail holds no "(". Nothing is trimmed. The result is a view into line.
std::u16string_view declaredName(std::u16string_view line) noexcept;

} // namespace catalogue
