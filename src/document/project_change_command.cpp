/*
 * Redo hands the stored after-state to the document and undo the before-state, passing the project
 * and the optional selection to applyState each time.
 */
#include "document/project_change_command.h"

#include <utility>

namespace kes::editor {

ProjectChangeCommand::ProjectChangeCommand(LevelDocument& document, State before, State after, const QString& text)
    : QUndoCommand(text), document_(document), before_(std::move(before)), after_(std::move(after))
{
}

void ProjectChangeCommand::redo()
{
    document_.applyState(after_.project, after_.selection);
}

void ProjectChangeCommand::undo()
{
    document_.applyState(before_.project, before_.selection);
}

} // namespace kes::editor
