// The kinds of the 3D view and the plane each one edits in: the one place
// that says which coordinates a view moves.
#pragma once

#include "scene/scene.h"
#include "scene/scene_vector.h"

namespace kes {

// Perspective, or looking straight down an axis: Top down y, Front along z,
// Side along x (orthographic).
enum class ViewMode { Perspective, Top, Front, Side };

// The axis across a view's plane: y for Perspective and Top (the ground),
// z for Front, x for Side.
inline int viewAcrossAxis(ViewMode mode)
{
    return mode == ViewMode::Front ? 2 : mode == ViewMode::Side ? 0 : 1;
}

// The two axes in the plane, the screen's right first where it is flat:
// x and z for Perspective and Top, x and y for Front, z and y for Side.
inline void viewPlaneAxes(ViewMode mode, int& u, int& v)
{
    switch (mode) {
    case ViewMode::Front:
        u = 0, v = 1;
        return;
    case ViewMode::Side:
        u = 2, v = 1;
        return;
    case ViewMode::Perspective:
    case ViewMode::Top:
        break;
    }
    u = 0, v = 2;
}

// The normal of the view's plane (the unit vector along its across axis).
inline ScenePoint viewPlaneNormal(ViewMode mode)
{
    ScenePoint normal{};
    setAxis(normal, viewAcrossAxis(mode), 1);
    return normal;
}

} // namespace kes
