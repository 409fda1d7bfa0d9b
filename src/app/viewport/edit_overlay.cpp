/*
 * Builds vertex lists in scene coordinates for the view's editing aids: the grid in the view
 * plane, the shapes of the selection's handles, and the lock lines of a move. Each function
 * returns new vertices and keeps no state between calls. Colours come from overlay_colour. Grid
 * lines are numbered by their distance from 0, and each number picks its colour, so a line keeps
 * its colour as the view pans.
 */
#include "app/viewport/edit_overlay.h"

#include <cmath>

#include "scene/scene_vector.h"

namespace kes::editor {
namespace {

void put(std::vector<OverlayVertex>& out, const ScenePoint& p, const float* c)
{
    out.push_back({p.x, p.y, p.z, c[0], c[1], c[2], c[3]});
}

const float* axisColour(int axis)
{
    return axis == 0 ? overlay_colour::kAxisX : axis == 1 ? overlay_colour::kAxisY : overlay_colour::kAxisZ;
}

} // namespace

std::vector<OverlayVertex> gridLines(ViewMode mode, const ScenePoint& centre, float halfExtent, float step)
{
    std::vector<OverlayVertex> out;
    // A zero, negative, NaN or infinite extent gives no lines, as does a zero, negative or NaN
    // step. NaN fails both "> 0" tests.
    if (!(step > 0) || !(halfExtent > 0) || !std::isfinite(halfExtent))
        return out;
    int u = 0, v = 0;
    viewPlaneAxes(mode, u, v);
    // Draw every step, or only the stronger lines when they would crowd.
    float spacing = step;
    int majorEvery = kGridMajorEvery;
    // The spacing is multiplied by eight until there are at most about 100 lines per half extent.
    // For example, halfExtent 500 and step 1 give spacing 8 (62.5 lines), and every drawn line is
    // then a major one.
    while (halfExtent / spacing > 100) {
        spacing *= kGridMajorEvery;
        majorEvery = 1;
    }
    const double major = static_cast<double>(spacing) * majorEvery;
    // This is the index of the first line, rounded down to a whole major interval below middle −
    // halfExtent, so major lines stay at multiples of major from 0. For example, step 1,
    // halfExtent 10 and middle 3 give floor(-7 / 8) × 8 = -8.
    const auto lowest = [&](float middle) {
        return static_cast<long long>(std::floor((static_cast<double>(middle) - halfExtent) / major)) * majorEvery;
    };
    const float uMiddle = axisOf(centre, u), vMiddle = axisOf(centre, v);
    // The count spans 2·halfExtent, plus up to 2·majorEvery lines lost by rounding first down. For
    // example, step 1 and halfExtent 10 give 20 + 16 + 1 = 37 lines, so k runs from -8 to 28.
    const long long count = static_cast<long long>(std::ceil(2.0 * halfExtent / spacing)) + 2 * majorEvery + 1;
    // Lines along v at each u, then along u at each v.
    for (int across = 0; across < 2; ++across) {
        const int along = across == 0 ? v : u;
        const int at = across == 0 ? u : v;
        const float middleAlong = across == 0 ? vMiddle : uMiddle;
        const long long first = lowest(across == 0 ? uMiddle : vMiddle);
        for (long long k = first; k < first + count; ++k) {
            const float position = static_cast<float>(static_cast<double>(k) * spacing);
            // The line with index 0 lies on the plane's other axis, so it takes the colour of the
            // axis it runs along.
            const float* colour = k == 0                ? axisColour(along)
                                  : k % majorEvery == 0 ? overlay_colour::kGridMajor
                                                        : overlay_colour::kGridLine;
            // The third coordinate stays 0, which puts the grid in the plane through the origin.
            ScenePoint a{}, b{};
            setAxis(a, at, position);
            setAxis(b, at, position);
            setAxis(a, along, middleAlong - halfExtent);
            setAxis(b, along, middleAlong + halfExtent);
            put(out, a, colour);
            put(out, b, colour);
        }
    }
    return out;
}

OverlayGeometry handleGeometry(const std::vector<EditHandle>& handles, const std::optional<EditHandle>& hovered,
                               float size, float markerSize)
{
    OverlayGeometry out;
    // The hovered handle is drawn exactly once, even when it is not among the selection's handles.
    std::vector<EditHandle> all = handles;
    if (hovered && std::find(all.begin(), all.end(), *hovered) == all.end())
        all.push_back(*hovered);
    for (const EditHandle& handle : all) {
        const bool lit = hovered && handle == *hovered;
        const float* colour = lit ? overlay_colour::kHandleHovered : overlay_colour::kHandle;
        const ScenePoint& p = handle.position;
        switch (handle.kind) {
        case HandleKind::StartMove:
        case HandleKind::TargetMove:
            // Move handles draw nothing unless hovered; then they draw as an outline at 1.3 times
            // the marker's half size.
            if (lit)
                boxEdges(out.lines, targetMarker(p, markerSize * 1.3f), colour);
            break;
        case HandleKind::StartRing: {
            constexpr int kSegments = 64;
            const float* ring = lit ? colour : overlay_colour::kRing;
            // Two pixels wide: a circle and one a tenth of the size inside.
            for (const float radius : {ringRadius(size), ringRadius(size) - size / 10})
                for (int i = 0; i < kSegments; ++i)
                    for (int end : {i, i + 1}) {
                        const float a = 2 * 3.14159265f * static_cast<float>(end) / kSegments;
                        put(out.lines, {p.x + radius * std::sin(a), p.y, p.z + radius * std::cos(a)}, ring);
                    }
            break;
        }
        case HandleKind::TriggerFace:
        case HandleKind::MotionEnd:
        case HandleKind::VibrationFace:
            // Faces and motion ends are solid cubes at 0.6 of the pick size, edged in the plain
            // mesh colour.
            boxFaces(out.solids, targetMarker(p, size * 0.6f), colour);
            boxEdges(out.lines, targetMarker(p, size * 0.6f), overlay_colour::kPlainMesh);
            break;
        }
    }
    return out;
}

std::vector<OverlayVertex> lockLines(const ScenePoint& point, const AxisLock& lock, float halfLength)
{
    std::vector<OverlayVertex> out;
    // Each axis the lock moves along gets one segment through the point, so a plane lock gives two
    // lines.
    if (lock.kind == AxisLock::Kind::Free)
        return out;
    for (int axis = 0; axis < 3; ++axis) {
        if (!lockMoves(lock, axis))
            continue;
        ScenePoint a = point, b = point;
        setAxis(a, axis, axisOf(point, axis) - halfLength);
        setAxis(b, axis, axisOf(point, axis) + halfLength);
        const float* colour = axis == 0 ? overlay_colour::kLockX
                              : axis == 1 ? overlay_colour::kLockY
                                          : overlay_colour::kLockZ;
        put(out, a, colour);
        put(out, b, colour);
    }
    return out;
}

} // namespace kes::editor
