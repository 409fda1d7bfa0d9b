// What the tools of handles share: the handles a tool shows now, the one
// under the mouse (highlighted, with the cursor of what a press does), a left
// press on one and the drag it makes, and drawing them.
#pragma once

#include <optional>
#include <vector>

#include "app/viewport/tools/view_tool.h"
#include "scene/edit_handles.h"

namespace kes::editor {

class LevelView;

class HandleTool : public ViewTool {
public:
    explicit HandleTool(LevelView& view) : view_(view) {}

    // The handles the tool shows now.
    virtual std::vector<EditHandle> handles() const = 0;
    const std::optional<EditHandle>& hovered() const { return hovered_; }

    std::optional<Qt::CursorShape> hover(const ViewInput& input) override;
    void leave() override { hovered_.reset(); }
    bool press(const ViewInput& input) override;
    std::unique_ptr<ViewDrag> drag(const ViewInput& pressed) override;
    void draw(OverlayGeometry& overlay) const override;

protected:
    // The half size the handles are picked and drawn at: a few pixels on
    // the screen at the point looked at.
    virtual float size() const;
    // The handle under the mouse: the nearest of handles() along the ray,
    // each picked at size().
    virtual std::optional<EditHandle> handleAt(const Ray& ray) const;
    virtual Qt::CursorShape cursorOf(const EditHandle& handle) const = 0;
    // A press on `handle`: false when it takes nothing after all.
    virtual bool pressed(const EditHandle&) { return true; }
    virtual std::unique_ptr<ViewDrag> dragOf(const EditHandle& handle, const Ray& grabbed) = 0;
    // The rows of the selected layers that show handles (not the forms'
    // drafts).
    std::vector<int> selectedLayers() const;

    LevelView& view_;

private:
    std::optional<EditHandle> hovered_;
    std::optional<EditHandle> pressed_;
    Ray grabbed_{};
};

// The faces of the selected layers' trigger areas and vibration boxes; in a
// flat view not those facing the eye, which would lie on the others.
class BoxFaceHandles : public HandleTool {
public:
    using HandleTool::HandleTool;
    std::vector<EditHandle> handles() const override;

protected:
    Qt::CursorShape cursorOf(const EditHandle& handle) const override;
    std::unique_ptr<ViewDrag> dragOf(const EditHandle& handle, const Ray& grabbed) override;
};

// Where the selected Moving and Trigger layers' motions end.
class MotionEndHandles : public HandleTool {
public:
    using HandleTool::HandleTool;
    std::vector<EditHandle> handles() const override;

protected:
    Qt::CursorShape cursorOf(const EditHandle&) const override { return Qt::SizeAllCursor; }
    std::unique_ptr<ViewDrag> dragOf(const EditHandle& handle, const Ray& grabbed) override;
};

// The ring round the selected start, which turns it about y; sized on the
// screen where the start stands (LevelView::ringSizeAt).
class StartRingHandle : public HandleTool {
public:
    using HandleTool::HandleTool;
    std::vector<EditHandle> handles() const override;

protected:
    float size() const override;
    Qt::CursorShape cursorOf(const EditHandle&) const override { return Qt::PointingHandCursor; }
    std::unique_ptr<ViewDrag> dragOf(const EditHandle& handle, const Ray& grabbed) override;
};

} // namespace kes::editor
