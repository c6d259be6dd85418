// Arbitrary bytes as the declarations file, read by the real loader, then the real name
// search over what was loaded with find texts the fuzzer chooses.
#include <catalogue/declarationfile.h>
#include <catalogue/declarationtable.h>
#include <catalogue/namesearch.h>
#include <window/form.h>
#include <window/load.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "caserule.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Aborting makes the fuzzer report the input as a crash, and unlike assert this check stays in a
// build with NDEBUG.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Serves bytes until they run out, then returns 0; it never returns -1, so a Stop::Failed from the
// loader counts as a broken invariant below.
class MemoryFile final : public catalogue::InputFile
{
public:
    MemoryFile(const std::string &bytes)
        : m_bytes(bytes)
    {
    }
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        // m_pos never passes the size, so the subtraction cannot wrap; at the end n is 0, which
        // the reader takes as the end of the file.
        const std::size_t n = std::min(size, m_bytes.size() - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return std::ptrdiff_t(n);
    }
    std::u16string error() const override { return {}; }

private:
    // Held by reference, so the string must outlive this object; load() uses both within one call.
    const std::string &m_bytes;
    std::size_t m_pos = 0;
};


// Makes a new MemoryFile for each call, so the same bytes can be read again from the start with
// another chunk size.
catalogue::DeclarationLines load(const std::string &bytes, int maxLines, std::size_t maxBytes, std::size_t chunkSize)
{
    MemoryFile file(bytes);
    return catalogue::readDeclarationLines(file, maxLines, maxBytes, chunkSize);
}

// Takes up to 24 bytes and then one flag. The flag chooses one unit for each byte, or byte pairs
// with the low byte first: 0x41 0x30 gives U+3041, and an odd last byte is dropped.
std::u16string findText(FuzzedDataProvider &in)
{
    const std::string raw = in.ConsumeRandomLengthString(24);
    std::u16string units;
    if (in.ConsumeBool()) {
        // The cast keeps 0xE9 as U+00E9; a signed char would be extended to U+FFE9.
        for (const char c : raw)
            units.push_back(char16_t(static_cast<unsigned char>(c)));
        return units;
    }
    // Raw 16-bit units, lone surrogates included.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        units.push_back(char16_t(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8));
    return units;
}

} // namespace

// The order of the Consume calls decides which input bytes become which setting, so reordering
// them changes what saved inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Stop = catalogue::DeclarationLines::Stop;
    FuzzedDataProvider in(data, size);
    constexpr int slotCount = catalogue::DeclarationTable::SlotCount;
    // Small limits let small inputs reach the points where reading stops.
    const int maxLines = in.ConsumeBool() ? slotCount : in.ConsumeIntegralInRange(0, 6);
    const std::size_t maxBytes = in.ConsumeBool() ? catalogue::DeclarationByteLimit
                                                  : in.ConsumeIntegralInRange<std::size_t>(0, 64);
    // Never 0, since a read of no bytes would look like the end of the file. Sizes this small put
    // chunk boundaries inside lines and multi-byte characters.
    const std::size_t chunkSize = in.ConsumeIntegralInRange<std::size_t>(1, 9);
    std::vector<std::u16string> finds;
    for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n)
        finds.push_back(findText(in));
    // Must stay the last Consume call, as it takes everything that is left.
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    // Both reads have the same limits and differ only in chunk size, so any difference between the
    // results comes from state carried across a chunk boundary.
    const catalogue::DeclarationLines loaded = load(bytes, maxLines, maxBytes, 64 * 1024);
    const catalogue::DeclarationLines chunked = load(bytes, maxLines, maxBytes, chunkSize);
    require(loaded.stop != Stop::Failed, "reading from memory failed");
    require(loaded.lines == chunked.lines && loaded.stop == chunked.stop && loaded.marksDropped == chunked.marksDropped,
            "the result depends on how the bytes arrive");
    require(!loaded.changed, "a file in memory said to have changed");
    // A line never begins with a byte-order mark, and each one dropped is named, once, in order.
    for (const std::u16string &line : loaded.lines)
        require(line.empty() || line.front() != u'\uFEFF', "a line begins with U+FEFF");
    // Numbers count from 1 and must rise strictly: {1, 3} passes for three lines, while {3, 3} and
    // {0} fail.
    for (std::size_t i = 0; i < loaded.marksDropped.size(); ++i) {
        const int number = loaded.marksDropped[i];
        require(number >= 1 && number <= int(loaded.lines.size()) && (i == 0 || number > loaded.marksDropped[i - 1]),
                "the lines whose byte-order mark was dropped are named wrongly");
    }
    require(int(loaded.lines.size()) <= maxLines, "more lines than slots");
    require(loaded.stop != Stop::LineLimit || int(loaded.lines.size()) == maxLines, "stopped early before the limit");
    // An equivalence, so it catches a missing report as well as a false one. With maxBytes 10, ten
    // bytes must not give ByteLimit, and eleven must, unless the line limit stopped the read
    // first.
    require((loaded.stop == Stop::ByteLimit) == (bytes.size() > maxBytes && loaded.stop != Stop::LineLimit),
            "the byte limit reported wrongly");

    // What the window's load does: lines fitted to what the controls carry, then slot k + 1
    // and list entry k from line k + 1.
    std::vector<std::u16string> fittedLines = loaded.lines;
    // Changes fittedLines in place; loaded.lines stays as it was, to be compared with it below.
    const form::FittedLines fitted = form::fitToControls(fittedLines);
    std::vector<int> cut, replaced;
    for (std::size_t i = 0; i < loaded.lines.size(); ++i) {
        const std::u16string &before = loaded.lines[i];
        const std::u16string &after = fittedLines[i];
        const int number = int(i) + 1;
        if (before.size() > form::LineCharacterLimit)
            cut.push_back(number);
        // Cut at the limit, or one before it where that would split a surrogate pair.
        const std::size_t limit = form::LineCharacterLimit;
        // Looks only at the last unit that would be kept, so a high surrogate there is expected to
        // go even when no low one follows it.
        const bool splitsPair = before.size() > limit && before[limit - 1] >= 0xD800 && before[limit - 1] < 0xDC00;
        require(after.size() == (before.size() <= limit ? before.size() : splitsPair ? limit - 1 : limit),
                "a line cut elsewhere than at the limit");
        bool changed = false;
        // Whether a surrogate is alone is judged within what the cut kept.
        const std::u16string_view kept = std::u16string_view(before).substr(0, after.size());
        // Replacement is one unit for one, so index c means the same place in before and after.
        for (std::size_t c = 0; c < after.size(); ++c) {
            const bool replace = form::uncarried(before[c]) || form::loneSurrogateAt(kept, c);
            require(!form::loneSurrogateAt(after, c), "a lone surrogate left in a line");
            changed = changed || replace;
            require(after[c] == (replace ? form::ReplacementCharacter : before[c]), "a character changed that the controls carry");
        }
        // Units past the cut were not looked at, so a line whose only bad units lay there belongs
        // in cut and not in replaced.
        if (changed)
            replaced.push_back(number);
    }
    require(fitted.cut == cut && fitted.replaced == replaced, "the fitted lines are named wrongly");
    catalogue::DeclarationTable table;
    // The names are views into the lines the table now holds, so the table must outlive them and
    // its slots must not change while they are in use.
    const std::vector<std::u16string_view> names = form::fillTable(table, std::move(fittedLines));
    for (int k = 0; k < int(names.size()); ++k) {
        const std::u16string &line = table.slot(k + 1);
        const std::u16string_view name = names[std::size_t(k)];
        require(name.find(u'(') == std::u16string_view::npos, "name holds a parenthesis");
        // The search starts at index 9, past the space in "Declare ". In "Declare Sub Foo" the
        // space at 7 is skipped, the one at 11 is found and the name starts at 12. With no such
        // space the name starts at 0.
        const std::size_t space = line.size() > 9 ? line.find(u' ', 9) : std::u16string::npos;
        const std::size_t start = space == std::u16string::npos ? 0 : space + 1;
        // Compares addresses, not text, so a view of a copy with the same characters fails too.
        require(name.data() == line.data() + start, "name does not start where the rule says");
    }
    for (int n = int(names.size()) + 1; n <= slotCount; ++n)
        require(table.slot(n).empty(), "slot past the last line is not empty");

    for (const std::u16string &find : finds) {
        const int found = catalogue::firstEntryBeginningWith(
            int(names.size()), [&](int i) { return names[std::size_t(i)]; }, find, &platform::toLower);
        // The reference answer: each name is tested in order up to the first match, and -1 stands
        // when none begins with the find text, so the search must return -1 then as well.
        int expected = -1;
        for (int i = 0; i < int(names.size()) && expected < 0; ++i) {
            const std::u16string_view name = names[std::size_t(i)];
            if (beginsWithByTheRule(name, find, &platform::toLower))
                expected = i;
        }
        require(found == expected, "the walk did not return the first entry that begins with the find text");
    }
    return 0;
}
