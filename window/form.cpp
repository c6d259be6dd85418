/*
 * Turns captions into the words a screen reader says, and long names into the text the list draws.
 */
#include "form.h"

namespace form {

std::u16string spokenName(std::u16string_view caption)
{
    std::u16string name;
    for (const char16_t c : caption) {
        // Every "&" goes, so "添加(&A)" becomes "添加(A)".
        if (c != u'&')
            name += c;
    }
    if (!name.empty() && name.back() == u':')
        name.pop_back();
    return name;
}

std::u16string shownName(std::u16string_view name)
{
    const std::size_t kept = shownNameLength(name);
    std::u16string shown(name.substr(0, kept));
    if (kept < name.size())
        shown += ShownNameEllipsis;
    return shown;
}

} // namespace form
