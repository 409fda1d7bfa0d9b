#include "scene/snapping.h"

#include <cmath>

namespace kes {

float snapToGrid(float value, float grid)
{
    if (!(grid > 0) || !std::isfinite(value))
        return value;
    // In double, so that a multiple of a power-of-two grid comes out exact
    // and no float rounding of value / grid moves a tie.
    const double steps = std::round(static_cast<double>(value) / grid);
    const float snapped = static_cast<float>(steps * grid);
    return snapped == 0 ? 0.0f : snapped; // no -0
}

ScenePoint snapToGrid(const ScenePoint& p, float grid)
{
    return {snapToGrid(p.x, grid), snapToGrid(p.y, grid), snapToGrid(p.z, grid)};
}

float snapAngle(float degrees, float step) { return snapToGrid(degrees, step); }

float wrapDegrees(float degrees)
{
    float angle = std::fmod(degrees, 360.0f);
    if (angle < 0)
        angle += 360;
    return angle >= 360 ? 0.0f : angle + 0.0f; // + 0: never -0
}

float signedDegrees(float degrees)
{
    const float angle = wrapDegrees(degrees);
    return angle > 180 ? angle - 360 : angle;
}

float snapDragged(float from, float moved, float grid, float origin)
{
    if (!(grid > 0))
        return from + moved;
    if (std::fabs(moved) < grid / 2)
        return from;
    return origin + snapToGrid(from + moved - origin, grid);
}

} // namespace kes
