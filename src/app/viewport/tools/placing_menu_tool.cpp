/*
 * Builds the right-click menu at the click's pixel. The point to place at is found once, when the
 * menu opens, and copied into the actions, so they place where the click was however the mouse
 * moves after. A right drag instead becomes a LookAroundDrag and opens no menu.
 */
#include "app/viewport/tools/placing_menu_tool.h"

#include <QMenu>

#include "app/viewport/level_view.h"
#include "app/viewport/tools/camera_tool.h"
#include "app/viewport/tools/view_edits.h"

namespace kes::editor {

std::unique_ptr<ViewDrag> PlacingMenuTool::drag(const ViewInput& pressed)
{
    return std::make_unique<LookAroundDrag>(view_, pressed.pixel);
}

void PlacingMenuTool::click(const ViewInput& input)
{
    // The view parents the menu and the menu deletes itself once closed, so each click makes a new
    // one.
    auto* menu = new QMenu(&view_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    LevelDocument* document = view_.document();
    const std::optional<ScenePoint> here = document ? view_.placeAt(input.pixel) : std::nullopt;
    LevelView& view = view_;
    // here is copied into each action, and the view is reached through its reference; the view
    // parents the menu, so it outlives the actions.
    const auto addTarget = [&view, here](std::int32_t kind, const QString& text) {
        // With no point found nothing is added, though the actions are disabled then anyway.
        if (here)
            view.addTarget(TargetEntry{here->x, here->y, here->z, kind}, text);
    };
    QAction* goal = menu->addAction(QStringLiteral("Add goal target here"), &view_,
                                    [addTarget] { addTarget(0, view_edit_text::kAddGoal); });
    QAction* brake = menu->addAction(QStringLiteral("Add brake target here"), &view_,
                                     [addTarget] { addTarget(1, view_edit_text::kAddBrake); });
    QAction* start = menu->addAction(QStringLiteral("Set start position here"), &view_, [&view, here] {
        // The document is read again when the action runs, not when the menu opened.
        if (view.document() && here)
            placeStart(*view.document(), *here, std::nullopt, view_edit_text::kSetStart);
    });
    // A full table is said as "< Add <" says it.
    goal->setEnabled(here.has_value());
    // With no point found under the click, every placing action is disabled.
    brake->setEnabled(here.has_value());
    start->setEnabled(here.has_value());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Frame selection"), &view_, &LevelView::frameSelection);
    menu->popup(view_.mapToGlobal(input.pixel.toPoint()));
}

} // namespace kes::editor
