// The right-click menu of the 3D view: goal and brake targets added and the
// start set where the mouse is (the first point of a layer with Collision
// under it, else the grid's plane), and "Frame selection". It opens on a
// right click released without moving; a right-button drag looks around
// (LookAroundDrag) and runs no menu item.
#pragma once

#include "app/viewport/tools/view_tool.h"

namespace kes::editor {

class LevelView;

class PlacingMenuTool : public ViewTool {
public:
    explicit PlacingMenuTool(LevelView& view) : view_(view) {}
    bool press(const ViewInput& input) override { return input.button == Qt::RightButton; }
    std::unique_ptr<ViewDrag> drag(const ViewInput& pressed) override;
    void click(const ViewInput& input) override;

private:
    LevelView& view_;
};

} // namespace kes::editor
