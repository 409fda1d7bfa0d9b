#include "app/viewport/tools/marker_tool.h"

#include <cmath>

#include <QKeyEvent>

#include "app/viewport/level_view.h"
#include "app/viewport/tools/edit_drags.h"
#include "app/viewport/tools/view_edits.h"
#include "model/start_placement.h"
#include "scene/scene_picking.h"
#include "scene/scene_vector.h"
#include "scene/snapping.h"

namespace kes::editor {

std::vector<EditHandle> MarkerTool::handles() const
{
    std::vector<EditHandle> handles;
    const Scene* scene = view_.scene();
    const LevelDocument* document = view_.document();
    if (!scene || !document)
        return handles;
    for (int row : document->selection().targets) {
        const auto more = editHandles(*scene, {EditSelection::What::Target, row});
        handles.insert(handles.end(), more.begin(), more.end());
    }
    if (document->startSelected() && view_.startShown() && scene->hasStart)
        handles.push_back({HandleKind::StartMove, -1, -1, scene->start});
    return handles;
}

std::optional<EditHandle> MarkerTool::handleAt(const Ray& ray) const
{
    const Scene* scene = view_.scene();
    if (!scene)
        return std::nullopt;
    const auto marker = pickMarker(*scene, ray, view_.startShown(), view_.markerHalfSize());
    if (!marker)
        return std::nullopt;
    // A marker behind a wall is not under the mouse.
    const auto surface = view_.surfaceAt(ray, false);
    if (surface && surface->distance < marker->distance)
        return std::nullopt;
    if (marker->what == MarkerPick::What::Start)
        return EditHandle{HandleKind::StartMove, -1, -1, marker->position};
    return EditHandle{HandleKind::TargetMove, marker->index, -1, marker->position};
}

bool MarkerTool::pressed(const EditHandle& handle)
{
    // Chosen as a click chooses it; the form may ask first, and a question
    // declined leaves nothing to drag.
    if (handle.kind == HandleKind::StartMove)
        return view_.choose({SelectionItem::Kind::Start, -1});
    return view_.choose({SelectionItem::Kind::Target, handle.index});
}

std::unique_ptr<ViewDrag> MarkerTool::dragOf(const EditHandle& handle, const Ray& grabbed)
{
    const int row = handle.kind == HandleKind::TargetMove ? handle.index : -1;
    return std::make_unique<PointMoveDrag>(*view_.document(), row, handle.position, grabbed);
}

bool MarkerTool::key(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && nudge(event.key());
}

bool MarkerTool::nudge(int key)
{
    LevelDocument* document = view_.document();
    if (!document || !view_.scene())
        return false;
    const bool start = document->startSelected();
    const int target = document->selectedRow(LevelTable::Targets);
    if (!start && target < 0)
        return false;
    // Left and right along the level's axis nearest the screen's right;
    // up and down along the one nearest "away from the eye" (up the screen
    // in the top view); Page Up and Page Down along y.
    const QMatrix4x4 view = view_.camera().view();
    const ScenePoint right{view(0, 0), 0, view(0, 2)};
    ScenePoint away{-view(2, 0), 0, -view(2, 2)};
    if (view_.mode() == ViewMode::Top)
        away = {view(1, 0), 0, view(1, 2)}; // up the screen
    const auto nearestAxis = [](const ScenePoint& d, int& axis, float& sign) {
        axis = std::fabs(d.x) >= std::fabs(d.z) ? 0 : 2;
        sign = axisOf(d, axis) >= 0 ? 1.0f : -1.0f;
    };
    int axis = 1;
    float sign = 1;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Left:
        nearestAxis(right, axis, sign);
        sign = key == Qt::Key_Right ? sign : -sign;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        nearestAxis(away, axis, sign);
        sign = key == Qt::Key_Up ? sign : -sign;
        break;
    case Qt::Key_PageUp:
        break;
    case Qt::Key_PageDown:
        sign = -1;
        break;
    default:
        return false;
    }
    ScenePoint position{};
    if (start) {
        const StartPlacement placement = startPlacementOf(document->settings());
        position = {placement.position[0], placement.position[1], placement.position[2]};
    } else {
        const TargetEntry& entry = document->targets().at(target);
        position = {entry.x, entry.y, entry.z};
    }
    const float step = view_.gridStep();
    const float value = view_.snaps() ? snapToGrid(axisOf(position, axis) + sign * step, step)
                                      : axisOf(position, axis) + sign * step;
    setAxis(position, axis, value);
    if (start)
        placeStart(*document, position, std::nullopt, view_edit_text::kMoveStart);
    else
        moveTarget(*document, target, position, view_edit_text::kMoveTarget);
    return true;
}

} // namespace kes::editor
