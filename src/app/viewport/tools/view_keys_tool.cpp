/*
 * Maps keys to the view's actions. ViewKeysTool picks camera modes, frames, steps the grid and
 * hides layers; VerbKeysTool runs the selection verbs. Each returns true only for a key it acted
 * on, so any other key goes on to later tools. Modifiers are compared exactly, once the keypad
 * flag is dropped.
 */
#include "app/viewport/tools/view_keys_tool.h"

#include <QKeyEvent>

#include "app/viewport/level_view.h"

namespace kes::editor {
namespace {

// Dropping KeypadModifier lets keypad 1, 3, 5 and 7 match the same cases as the main row's digits.
// The keypad "." test below reads the event's own modifiers instead.
Qt::KeyboardModifiers modifiersOf(const QKeyEvent& event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

} // namespace

bool ViewKeysTool::key(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = modifiersOf(event);
    // Alt+H must be tested here: the plain switch below is reached only with no modifier, so Alt+H
    // would get no action there.
    if (event.key() == Qt::Key_H && modifiers == Qt::AltModifier) {
        view_.showAllLayers();
        return true;
    }
    // "/" wants Shift on some keyboards.
    if (event.key() == Qt::Key_Slash && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        view_.isolateSelectedLayers();
        return true;
    }
    // Only an exact Ctrl matches, so Ctrl+Shift+1 is taken neither here nor below.
    if (modifiers == Qt::ControlModifier) {
        // From the opposite side: Ctrl+1 Back, Ctrl+3 Left, Ctrl+7 Bottom.
        switch (event.key()) {
        case Qt::Key_1: view_.setMode(ViewMode::Back); return true;
        case Qt::Key_3: view_.setMode(ViewMode::Left); return true;
        case Qt::Key_7: view_.setMode(ViewMode::Bottom); return true;
        default: return false;
        }
    }
    // Any other mix of modifiers is left to later tools.
    if (modifiers != Qt::NoModifier)
        return false;
    // As in Blender: Home frames all, the keypad's "." the selection.
    if (event.key() == Qt::Key_Period && (event.modifiers() & Qt::KeypadModifier)) {
        view_.frameSelection();
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Home:
        view_.frameAll();
        return true;
    case Qt::Key_H:
        view_.hideSelectedLayers();
        return true;
    case Qt::Key_F:
        view_.frameSelection();
        return true;
    case Qt::Key_5:
        view_.setMode(ViewMode::Perspective);
        return true;
    case Qt::Key_7:
        view_.setMode(ViewMode::Top);
        return true;
    case Qt::Key_1:
        view_.setMode(ViewMode::Front);
        return true;
    case Qt::Key_3:
        view_.setMode(ViewMode::Side);
        return true;
    case Qt::Key_BracketLeft:
        view_.requestGridStep(-1);
        return true;
    case Qt::Key_BracketRight:
        view_.requestGridStep(1);
        return true;
    default:
        return false;
    }
}

bool VerbKeysTool::key(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = modifiersOf(event);
    // Delete and Backspace both delete, and only with no modifier held.
    if (modifiers == Qt::NoModifier && (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace)) {
        view_.runVerb(ViewVerb::Delete);
        return true;
    }
    // Only an exact Ctrl is taken, so Ctrl+Shift+D and the like go on to later tools.
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_D: view_.runVerb(ViewVerb::Duplicate); return true;
    case Qt::Key_C: view_.runVerb(ViewVerb::Copy); return true;
    case Qt::Key_X: view_.runVerb(ViewVerb::Cut); return true;
    case Qt::Key_V: view_.runVerb(ViewVerb::Paste); return true;
    case Qt::Key_A: view_.runVerb(ViewVerb::SelectAll); return true;
    default: return false;
    }
}

} // namespace kes::editor
