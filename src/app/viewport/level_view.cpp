#include "app/viewport/level_view.h"

#include <algorithm>
#include <cmath>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include "app/viewport/axis_sign.h"
#include "app/viewport/edit_overlay.h"
#include "app/viewport/surface_finder.h"
#include "app/viewport/tools/camera_tool.h"
#include "app/viewport/tools/edit_drags.h"
#include "app/viewport/tools/grab_tool.h"
#include "app/viewport/tools/handle_tool.h"
#include "app/viewport/tools/marker_tool.h"
#include "app/viewport/tools/placing_menu_tool.h"
#include "app/viewport/tools/select_tool.h"
#include "app/viewport/tools/view_keys_tool.h"
#include "app/viewport/tools/view_tool.h"
#include "model/start_placement.h"
#include "scene/scene_motion.h"
#include "scene/scene_vector.h"
#include "scene/snapping.h"

namespace kes::editor {
namespace {

// The view's name: its plate's distance from the upper left corner, in
// pixels.
constexpr int kViewNameMargin = 6;
// How near the mouse must come to a handle to take it, in pixels on the
// screen at the point looked at (a handle is drawn a little smaller).
constexpr float kHandlePixels = 7;
// The same for the start's ring, a quarter of its radius.
constexpr float kRingPixels = 10;

// The half size of a target's or the start's marker on the screen, in
// pixels at the point looked at: the level's own size for it, kept between
// these, so a marker neither fills the view zoomed in nor vanishes zoomed
// out.
constexpr float kMarkerPixelsAtLeast = 5;
constexpr float kMarkerPixelsAtMost = 14;

// "1.25", never "-0.00".
QString coordinate(float value)
{
    const double rounded = std::round(static_cast<double>(value) * 100) / 100 + 0.0;
    return QString::number(rounded, 'f', 2);
}

QString pointText(const ScenePoint& p)
{
    return QStringLiteral("x %1  y %2  z %3").arg(coordinate(p.x), coordinate(p.y), coordinate(p.z));
}

} // namespace

LevelView::LevelView(QWidget* parent)
    : QOpenGLWidget(parent), surfaces_(new SurfaceFinder(this)), name_(new QLabel(this))
{
    // The view's name in its upper left corner: light on a dark plate, over
    // any background; clicks go through it to the view.
    name_->setAccessibleName(QStringLiteral("View name"));
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    name_->setStyleSheet(QStringLiteral("QLabel { color: #f0f0f0; background: rgba(20, 20, 24, 170);"
                                        " border-radius: 4px; padding: 2px 6px; font-weight: bold; }"));
    name_->move(kViewNameMargin, kViewNameMargin);
    showViewName();

    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    setFormat(format);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Level view"));
    setMinimumSize(160, 120);
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    // The context menu opens at a right click's release (PlacingMenuTool),
    // never at the press.
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(surfaces_, &SurfaceFinder::ready, this, [this] {
        const QPoint at = mapFromGlobal(QCursor::pos());
        if (!dragging() && rect().contains(at))
            hover(at);
    });

    // The chain: the selection's handles before the markers they may sit on,
    // then the menu, the camera, and what a left press on anything else does.
    const auto handles = [this](std::unique_ptr<HandleTool> tool) {
        handleTools_.push_back(tool.get());
        tools_.push_back(std::move(tool));
    };
    handles(std::make_unique<StartRingHandle>(*this));
    handles(std::make_unique<BoxFaceHandles>(*this));
    handles(std::make_unique<MotionEndHandles>(*this));
    handles(std::make_unique<MarkerTool>(*this));
    tools_.push_back(std::make_unique<PlacingMenuTool>(*this));
    tools_.push_back(std::make_unique<CameraTool>(*this));
    tools_.push_back(std::make_unique<SelectTool>(*this));
    tools_.push_back(std::make_unique<ViewKeysTool>(*this));
    tools_.push_back(std::make_unique<VerbKeysTool>(*this));
    tools_.push_back(std::make_unique<GrabTool>(*this));
}

LevelView::~LevelView()
{
    // A drag still open leaves the level as it is now, as one step.
    if (drag_)
        drag_->finish();
    drag_.reset();
    releaseGraphics();
    // The context outlives this part of the object: QOpenGLWidget destroys
    // it later, and its last signal must not reach a view that is gone.
    if (QOpenGLContext* current = context())
        disconnect(current, nullptr, this, nullptr);
}

void LevelView::releaseGraphics()
{
    if (!ready_ || !context())
        return;
    makeCurrent();
    renderer_.release();
    doneCurrent();
    ready_ = false;
}

void LevelView::initializeGL()
{
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &LevelView::releaseGraphics,
            Qt::UniqueConnection);
    const QSurfaceFormat actual = context()->format();
    QString reason;
    if (context()->isOpenGLES() || actual.version() < qMakePair(3, 3)) {
        reason = QStringLiteral("the preview needs OpenGL 3.3, and this display offers %1.%2")
                     .arg(actual.majorVersion())
                     .arg(actual.minorVersion());
    } else if (renderer_.initialize(reason)) {
        ready_ = true;
        sceneChanged_ = true;
        GLint largest = 0;
        context()->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (largest > 0)
            emit largestTextureFound(largest);
        return;
    }
    failure_ = reason;
    emit failed(reason);
}

void LevelView::setScene(std::shared_ptr<const Scene> scene)
{
    scene_ = std::move(scene);
    surfaces_->setScene(scene_);
    if (!framed_ && scene_ && (!scene_->layers.empty() || !scene_->targets.empty())
        && scene_->loadingLayers() == 0) {
        camera_.frame(levelBoundsAt(*scene_, frame_, moving_), size(), scene_->bounds);
        framed_ = true;
    }
    sceneChanged_ = true;
    update();
}

void LevelView::setDocument(LevelDocument* document)
{
    document_ = document;
    if (document_)
        connect(document_, &LevelDocument::startSelectionChanged, this, qOverload<>(&LevelView::update));
}

bool LevelView::runVerb(ViewVerb verb)
{
    return document_ && requests_.verb && requests_.verb(verb);
}

void LevelView::requestGridStep(int steps)
{
    emit gridStepRequested(steps);
}

void LevelView::hideSelectedLayers()
{
    if (!document_ || document_->selection().layers.empty())
        return;
    Selection selection = document_->selection();
    const std::vector<int> rows = std::exchange(selection.layers, {});
    document_->layerVisibility().setHidden(rows, true);
    // What can't be seen is not selected: nothing acts on it unseen.
    document_->setSelection(selection);
}

void LevelView::showAllLayers()
{
    if (document_)
        document_->layerVisibility().showAll();
}

void LevelView::isolateSelectedLayers()
{
    if (document_)
        document_->layerVisibility().toggleIsolated(document_->selection().layers);
}

bool LevelView::choose(const SelectionItem& item)
{
    if (!document_)
        return false;
    const int count = item.kind == SelectionItem::Kind::Layer    ? document_->layers().count()
                      : item.kind == SelectionItem::Kind::Target ? document_->targets().count()
                                                                 : 1;
    if (item.kind != SelectionItem::Kind::Start && (item.row < 0 || item.row >= count))
        return false; // a draft
    if (requests_.choose)
        return requests_.choose(item);
    document_->selectOnly(item);
    return true;
}

void LevelView::addTarget(const TargetEntry& entry, const QString& text)
{
    if (!document_)
        return;
    if (requests_.addTarget) {
        requests_.addTarget(entry, text);
        return;
    }
    Transaction adding(*document_, text);
    if (document_->addRow(entry, text)) {
        document_->selectOnly({SelectionItem::Kind::Target, document_->targets().count() - 1});
        adding.commit();
    }
}

void LevelView::toggle(const SelectionItem& item)
{
    if (document_)
        document_->toggleSelected(item);
}

void LevelView::chooseAll(const Selection& selection)
{
    if (!document_)
        return;
    Selection chosen = selection;
    if (!chosen.targets.empty())
        chosen.primary = SelectionItem{SelectionItem::Kind::Target, chosen.targets.back()};
    else if (chosen.start)
        chosen.primary = SelectionItem{};
    else if (!chosen.layers.empty())
        chosen.primary = SelectionItem{SelectionItem::Kind::Layer, chosen.layers.back()};
    document_->setSelection(chosen);
}

std::optional<QPointF> LevelView::screenPointOf(const ScenePoint& point) const
{
    const QVector4D clip = camera_.viewProjection(size()) * QVector4D(point.x, point.y, point.z, 1);
    if (clip.w() <= 0)
        return std::nullopt;
    return camera_.project({point.x, point.y, point.z}, size());
}

bool LevelView::startSelected() const
{
    return document_ && document_->startSelected();
}

bool LevelView::dragging() const
{
    return drag_ || pressedBy_;
}

void LevelView::setSelection(const PreviewSelection& selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    if (ready_ && !sceneChanged_) {
        makeCurrent();
        renderer_.setSelection(selection_);
        doneCurrent();
    }
    update();
}

void LevelView::setFrame(int frame, bool moving)
{
    frame_ = frame;
    moving_ = moving;
    update();
}

void LevelView::setMode(ViewMode mode)
{
    // The camera may have changed its mode itself (looking around turns a
    // flat view into the perspective one): the name follows it then too.
    const bool named = name_->text() == viewModeName(mode);
    if (mode == camera_.mode() && named)
        return;
    camera_.setMode(mode);
    showViewName();
    emit modeChanged(mode);
    update();
}

void LevelView::setGrid(float step, bool snap, bool shown)
{
    if (step == gridStep_ && snap == snap_ && shown == gridShown_)
        return;
    gridStep_ = step;
    snap_ = snap;
    gridShown_ = shown;
    update();
}

void LevelView::frameAll()
{
    if (scene_)
        camera_.frame(levelBoundsAt(*scene_, frame_, moving_), size(), scene_->bounds);
    framed_ = true;
    update();
}

void LevelView::frameSelection()
{
    if (!scene_)
        return;
    SceneBox part;
    const auto layer = static_cast<std::size_t>(selection_.layer);
    const auto target = static_cast<std::size_t>(selection_.target);
    // The marker with some room round it.
    const auto around = [&](const ScenePoint& at) {
        const float room = 3 * markerSize(scene_->bounds);
        part.add({at.x - room, at.y - room, at.z - room});
        part.add({at.x + room, at.y + room, at.z + room});
    };
    if (startSelected() && scene_->hasStart) {
        around(scene_->start);
    } else if (selection_.layer >= 0 && layer < scene_->layers.size() && !scene_->layers[layer].hidden) {
        part = layerExtentAt(scene_->layers[layer], frame_, moving_);
    } else if (selection_.target >= 0 && target < scene_->targets.size()) {
        around(scene_->targets[target].position);
    }
    if (part.empty) {
        frameAll();
        return;
    }
    camera_.frame(part, size(), scene_->bounds);
    framed_ = true;
    update();
}

void LevelView::viewFromStart()
{
    if (!scene_ || !scene_->hasStart)
        return;
    const ScenePoint d = startDirection(scene_->startRotation);
    camera_.lookFrom({scene_->start.x, scene_->start.y, scene_->start.z}, {d.x, d.y, d.z}, scene_->bounds);
    showViewName();
    emit modeChanged(camera_.mode());
    update();
}

float LevelView::markerHalfSize() const
{
    if (!scene_)
        return 0;
    const float perPixel = camera_.unitsPerPixel(size());
    return std::clamp(markerSize(scene_->bounds), kMarkerPixelsAtLeast * perPixel, kMarkerPixelsAtMost * perPixel);
}

float LevelView::handleSize() const
{
    return kHandlePixels * camera_.unitsPerPixel(size());
}

float LevelView::ringSizeAt(const ScenePoint& point) const
{
    return kRingPixels * camera_.unitsPerPixelAt({point.x, point.y, point.z}, size());
}

bool LevelView::preparingSurfaces() const
{
    return surfaces_->building();
}

std::optional<Ray> LevelView::rayAt(const QPointF& pixel) const
{
    return camera_.ray(pixel, size());
}

std::vector<EditHandle> LevelView::selectionHandles() const
{
    std::vector<EditHandle> handles;
    for (const HandleTool* tool : handleTools_) {
        const std::vector<EditHandle> more = tool->handles();
        handles.insert(handles.end(), more.begin(), more.end());
    }
    return handles;
}

std::optional<EditHandle> LevelView::hovered() const
{
    for (const HandleTool* tool : handleTools_)
        if (tool->hovered())
            return tool->hovered();
    return std::nullopt;
}

std::optional<SurfacePoint> LevelView::surfaceAt(const Ray& ray, bool collidingOnly) const
{
    return surfaces_->find(ray, frame_, moving_, collidingOnly);
}

std::optional<ScenePoint> LevelView::placeAt(const QPointF& pixel) const
{
    const auto ray = rayAt(pixel);
    if (!ray)
        return std::nullopt;
    if (const auto surface = surfaces_->find(*ray, frame_, moving_, true)) {
        if (!snap_)
            return surface->point;
        // On the grid across, and on the surface there (looked for straight
        // down from a step above the point the mouse is over), else at that
        // point's height.
        ScenePoint point = surface->point;
        point.x = snapToGrid(point.x, gridStep_);
        point.z = snapToGrid(point.z, gridStep_);
        const Ray down{{point.x, point.y + gridStep_, point.z}, {0, -1, 0}};
        if (const auto below = surfaces_->find(down, frame_, moving_, true))
            point.y = below->point.y;
        return point;
    }
    const auto distance = intersectPlane(*ray, {0, 0, 0}, viewPlaneNormal(camera_.mode()));
    if (!distance)
        return std::nullopt;
    ScenePoint point = pointOnRay(*ray, *distance);
    if (snap_)
        point = snapToGrid(point, gridStep_);
    return point;
}

ViewInput LevelView::inputAt(const QPointF& pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const
{
    return {pixel, rayAt(pixel), button, modifiers};
}

void LevelView::hover(const QPointF& pixel)
{
    const ViewInput input = inputAt(pixel, Qt::NoButton, QGuiApplication::keyboardModifiers());
    std::optional<Qt::CursorShape> shape;
    for (const auto& tool : tools_) {
        if (!shape)
            shape = tool->hover(input);
        else
            tool->leave();
    }
    setCursor(shape.value_or(Qt::OpenHandCursor));
    update();
    const std::optional<ScenePoint> point = placeAt(pixel);
    emit pointerText(point ? pointText(*point) : QString());
}

void LevelView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
    if (grabbing_) {
        // A left click puts the copies down; a right one leaves them where
        // they were made.
        endDrag(event->button() != Qt::LeftButton);
        return;
    }
    if (event->buttons() != event->button()) {
        if (dragging())
            return; // another button during a drag
    } else if (drag_) {
        // The release of the last drag never came (the window lost the
        // mouse): it ends where it was.
        endDrag(false);
    }
    pressedBy_ = nullptr;
    pressed_ = std::make_unique<ViewInput>(inputAt(event->position(), event->button(), event->modifiers()));
    for (const auto& tool : tools_) {
        if (tool->press(*pressed_)) {
            pressedBy_ = tool.get();
            return;
        }
    }
    pressed_.reset();
}

QPointF LevelView::mouseAt() const
{
    return mouse_ ? *mouse_ : QPointF(mapFromGlobal(QCursor::pos()));
}

namespace {

bool typingInto(const QWidget* widget)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

void LevelView::takeKeysUnderMouse()
{
    if (hasFocus() || !isActiveWindow() || QApplication::activePopupWidget() || QApplication::activeModalWidget()
        || typingInto(QApplication::focusWidget()))
        return;
    setFocus(Qt::MouseFocusReason);
}

void LevelView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    mouse_ = at;
    takeKeysUnderMouse();
    if (!drag_ && !pressedBy_) {
        hover(at);
        return;
    }
    if (!drag_) {
        if ((at.toPoint() - pressed_->pixel.toPoint()).manhattanLength() <= 3)
            return;
        // Moved far enough: the press becomes the tool's drag, or nothing.
        drag_ = pressedBy_->drag(*pressed_);
        pressedBy_ = nullptr;
        if (dynamic_cast<CameraDrag*>(drag_.get()))
            setCursor(Qt::ClosedHandCursor);
        if (!drag_)
            return;
    }
    const auto ray = rayAt(at);
    if (!ray)
        return;
    // Vertically with Alt, or Ctrl+Shift where the desktop takes Alt+drag.
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool vertical = (keys & Qt::AltModifier) || ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier));
    dragStep({at, *ray, vertical});
}

void LevelView::dragStep(const ViewPointer& pointer)
{
    lastPointer_ = pointer;
    ViewSetup setup;
    setup.mode = camera_.mode();
    setup.grid = snap_ ? gridStep_ : 0.0f;
    if (drag_->locks())
        setup.lock = precision_.lock();
    if (drag_->takesTyped())
        setup.typed = precision_.typed();
    const QString status = drag_->drag(pointer, setup);
    if (!status.isEmpty())
        emit pointerText(status + precision_.readout());
    update();
}

void LevelView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton || grabbing_)
        return; // one of several buttons, or the click that ended a grab
    if (drag_) {
        endDrag(false);
    } else if (pressedBy_) {
        ViewTool* tool = std::exchange(pressedBy_, nullptr);
        tool->click(inputAt(event->position(), event->button(), event->modifiers()));
    }
    pressed_.reset();
    hover(event->position());
}

void LevelView::endDrag(bool cancelled)
{
    pressedBy_ = nullptr;
    pressed_.reset();
    grabbing_ = false;
    precision_.reset();
    lastPointer_.reset();
    const std::unique_ptr<Transaction> grabbed = std::move(grabbed_);
    if (!drag_)
        return;
    const std::unique_ptr<ViewDrag> drag = std::move(drag_);
    if (cancelled)
        drag->cancel();
    else
        drag->finish();
    // A grab's copies stay, moved or not: the duplicate and its move are
    // one step.
    if (grabbed)
        grabbed->commit();
    emit pointerText({});
    update();
}

void LevelView::wheelEvent(QWheelEvent* event)
{
    const ViewInput input = inputAt(event->position(), Qt::NoButton, event->modifiers());
    const float steps = static_cast<float>(event->angleDelta().y()) / 120.0f;
    for (const auto& tool : tools_)
        if (tool->wheel(input, steps))
            break;
    update();
    event->accept();
}

void LevelView::leaveEvent(QEvent* event)
{
    if (!dragging()) {
        mouse_.reset();
        for (const auto& tool : tools_)
            tool->leave();
        update();
        emit pointerText({});
    }
    QOpenGLWidget::leaveEvent(event);
}

void LevelView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // Escape cancels a drag, else clears the selection; it never closes
    // the window from here.
    if (event->key() == Qt::Key_Escape) {
        if (dragging())
            endDrag(true);
        else if (document_)
            document_->clearSelection();
        return;
    }
    // During a drag the keys change nothing else, but for the drag's own:
    // Enter ends it as the release would, the lock keys and a typed number
    // step it again where the mouse is.
    if (dragging()) {
        if (!drag_)
            return;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            endDrag(false);
            return;
        }
        if (precision_.key(*event, drag_->locks(), drag_->takesTyped())) {
            if (lastPointer_)
                dragStep(*lastPointer_);
            return;
        }
        if (drag_->key(*event))
            update();
        return;
    }
    for (const auto& tool : tools_)
        if (tool->key(*event))
            return;
    event->ignore();
    QOpenGLWidget::keyPressEvent(event);
}

void LevelView::grab(std::unique_ptr<ViewDrag> drag, std::unique_ptr<Transaction> step)
{
    if (dragging()) {
        if (step)
            step->commit();
        return;
    }
    precision_.reset();
    grabbed_ = std::move(step);
    drag_ = std::move(drag);
    grabbing_ = true;
    const QPointF at = mouseAt();
    if (const auto ray = rayAt(at))
        lastPointer_ = ViewPointer{at, *ray, false};
    setCursor(Qt::SizeAllCursor);
}

void LevelView::say(const QString& text)
{
    emit pointerText(text);
}


void LevelView::paintGL()
{
    if (!ready_) {
        glClearColor(0.3f, 0.3f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (sceneChanged_) {
        renderer_.setScene(scene_, selection_);
        sceneChanged_ = false;
    }
    if (scene_) {
        const QVector3D eye = camera_.eye();
        renderer_.setStartShown(!eyeAtStartMarker(*scene_, {eye.x(), eye.y(), eye.z()}));
        renderer_.setMarkerSize(markerHalfSize());
    }
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    renderer_.render(camera_.viewProjection(size()), frame_, moving_);
    if (renderer_.texturesPending())
        // A moment later, so that the window answers in between.
        QTimer::singleShot(10, this, qOverload<>(&LevelView::update));
    drawEditing();
    // What is drawn see-through leaves the picture's alpha below 1, and the
    // window would show through it: the picture is opaque everywhere.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void LevelView::drawEditing()
{
    const QMatrix4x4 viewProjection = camera_.viewProjection(size());
    // The grid round the point looked at, as far as the view reaches.
    const ViewMode mode = camera_.mode();
    const QVector3D looked = camera_.target();
    ScenePoint centre{looked.x(), looked.y(), looked.z()};
    const ScenePoint normal = viewPlaneNormal(mode);
    centre = centre - normal * dot(centre, normal);
    const float reach = camera_.orthographic()
                            ? camera_.unitsPerPixel(size()) * static_cast<float>(std::max(width(), height())) * 0.6f
                            : camera_.distance() * 1.5f;
    if (gridShown_)
        renderer_.drawTransient({}, gridLines(mode, centre, reach, gridStep_), viewProjection,
                                PreviewRenderer::Depth::Level);
    OverlayGeometry tools;
    for (const auto& tool : tools_)
        tool->draw(tools);
    if (!tools.solids.empty() || !tools.lines.empty())
        renderer_.drawTransient(tools.solids, tools.lines, viewProjection, PreviewRenderer::Depth::OnTop);
    if (drag_ && drag_->locks() && precision_.lock().kind != AxisLock::Kind::Free) {
        // The lock's line (or a plane's two) through the moved point, as
        // far as the view reaches.
        if (const auto point = drag_->movedPoint())
            renderer_.drawTransient({}, lockLines(*point, precision_.lock(), reach * 4), viewProjection,
                                    PreviewRenderer::Depth::OnTop);
    }
    if (drag_) {
        // What the drag draws over the view, in pixels.
        std::vector<OverlayVertex> onScreen;
        drag_->drawOnScreen(onScreen);
        if (!onScreen.empty()) {
            QMatrix4x4 pixels;
            pixels.ortho(0, static_cast<float>(width()), static_cast<float>(height()), 0, -1, 1);
            renderer_.drawTransient({}, onScreen, pixels, PreviewRenderer::Depth::OnTop);
        }
    }
    // The axes as the camera turns them, in the lower left corner.
    QMatrix4x4 pixels;
    pixels.ortho(0, static_cast<float>(width()), static_cast<float>(height()), 0, -1, 1);
    renderer_.drawTransient(axisSignTriangles(camera_.view(), size()), {}, pixels, PreviewRenderer::Depth::OnTop);
}

QRect LevelView::viewNameRect() const
{
    return name_->geometry();
}

void LevelView::showViewName()
{
    name_->setText(viewName());
    name_->adjustSize();
}

QString viewModeName(ViewMode mode)
{
    switch (mode) {
    case ViewMode::Perspective: return QStringLiteral("Perspective");
    case ViewMode::Top: return QStringLiteral("Top");
    case ViewMode::Front: return QStringLiteral("Front");
    case ViewMode::Side: return QStringLiteral("Side");
    case ViewMode::Back: return QStringLiteral("Back");
    case ViewMode::Left: return QStringLiteral("Left");
    case ViewMode::Bottom: return QStringLiteral("Bottom");
    }
    return {};
}

} // namespace kes::editor
