// The keys of the 3D view, last in the chain. ViewKeysTool chooses the view
// (5 Perspective, 7 Top, 1 Front, 3 Side; with Ctrl from the opposite side:
// Ctrl+7 Bottom, Ctrl+1 Back, Ctrl+3 Left), frames the selection (F, the
// keypad's ".") or all (Home), steps the grid size ([ and ]) and hides
// layers (H the selected ones, Alt+H shows all, / shows only the selected
// ones or, again, all). VerbKeysTool runs the verbs on the selection (Delete
// or Backspace, Ctrl+D, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+A). None of them acts
// during a drag: the view hands keys to the chain only while none runs.
#pragma once

#include "app/viewport/tools/view_tool.h"

namespace kes::editor {

class LevelView;

class ViewKeysTool : public ViewTool {
public:
    explicit ViewKeysTool(LevelView& view) : view_(view) {}
    bool key(const QKeyEvent& event) override;

private:
    LevelView& view_;
};

class VerbKeysTool : public ViewTool {
public:
    explicit VerbKeysTool(LevelView& view) : view_(view) {}
    bool key(const QKeyEvent& event) override;

private:
    LevelView& view_;
};

} // namespace kes::editor
