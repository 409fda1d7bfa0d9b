/*
 * Turns mouse drags, keys and the wheel into changes of the preview camera. CameraTool claims a
 * middle press or Alt with the left button, then returns a CameraDrag that pans or orbits by each
 * step of the pointer. LookAroundDrag turns the eye and flies it with keys. Both drags copy the
 * camera at the press, and cancel writes that copy back.
 */
#include "app/viewport/tools/camera_tool.h"

#include <QKeyEvent>

#include "app/viewport/level_view.h"

namespace kes::editor {

CameraDrag::CameraDrag(PreviewCamera& camera, const QPointF& pressed, const QSize& viewport, bool pan)
    : camera_(camera), before_(camera), last_(pressed), viewport_(viewport), pan_(pan)
{
}

QString CameraDrag::drag(const ViewPointer& pointer, const ViewSetup&)
{
    // Each step moves by the pointer's travel since the previous step, not since the press, so
    // last_ advances every call.
    const QPointF delta = pointer.pixel - last_;
    last_ = pointer.pixel;
    if (pan_)
        camera_.pan(delta, viewport_);
    else
        camera_.orbit(delta);
    return {};
}

void CameraDrag::cancel()
{
    // before_ was copied at the press, so cancel undoes the whole drag at once.
    camera_ = before_;
}

LookAroundDrag::LookAroundDrag(LevelView& view, const QPointF& pressed)
    : view_(view), before_(view.camera()), last_(pressed)
{
}

QString LookAroundDrag::drag(const ViewPointer& pointer, const ViewSetup&)
{
    // The mode before the turn, to see whether lookAround switched it.
    const ViewMode mode = view_.camera().mode();
    view_.camera().lookAround(pointer.pixel - last_);
    last_ = pointer.pixel;
    if (view_.camera().mode() != mode)
        view_.setMode(view_.camera().mode()); // the view's buttons follow
    return {};
}

void LookAroundDrag::cancel()
{
    view_.camera() = before_;
    // The mode is set back as well, because the drag may have switched it.
    view_.setMode(before_.mode());
}

bool LookAroundDrag::key(const QKeyEvent& event)
{
    QVector3D along;
    switch (event.key()) {
    case Qt::Key_W: along = {0, 0, 1}; break;
    case Qt::Key_S: along = {0, 0, -1}; break;
    case Qt::Key_A: along = {-1, 0, 0}; break;
    case Qt::Key_D: along = {1, 0, 0}; break;
    case Qt::Key_E: along = {0, 1, 0}; break;
    case Qt::Key_Q: along = {0, -1, 0}; break;
    default: return false;
    }
    // Shift flies four times as far per key press; other keys return false so the drag does not
    // take them.
    view_.camera().fly(along, (event.modifiers() & Qt::ShiftModifier) ? 4.0f : 1.0f);
    view_.update();
    return true;
}

bool CameraTool::press(const ViewInput& input)
{
    return input.button == Qt::MiddleButton || (input.button == Qt::LeftButton && (input.modifiers & Qt::AltModifier));
}

std::unique_ptr<ViewDrag> CameraTool::drag(const ViewInput& pressed)
{
    // Flat views always pan; in perspective only Shift with the middle button pans, so Alt with
    // the left button orbits there.
    const bool pan = view_.camera().orthographic()
        || (pressed.button == Qt::MiddleButton && (pressed.modifiers & Qt::ShiftModifier));
    return std::make_unique<CameraDrag>(view_.camera(), pressed.pixel, view_.size(), pan);
}

bool CameraTool::wheel(const ViewInput& input, float steps)
{
    view_.camera().zoomAt(steps, input.pixel, view_.size());
    return true;
}

} // namespace kes::editor
