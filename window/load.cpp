/*
 * Reads the catalogue's lines and moves them into the table, where the listed names are views that
 * hold only while the slots keep their text.
 */
#include "load.h"

#include <catalogue/namerule.h>

namespace form {

catalogue::DeclarationLines readCatalogue(const catalogue::NativePath &filename)
{
    if (filename.empty()) {
        catalogue::DeclarationLines file;
        file.stop = catalogue::DeclarationLines::Stop::Failed;
        file.problem = catalogue::OpenProblem::System;
        return file;
    }
    return catalogue::readDeclarationLines(filename, catalogue::DeclarationTable::SlotCount);
}

std::vector<std::u16string_view> fillTable(catalogue::DeclarationTable &table, std::vector<std::u16string> &&lines)
{
    std::vector<std::u16string_view> names;
    names.reserve(lines.size());
    int n = 1;
    for (std::u16string &line : lines) {
        table.setSlot(n, std::move(line));
        // Taken from the slot, not from line, whose text has just been moved away.
        names.push_back(catalogue::declaredName(table.slot(n)));
        ++n;
    }
    // After three lines n is 4, so slots 4 and up are emptied.
    for (; n <= catalogue::DeclarationTable::SlotCount; ++n)
        table.setSlot(n, {}); // nothing stays from a load before
    return names;
}

} // namespace form
