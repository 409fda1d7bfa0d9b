/*
 * Makes the draggable handles for the current selection and turns handle drags back into model
 * values. editHandles lists handles from the Scene and the EditSelection, and pickHandle chooses
 * the nearest one the mouse ray hits. dragPoint, dragGrabbedPoint and axisValueNearRay map rays to
 * points. dragTriggerFace, speedForEndHandle, vibrationWidthForFace and ringAngle convert a
 * dragged handle into what the layer or start stores.
 */
#include "scene/edit_handles.h"

#include <cmath>
#include <limits>

#include "scene/snapping.h"
#include "scene/scene_vector.h"

namespace kes {
namespace {

ScenePoint faceCentre(const SceneBox& box, int face)
{
    // The face centre is the box centre with the face's axis moved to the box's min or max.
    ScenePoint p = box.centre();
    setAxis(p, faceAxis(face), axisOf(faceIsHigh(face) ? box.max : box.min, faceAxis(face)));
    return p;
}

void addFaces(std::vector<EditHandle>& handles, HandleKind kind, int layer, const SceneBox& box)
{
    // An empty box has no meaningful faces, so it gets no handles.
    if (box.empty)
        return;
    for (int face = 0; face < kFaceCount; ++face)
        handles.push_back({kind, layer, face, faceCentre(box, face)});
}

bool isKind(const SceneLayer& layer, LayerKind kind) { return layer.kind == static_cast<std::int32_t>(kind); }

} // namespace

std::vector<EditHandle> editHandles(const Scene& scene, const EditSelection& selection)
{
    std::vector<EditHandle> handles;
    // A negative or past-the-end selection index yields no handles rather than indexing the scene.
    const auto inRange = [](int index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    switch (selection.what) {
    case EditSelection::What::Nothing:
        break;
    case EditSelection::What::Start:
        if (scene.hasStart) {
            // The start gets two handles at the same point: a move cube and a rotation ring, which
            // pickHandle hits differently.
            handles.push_back({HandleKind::StartMove, -1, -1, scene.start});
            handles.push_back({HandleKind::StartRing, -1, -1, scene.start});
        }
        break;
    case EditSelection::What::Target:
        if (inRange(selection.index, scene.targets.size()) && !scene.targets[selection.index].draft)
            handles.push_back({HandleKind::TargetMove, selection.index, -1, scene.targets[selection.index].position});
        break;
    case EditSelection::What::Layer: {
        if (!inRange(selection.index, scene.layers.size()))
            break;
        const SceneLayer& layer = scene.layers[selection.index];
        if (layer.draft || layer.hidden)
            break;
        if (layer.hasTriggerArea && (isKind(layer, LayerKind::Trigger) || isKind(layer, LayerKind::AnimatedTrigger)))
            addFaces(handles, HandleKind::TriggerFace, selection.index, layer.triggerArea);
        // The motion end sits at the bounds centre plus the displacement. It needs motionFrames >
        // 0, since speedForEnd divides by the frame count.
        if ((isKind(layer, LayerKind::Moving) || isKind(layer, LayerKind::Trigger)) && layer.motionFrames > 0 &&
            !layer.bounds.empty)
            handles.push_back(
                {HandleKind::MotionEnd, selection.index, -1, layer.bounds.centre() + layer.displacement});
        if (layer.hasVibration && isKind(layer, LayerKind::Vibrating))
            addFaces(handles, HandleKind::VibrationFace, selection.index, layer.vibrationBox);
        break;
    }
    }
    return handles;
}

std::optional<std::size_t> pickHandle(const Ray& ray, const std::vector<EditHandle>& handles, float size)
{
    std::optional<std::size_t> best;
    // Only a strictly nearer hit wins, so on equal distances the earlier handle (the start's move
    // before its ring) is picked.
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const EditHandle& handle = handles[i];
        const ScenePoint& p = handle.position;
        std::optional<float> distance;
        // The ring is hit where the ray meets the horizontal plane through the start, when that
        // point lies within `size` of ringRadius(size) from the centre in x and z.
        if (handle.kind == HandleKind::StartRing) {
            distance = intersectPlane(ray, p, {0, 1, 0});
            if (distance) {
                const ScenePoint at = pointOnRay(ray, *distance) - p;
                const float fromCentre = std::sqrt(at.x * at.x + at.z * at.z);
                if (std::fabs(fromCentre - ringRadius(size)) > size)
                    distance.reset();
            }
        } else {
            // Other handles are cubes reaching `size` from their position on each axis.
            SceneBox cube;
            cube.add(ScenePoint{p.x - size, p.y - size, p.z - size});
            cube.add(ScenePoint{p.x + size, p.y + size, p.z + size});
            distance = intersectBox(ray, cube);
        }
        if (distance && *distance < nearest) {
            nearest = *distance;
            best = i;
        }
    }
    return best;
}

TriggerArea dragTriggerFace(const TriggerArea& stored, int face, float value)
{
    if (face < 0 || face >= kFaceCount)
        return stored;
    std::array<float, 6> typed = triggerAreaToTypedOrder(stored);
    const std::size_t first = static_cast<std::size_t>(2 * faceAxis(face));
    // The lower value of each typed pair is the low face, whichever of the pair holds it. A
    // dragged face is clamped at the other, so the area never inverts. For example, with x1 = 5
    // and x2 = 2, dragging the high face (x1) to 1 gives max(1, 2) = 2.
    const std::size_t lowIndex = typed[first] <= typed[first + 1] ? first : first + 1;
    const std::size_t highIndex = lowIndex == first ? first + 1 : first;
    if (faceIsHigh(face))
        typed[highIndex] = std::max(value, typed[lowIndex]);
    else
        typed[lowIndex] = std::min(value, typed[highIndex]);
    return triggerAreaFromTypedOrder(typed);
}

std::optional<ScenePoint> speedForEnd(const ScenePoint& end, int frames)
{
    if (frames <= 0)
        return std::nullopt;
    // Speed per frame is the end offset divided by the frames: an end of (10, 0, 0) over 4 frames
    // gives (2.5, 0, 0).
    return end * (1.0f / static_cast<float>(frames));
}

std::optional<ScenePoint> speedForEndHandle(const SceneLayer& layer, const ScenePoint& handle)
{
    return speedForEnd(handle - layer.bounds.centre(), layer.motionFrames);
}

float vibrationWidthForFace(const SceneBox& layerBounds, int face, float value)
{
    const int axis = faceAxis(face);
    // The width is the distance of the dragged value from the same face of the layer's bounds;
    // fabs keeps it positive when the face is dragged inward.
    const float boundsFace = axisOf(faceIsHigh(face) ? layerBounds.max : layerBounds.min, axis);
    return std::fabs(value - boundsFace);
}

float ringAngle(const ScenePoint& centre, const ScenePoint& point, bool snapped)
{
    constexpr float kDegrees = 180.0f / 3.14159265358979f;
    // startDirection turns +z about y to (sin a, 0, cos a).
    float angle = std::atan2(point.x - centre.x, point.z - centre.z) * kDegrees;
    if (snapped)
        angle = snapAngle(angle);
    return wrapDegrees(angle);
}

std::optional<ScenePoint> dragPoint(ViewMode view, const ScenePoint& from, const Ray& ray, bool vertical,
                                    float grid)
{
    ScenePoint normal = viewPlaneNormal(view);
    std::array<bool, 3> moves{true, true, true};
    moves[static_cast<std::size_t>(viewAcrossAxis(view))] = false;
    // In perspective with `vertical`, the point moves only in y, on the upright plane whose normal
    // is the ray's horizontal direction.
    if (view == ViewMode::Perspective && vertical) {
        // The upright plane through the point that faces the eye best.
        normal = {ray.direction.x, 0, ray.direction.z};
        moves = {false, true, false};
    }
    const auto distance = intersectPlane(ray, from, normal);
    if (!distance)
        return std::nullopt;
    const ScenePoint hit = pointOnRay(ray, *distance);
    ScenePoint to = from;
    for (int axis = 0; axis < 3; ++axis) {
        if (moves[static_cast<std::size_t>(axis)])
            setAxis(to, axis, grid > 0 ? snapToGrid(axisOf(hit, axis), grid) : axisOf(hit, axis));
    }
    return to;
}

std::optional<ScenePoint> dragGrabbedPoint(ViewMode view, const ScenePoint& from, const Ray& grabbed, const Ray& ray,
                                           bool vertical, float grid)
{
    std::optional<ScenePoint> start, now;
    if (view == ViewMode::Perspective && vertical) {
        // A vertical drag follows the y line through the point, taking the line's point nearest
        // each ray.
        const auto startY = axisValueNearRay(grabbed, from, 1);
        const auto nowY = axisValueNearRay(ray, from, 1);
        if (startY && nowY)
            start = ScenePoint{from.x, *startY, from.z}, now = ScenePoint{from.x, *nowY, from.z};
    } else {
        start = dragPoint(view, from, grabbed, vertical, 0);
        now = dragPoint(view, from, ray, vertical, 0);
    }
    if (!start || !now)
        return std::nullopt;
    ScenePoint to = from;
    for (int axis = 0; axis < 3; ++axis) {
        const float moved = axisOf(*now, axis) - axisOf(*start, axis);
        setAxis(to, axis, snapDragged(axisOf(from, axis), moved, grid));
    }
    return to;
}

std::optional<float> axisValueNearRay(const Ray& ray, const ScenePoint& point, int axis)
{
    // The nearest points of two lines p + s*a and o + t*d: solve for s, in
    // double, since a ray nearly along the axis leaves a small denominator.
    const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const double w[3] = {double(point.x) - ray.origin.x, double(point.y) - ray.origin.y,
                         double(point.z) - ray.origin.z};
    const double b = d[axis];
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double denominator = dd - b * b; // |a| is 1
    // The axis line is p + s*a with a unit. With dd = d.d, b = d.a and w = p - o, s = (b(d.w) -
    // dd(w.a)) / (dd - b^2). The threshold is relative to dd, so a ray nearly along the axis gives
    // none. For example, with the ray from the origin along +z, the point (0, 3, 5) and axis y: b
    // = 0, dw = 5, s = -3, so y = 0.
    if (dd <= 0 || denominator <= 1e-9 * dd)
        return std::nullopt;
    const double dw = d[0] * w[0] + d[1] * w[1] + d[2] * w[2];
    const double s = (b * dw - dd * w[axis]) / denominator;
    return static_cast<float>(axisOf(point, axis) + s);
}

} // namespace kes
