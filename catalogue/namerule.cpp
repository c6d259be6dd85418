#include "namerule.h"

namespace catalogue {

QStringView declaredName(QStringView line)
{
    // "FUNCTION " puts its space at position 9, which the search passes over, so the
    // space found is the one after the return type; "SUBROUTINE " puts it at 11.
    constexpr qsizetype firstSpaceIndex = 9; // position 10, counted from 1
    const qsizetype space = line.size() > firstSpaceIndex ? line.indexOf(u' ', firstSpaceIndex) : -1;
    const QStringView tail = space < 0 ? line : line.mid(space + 1);
    const qsizetype paren = tail.indexOf(u'(');
    // Without a "(" the rule gives no name; listing the whole tail keeps the entry,
    // and with it the position of every later entry.
    return paren < 0 ? tail : tail.left(paren);
}

} // namespace catalogue
