// The camera in the 3D view. A middle drag turns it round the point looked
// at in perspective (Shift + middle pans) and pans in the flat views; so does
// Alt + left drag (for a touchpad); the wheel zooms towards the mouse.
// CameraDrag is such a drag, LookAroundDrag the right button's: it turns
// the eye where it stands while W A S D, Q and E move it (Shift faster).
// Escape puts the camera back.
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

class LookAroundDrag : public ViewDrag {
public:
    LookAroundDrag(LevelView& view, const QPointF& pressed);
    QString drag(const ViewPointer& pointer, const ViewSetup& setup) override;
    void finish() override {}
    void cancel() override;
    bool key(const QKeyEvent& event) override;

private:
    LevelView& view_;
    PreviewCamera before_;
    QPointF last_;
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
