#include "textentry.h"
#include "texts.h"

namespace form {

namespace {

Entry intoPad(Way way, std::u16string_view text, std::size_t room, bool truncated)
{
    Entry entry;
    if (room > PadEntryLimit)
        room = PadEntryLimit;
    std::u16string &out = entry.text;
    out.reserve(text.size() < room ? text.size() + text.size() / 8 : room);
    std::size_t lines = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of characters that stay as they are goes in at once: a paste of megabytes
        // is mostly that.
        std::size_t end = i;
        const std::size_t runRoom = room - out.size();
        while (end < text.size() && end - i < runRoom && !isLineBreak(text[end]) && !uncarried(text[end])
               && !textrules::isSurrogate(text[end]))
            ++end;
        out.append(text.substr(i, end - i));
        i = end;
        if (i == text.size())
            break;
        const char16_t c = text[i];
        std::u16string_view piece(&text[i], 1);
        std::size_t taken = 1;
        bool replaced = false;
        if (isLineBreak(c)) {
            piece = PadLineBreak;
            taken = c == CR && i + 1 < text.size() && text[i + 1] == LF ? 2 : 1;
        } else if (uncarried(c) || loneSurrogateAt(text, i)) {
            piece = std::u16string_view(&ReplacementCharacter, 1);
            replaced = true;
        } else if (textrules::isHighSurrogate(c)) {
            piece = text.substr(i, 2); // the pair whole: loneSurrogateAt found its partner
            taken = 2;
        }
        if (out.size() + piece.size() > room) {
            entry.cut = true;
            break;
        }
        out += piece;
        if (replaced)
            ++entry.replaced;
        if (isLineBreak(c))
            ++lines;
        i += taken;
    }
    if (truncated)
        entry.cut = true;

    if (entry.replaced != 0)
        entry.warning = replacedWarning(way, entry.replaced);
    if (entry.cut) {
        if (!entry.warning.empty())
            entry.warning += MessageLineBreak;
        entry.warning += cutWarning(way, out.size(), lines);
    }
    return entry;
}

} // namespace

std::size_t replaceUncarried(std::u16string &text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (uncarried(text[i]) || loneSurrogateAt(text, i)) {
            text[i] = ReplacementCharacter;
            ++count;
        }
    }
    return count;
}

FittedLines fitToControls(std::vector<std::u16string> &lines)
{
    FittedLines fitted;
    int number = 1;
    for (std::u16string &line : lines) {
        if (line.size() > LineCharacterLimit) {
            line.resize(textrules::cutLength(line, LineCharacterLimit));
            line.shrink_to_fit(); // a line of megabytes gives its memory back
            fitted.cut.push_back(number);
        }
        if (replaceUncarried(line) != 0)
            fitted.replaced.push_back(number);
        ++number;
    }
    return fitted;
}

std::u16string_view findLine(std::u16string_view text, std::size_t room)
{
    // Scanning stops one past the room, enough to tell whether the cut splits a pair,
    // since what lies beyond is never kept.
    const std::size_t scanned = room < text.size() ? room + 1 : text.size();
    std::size_t end = 0;
    while (end < scanned && !endsFindLine(text[end]))
        ++end;
    const std::u16string_view line = text.substr(0, end);
    return line.substr(0, textrules::cutLength(line, room));
}

Entry enter(Box box, Way way, std::u16string_view text, std::size_t room, bool truncated)
{
    if (box == Box::Find) {
        Entry entry;
        if (!typedWay(way)) {
            entry.text = std::u16string(findLine(text, room));
            return entry;
        }
        // A key never ends the line the user types, nor types a noncharacter: such a
        // character is left out.
        for (std::size_t i = 0; i < text.size() && entry.text.size() <= room;) {
            const std::size_t start = i;
            const char32_t c = textrules::codePointAt(text, i);
            if (!endsFindLine(text[start]) && !isNoncharacter(c))
                entry.text.append(text.substr(start, i - start));
        }
        entry.text.resize(textrules::cutLength(entry.text, room));
        return entry;
    }
    return intoPad(way, text, room, truncated);
}

} // namespace form
