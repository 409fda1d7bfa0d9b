// The targets' and the start's markers in the 3D view: a press on one
// selects it (as a click in the lists does, so a form holding edits asks
// first) and a drag moves it; the arrow keys move the selected target, or
// the start once chosen, one grid step across the ground, Page Up and Page
// Down in y. A marker behind a wall is not under the mouse.
#pragma once

#include "app/viewport/tools/handle_tool.h"

namespace kes::editor {

class MarkerTool : public HandleTool {
public:
    using HandleTool::HandleTool;
    // The move handles of the selected targets and the start.
    std::vector<EditHandle> handles() const override;
    bool key(const QKeyEvent& event) override;

protected:
    std::optional<EditHandle> handleAt(const Ray& ray) const override;
    Qt::CursorShape cursorOf(const EditHandle&) const override { return Qt::SizeAllCursor; }
    bool pressed(const EditHandle& handle) override;
    std::unique_ptr<ViewDrag> dragOf(const EditHandle& handle, const Ray& grabbed) override;

private:
    bool nudge(int key);
};

} // namespace kes::editor
