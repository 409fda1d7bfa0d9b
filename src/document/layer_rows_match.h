// Which row of a layer table, after a change of the level (an edit, rows
// added, removed or swapped, or the undo or redo of one), is which row
// before it. The document's undo steps hold whole levels, not what was done
// to them, so the rows are matched by their values: the longest run of
// equal rows in order first, then equal rows out of order (a swap), then,
// when the count is the same, the rest in order (a row edited in place).
#pragma once

#include <vector>

#include "model/level_model.h"

namespace kes::editor {

// For each row of `after`, the row of `before` it is; -1 for a row that is
// new.
std::vector<int> matchLayerRows(const LayerTable& before, const LayerTable& after);

} // namespace kes::editor
