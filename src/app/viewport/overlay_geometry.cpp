/*
 * Turns a scene and the current selection into overlay vertex lists: the start pyramid, target
 * cubes, trigger areas, vibration boxes, displacement arrows and the selected layer's outline.
 * Each shape goes into the OverlayGeometry list that decides how it is drawn: opaque triangles,
 * translucent triangles, line pairs, dim hidden outlines, or the selected-layer outline. Shapes
 * are written as loose line pairs or triangles with no shared indices, and each vertex carries its
 * own copy of the colour.
 */
#include "app/viewport/overlay_geometry.h"

#include <array>
#include <cmath>

#include "scene/scene_vector.h"

namespace kes::editor {
namespace {

using P = ScenePoint;

// A zero-length vector gives +z instead of a division by zero, so a degenerate direction still
// yields a unit vector.
P normalised(const P& a)
{
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return length > 0 ? a * (1 / length) : P{0, 0, 1};
}

void put(std::vector<OverlayVertex>& out, const P& p, const float* c)
{
    out.push_back({p.x, p.y, p.z, c[0], c[1], c[2], c[3]});
}

// Corner i takes max on x when bit 0 is set, on y for bit 1 and on z for bit 2; for example, i = 5
// (binary 101) is (max.x, min.y, max.z). The edge and face tables below index these corners.
std::array<P, 8> corners(const SceneBox& box)
{
    std::array<P, 8> c;
    for (int i = 0; i < 8; ++i)
        c[static_cast<std::size_t>(i)] = {(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                          (i & 4) ? box.max.z : box.min.z};
    return c;
}

// Writes the shaft, then four head strokes as line pairs. Each stroke runs from the tip back by
// head along the shaft and out by half of head towards one of four perpendicular directions.
void arrow(std::vector<OverlayVertex>& out, const P& from, const P& to, float head, const float* colour)
{
    put(out, from, colour);
    put(out, to, colour);
    const P d = normalised({to.x - from.x, to.y - from.y, to.z - from.z});
    // Side is taken across world up; for a nearly vertical shaft that cross product is almost
    // zero, so world x is used instead.
    P side = cross(d, {0, 1, 0});
    if (side.x * side.x + side.y * side.y + side.z * side.z < 1e-6f)
        side = cross(d, {1, 0, 0});
    side = normalised(side);
    // Up is perpendicular to both the shaft and side, so the four strokes fan out at right angles.
    const P up = normalised(cross(side, d));
    for (const P& s : {side, side * -1, up, up * -1}) {
        put(out, to, colour);
        put(out, to + d * -head + s * (head * 0.5f), colour);
    }
}

// A pyramid pointing along the start direction, with a tick for "up".
void startMarker(OverlayGeometry& out, const Scene& scene, float size)
{
    const P forward = startDirection(scene.startRotation);
    const P up = rotateByStart(scene.startRotation, {0, 1, 0});
    const P side = rotateByStart(scene.startRotation, {1, 0, 0});
    // The tip reaches 3 sizes ahead of the start, and the square base sits 1 size behind it, 2
    // sizes across.
    const P tip = scene.start + forward * (size * 3);
    const P base = scene.start + forward * -size;
    const P b[4] = {base + up * size + side * size, base + up * size + side * -size, base + up * -size + side * -size,
                    base + up * -size + side * size};
    // Four side triangles, each joining one base edge to the tip.
    for (int i = 0; i < 4; ++i) {
        put(out.solids, b[i], overlay_colour::kStart);
        put(out.solids, b[(i + 1) % 4], overlay_colour::kStart);
        put(out.solids, tip, overlay_colour::kStart);
    }
    // The base square as two triangles, 0-1-2 and 0-2-3.
    for (int k : {0, 1, 2, 0, 2, 3})
        put(out.solids, b[k], overlay_colour::kStart);
    put(out.lines, scene.start, overlay_colour::kStart);
    put(out.lines, scene.start + up * (size * 2.5f), overlay_colour::kStart);
    // Its edges, dim, where a wall hides it.
    const float dim[4] = {overlay_colour::kStart[0], overlay_colour::kStart[1], overlay_colour::kStart[2],
                          overlay_colour::kHiddenMarkerAlpha};
    // Each base edge followed by the edge from that base corner to the tip, which gives all 8
    // pyramid edges.
    for (int i = 0; i < 4; ++i)
        for (const P& p : {b[i], b[(i + 1) % 4], b[i], tip})
            put(out.hiddenOutlines, p, dim);
}

// How far from the start an eye sees the start marker as less than about a
// third of the view's height, in marker sizes (the marker reaches 3 ahead).
constexpr float kStartMarkerReach = 8;

} // namespace

// Each edge pair differs in exactly one bit of the corner index: the first four edges run along x,
// the next four along y and the last four along z.
void boxEdges(std::vector<OverlayVertex>& out, const SceneBox& box, const float* colour)
{
    if (box.empty)
        return;
    const auto c = corners(box);
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) {
        put(out, c[static_cast<std::size_t>(e[0])], colour);
        put(out, c[static_cast<std::size_t>(e[1])], colour);
    }
}

// Each face lists its corners in order round it and is split into triangles 0-1-2 and 0-2-3 of
// that list; the faces are z-min, z-max, y-min, y-max, x-min and x-max.
void boxFaces(std::vector<OverlayVertex>& out, const SceneBox& box, const float* colour)
{
    if (box.empty)
        return;
    const auto c = corners(box);
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : kFaces)
        for (int k : {0, 1, 2, 0, 2, 3})
            put(out, c[static_cast<std::size_t>(f[k])], colour);
}

bool eyeAtStartMarker(const Scene& scene, const ScenePoint& eye)
{
    if (!scene.hasStart)
        return false;
    // Squared distances are compared, so no square root is needed; with a marker size of 2 the
    // reach is 16, and an eye 15 units from the start counts as at the marker.
    const P d{eye.x - scene.start.x, eye.y - scene.start.y, eye.z - scene.start.z};
    const float reach = kStartMarkerReach * markerSize(scene.bounds);
    return d.x * d.x + d.y * d.y + d.z * d.z < reach * reach;
}

OverlayGeometry buildOverlay(const Scene& scene, const PreviewSelection& selection, bool withStart,
                             float markerHalfSize)
{
    OverlayGeometry out;
    // A positive markerHalfSize overrides the size derived from the scene's bounds; zero or a
    // negative value falls back to it.
    const float size = markerHalfSize > 0 ? markerHalfSize : markerSize(scene.bounds);
    if (scene.hasStart && withStart)
        startMarker(out, scene, size);
    for (std::size_t i = 0; i < scene.targets.size(); ++i) {
        const SceneTarget& target = scene.targets[i];
        // Kind 0 is coloured as a goal, 1 as a brake, and any other kind in the grey other-target
        // colour.
        const float* colour = target.kind == 0   ? overlay_colour::kGoal
                              : target.kind == 1 ? overlay_colour::kBrake
                                                 : overlay_colour::kOtherTarget;
        if (target.draft) {
            // Not in the level yet: seen through, with its outline.
            const float ghost[4] = {colour[0], colour[1], colour[2], overlay_colour::kDraftAlpha};
            boxFaces(out.translucent, targetMarker(target.position, size), ghost);
            boxEdges(out.lines, targetMarker(target.position, size), colour);
            // Skips the hidden outline and the selection box, so a draft target gets neither.
            continue;
        }
        boxFaces(out.solids, targetMarker(target.position, size), colour);
        const float dim[4] = {colour[0], colour[1], colour[2], overlay_colour::kHiddenMarkerAlpha};
        boxEdges(out.hiddenOutlines, targetMarker(target.position, size), dim);
        // The selection box is 1.6 times the marker's size, so it stands clear of the marker's own
        // edges.
        if (selection.hasTarget(static_cast<int>(i)))
            boxEdges(out.lines, targetMarker(target.position, size * 1.6f), overlay_colour::kSelection);
    }
    for (std::size_t i = 0; i < scene.layers.size(); ++i) {
        const SceneLayer& layer = scene.layers[i];
        // A hidden layer adds nothing, not even its selection outline.
        if (layer.hidden)
            continue;
        if (layer.hasTriggerArea) {
            boxFaces(out.translucent, layer.triggerArea, overlay_colour::kTriggerFill);
            boxEdges(out.lines, layer.triggerArea, overlay_colour::kTriggerEdge);
        }
        if (layer.hasVibration)
            boxEdges(out.lines, layer.vibrationBox, overlay_colour::kVibration);
        // The arrow starts at the layer's centre, which an empty box does not have; a zero
        // displacement draws no arrow.
        if (layer.hasDisplacement && !layer.bounds.empty) {
            const P from = layer.bounds.centre();
            const P to = from + layer.displacement;
            if (from != to)
                arrow(out.lines, from, to, size * 1.5f, overlay_colour::kDisplacement);
        }
        // Only the row the form shows (selection.layer) is outlined; other rows in
        // selection.layers are not.
        if (static_cast<int>(i) == selection.layer)
            boxEdges(out.selectedLayer, layer.bounds, overlay_colour::kSelection);
    }
    return out;
}

} // namespace kes::editor
