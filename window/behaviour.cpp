/*
 * Turns a catalogue file into the names a front end lists, and answers the search and Add from
 * them. apiLoad has to run first: it fills the table, the views into it, the find limit and the
 * stored warnings, which find, add and windowShown then read. Before that there are no names to
 * search and add returns nothing.
 */
#include "behaviour.h"
#include "form.h"
#include "texts.h"

#include <catalogue/namesearch.h>

#include <algorithm>

namespace form {

std::pair<int, int> frameOrigin(const PixelRect &area, int width, int height)
{
    // A 300-pixel frame on an 800-pixel side stands 250 in from the edge; a 1000-pixel one would
    // come out at -100, which max turns into 0.
    return {area.left + std::max(0, (area.width - width) / 2), area.top + std::max(0, (area.height - height) / 2)};
}

platform::NativePath Behaviour::catalogueFile()
{
    const platform::NativePath directory = platform::executableDirectory();
    // An empty directory would otherwise get a separator and name a file at the root.
    if (directory.empty())
        return {};
    // "/" is a directory that already ends in the separator.
    const bool endsInSeparator = directory.size() >= platform::PathSeparator.size()
        && directory.compare(directory.size() - platform::PathSeparator.size(), platform::PathSeparator.size(),
                             platform::PathSeparator) == 0;
    platform::NativePath path = directory;
    if (!endsInSeparator)
        path += platform::PathSeparator;
    return path + platform::nativeName(CatalogueFileName);
}

void Behaviour::apiLoad(const platform::NativePath &filename)
{
    catalogue::DeclarationLines file = readCatalogue(filename);
    const FittedLines fitted = fitToControls(file.lines);
    // The lines are moved into the table here, so they must be fitted before this step; file.stop
    // is still read below.
    m_names = fillTable(apiDecl, std::move(file.lines));
    std::size_t longest = 0;
    for (const std::u16string_view name : m_names)
        longest = std::max(longest, name.size());
    m_findLimit = int(longest) + 1;
    m_loadProblems.clear();

    const std::u16string path = platform::displayPath(filename);
    // Only the warning of a file that could not be read names the program's folder; an
    // ordinary start asks the system for it once, in catalogueFile.
    const std::u16string folder = file.stop == catalogue::DeclarationLines::Stop::Failed
        ? platform::displayPath(platform::executableDirectory())
        : std::u16string();
    for (const std::u16string &warning : {loadWarning(path, file, folder), fitWarning(path, fitted)}) {
        if (warning.empty())
            continue;
        // The break goes between two warnings only, never before the first.
        if (!m_loadProblems.empty())
            m_loadProblems += MessageLineBreak;
        m_loadProblems += warning;
    }
}

bool Behaviour::windowShown()
{
    if (m_shown)
        return false;
    // Set even when no problem waits, so problems from a later load do not make this return true.
    m_shown = true;
    return !m_loadProblems.empty();
}

int Behaviour::find(std::u16string_view findText) const
{
    return catalogue::firstEntryBeginningWith(
        int(m_names.size()), [this](int i) { return m_names[std::size_t(i)]; }, findText, &platform::toLower);
}

std::optional<std::u16string> Behaviour::add(int k, bool padIsEmpty) const
{
    // A list's -1 for no selection ends here; position 0 passes and reads slot 1.
    if (k < 0 || k >= int(m_names.size()))
        return std::nullopt; // nothing selected, so nothing to add
    return std::u16string(addSeparator(padIsEmpty)) + apiDecl.slot(k + 1);
}

} // namespace form
