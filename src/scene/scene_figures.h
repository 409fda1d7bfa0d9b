// The level's figures from the preview's scene: what its meshes and textures
// hold, with the file size worked out from them. Reads no file, so the
// editor can call it on every change of the level.
#pragma once

#include "generate/level_figures.h"
#include "scene/scene.h"
#include "scene/scene_builder.h"

namespace kes {

// The figures of the level of `request` from `scene`, its scene (built or
// restated from it). A draft layer or target (typed into a form, not added)
// is not part of the level and is left out. A layer still loading, or whose
// files could not be read, counts what was read (LayerFigures::complete is
// false). Textures count at their files' size, also when the scene holds
// them shrunk.
LevelFigures sceneFigures(const Scene& scene, const SceneRequest& request);

} // namespace kes
