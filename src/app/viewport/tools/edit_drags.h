// The drags that edit the level in the 3D view: a target or the start
// moved, the start turned by its ring, a face of a trigger area or a
// vibration box moved, the end of a layer's motion moved. Each opens its
// continuous transaction on the document when made.
#pragma once

#include <vector>

#include "app/viewport/tools/view_drag.h"
#include "document/level_document.h"
#include "scene/edit_handles.h"
#include "scene/scene.h"

namespace kes::editor {

// Holds the drag's transaction: commits it at the release, cancels it on
// Escape. Once something else closed it (an undo, rows added or removed),
// the drag changes nothing more.
class EditDrag : public ViewDrag {
public:
    EditDrag(LevelDocument& document, const QString& text);
    void finish() override { transaction_.commit(); }
    void cancel() override { transaction_.cancel(); }
    bool takesTyped() const override { return true; }

protected:
    bool editing() const { return transaction_.isOpen(); }

    LevelDocument& document_;

private:
    Transaction transaction_;
};

// Moves target `row`, or the start when `row` is -1, from `from`; grabbed
// where `grabbed` met it.
class PointMoveDrag : public EditDrag {
public:
    PointMoveDrag(LevelDocument& document, int row, const ScenePoint& from, const Ray& grabbed);
    // Moves the targets `rows` and, with `start`, the start, all by as much
    // as the point `from` (one of them, grabbed where `grabbed` met it)
    // moves: the same snapped amount for all.
    PointMoveDrag(LevelDocument& document, std::vector<int> rows, bool start, const ScenePoint& from,
                  const Ray& grabbed);
    QString drag(const ViewPointer& pointer, const ViewSetup& setup) override;
    bool locks() const override { return true; }
    std::optional<ScenePoint> movedPoint() const override { return from_ + by_; }

private:
    std::vector<int> rows_;
    std::vector<ScenePoint> before_;
    bool start_;
    ScenePoint startBefore_{};
    ScenePoint from_;
    Ray grabbed_;
    ScenePoint by_{};
};

// The undo step's name of moving `targets` targets and, with `start`, the
// start: "Move Target", "Move Start Position", "Move 3 Targets", "Move
// Selection".
QString moveText(int targets, bool start);

// Turns the start about y by as much as the mouse turned round it on the
// horizontal plane through it since the press (grabbed by `grabbed`); to
// whole steps of 15 degrees when snapping; a typed number turns it by that
// many degrees.
class StartTurnDrag : public EditDrag {
public:
    StartTurnDrag(LevelDocument& document, const ScenePoint& centre, float turnBefore, const Ray& grabbed);
    QString drag(const ViewPointer& pointer, const ViewSetup& setup) override;

private:
    ScenePoint centre_;
    float before_;
    std::optional<float> grabbedAt_; // the mouse's angle round the start at the press
};

// Moves face `face` of layer `row`'s trigger area or vibration box along its
// axis; a typed number moves it by that many units.
class BoxFaceDrag : public EditDrag {
public:
    enum class Box { Trigger, Vibration };
    BoxFaceDrag(LevelDocument& document, Box box, int row, int face, const ScenePoint& handle, const Ray& grabbed,
                const SceneBox& layerBounds);
    QString drag(const ViewPointer& pointer, const ViewSetup& setup) override;

private:
    Box box_;
    int row_;
    int face_;
    ScenePoint handle_;
    float grabbedAt_ = 0;
    SceneBox layerBounds_;
    LayerEntry before_;
};

// Moves the end of layer `row`'s motion: its speed changes so that its
// frames take it there. With snapping, the way from the layer to its end
// (Speed x Frames) is what lands on the grid.
class MotionEndDrag : public EditDrag {
public:
    MotionEndDrag(LevelDocument& document, const SceneLayer& layer, int row, const ScenePoint& handle,
                  const Ray& grabbed);
    QString drag(const ViewPointer& pointer, const ViewSetup& setup) override;
    bool locks() const override { return true; }
    std::optional<ScenePoint> movedPoint() const override { return end_; }

private:
    SceneLayer layer_;
    int row_;
    ScenePoint handle_;
    Ray grabbed_;
    ScenePoint end_;
};

} // namespace kes::editor
