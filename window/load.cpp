#include "load.h"
#include "texts.h"

#include <catalogue/namerule.h>
#include <platform/platform.h>

namespace form {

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

namespace {

// The read that never began, since the system did not say where the program is: because
// it cut a path too long to name, or for no reason it gave.
catalogue::DeclarationLines folderUnknown()
{
    catalogue::DeclarationLines file;
    file.stop = catalogue::DeclarationLines::Stop::Failed;
    if (platform::programFolder().tooLong) {
        file.problem = catalogue::OpenProblem::PathTooLong;
        file.reason = ProgramFolderTooLong;
    } else {
        file.problem = catalogue::OpenProblem::System;
        file.reason = UnknownProgramFolder;
    }
    return file;
}

} // namespace

catalogue::DeclarationLines readCatalogue(const catalogue::NativePath &filename)
{
    if (filename.empty()) {
        return folderUnknown();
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
        names.push_back(catalogue::declaredName(table.slot(n)));
        ++n;
    }
    for (; n <= catalogue::DeclarationTable::SlotCount; ++n)
        table.setSlot(n, {}); // nothing stays from a load before
    return names;
}

} // namespace form
