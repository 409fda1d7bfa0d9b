// The grabs of the 3D view, keys that start a drag without a button held:
// G moves the selected targets and the start with the mouse, R turns the
// selected start, Shift+D duplicates the selection and lets the copies
// follow the mouse. The view runs the drag (LevelView::grab) until a left
// click or Enter puts it down, or Escape or a right click puts it back.
#pragma once

#include "app/viewport/tools/view_tool.h"

namespace kes::editor {

class LevelView;

class GrabTool : public ViewTool {
public:
    explicit GrabTool(LevelView& view) : view_(view) {}
    bool key(const QKeyEvent& event) override;

private:
    void grabSelection();
    void turnStart();
    void grabCopies();

    LevelView& view_;
};

} // namespace kes::editor
