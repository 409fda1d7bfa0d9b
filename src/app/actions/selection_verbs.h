// The verbs every editor has, on the document's selection: delete,
// duplicate, copy, cut, paste and select all. Each is one undo step named
// for what it did ("Delete 3 Targets"). From a list they take that list's
// table; from the 3D view, every selected row.
#pragma once

#include <optional>

#include "app/platform/platform_services.h"
#include "document/level_document.h"
#include "scene/scene.h"

class QWidget;

namespace kes::editor {

class SelectionVerbs {
public:
    SelectionVerbs(PlatformServices& services, QWidget& window, LevelDocument& document);

    // Which rows a verb takes: one table's (a list's), or both (the view's).
    using Tables = std::optional<LevelTable>;

    // Removes the selected rows; the start can't be removed and stays
    // selected.
    void deleteSelected(Tables tables);
    // Copies of the selected rows after the last of them, targets moved by
    // `step` along x; the copies are selected. False when they don't fit
    // (said as "< Add <" says it).
    bool duplicateSelected(Tables tables, float step);
    // The selected rows to the clipboard as text.
    void copySelected(Tables tables);
    void cutSelected(Tables tables);
    // The clipboard's rows added at the end of their tables and selected;
    // with `at`, the targets moved together so that the first lands there.
    // Nothing when they don't all fit (said as "< Add <" says it).
    void paste(const std::optional<ScenePoint>& at);
    // Every row of `table`; for the view (none), every target and the start.
    void selectAll(Tables tables);

private:
    std::vector<int> rowsOf(LevelTable table, Tables tables) const;
    bool roomFor(int layers, int targets);

    PlatformServices& services_;
    QWidget& window_;
    LevelDocument& document_;
};

// "Delete 3 Targets", "Delete Layer", "Delete 2 Layers and a Target".
QString verbText(const char* verb, int layers, int targets);

} // namespace kes::editor
