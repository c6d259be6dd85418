#pragma once

// What the window does, written once for every front end and free of any toolkit: the
// declaration table and the names it lists, the catalogue beside the executable, the load
// (window/load.h) and the warning it leaves for the window to show, the search, and the
// pad commands. A front end's frmQuorvel makes the controls from window/form.h, forwards
// their events here, and applies what comes back.
//
// Clear leaves the pad empty, and Copy puts the pad's whole text on the clipboard, CR LF
// line breaks and all, whatever part of it is highlighted: neither has a rule beyond that,
// so each front end does it to its own pad directly.

#include "load.h"
#include "textentry.h"

#include <catalogue/declarationtable.h>
#include <platform/platform.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace form {

struct PixelRect;

/// Where a window whose frame is width × height pixels opens on a work area: centred, and
/// at the area's left or top edge along a side it does not fit, so that its title bar is
/// in reach whatever the screen and the DPI. Returns the frame's top-left corner.
std::pair<int, int> frameOrigin(const PixelRect &area, int width, int height);

class Behaviour
{
public:
    Behaviour() = default;
    // The names are views into the behaviour's own table: a copy's would point into this one.
    Behaviour(const Behaviour &) = delete;
    Behaviour &operator=(const Behaviour &) = delete;

    /// The catalogue beside the running executable, joined directly to its directory;
    /// the empty path when the system does not say where the executable is.
    static platform::NativePath catalogueFile();

    /// Fills the declaration table and the names from the file, in place of whatever an
    /// earlier load left; a problem met on the way waits in loadProblems() until the window
    /// is shown.
    void apiLoad(const platform::NativePath &filename);

    /// The names the list shows, in file order: entry k names slot k + 1 of apiDecl.
    const std::vector<std::u16string_view> &names() const { return m_names; }

    /// What went wrong while loading, one problem to a line; empty when nothing did.
    const std::u16string &loadProblems() const { return m_loadProblems; }

    /// Notes that the window is shown; true the first time when problems wait to be
    /// shown in front of it, false ever after.
    bool windowShown();

    /// The most characters the find box takes: one more than the longest name, since a
    /// longer find text could only match nothing, as that one already does. Known once
    /// the catalogue is loaded; a paste of megabytes is then cut to it.
    int findLimit() const { return m_findLimit; }

    /// The position the find text selects: the first name that begins with it in either
    /// case, or -1 when none does and the selection stays as it is.
    int find(std::u16string_view findText) const;

    /// What Add appends to the pad for the selected position k (-1 when none is):
    /// the whole declaration line, after an empty line unless the pad is empty; nothing
    /// when no entry is selected.
    std::optional<std::u16string> add(int k, bool padIsEmpty) const;

    /// The declaration table, 1500 slots numbered from 1.
    const catalogue::DeclarationTable &table() const { return apiDecl; }

private:
    catalogue::DeclarationTable apiDecl;
    std::vector<std::u16string_view> m_names; // views into apiDecl's own lines
    std::u16string m_loadProblems;
    int m_findLimit = 1;
    bool m_shown = false;
};

} // namespace form
