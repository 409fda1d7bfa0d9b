/*
 * Turns the G, R and Shift+D keys into grabs that the view then runs. Each grab checks for a
 * document and something to move, casts a ray from where the mouse is now, and hands the view a
 * drag that starts from that ray. The point held is read from the document itself (the start's
 * placement or a target's row), so the drag starts where the thing stands. Shift+D opens one
 * transaction around the duplicate and hands it to the view with the drag, so the copies and their
 * move make one step.
 */
#include "app/viewport/tools/grab_tool.h"

#include <QKeyEvent>

#include "app/viewport/level_view.h"
#include "app/viewport/tools/edit_drags.h"
#include "model/start_placement.h"

namespace kes::editor {
namespace {

ScenePoint startPosition(const LevelDocument& document)
{
    const StartPlacement placement = startPlacementOf(document.settings());
    return {placement.position[0], placement.position[1], placement.position[2]};
}

ScenePoint targetPosition(const LevelDocument& document, int row)
{
    const TargetEntry& target = document.targets().at(row);
    return {target.x, target.y, target.z};
}

} // namespace

bool GrabTool::key(const QKeyEvent& event)
{
    // The keypad bit is dropped so that a key typed on the keypad compares equal to the plain one;
    // any other combination returns false and is left to other tools.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event.key() == Qt::Key_G)
        grabSelection();
    else if (modifiers == Qt::NoModifier && event.key() == Qt::Key_R)
        turnStart();
    else if (modifiers == Qt::ShiftModifier && event.key() == Qt::Key_D)
        grabCopies();
    else
        return false;
    return true;
}

void GrabTool::grabSelection()
{
    LevelDocument* document = view_.document();
    if (!document)
        return;
    const Selection& selection = document->selection();
    const bool start = document->startSelected();
    if (selection.targets.empty() && !start) {
        view_.say(QStringLiteral("G moves the selected targets and the start: select them first"));
        return;
    }
    // Without a ray from the mouse there is no point to grab from, so nothing starts.
    const auto ray = view_.rayAt(view_.mouseAt());
    if (!ray)
        return;
    // Held by the last selected target, or the start.
    const ScenePoint from =
        selection.targets.empty() ? startPosition(*document) : targetPosition(*document, selection.targets.back());
    view_.grab(std::make_unique<PointMoveDrag>(*document, selection.targets, start, from, *ray));
}

void GrabTool::turnStart()
{
    LevelDocument* document = view_.document();
    if (!document)
        return;
    if (!document->startSelected()) {
        view_.say(QStringLiteral("R turns the start position: select it first"));
        return;
    }
    const auto ray = view_.rayAt(view_.mouseAt());
    if (!ray)
        return;
    // rotation[1] is the start's turn about y, the angle StartTurnDrag turns from.
    const float turn = startPlacementOf(document->settings()).rotation[1];
    view_.grab(std::make_unique<StartTurnDrag>(*document, startPosition(*document), turn, *ray));
}

void GrabTool::grabCopies()
{
    LevelDocument* document = view_.document();
    if (!document)
        return;
    // Named as the duplicate inside it names itself; the copies and their
    // move are one step.
    auto step = std::make_unique<Transaction>(*document, QString());
    // A duplicate that does not run returns here with step neither committed nor handed to the
    // view.
    if (!view_.runVerb(ViewVerb::Duplicate))
        return;
    // After the duplicate, the selection is read again: its target rows are the ones the drag
    // moves.
    const Selection& copies = document->selection();
    const auto ray = view_.rayAt(view_.mouseAt());
    // With no targets among the copies, or no ray, the step is committed so the duplicate still
    // counts as one step, without a move.
    if (copies.targets.empty() || !ray) {
        step->commit();
        return;
    }
    // false: the copies move without the start, even when the start was selected.
    const ScenePoint from = targetPosition(*document, copies.targets.back());
    view_.grab(std::make_unique<PointMoveDrag>(*document, copies.targets, false, from, *ray), std::move(step));
}

} // namespace kes::editor
