// Rows of the level as text on the clipboard: a small JSON document a person
// can read, with each row's values as the form shows them and its files'
// paths made absolute, so that rows pasted into another editor window (or
// another project) name the same files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/level_model.h"

namespace kes::editor {

struct ClipboardRows {
    std::vector<LayerEntry> layers;
    std::vector<TargetEntry> targets;
    bool empty() const { return layers.empty() && targets.empty(); }
};

// The rows as clipboard text; relative paths are taken from `folder`.
std::string clipboardText(const ClipboardRows& rows, const std::string& folder);

// The rows of clipboard text, each path stored as "Browse..." stores it for
// a project in `folder` (relative when it lies inside); none when the text
// is not rows of a level.
std::optional<ClipboardRows> rowsFromClipboard(const std::string& text, const std::string& folder);

} // namespace kes::editor
