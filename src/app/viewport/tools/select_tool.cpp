/*
 * Selects with the left button, by a click or by dragging a rectangle. A click selects the
 * clickable layer surface under the ray, or clears the selection on empty space; a drag becomes
 * RectangleSelectDrag, which follows the far corner, draws the outline on the screen and, when
 * finished, gathers the targets, the start and the layers whose screen points lie inside,
 * replacing the selection or, with Shift held at the press, adding to it.
 */
#include "app/viewport/tools/select_tool.h"

#include <algorithm>

#include <QRectF>

#include "app/viewport/level_view.h"
#include "scene/scene_motion.h"

namespace kes::editor {
namespace {

constexpr Qt::KeyboardModifiers kToggle = Qt::ShiftModifier | Qt::ControlModifier;
constexpr float kRectangleColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

bool SelectTool::press(const ViewInput& input)
{
    return input.button == Qt::LeftButton && !(input.modifiers & Qt::AltModifier);
}

std::unique_ptr<ViewDrag> SelectTool::drag(const ViewInput& pressed)
{
    // Only Shift at the press makes the rectangle add; Ctrl does not.
    return std::make_unique<RectangleSelectDrag>(view_, pressed.pixel, (pressed.modifiers & Qt::ShiftModifier) != 0);
}

void SelectTool::click(const ViewInput& input)
{
    LevelDocument* document = view_.document();
    if (!document || !input.ray)
        return;
    const auto surface = view_.layersClickable() ? view_.surfaceAt(*input.ray, false) : std::nullopt;
    const bool toggling = (input.modifiers & kToggle) != 0;
    // A surface of a layer past the document's rows is not selected; the click falls through as if
    // on empty space.
    if (surface && surface->layer < document->layers().count()) {
        const SelectionItem layer{SelectionItem::Kind::Layer, surface->layer};
        if (toggling)
            view_.toggle(layer);
        else
            view_.choose(layer);
        return;
    }
    // Shift or Ctrl on empty space keeps the selection as it is.
    if (!toggling)
        document->clearSelection();
}

RectangleSelectDrag::RectangleSelectDrag(LevelView& view, const QPointF& pressed, bool adding)
    : view_(view), from_(pressed), to_(pressed), adding_(adding)
{
}

QString RectangleSelectDrag::drag(const ViewPointer& pointer, const ViewSetup&)
{
    to_ = pointer.pixel;
    return {};
}

Selection RectangleSelectDrag::inside(const LevelView& view, const QPointF& a, const QPointF& b)
{
    Selection found;
    const Scene* scene = view.scene();
    const LevelDocument* document = view.document();
    if (!scene || !document)
        return found;
    // normalized so a drag up or left works: from (200, 150) to (50, 40) covers x 50 to 200, y 40
    // to 150.
    const QRectF area = QRectF(a, b).normalized();
    const auto within = [&](const ScenePoint& p) {
        // A point with no place on the screen never counts as inside.
        const auto at = view.screenPointOf(p);
        return at && area.contains(*at);
    };
    for (std::size_t i = 0; i < scene->targets.size(); ++i)
        if (!scene->targets[i].draft && static_cast<int>(i) < document->targets().count()
            && within(scene->targets[i].position))
            found.targets.push_back(static_cast<int>(i));
    if (scene->hasStart && view.startShown() && within(scene->start))
        found.start = true;
    if (view.layersClickable())
        for (std::size_t i = 0; i < scene->layers.size(); ++i) {
            const SceneLayer& layer = scene->layers[i];
            if (layer.draft || layer.hidden || layer.bounds.empty || static_cast<int>(i) >= document->layers().count())
                continue;
            // A layer counts by its bounds' centre moved by its shown motion at the view's frame,
            // where it is drawn now.
            if (within(layer.bounds.centre() + shownMotion(layer, view.frame(), view.moving())))
                found.layers.push_back(static_cast<int>(i));
        }
    return found;
}

void RectangleSelectDrag::finish()
{
    LevelDocument* document = view_.document();
    if (!document)
        return;
    Selection chosen = inside(view_, from_, to_);
    if (adding_) {
        Selection all = document->selection();
        // For each table, rows not yet selected are appended; the existing rows keep their order.
        for (const LevelTable table : {LevelTable::Layers, LevelTable::Targets})
            for (int row : chosen.rows(table))
                if (std::find(all.rows(table).begin(), all.rows(table).end(), row) == all.rows(table).end())
                    all.rows(table).push_back(row);
        // The start stays selected if it was, or joins when the rectangle caught it.
        all.start = all.start || chosen.start;
        chosen = all;
    }
    view_.chooseAll(chosen);
}

void RectangleSelectDrag::drawOnScreen(std::vector<OverlayVertex>& lines) const
{
    // The corners in order round the rectangle; each edge pushes its two ends, so lines gets eight
    // vertices in pairs.
    const QPointF corners[] = {from_, {to_.x(), from_.y()}, to_, {from_.x(), to_.y()}};
    const float* c = kRectangleColour;
    for (int i = 0; i < 4; ++i)
        for (const QPointF& p : {corners[i], corners[(i + 1) % 4]})
            lines.push_back({static_cast<float>(p.x()), static_cast<float>(p.y()), 0, c[0], c[1], c[2], c[3]});
}

} // namespace kes::editor
