// The kinds of the 3D view and the plane each one edits in: the one place
// that says which coordinates a view moves.
#pragma once

#include "scene/scene.h"
#include "scene/scene_vector.h"

namespace kes {

// Perspective, or looking straight down an axis (orthographic): Top down y,
// Front along z, Side along x, and each of these from the opposite side:
// Bottom up y, Back and Left. An opposite view edits in the same plane as
// its own, with the screen mirrored.
enum class ViewMode { Perspective, Top, Front, Side, Back, Left, Bottom };

// The view from the other side of the same plane (Front and Back, Side and
// Left, Top and Bottom); Perspective stays.
inline ViewMode oppositeView(ViewMode mode)
{
    switch (mode) {
    case ViewMode::Top: return ViewMode::Bottom;
    case ViewMode::Bottom: return ViewMode::Top;
    case ViewMode::Front: return ViewMode::Back;
    case ViewMode::Back: return ViewMode::Front;
    case ViewMode::Side: return ViewMode::Left;
    case ViewMode::Left: return ViewMode::Side;
    case ViewMode::Perspective: break;
    }
    return ViewMode::Perspective;
}

// Whether the view looks from the opposite side (Back, Left, Bottom).
inline bool isOppositeView(ViewMode mode)
{
    return mode == ViewMode::Back || mode == ViewMode::Left || mode == ViewMode::Bottom;
}

// The axis across a view's plane: y for Perspective, Top and Bottom (the
// ground), z for Front and Back, x for Side and Left.
inline int viewAcrossAxis(ViewMode mode)
{
    switch (mode) {
    case ViewMode::Front:
    case ViewMode::Back:
        return 2;
    case ViewMode::Side:
    case ViewMode::Left:
        return 0;
    case ViewMode::Perspective:
    case ViewMode::Top:
    case ViewMode::Bottom:
        break;
    }
    return 1;
}

// The two axes in the plane, the one across the screen first where it is
// flat: x and z for Perspective, Top and Bottom, x and y for Front and Back,
// z and y for Side and Left.
inline void viewPlaneAxes(ViewMode mode, int& u, int& v)
{
    switch (viewAcrossAxis(mode)) {
    case 2:
        u = 0, v = 1;
        return;
    case 0:
        u = 2, v = 1;
        return;
    default:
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
