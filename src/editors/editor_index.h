// The editor index: its rows, its Ok and Cancel, and finding a row by a name typed into it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/views.h"

namespace orv {

inline constexpr int IndexRowCount = 255;

// The trimmed name of entry number of the kind's table; empty outside 1..255.
std::string DefinitionName(EditorKind kind, long long number);

// Row i (1..255) of the index for a kind: "i: " and the trimmed name of entry i.
std::string IndexRow(EditorKind kind, int number);
// All 255 rows, entry 1 first.
std::vector<std::string> IndexRows(EditorKind kind);

// Ok with the selected row (0 for the first): EditorIndex becomes row + 1, then "EDITITEM",
// "EDITNPC", "EDITSHOP" and "EDITSPELL", in this order, for each editor flag that is set.
// The flags stay set. A row outside the list (no selection) changes and sends nothing and
// answers false: the index stays open.
bool IndexOk(int row);
// Cancel: all four editor flags cleared.
void IndexCancel();

// The first row at or after `from` (wrapping round past the last) whose entry name
// contains text, letter case ignored. No row for an empty text or when none matches.
std::optional<int> FindIndexRow(EditorKind kind, std::string_view text, int from);

}  // namespace orv
