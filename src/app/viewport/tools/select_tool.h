// A left click in the 3D view selects the layer under the mouse (the first
// one the ray meets, as the view shows the layers at this frame); on empty
// space it leaves the start. A left drag there moves the camera: turns it in
// perspective, pans it in the flat views. Last in the chain: it takes what no
// handle or marker took.
#pragma once

#include "app/viewport/tools/view_tool.h"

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

} // namespace kes::editor
