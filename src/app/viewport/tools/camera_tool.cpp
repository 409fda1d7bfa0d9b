#include "app/viewport/tools/camera_tool.h"

#include "app/viewport/level_view.h"

namespace kes::editor {

CameraDrag::CameraDrag(PreviewCamera& camera, const QPointF& pressed, const QSize& viewport, bool pan)
    : camera_(camera), before_(camera), last_(pressed), viewport_(viewport), pan_(pan)
{
}

QString CameraDrag::drag(const ViewPointer& pointer, const ViewSetup&)
{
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
    camera_ = before_;
}

bool CameraTool::press(const ViewInput& input)
{
    return input.button == Qt::MiddleButton
        || (input.button == Qt::LeftButton && (input.modifiers & Qt::ShiftModifier));
}

std::unique_ptr<ViewDrag> CameraTool::drag(const ViewInput& pressed)
{
    return std::make_unique<CameraDrag>(view_.camera(), pressed.pixel, view_.size(), true);
}

bool CameraTool::wheel(const ViewInput& input, float steps)
{
    view_.camera().zoomAt(steps, input.pixel, view_.size());
    return true;
}

} // namespace kes::editor
