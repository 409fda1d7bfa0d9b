// The axis sign in the view's lower left corner: a line for each of x, y
// and z as the camera turns them, each with its letter at its end, over a
// dark disc, each line and letter with a dark edge of its own, so that it
// reads over any background colour. Built in pixels of the view, from its
// top left.
#pragma once

#include <array>
#include <vector>

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>

#include "app/viewport/overlay_geometry.h"

namespace kes::editor {

// The disc's radius and its distance from the view's left and lower edges,
// in pixels.
inline constexpr float kAxisSignRadius = 36;
inline constexpr float kAxisSignMargin = 6;

struct AxisSignLayout {
    QPointF centre;
    // Where each axis's line ends and where the middle of its letter stands
    // (x, y, z); a line pointing at the eye ends near the centre.
    std::array<QPointF, 3> ends;
    std::array<QPointF, 3> letters;
};

// Where the sign stands in a view of `viewSize` whose camera's view matrix
// is `view` (only its turn matters).
AxisSignLayout axisSignLayout(const QMatrix4x4& view, const QSize& viewSize);

// The sign as triangles, drawn in order without a depth test: the disc,
// then each axis from the farthest to the nearest, its edges first.
std::vector<OverlayVertex> axisSignTriangles(const QMatrix4x4& view, const QSize& viewSize);

} // namespace kes::editor
