// What the view draws for editing besides the level's own overlay: the grid,
// the handles of the selection with the one under the mouse highlighted, and
// the axis sign in a corner (axis_sign.h).
#pragma once

#include <optional>
#include <vector>

#include "app/viewport/overlay_geometry.h"
#include "app/viewport/preview_camera.h"
#include "scene/axis_lock.h"
#include "scene/edit_handles.h"

namespace kes::editor {


// A stronger line every this many steps of the grid.
inline constexpr int kGridMajorEvery = 8;

// The grid lines in the view's plane (viewPlaneNormal through 0) (y = 0 in the perspective and top
// views, z = 0 in the front view, x = 0 in the side view), `step` apart,
// covering `halfExtent` round `centre`. When lines would come closer than
// about a hundredth of the extent, only the stronger ones are drawn. The line
// of each axis in the plane is drawn in its colour: x red, y green, z blue.
std::vector<OverlayVertex> gridLines(ViewMode mode, const ScenePoint& centre, float halfExtent, float step);

// The handles as drawn for handles picked at half size `size`: cubes a
// little smaller for faces and motion ends, the ring round the start where
// it is picked; `hovered` in the highlight colour. A move handle
// (a target or the start) is its marker (of half size `markerSize`),
// outlined when hovered.
OverlayGeometry handleGeometry(const std::vector<EditHandle>& handles, const std::optional<EditHandle>& hovered,
                               float size, float markerSize);

// The line of a move's lock through `point`, `halfLength` each way, in its
// axis's colour made lighter; a plane's lock, the lines of the plane's two axes.
std::vector<OverlayVertex> lockLines(const ScenePoint& point, const AxisLock& lock, float halfLength);

} // namespace kes::editor
