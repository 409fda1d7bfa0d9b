// Which object of a scene a ray from the eye meets first. The view picks
// layers through the surface picker (surface_picker.h) and markers here.
#pragma once

#include <optional>

#include "scene/scene.h"
#include "scene/scene_ray.h"

namespace kes {

struct ScenePick {
    enum class What { Nothing, Layer, Target };
    What what = What::Nothing;
    int index = -1;       // of the layer or target
    float distance = 0;   // along the ray, in units of its direction's length
    bool operator==(const ScenePick&) const = default;
};

// The target or start marker the ray meets first: each a cube of half size
// `half` round its position (targets of the forms' drafts
// never); the start only when `withStart` (it is not drawn while the eye
// stands at it). Its distance is along the ray, in units of its direction.
struct MarkerPick {
    enum class What { Target, Start };
    What what = What::Target;
    int index = -1; // the target; -1 for the start
    ScenePoint position{};
    float distance = 0;
};
std::optional<MarkerPick> pickMarker(const Scene& scene, const Ray& ray, bool withStart, float half);

// The first layer triangle or target marker that the ray from `origin` in
// `direction` meets. Layers are taken at animation frame `frame` (counted
// from 0, wrapping round each one's own frame count), at rest or, `moving`,
// where the motion playback has them at that frame (scene_motion.h);
// targets as cubes of markerSize(scene.bounds) round their positions.
ScenePick pickScene(const Scene& scene, const ScenePoint& origin, const ScenePoint& direction, int frame,
                    bool moving);

} // namespace kes
