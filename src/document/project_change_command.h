// One undo step of the level document: the level before and after it, and,
// for a change that added, removed or moved rows or changed the selection,
// the selection before and after it too (an edit of values leaves the
// selection as the designer left it).
#pragma once

#include <optional>

#include <QUndoCommand>

#include "document/level_document.h"

namespace kes::editor {

class ProjectChangeCommand : public QUndoCommand {
public:
    struct State {
        LevelProject project;
        std::optional<Selection> selection;
    };

    ProjectChangeCommand(LevelDocument& document, State before, State after, const QString& text);

    void redo() override;
    void undo() override;

private:
    LevelDocument& document_;
    State before_;
    State after_;
};

} // namespace kes::editor
