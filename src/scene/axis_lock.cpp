/*
 * Holds point drags to one axis or one plane. lockedPoint projects a mouse ray onto the lock's
 * line (through axisValueNearRay) or onto its plane (through intersectPlane). lockedGrabbedPoint
 * projects both the grab ray and the current ray and moves the point by their difference, snapped
 * per moved axis. typedMove chooses which axis a typed amount goes along.
 */
#include "scene/axis_lock.h"

#include <cmath>

#include "scene/edit_handles.h"
#include "scene/scene_vector.h"
#include "scene/snapping.h"

namespace kes {

AxisLock toggledLock(const AxisLock& now, const AxisLock& pressed)
{
    // Pressing the lock already in force returns the default Free lock; any other lock replaces
    // it.
    return now == pressed ? AxisLock{} : pressed;
}

bool lockMoves(const AxisLock& lock, int axis)
{
    switch (lock.kind) {
    case AxisLock::Kind::Free:
        return true;
    case AxisLock::Kind::Axis:
        return axis == lock.axis;
    case AxisLock::Kind::Plane:
        return axis != lock.axis;
    }
    // Reached only for a kind outside the three enumerators.
    return true;
}

namespace {

std::optional<ScenePoint> lockedPoint(const ScenePoint& from, const Ray& ray, const AxisLock& lock)
{
    if (lock.kind == AxisLock::Kind::Axis) {
        const auto along = axisValueNearRay(ray, from, lock.axis);
        if (!along)
            return std::nullopt;
        ScenePoint at = from;
        setAxis(at, lock.axis, *along);
        return at;
    }
    // A plane lock uses the plane through `from` whose normal is the left-out axis. The hit's
    // left-out coordinate is then reset to `from`'s, so rounding in the intersection cannot move
    // it.
    ScenePoint normal{};
    setAxis(normal, lock.axis, 1);
    const auto distance = intersectPlane(ray, from, normal);
    if (!distance)
        return std::nullopt;
    ScenePoint at = pointOnRay(ray, *distance);
    setAxis(at, lock.axis, axisOf(from, lock.axis));
    return at;
}

} // namespace

std::optional<ScenePoint> lockedGrabbedPoint(const ScenePoint& from, const Ray& grabbed, const Ray& ray,
                                             const AxisLock& lock, float grid)
{
    if (lock.kind == AxisLock::Kind::Free)
        return std::nullopt;
    const auto start = lockedPoint(from, grabbed, lock);
    const auto now = lockedPoint(from, ray, lock);
    if (!start || !now)
        return std::nullopt;
    ScenePoint to = from;
    // Moving by the difference of the two projections, rather than jumping to the current hit,
    // keeps the point from leaping to the mouse when the drag starts.
    for (int axis = 0; axis < 3; ++axis)
        if (lockMoves(lock, axis))
            setAxis(to, axis, snapDragged(axisOf(from, axis), axisOf(*now, axis) - axisOf(*start, axis), grid));
    return to;
}

ScenePoint typedMove(const AxisLock& lock, const ScenePoint& moved, float amount)
{
    // Without an axis lock, the first movable axis is taken and only a strictly larger move
    // replaces it. Ties keep the lower axis, and no movement keeps the first movable one. For
    // example, a plane lock leaving out y with moved (0.2, 5, -0.7) picks z.
    int along = lock.kind == AxisLock::Kind::Axis ? lock.axis : -1;
    if (along < 0) {
        float most = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float size = std::fabs(axisOf(moved, axis));
            if (lockMoves(lock, axis) && (along < 0 || size > most))
                along = axis, most = size;
        }
    }
    ScenePoint by{};
    setAxis(by, along, amount);
    return by;
}

} // namespace kes
