/*
 * Gives HandleTool its shared behaviour and its three kinds of handle. Each subclass lists its
 * handles by keeping the kinds it owns from editHandles; HandleTool picks among them along the
 * mouse ray at size(), remembers the hovered one for the highlight and the cursor, and on a left
 * press keeps the handle and ray until the view asks for a drag, when dragOf turns them into an
 * edit drag. Handles are built again from the scene on each call, so only the hovered and pressed
 * copies live between events.
 */
#include "app/viewport/tools/handle_tool.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/viewport/edit_overlay.h"
#include "app/viewport/level_view.h"
#include "app/viewport/tools/edit_drags.h"
#include "model/start_placement.h"
#include "scene/scene_vector.h"

namespace kes::editor {
namespace {

// The handles of one kind of what editHandles gives a selection.
std::vector<EditHandle> handlesOf(const Scene& scene, const EditSelection& selection,
                                  std::initializer_list<HandleKind> kinds)
{
    // Every handle of the selection is made, then those whose kind is not in kinds are removed;
    // the rest keep their order.
    std::vector<EditHandle> handles = editHandles(scene, selection);
    std::erase_if(handles, [&](const EditHandle& h) {
        return std::find(kinds.begin(), kinds.end(), h.kind) == kinds.end();
    });
    return handles;
}

} // namespace

float HandleTool::size() const
{
    return view_.handleSize();
}

std::optional<EditHandle> HandleTool::handleAt(const Ray& ray) const
{
    const std::vector<EditHandle> all = handles();
    // pickHandle answers with an index into all, so the handle is read from the same list it was
    // given.
    if (const auto picked = pickHandle(ray, all, size()))
        return all[*picked];
    return std::nullopt;
}

std::optional<Qt::CursorShape> HandleTool::hover(const ViewInput& input)
{
    // With no ray, document or scene the hover is cleared, so no handle stays highlighted.
    hovered_ = input.ray && view_.document() && view_.scene() ? handleAt(*input.ray) : std::nullopt;
    if (!hovered_)
        return std::nullopt;
    return cursorOf(*hovered_);
}

bool HandleTool::press(const ViewInput& input)
{
    pressed_.reset();
    // Other buttons and Shift-presses return false and go on to other tools.
    if (input.button != Qt::LeftButton || (input.modifiers & Qt::ShiftModifier) || !input.ray || !view_.document()
        || !view_.scene())
        return false;
    const auto handle = handleAt(*input.ray);
    if (!handle)
        return false;
    // A handle that refuses the press still takes it (true), so no other tool gets it, but
    // pressed_ stays empty and no drag follows.
    if (pressed(*handle)) {
        pressed_ = handle;
        grabbed_ = *input.ray;
    }
    return true;
}

std::unique_ptr<ViewDrag> HandleTool::drag(const ViewInput&)
{
    if (!pressed_ || !view_.document() || !view_.scene())
        return nullptr;
    // std::exchange empties pressed_, so one press makes at most one drag.
    return dragOf(*std::exchange(pressed_, std::nullopt), grabbed_);
}

void HandleTool::draw(OverlayGeometry& overlay) const
{
    const Scene* scene = view_.scene();
    if (!scene || !view_.document())
        return;
    // The handles are appended to what overlay already holds, solids and lines apart.
    const OverlayGeometry drawn = handleGeometry(handles(), hovered_, size(), view_.markerHalfSize());
    overlay.solids.insert(overlay.solids.end(), drawn.solids.begin(), drawn.solids.end());
    overlay.lines.insert(overlay.lines.end(), drawn.lines.begin(), drawn.lines.end());
}

std::vector<int> HandleTool::selectedLayers() const
{
    const LevelDocument* document = view_.document();
    return document ? document->selection().layers : std::vector<int>{};
}

std::vector<EditHandle> BoxFaceHandles::handles() const
{
    std::vector<EditHandle> handles;
    const Scene* scene = view_.scene();
    if (!scene)
        return handles;
    // The handles of every selected layer, one layer after another.
    for (int row : selectedLayers()) {
        const auto more = handlesOf(*scene, {EditSelection::What::Layer, row},
                                    {HandleKind::TriggerFace, HandleKind::VibrationFace});
        handles.insert(handles.end(), more.begin(), more.end());
    }
    // In an orthographic view, faces whose axis is the one across the screen for the view's mode
    // are dropped.
    if (view_.camera().orthographic()) {
        const int across = viewAcrossAxis(view_.mode());
        std::erase_if(handles, [across](const EditHandle& h) { return faceAxis(h.face) == across; });
    }
    return handles;
}

Qt::CursorShape BoxFaceHandles::cursorOf(const EditHandle& handle) const
{
    // Across or up the screen, as the face's axis runs there.
    ScenePoint step{};
    // A short step along the face's axis, at least 1e-3 so its two ends project apart. E.g. ends
    // at (100, 50) and (112, 53) on the screen: 12 >= 3, so SizeHorCursor.
    setAxis(step, faceAxis(handle.face), std::max(view_.handleSize(), 1e-3f));
    const ScenePoint& p = handle.position;
    const QPointF a = view_.camera().project({p.x, p.y, p.z}, view_.size());
    const QPointF b = view_.camera().project({p.x + step.x, p.y + step.y, p.z + step.z}, view_.size());
    return std::fabs(b.x() - a.x()) >= std::fabs(b.y() - a.y()) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

std::unique_ptr<ViewDrag> BoxFaceHandles::dragOf(const EditHandle& handle, const Ray& grabbed)
{
    const auto box = handle.kind == HandleKind::TriggerFace ? BoxFaceDrag::Box::Trigger : BoxFaceDrag::Box::Vibration;
    // handle.index is the layer's row; its bounds are read from the scene's layer at that row.
    const SceneBox bounds = view_.scene()->layers.at(static_cast<std::size_t>(handle.index)).bounds;
    return std::make_unique<BoxFaceDrag>(*view_.document(), box, handle.index, handle.face, handle.position, grabbed,
                                         bounds);
}

std::vector<EditHandle> MotionEndHandles::handles() const
{
    std::vector<EditHandle> handles;
    const Scene* scene = view_.scene();
    if (!scene)
        return handles;
    for (int row : selectedLayers()) {
        const auto more = handlesOf(*scene, {EditSelection::What::Layer, row}, {HandleKind::MotionEnd});
        handles.insert(handles.end(), more.begin(), more.end());
    }
    return handles;
}

std::unique_ptr<ViewDrag> MotionEndHandles::dragOf(const EditHandle& handle, const Ray& grabbed)
{
    const SceneLayer& layer = view_.scene()->layers.at(static_cast<std::size_t>(handle.index));
    // MotionEndDrag keeps its own SceneLayer value, a copy of this scene layer taken at the press.
    return std::make_unique<MotionEndDrag>(*view_.document(), layer, handle.index, handle.position, grabbed);
}

std::vector<EditHandle> StartRingHandle::handles() const
{
    const Scene* scene = view_.scene();
    const LevelDocument* document = view_.document();
    // The ring shows only while the start is selected and shown in the view.
    if (!scene || !document || !document->startSelected() || !view_.startShown())
        return {};
    return handlesOf(*scene, {EditSelection::What::Start, -1}, {HandleKind::StartRing});
}

float StartRingHandle::size() const
{
    const std::vector<EditHandle> ring = handles();
    // The ring is picked at its own size on the screen; with no ring the common handle size is
    // used.
    return ring.empty() ? HandleTool::size() : view_.ringSizeAt(ring.front().position);
}

std::unique_ptr<ViewDrag> StartRingHandle::dragOf(const EditHandle& handle, const Ray& grabbed)
{
    LevelDocument& document = *view_.document();
    // The turn starts from the start's present rotation about y, as the R grab's does.
    const float before = startPlacementOf(document.settings()).rotation[1];
    return std::make_unique<StartTurnDrag>(document, handle.position, before, grabbed);
}

} // namespace kes::editor
