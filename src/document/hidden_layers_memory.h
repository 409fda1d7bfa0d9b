// Which layers of a project the designer hid in the view, remembered by the
// editor (QSettings) under the project file's absolute path, so that they
// are hidden again when the project is opened. Each hidden layer is kept as
// its row and its stored mesh path: a row whose mesh is no longer that one
// (rows reordered and not saved) is found again by its mesh.
#pragma once

#include <string>
#include <vector>

#include "model/level_model.h"

namespace kes::editor {

// Remembers `hidden` (rows of `layers`) for the project at `projectPath`;
// none hidden forgets the project. Nothing for an empty path.
void rememberHiddenLayers(const std::string& projectPath, const LayerTable& layers, const std::vector<int>& hidden);

// The rows of `layers` remembered hidden for the project at `projectPath`,
// ascending; none for an empty path.
std::vector<int> rememberedHiddenLayers(const std::string& projectPath, const LayerTable& layers);

} // namespace kes::editor
