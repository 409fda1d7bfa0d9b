// The editor's 3D view of the level: draws the scene with PreviewRenderer
// and hands each mouse and key event, in order, to its chain of tools
// (tools/view_tool.h): the handles of the selection, the markers, the
// right-click menu, the camera, and the click that selects a layer. It owns
// what the tools share: the camera and its views, the grid, the ray through
// a pixel, the point under the mouse, and the one drag that runs at a time.
// Given the level document, the tools edit it; each drag is one undo step.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QOpenGLWidget>
#include <QPoint>

#include "app/viewport/overlay_geometry.h"
#include "app/viewport/preview_camera.h"
#include "app/viewport/preview_renderer.h"
#include "app/viewport/tools/drag_precision.h"
#include "app/viewport/tools/view_drag.h"
#include "document/level_document.h"
#include "scene/edit_handles.h"
#include "scene/scene.h"
#include "scene/surface_picker.h"

class QLabel;

namespace kes::editor {

class HandleTool;
class LevelDocument;
class SurfaceFinder;
class ViewDrag;
class ViewTool;
struct ViewInput;

// The verbs the view's keys ask for: Delete (or Backspace), Ctrl+D (and
// Shift+D), Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+A.
enum class ViewVerb { Delete, Duplicate, Copy, Cut, Paste, SelectAll };

// The name of a view as the view shows it: "Perspective", "Top", "Front",
// "Side", "Bottom", "Back", "Left".
QString viewModeName(ViewMode mode);

// What the view asks of the editor around it; by default it asks the
// document directly.
struct ViewRequests {
    // Selects `item` alone, as a click in the lists would (a form holding
    // edits may ask first); false when it is not selected.
    std::function<bool(const SelectionItem&)> choose;
    // Adds a target (one undo step named `text`) and selects it; says so
    // when the table is full.
    std::function<void(const TargetEntry&, const QString&)> addTarget;
    // Runs a verb on the selection; Duplicate true when it made copies.
    std::function<bool(ViewVerb)> verb;
};

class LevelView : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit LevelView(QWidget* parent = nullptr);
    ~LevelView() override;

    // The level the view edits; none: the view only shows.
    void setDocument(LevelDocument* document);
    LevelDocument* document() const { return document_; }
    void setRequests(ViewRequests requests) { requests_ = std::move(requests); }
    // Selects `item` through the requests; false when it is not selected.
    bool choose(const SelectionItem& item);
    // Shift or Ctrl and a click: adds `item` to the selection or takes it
    // out.
    void toggle(const SelectionItem& item);
    // A rectangle's catch: `selection` is what is selected now.
    void chooseAll(const Selection& selection);
    // Whether clicks and rectangles take layers ("Click selects layers"),
    // or only targets and the start.
    void setLayersClickable(bool clickable) { layersClickable_ = clickable; }
    bool layersClickable() const { return layersClickable_; }
    void addTarget(const TargetEntry& entry, const QString& text);
    // Runs a verb on the selection through the requests; true when
    // Duplicate made copies.
    bool runVerb(ViewVerb verb);
    // Runs `drag` following the mouse without a button held (G, R,
    // Shift+D: tools/grab_tool.h) until a left click or Enter puts it down;
    // Escape or a right click cancels it. `step`, the transaction the drag
    // runs in (a duplicate and its move), is committed either way. Nothing
    // while another drag runs.
    void grab(std::unique_ptr<ViewDrag> drag, std::unique_ptr<Transaction> step = nullptr);
    // Where the mouse was last seen over the view (where the desktop can't
    // tell where the pointer is), else where the pointer is now.
    QPointF mouseAt() const;
    // Shows `text` where the point under the mouse is said.
    void say(const QString& text);
    // The keys [ and ]: one grid size down or up.
    void requestGridStep(int steps);
    // H: hides the selected layers and takes them out of the selection.
    // Alt+H: shows every layer. "/": shows only the selected layers, and
    // pressed again, all. Hiding is no edit of the level (see
    // LayerVisibility): hidden layers are not drawn, picked nor framed.
    void hideSelectedLayers();
    void showAllLayers();
    void isolateSelectedLayers();

    // The scene to show; the camera frames it the first time one arrives
    // with something in it and all its files read.
    void setScene(std::shared_ptr<const Scene> scene);
    const Scene* scene() const { return scene_.get(); }
    void setSelection(const PreviewSelection& selection);
    // Shows animation frame `frame`; `moving`, the layers where the motion
    // playback has them at that frame.
    void setFrame(int frame, bool moving);
    int frame() const { return frame_; }
    bool moving() const { return moving_; }

    // Perspective, Top, Front or Side (keys 5, 7, 1 and 3), or Bottom, Back
    // or Left (Ctrl+7, Ctrl+1, Ctrl+3).
    void setMode(ViewMode mode);
    ViewMode mode() const { return camera_.mode(); }
    // The name the view shows in its upper left corner: "Top", "Back"...
    QString viewName() const { return viewModeName(mode()); }
    // Where the name stands, on its plate (a label over the view).
    QRect viewNameRect() const;
    // The grid's step, whether drags land on it and whether it is drawn.
    void setGrid(float step, bool snap, bool shown);
    float gridStep() const { return gridStep_; }
    bool snaps() const { return snap_; }

    // "Frame all": the level as it stands at the frame shown in view (its
    // meshes, targets and start; not where motions end).
    void frameAll();
    // "Frame selection": the selected layer (where it is shown at this
    // frame, with its trigger area, motion end and vibration width), target
    // or start in view; the whole level when nothing is selected (or the
    // selected layer is hidden). The key F.
    void frameSelection();
    // The view from the start position along its direction, in perspective.
    // The start marker is not drawn while the eye stands at it, whichever
    // way it came there; orbiting or framing away shows it again.
    void viewFromStart();

    // Whether the start is selected (a click on its marker): its handles
    // show and the arrow keys move it.
    bool startSelected() const;
    // The handles the tools show for what is selected.
    std::vector<EditHandle> selectionHandles() const;
    // The handle or marker under the mouse, as last seen.
    std::optional<EditHandle> hovered() const;
    // Whether a drag runs (or a press waits to become one).
    bool dragging() const;
    // Where a point of the level shows in the view, in pixels; none behind
    // the eye.
    std::optional<QPointF> screenPointOf(const ScenePoint& point) const;
    // The ray from the eye through a point of the view.
    std::optional<Ray> rayAt(const QPointF& pixel) const;
    // Where a right click at `pixel` places things: the first point of a
    // layer with Collision under it, else the grid's plane (on the grid when
    // snapping); none when the ray meets neither.
    std::optional<ScenePoint> placeAt(const QPointF& pixel) const;
    // The first point of a layer (with Collision only, `collidingOnly`) the
    // ray meets, as the view shows the layers now.
    std::optional<SurfacePoint> surfaceAt(const Ray& ray, bool collidingOnly) const;
    // Whether the start's marker is drawn (not while the eye stands at it).
    bool startShown() const { return renderer_.startShown(); }
    // The half size at which handles are picked: a few pixels on the screen
    // at the point looked at.
    float handleSize() const;
    // The half size of the start's ring standing at `point`: on the screen
    // the same at any depth, its radius (ringRadius) 40 pixels, well
    // outside the start's marker.
    float ringSizeAt(const ScenePoint& point) const;
    // The half size of the target and start markers as drawn and picked:
    // the level's own size for them, kept within a few pixels on the screen.
    float markerHalfSize() const;
    // True while the surfaces of the last scene are being prepared for the
    // point under the mouse.
    bool preparingSurfaces() const;

    const PreviewCamera& camera() const { return camera_; }
    PreviewCamera& camera() { return camera_; }
    // Why nothing is drawn, once OpenGL failed to start; empty otherwise.
    const QString& failure() const { return failure_; }
    const PreviewRenderer& renderer() const { return renderer_; }

signals:
    // Drawing can't start (the reason); emitted once.
    void failed(const QString& reason);
    // The largest texture side this display's OpenGL takes, once it is known.
    void largestTextureFound(int side);
    void modeChanged(kes::ViewMode mode);
    // The keys [ and ]: one grid size down or up.
    void gridStepRequested(int steps);
    // What the mouse is over (`x 1.25  y 0.00  z -3.50`), or what a drag is
    // changing and by how much; empty when neither.
    void pointerText(const QString& text);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void releaseGraphics();
    ViewInput inputAt(const QPointF& pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const;
    void hover(const QPointF& pixel);
    // The keys go to the view while the mouse is over it (as Blender gives
    // them to the area under the mouse), but never from a field being typed
    // into.
    void takeKeysUnderMouse();
    void endDrag(bool cancelled);
    // The running drag's step for the pointer, with the keys' lock and typed
    // number; says what it changes.
    void dragStep(const ViewPointer& pointer);

    void drawEditing();
    void showViewName();

    PreviewRenderer renderer_;
    PreviewCamera camera_;
    std::shared_ptr<const Scene> scene_;
    PreviewSelection selection_;
    LevelDocument* document_ = nullptr;
    ViewRequests requests_;
    SurfaceFinder* surfaces_;
    QLabel* name_;
    int frame_ = 0;
    bool moving_ = false;
    bool framed_ = false;
    bool ready_ = false;
    bool sceneChanged_ = false;
    QString failure_;
    float gridStep_ = 1;
    bool snap_ = true;
    bool gridShown_ = true;
    bool layersClickable_ = true;
    // The chain, in the order events go through it, and those of its tools
    // that show handles.
    std::vector<std::unique_ptr<ViewTool>> tools_;
    std::vector<HandleTool*> handleTools_;
    // A press a tool took, until it drags or is released, and the drag.
    ViewTool* pressedBy_ = nullptr;
    std::unique_ptr<ViewInput> pressed_;
    std::unique_ptr<ViewDrag> drag_;
    // Its lock and typed number, and the pointer of its last step (keys
    // step it again there).
    DragPrecision precision_;
    std::optional<ViewPointer> lastPointer_;
    std::optional<QPointF> mouse_;
    // The drag follows the mouse without a button held (Shift+D).
    bool grabbing_ = false;
    std::unique_ptr<Transaction> grabbed_; // the duplicate and its move, one step
};

} // namespace kes::editor
