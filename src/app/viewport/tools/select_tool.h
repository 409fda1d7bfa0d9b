// Selecting in the 3D view with the left button, last in the chain: it takes
// what no handle or marker took. A click selects the layer under the mouse
// (the first one the ray meets, as the view shows the layers at this frame)
// while "Click selects layers" is on; Shift or Ctrl and a click add it or
// take it out; a click on nothing clears the selection. A drag draws a
// rectangle and selects the targets, the start and the layers (their
// meshes' centres) inside it; with Shift it adds them.
#pragma once

#include "app/viewport/tools/view_tool.h"
#include "document/level_document.h"

namespace kes::editor {

class LevelView;

class SelectTool : public ViewTool {
public:
    explicit SelectTool(LevelView& view) : view_(view) {}
    bool press(const ViewInput& input) override;
    std::unique_ptr<ViewDrag> drag(const ViewInput& pressed) override;
    void click(const ViewInput& input) override;

private:
    LevelView& view_;
};

// The rectangle of a left drag on empty space.
class RectangleSelectDrag : public ViewDrag {
public:
    RectangleSelectDrag(LevelView& view, const QPointF& pressed, bool adding);
    QString drag(const ViewPointer& pointer, const ViewSetup& setup) override;
    void finish() override;
    void cancel() override {}
    void drawOnScreen(std::vector<OverlayVertex>& lines) const override;

    // What lies inside the rectangle from `a` to `b` (pixels) in `view`.
    static Selection inside(const LevelView& view, const QPointF& a, const QPointF& b);

private:
    LevelView& view_;
    QPointF from_;
    QPointF to_;
    bool adding_;
};

} // namespace kes::editor
