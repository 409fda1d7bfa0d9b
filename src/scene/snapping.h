// Snapping in the 3D view: to the grid, a turn to whole steps, and how a
// dragged value lands. Every drag and nudge of the view snaps through here.
#pragma once

#include <array>

#include "scene/scene.h"

namespace kes {

// The grid sizes offered, smallest first; kDefaultGridSize unless chosen.
inline constexpr std::array<float, 8> kGridSizes{0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
inline constexpr float kDefaultGridSize = 1.0f;
// The step of a turn of the start's ring handle with snapping on, in degrees.
inline constexpr float kRotationStepDegrees = 15.0f;

// `value` rounded to the nearest multiple of `grid`; a value halfway between
// two goes away from zero (0.5 to 1, -0.5 to -1 on grid 1). A grid not above
// 0 leaves it as it is.
float snapToGrid(float value, float grid);
// Each coordinate snapped.
ScenePoint snapToGrid(const ScenePoint& p, float grid);
// An angle in degrees rounded to the nearest multiple of `step` the same way.
float snapAngle(float degrees, float step = kRotationStepDegrees);
// An angle in degrees in [0, 360), never -0.
float wrapDegrees(float degrees);
// A turn in degrees the short way round, in (-180, 180]: 270 is -90.
float signedDegrees(float degrees);

// Where a value dragged from `from` by `moved` lands: with `grid` above 0, on
// the grid once it moved by at least half a step, and where it was before
// (on the grid or not) while it moved less, so a value off the grid is not
// pulled across by a drag along another axis; without a grid, from + moved.
// The grid is counted from `origin` (a way from a layer to its motion's end
// lands on the grid, not the end itself).
float snapDragged(float from, float moved, float grid, float origin = 0);

} // namespace kes
