// The preview's camera: it orbits a point at a distance, as in common 3D
// tools, and can stand at the level's start position. Besides the
// perspective view it looks straight along an axis, orthographically, never
// mirrored (as 3D tools show a mesh exported with y up and -z forward from
// their top, front and right views):
//   Top    looks down y from above, x to the right and -z up the screen;
//   Front  looks along -z (from the +z side), x to the right and y up;
//   Side   looks along -x (from the +x side), -z to the right and y up;
// and from the opposite sides, the screen's right turned round:
//   Bottom looks up y from below, x to the right and +z up the screen;
//   Back   looks along +z (from the -z side), -x to the right and y up;
//   Left   looks along +x (from the -x side), +z to the right and y up.
#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QVector3D>

#include <optional>

#include "scene/scene.h"
#include "scene/scene_ray.h"
#include "scene/view_mode.h"

namespace kes::editor {

class PreviewCamera {
public:
    ViewMode mode() const { return mode_; }
    // Looks the way of `mode`, at the same point from the same distance (the
    // scale of an orthographic view is that of the perspective view's plane
    // through the point looked at).
    void setMode(ViewMode mode) { mode_ = mode; }
    bool orthographic() const { return mode_ != ViewMode::Perspective; }

    // Looks at the whole of `bounds` as near as a viewport of this shape
    // allows; in perspective as 3D tools first look at a scene: from the
    // front (the +z side), a little to the right and above, so x runs to the
    // right on the screen and the eye looks down a little.
    void frame(const SceneBox& bounds, const QSize& viewport) { frame(bounds, viewport, bounds); }
    // The same for a part of the scene: `scene`, all of it, keeps its size
    // for the clipping planes and the zoom.
    void frame(const SceneBox& part, const QSize& viewport, const SceneBox& scene);
    // Stands at `position` looking along `direction`, keeping the scene's
    // size for the clipping planes; in perspective.
    void lookFrom(const QVector3D& position, const QVector3D& direction, const SceneBox& bounds);

    // Left drag: turns round the point looked at by the pixels moved (the
    // perspective view only).
    void orbit(const QPointF& pixels);
    // Right drag: turns the eye where it stands (the point looked at goes
    // round it); in a flat view it turns into the perspective view first.
    void lookAround(const QPointF& pixels);
    // Moves the eye and the point looked at together along the eye's
    // right (x), the level's up (y) and forward (z), by `amount` times a
    // tenth of the distance looked at (at least a hundredth of the scene's
    // size): W A S D and Q E while looking around.
    void fly(const QVector3D& along, float amount);
    // Middle drag: moves the point looked at with the mouse.
    void pan(const QPointF& pixels, const QSize& viewport);
    // Wheel: steps of 1 per notch; positive comes closer.
    void zoom(float steps);
    // The same towards `pixel`: the point there on the plane of the point
    // looked at stays under it.
    void zoomAt(float steps, const QPointF& pixel, const QSize& viewport);

    QVector3D eye() const;
    // The point looked at and how far the eye stands from it.
    QVector3D target() const { return target_; }
    float distance() const { return distance_; }
    // The world's length of one pixel at the point looked at.
    float unitsPerPixel(const QSize& viewport) const;
    // The same at the depth of `point`: larger farther off in perspective.
    float unitsPerPixelAt(const QVector3D& point, const QSize& viewport) const;
    QMatrix4x4 view() const;
    QMatrix4x4 projection(const QSize& viewport) const;
    QMatrix4x4 viewProjection(const QSize& viewport) const { return projection(viewport) * view(); }

    // The ray from the eye through pixel `pixel` (from the top left); none
    // for an empty viewport.
    std::optional<Ray> ray(const QPointF& pixel, const QSize& viewport) const;
    // Where `point` shows in the viewport, in pixels from the top left.
    QPointF project(const QVector3D& point, const QSize& viewport) const;

private:
    // The eye's right, up and backward (towards the eye) directions.
    void axes(QVector3D& right, QVector3D& up, QVector3D& back) const;

    ViewMode mode_ = ViewMode::Perspective;
    QVector3D target_{0, 0, 0};
    float distance_ = 10;
    // The eye's direction from the point looked at: turned from +z towards
    // +x, and raised above the ground.
    static constexpr float kFirstYawDegrees = 20;
    static constexpr float kFirstPitchDegrees = 30;
    float yawDegrees_ = kFirstYawDegrees;
    float pitchDegrees_ = kFirstPitchDegrees;
    float sceneSize_ = 10;
    static constexpr float kFieldOfViewDegrees = 45;
};

} // namespace kes::editor
