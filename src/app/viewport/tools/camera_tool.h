// The camera in the 3D view: a middle drag (or Shift + left drag) pans it,
// the wheel zooms towards the mouse. CameraDrag is the drag itself, which
// other tools start too (a left drag on empty space turns the camera round
// the point looked at in perspective, pans in the flat views); Escape puts
// the camera back.
#pragma once

#include <QSize>

#include "app/viewport/preview_camera.h"
#include "app/viewport/tools/view_tool.h"

namespace kes::editor {

class LevelView;

class CameraDrag : public ViewDrag {
public:
    CameraDrag(PreviewCamera& camera, const QPointF& pressed, const QSize& viewport, bool pan);
    QString drag(const ViewPointer& pointer, const ViewSetup& setup) override;
    void finish() override {}
    void cancel() override;

private:
    PreviewCamera& camera_;
    PreviewCamera before_;
    QPointF last_;
    QSize viewport_;
    bool pan_;
};

class CameraTool : public ViewTool {
public:
    explicit CameraTool(LevelView& view) : view_(view) {}
    bool press(const ViewInput& input) override;
    std::unique_ptr<ViewDrag> drag(const ViewInput& pressed) override;
    bool wheel(const ViewInput& input, float steps) override;

private:
    LevelView& view_;
};

} // namespace kes::editor
