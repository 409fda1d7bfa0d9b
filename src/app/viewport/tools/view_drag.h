// A drag in the 3D view, from the moment the mouse moved with a button held
// to the release: the camera's own, or one that edits the level. One runs at
// a time. An editing drag opens a continuous transaction on the document when
// it starts; each step changes the level inside it, so the form, the lists
// and the view follow at once; finish() makes it one undo step and cancel()
// (Escape) puts everything back without one.
#pragma once

#include <optional>
#include <vector>

#include <QPointF>
#include <QString>

#include "app/viewport/overlay_geometry.h"
#include "scene/axis_lock.h"
#include "scene/scene_ray.h"
#include "scene/view_mode.h"

class QKeyEvent;

namespace kes::editor {

// The mouse at one step of a drag.
struct ViewPointer {
    QPointF pixel;  // from the view's top left
    Ray ray;        // from the eye through that pixel
    bool alt = false;
};

// How the view is set up for the drag.
struct ViewSetup {
    ViewMode mode = ViewMode::Perspective;
    float grid = 0; // the grid step when snapping, else 0
    AxisLock lock;  // X, Y, Z or Shift and one of them, while the drag runs
    // The change typed while the drag runs (units, or degrees for a turn);
    // none: the mouse decides.
    std::optional<float> typed;
};

class ViewDrag {
public:
    virtual ~ViewDrag() = default;
    // Follows the mouse; says what is being changed and by how much.
    virtual QString drag(const ViewPointer& pointer, const ViewSetup& setup) = 0;
    virtual void finish() = 0;
    virtual void cancel() = 0;
    // A key during the drag; true when the drag used it.
    virtual bool key(const QKeyEvent&) { return false; }
    // Line pairs it draws over the view, in pixels from the top left.
    virtual void drawOnScreen(std::vector<OverlayVertex>&) const {}
    // Whether it takes a lock to an axis or a plane, and typed numbers.
    virtual bool locks() const { return false; }
    virtual bool takesTyped() const { return false; }
    // The point it moves, where a lock's line is drawn through.
    virtual std::optional<ScenePoint> movedPoint() const { return std::nullopt; }
};

} // namespace kes::editor
