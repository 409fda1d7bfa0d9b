// One link of the 3D view's chain of tools. The view hands each mouse and key
// event to its tools in order; a tool owns what it picks, its hover and
// cursor, its drags and their cancel, and draws its own handles. A new handle
// is a new tool and a line in the chain (LevelView's constructor).
//
// A press goes to the first tool that takes it (press() true); once the mouse
// moves a few pixels that tool makes the drag, else it gets the click at the
// release. Hover goes to the first tool with something under the mouse; the
// others leave().
#pragma once

#include <memory>
#include <optional>

#include <QPointF>

#include "app/viewport/overlay_geometry.h"
#include "app/viewport/tools/view_drag.h"

class QKeyEvent;

namespace kes::editor {

// The mouse as a tool sees it.
struct ViewInput {
    QPointF pixel;           // from the view's top left
    std::optional<Ray> ray;  // from the eye through it; none where the camera can't make one
    Qt::MouseButton button = Qt::NoButton; // the button pressed or released
    Qt::KeyboardModifiers modifiers;
};

class ViewTool {
public:
    virtual ~ViewTool() = default;

    // What the tool has under the mouse: the cursor a press there shows;
    // none when it has nothing there.
    virtual std::optional<Qt::CursorShape> hover(const ViewInput&) { return std::nullopt; }
    // Nothing of this tool is under the mouse any more.
    virtual void leave() {}
    // Whether the tool takes this press.
    virtual bool press(const ViewInput&) { return false; }
    // The drag of the press it took, once the mouse moved; none: the press
    // drags nothing.
    virtual std::unique_ptr<ViewDrag> drag(const ViewInput&) { return nullptr; }
    // The release of the press it took, without a drag.
    virtual void click(const ViewInput&) {}
    // A key while no drag runs; true when the tool used it.
    virtual bool key(const QKeyEvent&) { return false; }
    // The wheel turned by `steps` notches; true when the tool used it.
    virtual bool wheel(const ViewInput&, float) { return false; }
    // Adds what the tool draws over the level: its handles, the hovered one
    // highlighted.
    virtual void draw(OverlayGeometry&) const {}
};

} // namespace kes::editor
