/*
 * Lets the markers of targets and of the start be selected, dragged and nudged. press finds the
 * marker with pickMarker rather than through handles(), changes the selection at once (choose or
 * toggle), and keeps the handle and ray; drag then makes one PointMoveDrag for the whole selection
 * from the pressed marker's position, while click, when no drag took pressed_, narrows the
 * selection to that marker if it was one of several. nudge moves everything selected by one grid
 * step inside one transaction.
 */
#include "app/viewport/tools/marker_tool.h"

#include <cmath>
#include <utility>

#include <QKeyEvent>

#include "app/viewport/level_view.h"
#include "app/viewport/tools/edit_drags.h"
#include "app/viewport/tools/view_edits.h"
#include "model/start_placement.h"
#include "scene/scene_picking.h"
#include "scene/scene_vector.h"
#include "scene/snapping.h"
#include "scene/view_mode.h"

namespace kes::editor {

std::vector<EditHandle> MarkerTool::handles() const
{
    std::vector<EditHandle> handles;
    const Scene* scene = view_.scene();
    const LevelDocument* document = view_.document();
    if (!scene || !document)
        return handles;
    // Every handle editHandles gives a selected target, of every kind.
    for (int row : document->selection().targets) {
        const auto more = editHandles(*scene, {EditSelection::What::Target, row});
        handles.insert(handles.end(), more.begin(), more.end());
    }
    // The start's move handle is added directly, and only when the scene has a start.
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
    // A marker behind a wall is not under the mouse, unless clicks take no
    // layers.
    const auto surface = view_.layersClickable() ? view_.surfaceAt(ray, false) : std::nullopt;
    // At equal distances the marker wins.
    if (surface && surface->distance < marker->distance)
        return std::nullopt;
    if (marker->what == MarkerPick::What::Start)
        return EditHandle{HandleKind::StartMove, -1, -1, marker->position};
    return EditHandle{HandleKind::TargetMove, marker->index, -1, marker->position};
}

namespace {

SelectionItem itemOf(const EditHandle& handle)
{
    if (handle.kind == HandleKind::StartMove)
        return {SelectionItem::Kind::Start, -1};
    return {SelectionItem::Kind::Target, handle.index};
}

} // namespace

bool MarkerTool::press(const ViewInput& input)
{
    pressed_.reset();
    aloneAtRelease_ = false;
    LevelDocument* document = view_.document();
    // Alt-presses and other buttons return false and go on to other tools.
    if (input.button != Qt::LeftButton || (input.modifiers & Qt::AltModifier) || !input.ray || !document
        || !view_.scene())
        return false;
    const auto handle = handleAt(*input.ray);
    if (!handle)
        return false;
    const SelectionItem item = itemOf(*handle);
    // Shift or Ctrl toggles at once and leaves pressed_ empty, so drag() then gives nullptr.
    if (input.modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        view_.toggle(item); // a click: nothing to drag
        return true;
    }
    const Selection& selection = document->selection();
    if (selection.contains(item)) {
        // Dragged, it takes the others along; clicked, it is chosen alone.
        aloneAtRelease_ = selection.targets.size() + (selection.start ? 1 : 0) > 1 || !selection.layers.empty();
    } else if (!view_.choose(item)) {
        return true; // a question declined: nothing to drag
    }
    pressed_ = handle;
    grabbed_ = *input.ray;
    return true;
}

std::unique_ptr<ViewDrag> MarkerTool::drag(const ViewInput&)
{
    if (!pressed_ || !view_.document() || !view_.scene())
        return nullptr;
    // std::exchange empties pressed_, so one press makes at most one drag.
    return dragOf(*std::exchange(pressed_, std::nullopt), grabbed_);
}

void MarkerTool::click(const ViewInput&)
{
    // pressed_ is empty once drag() has run, so only a press with no drag reaches choose.
    if (pressed_ && aloneAtRelease_)
        view_.choose(itemOf(*pressed_));
    pressed_.reset();
}

std::unique_ptr<ViewDrag> MarkerTool::dragOf(const EditHandle& handle, const Ray& grabbed)
{
    // Every selected target and the start, when selected, by the same amount.
    const LevelDocument& document = *view_.document();
    // The pressed marker's position is the point that snaps; every other selected thing moves by
    // the same amount.
    return std::make_unique<PointMoveDrag>(*view_.document(), document.selection().targets, document.startSelected(),
                                           handle.position, grabbed);
}

bool MarkerTool::key(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // The keypad bit is dropped so keypad arrows and page keys nudge as the others do.
    return modifiers == Qt::NoModifier && nudge(event.key());
}

bool MarkerTool::nudge(int key)
{
    LevelDocument* document = view_.document();
    if (!document || !view_.scene())
        return false;
    const bool start = document->startSelected();
    // The rows are copied, since replaceRows changes the document while they are still read.
    const std::vector<int> targets = document->selection().targets;
    if (!start && targets.empty())
        return false;
    // Left and right along the level's axis nearest the screen's right;
    // up and down along the one nearest "away from the eye" (up the screen
    // in the top and bottom views); Page Up and Page Down along y.
    const QMatrix4x4 view = view_.camera().view();
    // Row 0 of the view matrix is the screen's right in level coordinates and row 2 points back
    // toward the eye; y is set to 0 to keep both on the ground.
    const ScenePoint right{view(0, 0), 0, view(0, 2)};
    ScenePoint away{-view(2, 0), 0, -view(2, 2)};
    // Looking along y, "away from the eye" is vertical, so the screen's up (row 1) is used
    // instead.
    if (view_.camera().orthographic() && viewAcrossAxis(view_.mode()) == 1)
        away = {view(1, 0), 0, view(1, 2)}; // up the screen
    const auto nearestAxis = [](const ScenePoint& d, int& axis, float& sign) {
        // Ties go to x. E.g. d = (0.8, 0, -0.6): 0.8 >= 0.6 gives axis 0 and sign +1, so Right
        // moves +x and Left -x.
        axis = std::fabs(d.x) >= std::fabs(d.z) ? 0 : 2;
        sign = axisOf(d, axis) >= 0 ? 1.0f : -1.0f;
    };
    // Page Up keeps these: axis 1 (y), sign +1; Page Down only flips the sign.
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
    // Each selected thing by one step; on the grid when snapping, each as
    // it lands.
    const float step = view_.gridStep();
    // Each position moves on its own: with snapping each lands on the grid from its own value, so
    // spacing can change. Without snapping, x = 2.3 with a step of 0.5 and Right becomes 2.8.
    const auto moved = [&](ScenePoint position) {
        const float value = axisOf(position, axis) + sign * step;
        setAxis(position, axis, view_.snaps() ? snapToGrid(value, step) : value);
        return position;
    };
    // The targets and the start are moved inside one transaction, named by moveText, so they make
    // one undo step.
    Transaction nudging(*document, moveText(static_cast<int>(targets.size()), start));
    std::vector<TargetEntry> entries;
    for (int row : targets) {
        TargetEntry entry = document->targets().at(row);
        const ScenePoint at = moved({entry.x, entry.y, entry.z});
        entry.x = at.x, entry.y = at.y, entry.z = at.z;
        entries.push_back(entry);
    }
    // entries are in the order of targets, so each replaced row gets its own moved entry.
    document->replaceRows(targets, entries, {});
    if (start) {
        const StartPlacement placement = startPlacementOf(document->settings());
        // placeStart moves the start inside the same transaction, with the step's name already
        // given above.
        placeStart(*document, moved({placement.position[0], placement.position[1], placement.position[2]}),
                   std::nullopt, {});
    }
    nudging.commit();
    return true;
}

} // namespace kes::editor
