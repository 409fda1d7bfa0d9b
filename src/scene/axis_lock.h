// Holding a move in the view to one level axis, or to the plane without
// one, and moves typed as a number: the rules every drag that moves a point
// follows (a target, the start, a motion's end).
#pragma once

#include <optional>

#include "scene/scene.h"
#include "scene/scene_ray.h"

namespace kes {

struct AxisLock {
    enum class Kind { Free, Axis, Plane };
    Kind kind = Kind::Free;
    int axis = 0; // x 0, y 1, z 2: the axis moved along, or the one a plane leaves out
    bool operator==(const AxisLock&) const = default;
};

// The lock after a lock key: the same lock again frees the move.
AxisLock toggledLock(const AxisLock& now, const AxisLock& pressed);

// Whether a move under `lock` may change coordinate `axis`.
bool lockMoves(const AxisLock& lock, int axis);

// A point at `from`, grabbed where the ray `grabbed` pointed and dragged to
// `ray`, held by `lock`: along its axis it follows the point of the axis's
// line nearest the mouse's ray; across a plane, where the ray meets the
// plane through `from`. Each moved coordinate lands as snapDragged says for
// `grid`; the others stay. None for a free lock (the view's own plane
// decides then) or where the ray runs along the line or the plane.
std::optional<ScenePoint> lockedGrabbedPoint(const ScenePoint& from, const Ray& grabbed, const Ray& ray,
                                             const AxisLock& lock, float grid);

// A typed move of exactly `amount`: along the lock's axis; else along the
// axis (of those the lock lets move) that `moved` moves most, x while it
// moves none. The other coordinates don't move.
ScenePoint typedMove(const AxisLock& lock, const ScenePoint& moved, float amount);

} // namespace kes
