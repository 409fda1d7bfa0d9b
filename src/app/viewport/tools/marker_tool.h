// The targets' and the start's markers in the 3D view. A press on one
// selects it (as a click in the lists does, so a form holding edits asks
// first) and a drag moves it, with every other selected target and the
// start by the same amount; a click on one of several selected selects it
// alone; Shift or Ctrl and a click add it to the selection or take it out.
// The arrow keys move the selected targets and the start one grid step
// across the ground, Page Up and Page Down in y. A marker behind a wall is
// not under the mouse while "Click selects layers" is on.
#pragma once

#include "app/viewport/tools/handle_tool.h"

namespace kes::editor {

class MarkerTool : public HandleTool {
public:
    using HandleTool::HandleTool;
    // The move handles of the selected targets and the start.
    std::vector<EditHandle> handles() const override;
    bool press(const ViewInput& input) override;
    std::unique_ptr<ViewDrag> drag(const ViewInput& pressed) override;
    void click(const ViewInput& input) override;
    bool key(const QKeyEvent& event) override;

protected:
    std::optional<EditHandle> handleAt(const Ray& ray) const override;
    Qt::CursorShape cursorOf(const EditHandle&) const override { return Qt::SizeAllCursor; }
    std::unique_ptr<ViewDrag> dragOf(const EditHandle& handle, const Ray& grabbed) override;

private:
    bool nudge(int key);

    std::optional<EditHandle> pressed_;
    Ray grabbed_{};
    bool aloneAtRelease_ = false; // pressed on one of several selected
};

} // namespace kes::editor
