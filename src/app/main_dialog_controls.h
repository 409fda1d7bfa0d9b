// The controls of the main dialog with their real types, bound once after the
// dialog is built from its description.
#pragma once

#include <map>

#include "app/panels/panel_controls.h"

class QWidget;

namespace kes::editor {

// The settings', layers' and targets' widgets are their panels'; the rest
// are the shell's.
struct MainDialogControls : SettingsControls, LayerControls, TargetControls {
    QPushButton* quit;
    QPushButton* save;
    QPushButton* open;
    QPushButton* importLevel;
    QPushButton* recentProjects;
    QPushButton* generate;
};

// The controls of `byId` (as the dialog builder returns them). Throws
// std::logic_error naming the id when a control is missing or of another
// type than the dialog expects, so that a wrong description fails at once.
MainDialogControls bindMainDialogControls(const std::map<int, QWidget*>& byId);

} // namespace kes::editor
