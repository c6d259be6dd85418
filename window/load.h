#pragma once

// The load of the catalogue into the window's table, the steps the behaviour takes: the
// file read, its lines fitted to what the controls can hold (window/textentry.h), the
// table filled and the names found. What the load says about it is worded in
// window/texts.h, which the behaviour asks: the load says nothing itself.

#include "form.h"
#include "textentry.h"

#include <catalogue/declarationfile.h>
#include <catalogue/declarationtable.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace form {

/// Reads the catalogue at filename, at most one line for each slot of the table; an
/// empty filename (the system did not say where the program is) reads nothing and fails
/// with no reason of the system's, which loadWarning words for the empty path.
catalogue::DeclarationLines readCatalogue(const catalogue::NativePath &filename);

/// Stores line k of lines (at most one for each slot) in slot k + 1 of table, empties the
/// slots after them, and returns the names the list shows: entry k names slot k + 1, as a
/// view into the table's own text.
std::vector<std::u16string_view> fillTable(catalogue::DeclarationTable &table, std::vector<std::u16string> &&lines);

} // namespace form
