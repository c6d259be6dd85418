// Arbitrary bytes as the declarations file, read by the real loader, then the real name
// search over what was loaded with find texts the fuzzer chooses.
#include <catalogue/declarationfile.h>
#include <catalogue/declarationtable.h>
#include <catalogue/namerule.h>
#include <catalogue/namesearch.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

catalogue::DeclarationLines load(const QByteArray &bytes, int maxLines, qint64 chunkSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return catalogue::readDeclarationLines(buffer, maxLines, chunkSize);
}

QString findText(FuzzedDataProvider &in)
{
    const std::string raw = in.ConsumeRandomLengthString(24);
    if (in.ConsumeBool())
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    // Raw 16-bit units, lone surrogates included.
    QString units;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        units.append(QChar(char16_t(uchar(raw[i]) | uchar(raw[i + 1]) << 8)));
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    constexpr int slotCount = catalogue::DeclarationTable::SlotCount;
    // A small limit lets small inputs reach the point where reading stops.
    const int maxLines = in.ConsumeBool() ? slotCount : in.ConsumeIntegralInRange(0, 6);
    const qint64 chunkSize = in.ConsumeIntegralInRange<qint64>(1, 9);
    QStringList finds;
    for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n)
        finds.append(findText(in));
    const std::string file = in.ConsumeRemainingBytesAsString();
    const QByteArray bytes(file.data(), qsizetype(file.size()));

    const catalogue::DeclarationLines loaded = load(bytes, maxLines, 64 * 1024);
    const catalogue::DeclarationLines chunked = load(bytes, maxLines, chunkSize);
    require(loaded.error.isEmpty(), "reading from memory failed");
    require(loaded.lines == chunked.lines && loaded.complete == chunked.complete,
            "the result depends on how the bytes arrive");
    require(loaded.lines.size() <= maxLines, "more lines than slots");
    require(loaded.complete || loaded.lines.size() == maxLines, "stopped early before the limit");

    // What the window's load does: slot k + 1 and list entry k from line k + 1.
    catalogue::DeclarationTable table;
    QStringList names;
    for (int n = 1; n <= int(loaded.lines.size()); ++n) {
        table.setSlot(n, loaded.lines.at(n - 1));
        names.append(catalogue::declaredName(table.slot(n)).toString());
    }
    for (int k = 0; k < int(names.size()); ++k) {
        const QString &line = table.slot(k + 1);
        const QString &name = names.at(k);
        require(name == catalogue::declaredName(line), "entry does not belong to its slot");
        require(!name.contains(QLatin1Char('(')), "name holds a parenthesis");
        const qsizetype space = line.size() > 9 ? line.indexOf(QLatin1Char(' '), 9) : -1;
        require(QStringView(line).mid(space + 1).startsWith(name), "name does not start where the rule says");
    }
    for (int n = int(names.size()) + 1; n <= slotCount; ++n)
        require(table.slot(n).isEmpty(), "slot past the last line is not empty");

    for (const QString &find : std::as_const(finds)) {
        const int found = catalogue::firstEntryBeginningWith(
            int(names.size()), [&](int i) { return names.at(i); }, find);
        int expected = -1;
        for (int i = 0; i < int(names.size()) && expected < 0; ++i) {
            if (names.at(i).left(find.size()).toLower() == find.toLower())
                expected = i;
        }
        require(found == expected, "the walk did not return the first entry that begins with the find text");
    }
    return 0;
}
