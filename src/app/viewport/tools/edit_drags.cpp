/*
 * Drags that edit the level from the 3D view: moving targets or the start, turning the start,
 * resizing a trigger area or a vibration width, and placing a motion end. Each drag writes into
 * the document on every pointer step, within one continuous transaction opened at the press. Each
 * keeps the values from its press and recomputes from them, so a step replaces the previous one
 * instead of adding to it. Each drag returns a status line naming what changed and by how much, or
 * an empty string when the step changed nothing. A typed number overrides the mouse and gives the
 * exact change.
 */
#include "app/viewport/tools/edit_drags.h"

#include <cmath>

#include "app/viewport/tools/drag_precision.h"
#include "app/viewport/tools/view_edits.h"
#include "model/start_placement.h"
#include "scene/scene_vector.h"
#include "scene/snapping.h"

namespace kes::editor {
namespace {

QString number(float value)
{
    // Two decimals in every readout, so 3 reads "3.00".
    return QString::number(static_cast<double>(value), 'f', 2);
}

QString signedNumber(float value)
{
    // Zero counts as positive and reads "+0.00".
    return (value >= 0 ? QStringLiteral("+") : QString()) + number(value);
}

// "x 3.00 (+2.00)  y 0.50  z -1.00": each coordinate, with how far it moved
// when it did.
QString pointChange(const ScenePoint& before, const ScenePoint& after)
{
    QStringList parts;
    for (int axis = 0; axis < 3; ++axis) {
        const float now = axisOf(after, axis);
        const float moved = now - axisOf(before, axis);
        QString part = QStringLiteral("%1 %2").arg(axisName(axis), number(now));
        // The test is exact, so an axis that did not move at all shows no bracket.
        if (moved != 0)
            part += QStringLiteral(" (%1)").arg(signedNumber(moved));
        parts << part;
    }
    return parts.join(QStringLiteral("  "));
}

bool perspective(const ViewSetup& setup)
{
    return setup.mode == ViewMode::Perspective;
}

// Where a point grabbed at `from` goes: held by the lock, else on the view's
// plane (up and down with `vertical`); exactly the typed change when one is
// typed, along the lock's axis or the one the mouse moved most.
std::optional<ScenePoint> movedTo(const ScenePoint& from, const Ray& grabbed, const ViewPointer& pointer,
                                  const ViewSetup& setup, float grid)
{
    // Alt moves up and down only in perspective; flat views ignore it.
    const bool vertical = pointer.alt && perspective(setup);
    std::optional<ScenePoint> to = setup.lock.kind == AxisLock::Kind::Free
                                       ? dragGrabbedPoint(setup.mode, from, grabbed, pointer.ray, vertical, grid)
                                       : lockedGrabbedPoint(from, grabbed, pointer.ray, setup.lock, grid);
    if (setup.typed)
        to = from + typedMove(setup.lock, to ? *to - from : ScenePoint{}, *setup.typed);
    return to;
}

} // namespace

EditDrag::EditDrag(LevelDocument& document, const QString& text)
    : document_(document), transaction_(document, text, Transaction::Span::Continuous)
{
}

QString moveText(int targets, bool start)
{
    // No targets means only the start moves.
    if (targets == 0)
        return view_edit_text::kMoveStart;
    if (targets == 1 && !start)
        return view_edit_text::kMoveTarget;
    // For example, 3 targets without the start read "Move 3 Targets", and any move that includes
    // the start reads "Move Selection".
    return start ? QStringLiteral("Move Selection") : QStringLiteral("Move %1 Targets").arg(targets);
}

// A negative row means the start was grabbed, not a target.
PointMoveDrag::PointMoveDrag(LevelDocument& document, int row, const ScenePoint& from, const Ray& grabbed)
    : PointMoveDrag(document, row >= 0 ? std::vector<int>{row} : std::vector<int>{}, row < 0, from, grabbed)
{
}

PointMoveDrag::PointMoveDrag(LevelDocument& document, std::vector<int> rows, bool start, const ScenePoint& from,
                             const Ray& grabbed)
    : EditDrag(document, moveText(static_cast<int>(rows.size()), start))
    , rows_(std::move(rows))
    , start_(start)
    , from_(from)
    , grabbed_(grabbed)
{
    // Rows outside the list are dropped before before_ is filled, so before_ and rows_ match index
    // for index.
    std::erase_if(rows_, [&](int row) { return row < 0 || row >= document.targets().count(); });
    for (int row : rows_) {
        const TargetEntry& entry = document.targets().at(row);
        before_.push_back({entry.x, entry.y, entry.z});
    }
    // The start's position is kept only when the start moves along.
    if (start_) {
        const StartPlacement placement = startPlacementOf(document.settings());
        startBefore_ = {placement.position[0], placement.position[1], placement.position[2]};
    }
}

QString PointMoveDrag::drag(const ViewPointer& pointer, const ViewSetup& setup)
{
    if (!editing())
        return {};
    // The view's grid snaps this move; the motion end passes 0 and snaps on its own.
    const auto to = movedTo(from_, grabbed_, pointer, setup, setup.grid);
    if (!to)
        return {};
    // by runs from the grab point, and each target starts again from its place at the press.
    const ScenePoint by = *to - from_;
    by_ = by;
    // All of them in one change of the level.
    std::vector<TargetEntry> moved;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        TargetEntry entry = document_.targets().at(rows_[i]);
        const ScenePoint at = before_[i] + by;
        entry.x = at.x, entry.y = at.y, entry.z = at.z;
        moved.push_back(entry);
    }
    // One replaceRows call for all the rows, so each step is a single change of the level.
    document_.replaceRows(rows_, moved, {});
    if (start_)
        placeStart(document_, startBefore_ + by, std::nullopt, {});
    QString what = QStringLiteral("%1 Targets").arg(rows_.size());
    // For example, row 4 alone without the start reads "Target 5"; no rows reads "Start"; anything
    // else reads as a count.
    if (rows_.size() == 1 && !start_)
        what = QStringLiteral("Target %1").arg(rows_.front() + 1);
    else if (rows_.empty())
        what = QStringLiteral("Start");
    return QStringLiteral("%1: %2").arg(what, pointChange(from_, *to));
}

namespace {

// The angle round `centre` where the ray meets the horizontal plane through
// it, in degrees as the start's turn counts them.
std::optional<float> angleRound(const ScenePoint& centre, const Ray& ray)
{
    const auto distance = intersectPlane(ray, centre, {0, 1, 0});
    if (!distance)
        return std::nullopt;
    return ringAngle(centre, pointOnRay(ray, *distance), false);
}

} // namespace

StartTurnDrag::StartTurnDrag(LevelDocument& document, const ScenePoint& centre, float turnBefore,
                             const Ray& grabbed)
    : EditDrag(document, view_edit_text::kTurnStart)
    , centre_(centre)
    , before_(turnBefore)
    , grabbedAt_(angleRound(centre, grabbed))
{
}

QString StartTurnDrag::drag(const ViewPointer& pointer, const ViewSetup& setup)
{
    if (!editing())
        return {};
    float angle = before_;
    // A typed number is added to the turn at the press; otherwise the mouse adds how far its angle
    // round the centre has moved since the grab.
    if (setup.typed) {
        angle += *setup.typed;
    } else {
        const auto now = angleRound(centre_, pointer.ray);
        // Either ray may miss the plane, and then the step changes nothing.
        if (!now || !grabbedAt_)
            return {};
        angle += *now - *grabbedAt_;
        // Any positive grid snaps the angle, and snapAngle takes no step size, so the grid's size
        // does not affect the turn.
        if (setup.grid > 0)
            angle = snapAngle(angle);
    }
    angle = wrapDegrees(angle);
    placeStart(document_, std::nullopt, angle, {});
    // The text as written, so the status says what the form shows.
    LevelSettings settings;
    settings.startPosition = startTextWith(document_.settings().startPosition, std::nullopt, angle);
    const float written = startPlacementOf(settings).rotation[1];
    // The turn reads the short way round: a quarter turn to the right is
    // -90, not +270; a typed turn reads as typed.
    const float turned = setup.typed ? *setup.typed : signedDegrees(written - before_);
    return QStringLiteral("Start turn about y: %1\u00B0 (%2\u00B0)")
        .arg(QString::number(static_cast<double>(written), 'f', 1),
             (turned >= 0 ? QStringLiteral("+") : QString()) + QString::number(static_cast<double>(turned), 'f', 1));
}

BoxFaceDrag::BoxFaceDrag(LevelDocument& document, Box box, int row, int face, const ScenePoint& handle,
                         const Ray& grabbed, const SceneBox& layerBounds)
    : EditDrag(document, box == Box::Trigger ? view_edit_text::kResizeTrigger : view_edit_text::kVibrationWidth)
    , box_(box)
    , row_(row)
    , face_(face)
    , handle_(handle)
    , layerBounds_(layerBounds)
{
    // The grab's value along the face's axis, or the handle's own value when the ray gives none;
    // later steps move the face by the difference from it.
    grabbedAt_ = axisValueNearRay(grabbed, handle, faceAxis(face)).value_or(axisOf(handle, faceAxis(face)));
    // A row out of range leaves before_ as default-constructed.
    if (row >= 0 && row < document.layers().count())
        before_ = document.layers().at(row);
}

QString BoxFaceDrag::drag(const ViewPointer& pointer, const ViewSetup& setup)
{
    if (!editing())
        return {};
    const int axis = faceAxis(face_);
    const auto near = axisValueNearRay(pointer.ray, handle_, axis);
    if (!near)
        return {};
    // Typed: the handle's value plus the number exactly; otherwise the mouse's travel since the
    // grab, snapped to the grid.
    const float value = setup.typed ? axisOf(handle_, axis) + *setup.typed
                                    : snapDragged(axisOf(handle_, axis), *near - grabbedAt_, setup.grid);
    if (box_ == Box::Trigger) {
        // Computed from the area at the press, not from the current entry, so each step starts
        // afresh.
        const TriggerArea area = dragTriggerFace(before_.triggerArea, face_, value);
        changeLayer(document_, row_, [&](LayerEntry& entry) { entry.triggerArea = area; }, {});
        // Name the typed number that changed: x1, x2, y1, ...
        const auto typedBefore = triggerAreaToTypedOrder(before_.triggerArea);
        const auto typedAfter = triggerAreaToTypedOrder(area);
        const auto first = static_cast<std::size_t>(2 * axis);
        const bool lowIsFirst = typedBefore[first] <= typedBefore[first + 1];
        // Each axis has two typed numbers, at 2*axis and 2*axis+1, and which one the face moved
        // depends on which was lower at the press. For example, a high y face with y1 3 and y2 1
        // gives lowIsFirst false, so index is first and the readout names y1.
        const std::size_t index = faceIsHigh(face_) == lowIsFirst ? first + 1 : first;
        return QStringLiteral("Trigger area %1%2: %3 (%4)")
            .arg(axisName(axis))
            .arg(index - first + 1)
            .arg(number(typedAfter[index]), signedNumber(typedAfter[index] - typedBefore[index]));
    }
    // The width for the face's axis comes from the layer's bounds and the face's new value; only
    // that axis's entry changes.
    const float width = vibrationWidthForFace(layerBounds_, face_, value);
    changeLayer(document_, row_, [&](LayerEntry& entry) { entry.vibration[static_cast<std::size_t>(axis)] = width; },
                {});
    const float widthBefore = before_.vibration[static_cast<std::size_t>(axis)];
    return QStringLiteral("Vibration width %1: %2 (%3)")
        .arg(axisName(axis), number(width), signedNumber(width - widthBefore));
}

MotionEndDrag::MotionEndDrag(LevelDocument& document, const SceneLayer& layer, int row, const ScenePoint& handle,
                             const Ray& grabbed)
    : EditDrag(document, view_edit_text::kMotionEnd)
    , layer_(layer)
    , row_(row)
    , handle_(handle)
    , grabbed_(grabbed)
    , end_(handle)
{
}

QString MotionEndDrag::drag(const ViewPointer& pointer, const ViewSetup& setup)
{
    if (!editing())
        return {};
    // Grid 0 here, because snapping below is measured from the layer's centre, not from the
    // handle.
    auto to = movedTo(handle_, grabbed_, pointer, setup, 0);
    if (!to)
        return {};
    // The way from the layer to its end lands on the grid; a typed change
    // is exact.
    const ScenePoint centre = layer_.bounds.centre();
    if (!setup.typed)
        for (int axis = 0; axis < 3; ++axis)
            setAxis(*to, axis,
                    snapDragged(axisOf(handle_, axis), axisOf(*to, axis) - axisOf(handle_, axis), setup.grid,
                                axisOf(centre, axis)));
    end_ = *to;
    // A point that yields no speed leaves the layer as the previous step left it, though end_
    // already holds the new point.
    const auto speed = speedForEndHandle(layer_, *to);
    if (!speed)
        return {};
    changeLayer(document_, row_, [&](LayerEntry& entry) { entry.speed = {speed->x, speed->y, speed->z}; }, {});
    return QStringLiteral("Motion end: %1  (speed %2, %3, %4)")
        .arg(pointChange(handle_, *to), QString::number(static_cast<double>(speed->x), 'f', 4),
             QString::number(static_cast<double>(speed->y), 'f', 4),
             QString::number(static_cast<double>(speed->z), 'f', 4));
}

} // namespace kes::editor
