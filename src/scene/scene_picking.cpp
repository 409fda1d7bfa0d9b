/*
 * Finds what a ray from the eye meets first: pickMarker tests target and start markers as boxes,
 * and pickScene takes the nearest of the markers and every shown layer's triangles. Each keeps a
 * running best that only a strictly nearer hit replaces, so a tie keeps the earlier candidate.
 */
#include "scene/scene_picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/scene_motion.h"
#include "scene/scene_ray.h"
#include "scene/scene_vector.h"

namespace kes {

std::optional<MarkerPick> pickMarker(const Scene& scene, const Ray& ray, bool withStart, float half)
{
    std::optional<MarkerPick> best;
    // With equal distances the first target in order wins, and a target wins over the start, which
    // is considered last.
    const auto consider = [&](MarkerPick::What what, int index, const ScenePoint& at) {
        const auto distance = intersectBox(ray, targetMarker(at, half));
        if (distance && (!best || *distance < best->distance))
            best = MarkerPick{what, index, at, *distance};
    };
    for (std::size_t i = 0; i < scene.targets.size(); ++i)
        if (!scene.targets[i].draft)
            consider(MarkerPick::What::Target, static_cast<int>(i), scene.targets[i].position);
    if (withStart && scene.hasStart)
        consider(MarkerPick::What::Start, -1, scene.start);
    return best;
}

ScenePick pickScene(const Scene& scene, const ScenePoint& origin, const ScenePoint& direction, int frame,
                    bool moving)
{
    ScenePick best;
    // Starting at the float maximum lets any hit replace it; when nothing is met the distance is
    // set back to 0 below.
    best.distance = std::numeric_limits<float>::max();
    auto consider = [&](ScenePick::What what, int index, std::optional<float> distance) {
        if (distance && *distance < best.distance)
            best = {what, index, *distance};
    };
    // What the forms hold but the level doesn't is never picked.
    if (const auto marker = pickMarker(scene, {origin, direction}, false, markerSize(scene.bounds)))
        consider(ScenePick::What::Target, marker->index, marker->distance);
    for (std::size_t i = 0; i < scene.layers.size(); ++i) {
        const SceneLayer& layer = scene.layers[i];
        // A moved layer is met where the ray, moved the other way, meets it
        // at rest.
        const ScenePoint offset = shownMotion(layer, frame, moving);
        const Ray from{origin - offset, direction};
        // Skipping layers whose bounds the shifted ray misses avoids testing their faces one by
        // one.
        if (layer.draft || layer.hidden || layer.frames.empty() || !intersectBox(from, layer.bounds))
            continue;
        // The animation frame wraps round the layer's own count: frame 5 of a three-frame layer
        // shows its frame 2.
        const SceneMeshFrame& mesh = *layer.frames[static_cast<std::size_t>(frame) % layer.frames.size()];
        for (const MeshFace& face : mesh.faces) {
            const auto& v = face.position;
            consider(ScenePick::What::Layer, static_cast<int>(i),
                     intersectTriangle(from, {v[0].x, v[0].y, v[0].z}, {v[1].x, v[1].y, v[1].z},
                                       {v[2].x, v[2].y, v[2].z}));
        }
    }
    if (best.what == ScenePick::What::Nothing)
        best.distance = 0;
    return best;
}

} // namespace kes
