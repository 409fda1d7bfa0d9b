// Editing the level in the 3D view, driven with the mouse and keys on the
// real editor window under Xvfb: drags of targets, the start, trigger faces
// and motion ends, the right-click menu, the view buttons, the grid and its
// keys. Each checks what the level, the form and the undo stack say.
#include <cmath>
#include <fstream>

#include <QAbstractButton>
#include <QScreen>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include "app/forms/target_form.h"
#include "app/viewport/preview_pane.h"
#include "app/viewport/level_view.h"
#include "app/viewport/scene_loader.h"
#include "dialog_under_test.h"
#include "editor_driver.h"
#include "model/number_text.h"
#include "scene/snapping.h"

using namespace kes;
using namespace kes::editor;
using namespace kes::editor_test;

namespace {

// A square floor at y = 0.5 (Collision) and a block that is a Trigger layer
// with its trigger area round it, moving 0.1 along x a frame for 10 frames.
constexpr float kFloor = 0.5f;

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

LevelProject testLevel(const std::string& folder)
{
    writeText(folder + "/floor.obj", "v -10 0.5 -10\nv 10 0.5 -10\nv 10 0.5 10\nv -10 0.5 10\n"
                                     "f 1 2 3\nf 1 3 4\n");
    std::string block;
    for (int i = 0; i < 8; ++i)
        block += "v " + std::to_string((i & 1) ? 1 : -1) + " " + std::to_string((i & 2) ? 2.5 : 0.5) + " "
                 + std::to_string((i & 4) ? 6 : 4) + "\n";
    block += "f 1 2 4\nf 1 4 3\nf 5 6 8\nf 5 8 7\nf 1 2 6\nf 1 6 5\nf 3 4 8\nf 3 8 7\nf 1 3 7\nf 1 7 5\nf 2 4 8\nf 2 8 6\n";
    writeText(folder + "/block.obj", block);
    LevelProject project;
    project.settings.startPosition = "0.0000,1.0000,-6.0000,0.0,30.0,0.0";
    LayerEntry floor;
    floor.objPath = "floor.obj";
    floor.collision = 1;
    project.layers.append(floor);
    LayerEntry trigger;
    trigger.objPath = "block.obj";
    trigger.kind = static_cast<std::int32_t>(LayerKind::Trigger);
    trigger.frames = 10;
    trigger.speed = {0.1f, 0, 0};
    trigger.triggerArea = triggerAreaFromTypedOrder({-2, 2, 0, 3, 3, 7});
    project.layers.append(trigger);
    project.targets.append(TargetEntry{3, kFloor, -2, 0});
    return project;
}

QStringList numbersOf(const QString& text)
{
    return text.split(',');
}

} // namespace

class ViewEditingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewButtonsAndKeysChooseTheView();
    void everyViewHasItsNameKeyAndSide();
    void theBackViewEditsTheFrontPlaneMirrored();
    void theFirstViewLooksFromTheFrontRightAndAbove();
    void theGridSizeAndSnappingAreRemembered();
    void dragsMoveATargetOnTheGridInTopView_data();
    void dragsMoveATargetOnTheGridInTopView();
    void escapeDuringADragPutsEverythingBack();
    void undoDuringADragEndsIt();
    void theRightClickMenuPlacesThingsOnTheSurface();
    void aTriggerFaceHandleChangesExactlyItsNumber();
    void theMotionEndHandleSetsTheSpeed();
    void aDragSurvivesUpdatingAnotherFieldOfTheForm();
    void escapeInTheViewClearsTheSelectionAndNeverClosesTheEditor();
    void aRightButtonDragRunsNoMenuItem();
    void viewKeysChangeNothingDuringADrag();
    void theMenuSaysWhenTheTargetTableIsFull();
    void markersKeepASizeOnTheScreen();
    void clicksSelectAddTakeOutAndClear();
    void aRectangleSelectsAndTheSelectionMovesTogether();
    void duplicateAndDeleteAreOneStepEach();
    void shiftDLetsTheCopiesFollowTheMouse();
    void rowsCopiedInOneWindowPasteIntoAnother();
    void severalLayersTakeAFieldAtOnce();
    void aRightDragLooksAroundAndTheKeysFly();
    void ctrlShiftMovesUpAndDownWhereAltIsTaken();
    void theStartRingTurnsInFifteenDegreeSteps();
    void arrowKeysMoveTheSelectionByAGridStep();
    void thePointUnderTheMouseIsShown();
    void theGridIsDrawnWithItsAxes();
    void axisLocksHoldAMove();
    void typedNumbersSetTheChangeExactly();
    void gMovesTheSelectionAndRTurnsTheStart();
    void theRingIsLargeEnoughWhereverTheStartStands();
    void aListDrawsARowNoLongerSelected();
    void theViewTakesTheKeysUnderTheMouse();

private:
    QLabel* readout() const;
    // Clicks each key of `keys` in the view.
    void type(const QString& keys);
    LevelView* view() const { return dialog_->dialog.preview()->view(); }
    QPoint pixelOf(const ScenePoint& p) const { return view()->camera().project({p.x, p.y, p.z}, view()->size()).toPoint(); }
    void chooseView(const QString& accessibleName);
    // Drags with the left button from `from` to `to` in steps, calling
    // `during` before the release.
    void drag(QPoint from, QPoint to, const std::function<void()>& during = {});
    // The view shows the document's level as it is now.
    void waitForTheScene();
    std::optional<EditHandle> handle(HandleKind kind, int face = -1) const;

    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<DialogUnderTest> dialog_;
};

void ViewEditingTest::init()
{
    dir_ = std::make_unique<test::TempDir>();
    dialog_ = std::make_unique<DialogUnderTest>();
    MainDialog& dialog = dialog_->dialog;
    dialog.document().reset(testLevel(dir_->path().string()), dir_->file("level.kgp"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Without a window manager the window takes the keyboard when asked.
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    QVERIFY2(view(), "no OpenGL: run this test under xvfb-run");
    waitForTheScene();
    QTRY_VERIFY(!view()->preparingSurfaces());
}

void ViewEditingTest::cleanup()
{
    dialog_.reset();
    dir_.reset();
}

void ViewEditingTest::waitForTheScene()
{
    PreviewPane* pane = dialog_->dialog.preview();
    const LevelDocument& document = dialog_->dialog.document();
    QTRY_VERIFY(pane->scene() && pane->scene()->loadingLayers() == 0
                && pane->scene()->targets.size() == static_cast<std::size_t>(document.targets().count())
                && pane->scene()->layers.size() == static_cast<std::size_t>(document.layers().count()));
    if (!document.targets().count())
        return;
    const TargetEntry& last = document.targets().at(document.targets().count() - 1);
    QTRY_VERIFY(pane->scene()->targets.back().position == (ScenePoint{last.x, last.y, last.z}));
}

void ViewEditingTest::chooseView(const QString& accessibleName)
{
    for (auto* button : dialog_->dialog.preview()->findChildren<QAbstractButton*>())
        if (button->accessibleName() == accessibleName) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + accessibleName));
}

void ViewEditingTest::drag(QPoint from, QPoint to, const std::function<void()>& during)
{
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(view(), from + (to - from) * i / kSteps);
    if (during)
        during();
    QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
}

std::optional<EditHandle> ViewEditingTest::handle(HandleKind kind, int face) const
{
    for (const EditHandle& h : view()->selectionHandles())
        if (h.kind == kind && (face < 0 || h.face == face))
            return h;
    return std::nullopt;
}

void ViewEditingTest::viewButtonsAndKeysChooseTheView()
{
    QCOMPARE(view()->mode(), ViewMode::Perspective);
    chooseView("Top view");
    QCOMPARE(view()->mode(), ViewMode::Top);
    // Top: from above, x to the right, -z up the screen: never mirrored, so
    // x, -z and y turn as in the perspective view.
    QVERIFY(pixelOf({5, 0, 0}).x() > pixelOf({0, 0, 0}).x());
    QVERIFY(pixelOf({0, 0, -5}).y() < pixelOf({0, 0, 0}).y());
    QVERIFY(view()->camera().eye().y() > view()->camera().target().y());
    struct Key {
        Qt::Key key;
        ViewMode mode;
        const char* button;
    };
    for (const Key& k : {Key{Qt::Key_1, ViewMode::Front, "Front view"}, Key{Qt::Key_3, ViewMode::Side, "Side view"},
                         Key{Qt::Key_7, ViewMode::Top, "Top view"}, Key{Qt::Key_5, ViewMode::Perspective, "Perspective view"}}) {
        QTest::keyClick(view(), k.key);
        QCOMPARE(view()->mode(), k.mode);
        for (auto* button : dialog_->dialog.preview()->findChildren<QAbstractButton*>())
            if (button->accessibleName() == k.button)
                QVERIFY2(button->isChecked(), k.button);
    }
    QTest::keyClick(view(), Qt::Key_1);
    // Front: from the +z side looking along -z, x to the right, y up.
    QVERIFY(pixelOf({5, 0, 0}).x() > pixelOf({0, 0, 0}).x());
    QVERIFY(pixelOf({0, 5, 0}).y() < pixelOf({0, 0, 0}).y());
    QVERIFY(view()->camera().eye().z() > view()->camera().target().z());
    QTest::keyClick(view(), Qt::Key_3);
    // Side: from the +x side looking along -x, -z to the right, y up.
    QVERIFY(pixelOf({0, 0, -5}).x() > pixelOf({0, 0, 0}).x());
    QVERIFY(pixelOf({0, 5, 0}).y() < pixelOf({0, 0, 0}).y());
    QVERIFY(view()->camera().eye().x() > view()->camera().target().x());
    // Orthographic: a point's place on the screen doesn't depend on its depth.
    QCOMPARE(pixelOf({-50, 1, 2}), pixelOf({50, 1, 2}));
    // The wheel zooms towards the mouse: the point under it stays there.
    const QPoint under = pixelOf({0, 3, -4});
    QWheelEvent wheel(under, view()->mapToGlobal(under), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    const float unitsBefore = view()->camera().unitsPerPixel(view()->size());
    QApplication::sendEvent(view(), &wheel);
    QVERIFY(view()->camera().unitsPerPixel(view()->size()) < unitsBefore * 0.8f);
    QVERIFY((pixelOf({0, 3, -4}) - under).manhattanLength() <= 1);
    // Panning works here too.
    const QPoint before = pixelOf({0, 0, -5});
    QTest::mousePress(view(), Qt::MiddleButton, {}, QPoint(50, 50));
    QTest::mouseMove(view(), QPoint(90, 50));
    QTest::mouseRelease(view(), Qt::MiddleButton, {}, QPoint(90, 50));
    QVERIFY(pixelOf({0, 0, -5}).x() > before.x() + 30);
}

void ViewEditingTest::everyViewHasItsNameKeyAndSide()
{
    // Each view's key, its name in the corner, its button (none for the
    // views from the opposite side), where its eye stands from the point
    // looked at, and which way +x and +y or +z run on the screen.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ViewMode mode;
        const char* name;
        const char* button;
        QVector3D eyeSide;
        ScenePoint screenRight; // runs to the right on the screen
        ScenePoint screenUp;    // runs up the screen
    };
    const Case cases[] = {
        {Qt::Key_7, Qt::NoModifier, ViewMode::Top, "Top", "Top view", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {Qt::Key_7, Qt::ControlModifier, ViewMode::Bottom, "Bottom", nullptr, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {Qt::Key_1, Qt::NoModifier, ViewMode::Front, "Front", "Front view", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {Qt::Key_1, Qt::ControlModifier, ViewMode::Back, "Back", nullptr, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {Qt::Key_3, Qt::NoModifier, ViewMode::Side, "Side", "Side view", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {Qt::Key_3, Qt::ControlModifier, ViewMode::Left, "Left", nullptr, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {Qt::Key_5, Qt::NoModifier, ViewMode::Perspective, "Perspective", "Perspective view", {}, {1, 0, 0}, {0, 1, 0}},
    };
    QCOMPARE(view()->viewName(), QString("Perspective"));
    for (const Case& c : cases) {
        QTest::keyClick(view(), c.key, c.modifiers);
        QCOMPARE(view()->mode(), c.mode);
        QCOMPARE(view()->viewName(), QString(c.name));
        int pressed = 0;
        for (auto* button : dialog_->dialog.preview()->findChildren<QAbstractButton*>())
            if (button->accessibleName().endsWith(" view") && button->isChecked()) {
                ++pressed;
                QCOMPARE(button->accessibleName(), QString(c.button));
            }
        QCOMPARE(pressed, c.button ? 1 : 0);
        const QVector3D fromTarget = view()->camera().eye() - view()->camera().target();
        if (!c.eyeSide.isNull())
            QVERIFY2(QVector3D::dotProduct(fromTarget.normalized(), c.eyeSide) > 0.999f, c.name);
        const QPoint origin = pixelOf({0, 0, 0});
        QVERIFY2(pixelOf(c.screenRight * 5).x() > origin.x() + 20, c.name);
        QVERIFY2(pixelOf(c.screenUp * 5).y() < origin.y() - 20, c.name);
    }
    // The key without Ctrl goes back to the view's own side.
    QTest::keyClick(view(), Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_1);
    QCOMPARE(view()->mode(), ViewMode::Front);
}

void ViewEditingTest::theBackViewEditsTheFrontPlaneMirrored()
{
    // The same drag and arrow key in Front and in Back: x and y move, z
    // stays; to the right on the screen is +x in Front and -x in Back.
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    dialog.preview()->setGridStep(0.5f);
    const TargetEntry before{3, kFloor, -2, 0};
    float frontMoved = 0;
    for (const bool back : {false, true}) {
        QTest::keyClick(view(), Qt::Key_1, back ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(view()->mode(), back ? ViewMode::Back : ViewMode::Front);
        waitForTheScene();
        QTRY_VERIFY(!view()->preparingSurfaces());
        const QPoint from = pixelOf({3, kFloor, -2});
        drag(from, from + QPoint(60, -45));
        const TargetEntry moved = document.targets().at(0);
        QCOMPARE(moved.z, -2.0f);
        QVERIFY(moved.y > kFloor); // up the screen is up in both
        const float dx = moved.x - 3;
        QVERIFY2(back ? dx < -1 : dx > 1, qPrintable(QString::number(dx)));
        if (back)
            QVERIFY2(std::fabs(dx + frontMoved) <= 0.5f, qPrintable(QString("%1 %2").arg(dx).arg(frontMoved)));
        frontMoved = dx;
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(document.targets().at(0), before);
        // The arrow key to the right: a step along the screen's right.
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_Right);
        QCOMPARE(document.targets().at(0), (TargetEntry{back ? 2.5f : 3.5f, kFloor, -2, 0}));
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(document.targets().at(0), before);
    }
}

void ViewEditingTest::theFirstViewLooksFromTheFrontRightAndAbove()
{
    // As 3D tools first show a scene: from the +z side, a little to the
    // right and above, so x runs to the right and y up the screen, and the
    // eye looks down a little.
    QCOMPARE(view()->mode(), ViewMode::Perspective);
    const QVector3D look = (view()->camera().target() - view()->camera().eye()).normalized();
    QVERIFY2(look.z() < -0.7f, qPrintable(QString::number(look.z())));
    QVERIFY2(look.x() < 0 && look.x() > -0.6f, qPrintable(QString::number(look.x())));
    QVERIFY2(look.y() < -0.2f && look.y() > -0.8f, qPrintable(QString::number(look.y())));
    const QPointF centre = view()->camera().project(view()->camera().target(), view()->size());
    const QVector3D target = view()->camera().target();
    const float reach = view()->camera().distance() * 0.2f;
    const QPointF right = view()->camera().project(target + QVector3D(reach, 0, 0), view()->size());
    const QPointF up = view()->camera().project(target + QVector3D(0, reach, 0), view()->size());
    QVERIFY(right.x() > centre.x() + 20 && std::fabs(right.y() - centre.y()) < right.x() - centre.x());
    QVERIFY(up.y() < centre.y() - 20);
}

void ViewEditingTest::theGridSizeAndSnappingAreRemembered()
{
    PreviewPane* pane = dialog_->dialog.preview();
    auto* sizes = pane->findChild<QComboBox*>();
    QVERIFY(sizes);
    QCOMPARE(sizes->accessibleName(), QString("Grid size"));
    QStringList offered;
    for (int i = 0; i < sizes->count(); ++i)
        offered << sizes->itemText(i);
    QCOMPARE(offered, QStringList({"0.125", "0.25", "0.5", "1", "2", "4", "8", "16"}));
    QCOMPARE(pane->gridStep(), 1.0f);
    QVERIFY(pane->snaps());
    // [ and ] step through the sizes and stop at the ends.
    QTest::keyClick(view(), Qt::Key_BracketLeft);
    QTest::keyClick(view(), Qt::Key_BracketLeft);
    QCOMPARE(pane->gridStep(), 0.25f);
    QCOMPARE(view()->gridStep(), 0.25f);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(view(), Qt::Key_BracketRight);
    QCOMPARE(pane->gridStep(), 16.0f);
    QTest::keyClick(view(), Qt::Key_BracketLeft);
    for (auto* box : pane->findChildren<QCheckBox*>())
        if (box->accessibleName() == "Snap to grid")
            box->click();
    QVERIFY(!pane->snaps());
    QVERIFY(!view()->snaps());
    // The next session starts with them.
    PreviewPane next(dialog_->dialog.document());
    QCOMPARE(next.gridStep(), 8.0f);
    QVERIFY(!next.snaps());
}

void ViewEditingTest::dragsMoveATargetOnTheGridInTopView_data()
{
    QTest::addColumn<float>("grid");
    QTest::addColumn<int>("pixels");
    QTest::newRow("grid 1") << 1.0f << 90;
    QTest::newRow("grid 0.25") << 0.25f << 37;
}

void ViewEditingTest::dragsMoveATargetOnTheGridInTopView()
{
    QFETCH(float, grid);
    QFETCH(int, pixels);
    MainDialog& dialog = dialog_->dialog;
    dialog.preview()->setGridStep(grid);
    chooseView("Top view");
    const LevelDocument& document = dialog.document();
    const QString listBefore = listOf(dialog, kTargetList)->item(0)->text();
    const int steps = document.undoStack().count();
    const QPoint from = pixelOf({3, kFloor, -2});
    const QPoint to = from + QPoint(pixels, 0);
    const float wanted = 3 + pixels * view()->camera().unitsPerPixel(view()->size());
    drag(from, to, [&] {
        // The form and the list follow during the drag, as the form writes
        // numbers.
        const TargetEntry& moving = document.targets().at(0);
        QVERIFY(moving.x > 3);
        const float position[3] = {moving.x, moving.y, moving.z};
        QCOMPARE(textOf(dialog, kPosition), QString::fromStdString(formatFixed4List(position, 3)));
        QCOMPARE(listOf(dialog, kTargetList)->item(0)->text(), targetRowPosition(moving));
    });
    const TargetEntry& moved = document.targets().at(0);
    // x on the grid, within half a step of the mouse; y and z as they were.
    QCOMPARE(moved.x, snapToGrid(moved.x, grid));
    QVERIFY2(std::fabs(moved.x - wanted) <= grid / 2 + 1e-4f, qPrintable(QString::number(moved.x)));
    QCOMPARE(moved.y, kFloor);
    QCOMPARE(moved.z, -2.0f);
    QCOMPARE(listOf(dialog, kTargetList)->currentRow(), 0);
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().undoText(), QString("Move Target"));
    // Ctrl+Z puts back the exact texts.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document.targets().at(0), (TargetEntry{3, kFloor, -2, 0}));
    QCOMPARE(listOf(dialog, kTargetList)->item(0)->text(), listBefore);
    QCOMPARE(textOf(dialog, kPosition), QString("3.0000,0.5000,-2.0000"));
}

void ViewEditingTest::escapeDuringADragPutsEverythingBack()
{
    MainDialog& dialog = dialog_->dialog;
    chooseView("Front view");
    const LevelDocument& document = dialog.document();
    const int steps = document.undoStack().count();
    auto* loader = dialog.preview()->findChild<SceneLoader*>();
    QVERIFY(loader);
    QTRY_VERIFY(!loader->busy());
    const int lookups = loader->fileLookups();
    const QPoint from = pixelOf({3, kFloor, -2});
    drag(from, from + QPoint(-60, -45), [&] {
        QVERIFY(document.targets().at(0).y > kFloor); // up the screen is up
        QCOMPARE(document.targets().at(0).z, -2.0f);  // the front view moves x and y
        waitForTheScene();
        QTest::keyClick(view(), Qt::Key_Escape);
        QCOMPARE(document.targets().at(0), (TargetEntry{3, kFloor, -2, 0}));
    });
    QVERIFY(dialog.isVisible()); // Escape ended the drag, not the editor
    QCOMPARE(document.undoStack().count(), steps);
    QCOMPARE(textOf(dialog, kPosition), QString("3.0000,0.5000,-2.0000"));
    // The drag looked at no file.
    waitForTheScene();
    QCOMPARE(loader->fileLookups(), lookups);
}

void ViewEditingTest::undoDuringADragEndsIt()
{
    MainDialog& dialog = dialog_->dialog;
    chooseView("Top view");
    const LevelDocument& document = dialog.document();
    const int steps = document.undoStack().count();
    const QPoint from = pixelOf({3, kFloor, -2});
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view(), from + QPoint(30, 0));
    QTest::mouseMove(view(), from + QPoint(60, 0));
    QVERIFY(document.targets().at(0).x > 3);
    // Ctrl+Z takes the drag back; the mouse moving on changes nothing.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document.targets().at(0), (TargetEntry{3, kFloor, -2, 0}));
    QTest::mouseMove(view(), from + QPoint(90, 0));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, from + QPoint(90, 0));
    QCOMPARE(document.targets().at(0), (TargetEntry{3, kFloor, -2, 0}));
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().index(), steps);
    // A drag whose release never came ends at the next press.
    waitForTheScene();
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view(), from + QPoint(60, 0));
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(document.targets().at(0).x > 3);
    QCOMPARE(document.undoStack().undoText(), QString("Move Target"));
}

void ViewEditingTest::theRightClickMenuPlacesThingsOnTheSurface()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    const auto chooseFromMenu = [&](QPoint at, const QString& item) {
        // Through the window, as the desktop delivers it, so that Qt makes
        // the context menu event.
        QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, {}, view()->mapTo(&dialog, at));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QStringList items;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                items << action->text();
            if (action->text() == item)
                chosen = action;
        }
        QCOMPARE(items, QStringList({"Add goal target here", "Add brake target here", "Set start position here",
                                     "Frame selection"}));
        QVERIFY(chosen && chosen->isEnabled());
        chosen->trigger();
        menu->close();
    };
    // On the floor (Collision), at its height.
    const int steps = document.undoStack().count();
    chooseFromMenu(pixelOf({-4, kFloor, 2}), "Add goal target here");
    QCOMPARE(document.targets().count(), 2);
    const TargetEntry& goal = document.targets().at(1);
    QCOMPARE(goal.y, kFloor);
    QCOMPARE(goal.kind, 0);
    QCOMPARE(goal.x, -4.0f); // on the grid: snapping is on
    QCOMPARE(goal.z, 2.0f);
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(listOf(dialog, kTargetList)->currentRow(), 1);
    chooseFromMenu(pixelOf({4, kFloor, 4}), "Add brake target here");
    QCOMPARE(document.targets().at(2).kind, 1);
    // Beyond the floor: on the grid plane y = 0, on the grid.
    waitForTheScene();
    chooseFromMenu(pixelOf({-25.2f, 0, -3.1f}), "Set start position here");
    QCOMPARE(textOf(dialog, kStartPosition), QString("-25.0000,0.0000,-3.0000,0.0,30.0,0.0"));
    QCOMPARE(document.undoStack().undoText(), QString("Set Start Position"));
    QCOMPARE(document.undoStack().count(), steps + 3);
}

void ViewEditingTest::aTriggerFaceHandleChangesExactlyItsNumber()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    listOf(dialog, kLayerList)->setCurrentRow(1);
    chooseView("Top view");
    QTRY_VERIFY(handle(HandleKind::TriggerFace));
    const QStringList before = numbersOf(textOf(dialog, kTriggerArea));
    QCOMPARE(before, QStringList({"-2.0000", "2.0000", "0.0000", "3.0000", "3.0000", "7.0000"}));
    // The handles are yellow; the one under the mouse lights up.
    const auto isHandle = [&](QPoint at, bool lit) {
        const QRgb c = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32).pixel(at);
        const bool yellow = qRed(c) > 220 && qGreen(c) > 180 && qBlue(c) < (lit ? 200 : 60);
        return yellow && (qBlue(c) > 100) == lit;
    };
    const auto highX = handle(HandleKind::TriggerFace, 1);
    QVERIFY(highX);
    QVERIFY(isHandle(pixelOf(highX->position), false));
    QTest::mouseMove(view(), pixelOf(highX->position));
    QCOMPARE(view()->hovered(), highX);
    QVERIFY(isHandle(pixelOf(highX->position), true));
    // The high x face, dragged 1.5 grid steps to the right: x2 becomes 4.
    const auto face = handle(HandleKind::TriggerFace, 1);
    QVERIFY(face);
    const QPoint from = pixelOf(face->position);
    const float perUnit = 1 / view()->camera().unitsPerPixel(view()->size());
    drag(from, from + QPoint(static_cast<int>(1.6f * perUnit), 12));
    QStringList after = numbersOf(textOf(dialog, kTriggerArea));
    QStringList expected = before;
    expected[1] = "4.0000";
    QCOMPARE(after, expected);
    QCOMPARE(document.undoStack().undoText(), QString("Resize Trigger Area"));
    // The low x face dragged past the high one stops on it.
    waitForTheScene();
    const auto low = handle(HandleKind::TriggerFace, 0);
    QVERIFY(low);
    drag(pixelOf(low->position), pixelOf(low->position) + QPoint(static_cast<int>(9 * perUnit), 0));
    after = numbersOf(textOf(dialog, kTriggerArea));
    expected[0] = "4.0000";
    QCOMPARE(after, expected);
}

void ViewEditingTest::aDragSurvivesUpdatingAnotherFieldOfTheForm()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    clickRow(dialog, kLayerList, 1);
    chooseView("Top view");
    QTRY_VERIFY(handle(HandleKind::TriggerFace, 1));
    // A speed typed and not applied, then the trigger area's high x face
    // dragged: the form shows the drag at once and keeps the typed speed.
    typeInto(dialog, kSpeed, "0.2,0,0");
    const auto face = handle(HandleKind::TriggerFace, 1);
    const QPoint from = pixelOf(face->position);
    const float perUnit = 1 / view()->camera().unitsPerPixel(view()->size());
    drag(from, from + QPoint(static_cast<int>(2 * perUnit), 0));
    QCOMPARE(numbersOf(textOf(dialog, kTriggerArea))[1], QString("4.0000"));
    QCOMPARE(textOf(dialog, kSpeed), QString("0.2,0,0"));
    // "Update" writes the speed and leaves the drag as it is.
    click(dialog, kUpdateLayer);
    const LayerEntry& layer = document.layers().at(1);
    QCOMPARE(triggerAreaToTypedOrder(layer.triggerArea)[1], 4.0f);
    QCOMPARE(layer.speed[0], 0.2f);
    QCOMPARE(document.undoStack().undoText(), QString("Update layer"));
    // Undo takes back the update only, and the form shows the row again.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document.layers().at(1).speed[0], 0.1f);
    QCOMPARE(triggerAreaToTypedOrder(document.layers().at(1).triggerArea)[1], 4.0f);
}

void ViewEditingTest::escapeInTheViewClearsTheSelectionAndNeverClosesTheEditor()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    clickRow(dialog, kTargetList, 0);
    clickRow(dialog, kLayerList, 1);
    view()->setFocus();
    QTRY_VERIFY(view()->hasFocus());
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(document.selection().empty());
    QCOMPARE(listOf(dialog, kTargetList)->currentRow(), -1);
    QCOMPARE(listOf(dialog, kLayerList)->currentRow(), -1);
    // Again, with nothing selected and no change to keep: still open.
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog_->services.questions.empty());
}

void ViewEditingTest::aRightButtonDragRunsNoMenuItem()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    const int steps = document.undoStack().count();
    // A designer looking around: pressed, moved over where the menu's first
    // item would be, released.
    const QPoint at = pixelOf({-4, kFloor, 2});
    QTest::mousePress(view(), Qt::RightButton, {}, at);
    QVERIFY(!QApplication::activePopupWidget());
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(view(), at + QPoint(10 * i, 6 * i));
    QTest::mouseRelease(view(), Qt::RightButton, {}, at + QPoint(40, 24));
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(document.targets().count(), 1);
    QCOMPARE(document.undoStack().count(), steps);
    // Released where it was pressed: the menu.
    QTest::mouseClick(view(), Qt::RightButton, {}, at);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QApplication::activePopupWidget()->close();
}

void ViewEditingTest::viewKeysChangeNothingDuringADrag()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    chooseView("Top view");
    const int steps = document.undoStack().count();
    const QPoint from = pixelOf({3, kFloor, -2});
    drag(from, from + QPoint(90, 0), [&] {
        for (Qt::Key key : {Qt::Key_1, Qt::Key_3, Qt::Key_5, Qt::Key_F, Qt::Key_Right})
            QTest::keyClick(view(), key);
        QCOMPARE(view()->mode(), ViewMode::Top);
    });
    QVERIFY(document.targets().at(0).x > 3);
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().undoText(), QString("Move Target"));
    // After it the keys work again.
    QTest::keyClick(view(), Qt::Key_5);
    QCOMPARE(view()->mode(), ViewMode::Perspective);
}

void ViewEditingTest::theMenuSaysWhenTheTargetTableIsFull()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    {
        Transaction filling(document, "Add targets");
        while (document.targets().count() < kTableCapacity)
            document.addRow(TargetEntry{0, kFloor, 0, 0}, "Add target");
        filling.commit();
    }
    const int steps = document.undoStack().count();
    QTest::mouseClick(view(), Qt::RightButton, {}, pixelOf({-4, kFloor, 2}));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QAction* goal = menu->actions().at(0);
    QCOMPARE(goal->text(), QString("Add goal target here"));
    goal->trigger();
    menu->close();
    // As "< Add <" says it.
    const auto& messages = dialog_->services.messages;
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].text, targetLimitText());
    QCOMPARE(messages[0].caption, std::string(kTargetLimitCaption));
    QCOMPARE(document.targets().count(), kTableCapacity);
    QCOMPARE(document.undoStack().count(), steps);
}

void ViewEditingTest::markersKeepASizeOnTheScreen()
{
    chooseView("Top view");
    const ScenePoint goal{3, kFloor, -2};
    // The goal's green pixels, and that a click in the middle of them takes
    // the marker.
    const auto greenPixels = [&] {
        const QImage image = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                count += qGreen(c) > 150 && qRed(c) < 80 && qBlue(c) < 110;
            }
        return count;
    };
    const auto zoom = [&](int notches) {
        const QPoint at = pixelOf(goal);
        QWheelEvent wheel(at, view()->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &wheel);
    };
    // Zoomed far in: no bigger than a few handles (14 pixels each way).
    zoom(30);
    const int near = greenPixels();
    QVERIFY2(near > 0 && near <= 30 * 30, qPrintable(QString::number(near)));
    QTest::mouseMove(view(), pixelOf(goal) + QPoint(10, 0));
    QCOMPARE(view()->hovered().has_value(), true);
    QTest::mouseMove(view(), pixelOf(goal) + QPoint(40, 0));
    QVERIFY(!view()->hovered());
    // Zoomed far out: still to be seen and taken.
    zoom(-60);
    const int far = greenPixels();
    QVERIFY2(far >= 8 * 8, qPrintable(QString::number(far)));
    QTest::mouseMove(view(), pixelOf(goal) + QPoint(3, 0));
    QCOMPARE(view()->hovered().has_value(), true);
}

void ViewEditingTest::ctrlShiftMovesUpAndDownWhereAltIsTaken()
{
    // In perspective a drag moves across the ground; with Ctrl+Shift held
    // during it (as with Alt), only up and down.
    const LevelDocument& document = dialog_->dialog.document();
    const QPoint from = pixelOf({3, kFloor, -2});
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 6; ++i) {
        const QPointF at = from + QPoint(4 * i, -8 * i);
        QMouseEvent move(QEvent::MouseMove, at, view()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(view(), &move);
    }
    QTest::mouseRelease(view(), Qt::LeftButton, {}, from + QPoint(24, -48));
    const TargetEntry& moved = document.targets().at(0);
    QVERIFY2(moved.y > kFloor, qPrintable(QString::number(moved.y)));
    QCOMPARE(moved.x, 3.0f);
    QCOMPARE(moved.z, -2.0f);
}

void ViewEditingTest::clicksSelectAddTakeOutAndClear()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    document.addRow(TargetEntry{-3, kFloor, 2, 1}, "Add target");
    waitForTheScene();
    chooseView("Top view");
    const QPoint first = pixelOf({3, kFloor, -2});
    const QPoint second = pixelOf({-3, kFloor, 2});
    QTest::mouseClick(view(), Qt::LeftButton, {}, first);
    QCOMPARE(document.selection().targets, std::vector<int>{0});
    QTest::mouseClick(view(), Qt::LeftButton, Qt::ShiftModifier, second);
    QCOMPARE(document.selection().targets, (std::vector<int>{0, 1}));
    QCOMPARE(selectedRowOf(dialog, kTargetList), 0);
    QCOMPARE(listOf(dialog, kTargetList)->selectionModel()->selectedRows().size(), 2);
    QTest::mouseClick(view(), Qt::LeftButton, Qt::ControlModifier, first);
    QCOMPARE(document.selection().targets, std::vector<int>{1});
    // The floor, a layer, under the mouse: chosen; beyond it, nothing.
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({-6, kFloor, -6}));
    QCOMPARE(document.selection().layers, std::vector<int>{0});
    QVERIFY(document.selection().targets.empty());
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(document.selection().empty());
    // Layers not clickable: the floor is never taken, a click on it clears.
    dialog.preview()->setClickSelectsLayers(false);
    QTest::mouseClick(view(), Qt::LeftButton, {}, first);
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({-6, kFloor, -6}));
    QVERIFY(document.selection().empty());
    dialog.preview()->setClickSelectsLayers(true);
}

void ViewEditingTest::aRectangleSelectsAndTheSelectionMovesTogether()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    document.addRow(TargetEntry{-3, kFloor, 2, 1}, "Add target");
    waitForTheScene();
    chooseView("Top view");
    // Round both targets, from empty space beyond the floor... the floor's
    // centre (0, 0) is inside too, so with layers clickable it comes along.
    dialog.preview()->setClickSelectsLayers(false);
    const QPoint a = pixelOf({-4, kFloor, -3});
    const QPoint b = pixelOf({4, kFloor, 3});
    drag(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    QCOMPARE(document.selection().targets, (std::vector<int>{0, 1}));
    QVERIFY(!document.startSelected()); // the start stands at z -6
    dialog.preview()->setClickSelectsLayers(true);
    // One dragged, both moved by the same snapped amount; one step.
    const int steps = document.undoStack().count();
    const float perUnit = 1 / view()->camera().unitsPerPixel(view()->size());
    const QPoint from = pixelOf({3, kFloor, -2});
    drag(from, from + QPoint(static_cast<int>(2 * perUnit), 0));
    QCOMPARE(document.targets().at(0).x, 5.0f);
    QCOMPARE(document.targets().at(1).x, -1.0f);
    QCOMPARE(document.targets().at(1).z, 2.0f);
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().undoText(), QString("Move 2 Targets"));
    // The arrow keys move both, one step each press.
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Left);
    QCOMPARE(document.targets().at(0).x, 4.0f);
    QCOMPARE(document.targets().at(1).x, -2.0f);
    QCOMPARE(document.undoStack().count(), steps + 2);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document.targets().at(0), (TargetEntry{3, kFloor, -2, 0}));
    QCOMPARE(document.targets().at(1), (TargetEntry{-3, kFloor, 2, 1}));
}

void ViewEditingTest::duplicateAndDeleteAreOneStepEach()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    document.addRow(TargetEntry{-3, kFloor, 2, 1}, "Add target");
    Selection both;
    both.targets = {0, 1};
    document.setSelection(both);
    view()->setFocus();
    const int steps = document.undoStack().count();
    QTest::keyClick(view(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(document.targets().count(), 4);
    // After the last of them, one grid step along x, and selected.
    QCOMPARE(document.targets().at(2), (TargetEntry{4, kFloor, -2, 0}));
    QCOMPARE(document.targets().at(3), (TargetEntry{-2, kFloor, 2, 1}));
    QCOMPARE(document.selection().targets, (std::vector<int>{2, 3}));
    QCOMPARE(document.undoStack().undoText(), QString("Duplicate 2 Targets"));
    QCOMPARE(listOf(dialog, kTargetList)->count(), 4);
    // Delete takes the copies; the start can't go and stays selected.
    document.selectStart();
    QTest::keyClick(view(), Qt::Key_Delete);
    QCOMPARE(document.targets().count(), 2);
    QVERIFY(document.startSelected());
    QCOMPARE(document.undoStack().undoText(), QString("Delete 2 Targets"));
    QCOMPARE(document.undoStack().count(), steps + 2);
    // Undo puts back the rows, their order and the selection.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document.targets().count(), 4);
    QCOMPARE(document.selection().targets, (std::vector<int>{2, 3}));
    QCOMPARE(document.targets().at(3), (TargetEntry{-2, kFloor, 2, 1}));
    // From a list: that list's rows only, with Backspace too.
    clickRow(dialog, kLayerList, 1);
    QTest::keyClick(listOf(dialog, kLayerList), Qt::Key_Backspace);
    QCOMPARE(document.layers().count(), 1);
    QCOMPARE(document.targets().count(), 4);
}

void ViewEditingTest::shiftDLetsTheCopiesFollowTheMouse()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    chooseView("Top view");
    document.select(LevelTable::Targets, 0);
    const QPoint from = pixelOf({3, kFloor, -2});
    QTest::mouseMove(view(), from);
    view()->setFocus();
    const int steps = document.undoStack().count();
    QTest::keyClick(view(), Qt::Key_D, Qt::ShiftModifier);
    QCOMPARE(document.targets().count(), 2);
    QVERIFY(view()->dragging());
    // It follows the mouse without a button; a click puts it down.
    const float perUnit = 1 / view()->camera().unitsPerPixel(view()->size());
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(view(), from + QPoint(0, static_cast<int>(i * perUnit)));
    QTest::mouseClick(view(), Qt::LeftButton, {}, from + QPoint(0, static_cast<int>(4 * perUnit)));
    QVERIFY(!view()->dragging());
    QCOMPARE(document.targets().at(1), (TargetEntry{4, kFloor, 2, 0}));
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().undoText(), QString("Duplicate Target"));
    // Escape leaves the copy where Duplicate put it.
    QTest::mouseMove(view(), from);
    QTest::keyClick(view(), Qt::Key_D, Qt::ShiftModifier);
    QTest::mouseMove(view(), from + QPoint(0, static_cast<int>(3 * perUnit)));
    QTest::keyClick(view(), Qt::Key_Escape);
    QCOMPARE(document.targets().count(), 3);
    QCOMPARE(document.targets().at(2), (TargetEntry{5, kFloor, 2, 0}));
    QCOMPARE(document.undoStack().count(), steps + 2);
}

void ViewEditingTest::rowsCopiedInOneWindowPasteIntoAnother()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    // The floor layer and the target, copied from the view.
    Selection both;
    both.layers = {0};
    both.targets = {0};
    document.setSelection(both);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(copied.contains("\"floor.obj\"") || copied.contains("/floor.obj"), qPrintable(copied));

    // Another window with a project elsewhere: the file's path is whole.
    test::TempDir elsewhere;
    DialogUnderTest other;
    other.dialog.document().reset(LevelProject{}, elsewhere.file("other.kgp"));
    other.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other.dialog));
    other.dialog.activateWindow();
    QTRY_VERIFY(other.dialog.isActiveWindow());
    listOf(other.dialog, kTargetList)->setFocus();
    QTest::keyClick(listOf(other.dialog, kTargetList), Qt::Key_V, Qt::ControlModifier);
    const LevelDocument& pasted = other.dialog.document();
    QCOMPARE(pasted.targets().count(), 1);
    QCOMPARE(pasted.targets().at(0), (TargetEntry{3, kFloor, -2, 0}));
    QCOMPARE(pasted.layers().count(), 1);
    QCOMPARE(pasted.layers().at(0).objPath, dir_->file("floor.obj"));
    QCOMPARE(pasted.layers().at(0).collision, 1);
    QCOMPARE(pasted.undoStack().undoText(), QString("Paste Layer and Target"));
    QCOMPARE(pasted.selection().targets, std::vector<int>{0});
    // Into its own project: stored relative, as Browse stores it.
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    document.clearSelection();
    listOf(dialog, kLayerList)->setFocus();
    QTest::keyClick(listOf(dialog, kLayerList), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(document.layers().count(), 3);
    QCOMPARE(document.layers().at(2).objPath, std::string("floor.obj"));
    // More rows than the table has room for: none, and the limit said.
    {
        Transaction filling(document, "Add targets");
        while (document.targets().count() < kTableCapacity)
            document.addRow(TargetEntry{0, kFloor, 0, 0}, "Add target");
        filling.commit();
    }
    const int layers = document.layers().count();
    QTest::keyClick(listOf(dialog, kLayerList), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(document.layers().count(), layers);
    QCOMPARE(dialog_->services.messages.back().text, targetLimitText());
}

void ViewEditingTest::severalLayersTakeAFieldAtOnce()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    clickRow(dialog, kLayerList, 0);
    QListWidget* list = listOf(dialog, kLayerList);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(1)).center());
    QCOMPARE(document.selection().layers, (std::vector<int>{0, 1}));
    // What they share shows; where they differ, "(several values)".
    QCOMPARE(textOf(dialog, kObjFile), QString());
    QCOMPARE(edit(dialog, kObjFile)->placeholderText(), QString("(several values)"));
    QCOMPARE(checkBox(dialog, kCollision)->checkState(), Qt::PartiallyChecked);
    QCOMPARE(comboOf(dialog, kLayerKind)->currentIndex(), -1);
    QVERIFY(isEnabled(dialog, kUpdateLayer));
    QVERIFY(!isEnabled(dialog, kAddLayer));
    // Collision for both, in one step; nothing else of them changes.
    const LayerEntry floorBefore = document.layers().at(0);
    LayerEntry blockBefore = document.layers().at(1);
    QTest::mouseClick(checkBox(dialog, kCollision), Qt::LeftButton);
    QCOMPARE(checkBox(dialog, kCollision)->checkState(), Qt::Checked);
    const int steps = document.undoStack().count();
    click(dialog, kUpdateLayer);
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().undoText(), QString("Update 2 Layers"));
    QCOMPARE(document.layers().at(0), floorBefore); // it had Collision
    blockBefore.collision = 1;
    QCOMPARE(document.layers().at(1), blockBefore);
    // Unchecked again for both: written too.
    QTest::mouseClick(checkBox(dialog, kCollision), Qt::LeftButton);
    click(dialog, kUpdateLayer);
    QCOMPARE(document.layers().at(0).collision, 0);
    QCOMPARE(document.layers().at(1).collision, 0);
}

void ViewEditingTest::aRightDragLooksAroundAndTheKeysFly()
{
    const QVector3D eye = view()->camera().eye();
    const QVector3D target = view()->camera().target();
    const QPoint at(view()->width() / 2, view()->height() / 2);
    QTest::mousePress(view(), Qt::RightButton, {}, at);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(view(), at + QPoint(15 * i, 0));
    // The eye stays, the way it looks turns.
    QVERIFY((view()->camera().eye() - eye).length() < 1e-3f);
    QVERIFY((view()->camera().target() - target).length() > 0.1f);
    // W while held: forward.
    const QVector3D turned = view()->camera().eye();
    QTest::keyClick(view(), Qt::Key_W);
    const QVector3D moved = view()->camera().eye() - turned;
    const QVector3D forward = (view()->camera().target() - view()->camera().eye()).normalized();
    QVERIFY(QVector3D::dotProduct(moved, forward) > 0);
    QTest::mouseRelease(view(), Qt::RightButton, {}, at + QPoint(60, 0));
    QVERIFY(!QApplication::activePopupWidget());
}

void ViewEditingTest::theMotionEndHandleSetsTheSpeed()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    listOf(dialog, kLayerList)->setCurrentRow(1);
    chooseView("Top view");
    QTRY_VERIFY(handle(HandleKind::MotionEnd));
    QTest::keyClick(view(), Qt::Key_F);
    // The block's centre is (0, 1.5, 5); 10 frames of 0.1 put its end at x 1.
    const auto end = handle(HandleKind::MotionEnd);
    QVERIFY(end);
    QCOMPARE(end->position, (ScenePoint{1, 1.5f, 5}));
    const float perUnit = 1 / view()->camera().unitsPerPixel(view()->size());
    const QPoint from = pixelOf(end->position);
    drag(from, from + QPoint(static_cast<int>(2 * perUnit), static_cast<int>(-3 * perUnit)));
    // Up the screen is -z in the top view: the end now lies at x 3, z 2, and
    // the speed takes it there in the same 10 frames.
    const LayerEntry& layer = document.layers().at(1);
    QCOMPARE(layer.frames, 10);
    QVERIFY(std::fabs(layer.speed[0] - 0.3f) < 1e-6f);
    QCOMPARE(layer.speed[1], 0.0f);
    QVERIFY(std::fabs(layer.speed[2] + 0.3f) < 1e-6f);
    QCOMPARE(textOf(dialog, kSpeed), QString("0.3000,0.0000,-0.3000"));
    QCOMPARE(document.undoStack().undoText(), QString("Change Motion End"));
}

void ViewEditingTest::theStartRingTurnsInFifteenDegreeSteps()
{
    MainDialog& dialog = dialog_->dialog;
    chooseView("Top view");
    // A click on the start's marker selects it and shows its ring.
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({0, 1, -6}));
    QVERIFY(view()->startSelected());
    const auto ring = handle(HandleKind::StartRing);
    QVERIFY(ring);
    const float radius = ringRadius(view()->ringSizeAt({0, 1, -6}));
    const auto onRing = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180;
        return pixelOf({radius * std::sin(a), 1, -6 + radius * std::cos(a)});
    };
    // The start turns by as much as the mouse turns round it from where the
    // ring was grabbed (it faces 30 degrees), to 15 degree steps.
    struct Turn {
        float grabbed, degrees;
        const char* written;
    };
    for (const Turn& turn : {Turn{30, 50, "45.0"}, Turn{30, -100, "255.0"}, Turn{30, 11, "15.0"},
                             Turn{120, 170, "75.0"}}) {
        drag(onRing(turn.grabbed), onRing(turn.degrees));
        const QStringList numbers = numbersOf(textOf(dialog, kStartPosition));
        QCOMPARE(numbers, QStringList({"0.0000", "1.0000", "-6.0000", "0.0", turn.written, "0.0"}));
        QCOMPARE(dialog.document().undoStack().undoText(), QString("Turn Start Position"));
        dialog.document().undo();
        waitForTheScene();
    }
}

void ViewEditingTest::arrowKeysMoveTheSelectionByAGridStep()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    dialog.preview()->setGridStep(0.5f);
    chooseView("Top view");
    listOf(dialog, kTargetList)->setCurrentRow(0);
    QTRY_VERIFY(handle(HandleKind::TargetMove));
    view()->setFocus();
    const int steps = document.undoStack().count();
    QTest::keyClick(view(), Qt::Key_Right);
    QTest::keyClick(view(), Qt::Key_Up);
    QTest::keyClick(view(), Qt::Key_PageUp);
    QCOMPARE(document.targets().at(0), (TargetEntry{3.5f, 1.0f, -2.5f, 0})); // up the screen is -z
    QCOMPARE(document.undoStack().count(), steps + 3);
    QCOMPARE(document.undoStack().undoText(), QString("Move Target"));
    // The start, once chosen in the view.
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({0, 1, -6}));
    QVERIFY(view()->startSelected());
    QTest::keyClick(view(), Qt::Key_Left);
    QTest::keyClick(view(), Qt::Key_PageDown);
    QCOMPARE(textOf(dialog, kStartPosition), QString("-0.5000,0.5000,-6.0000,0.0,30.0,0.0"));
}

void ViewEditingTest::thePointUnderTheMouseIsShown()
{
    PreviewPane* pane = dialog_->dialog.preview();
    QLabel* readout = nullptr;
    for (auto* label : pane->findChildren<QLabel*>())
        if (label->accessibleName() == "Point under the mouse")
            readout = label;
    QVERIFY(readout);
    chooseView("Top view");
    // On the floor: on the grid across, at the floor's height; beyond it,
    // on the grid plane, on the grid.
    QTest::mouseMove(view(), pixelOf({-3.1f, kFloor, 4.2f}));
    QCOMPARE(readout->text(), QString("x -3.00  y 0.50  z 4.00"));
    QTest::mouseMove(view(), pixelOf({-14, 0, 2}));
    QCOMPARE(readout->text(), QString("x -14.00  y 0.00  z 2.00"));
    // While dragging: what changes and by how much.
    const QPoint from = pixelOf({3, kFloor, -2});
    drag(from, pixelOf({5, kFloor, -2}), [&] {
        QCOMPARE(readout->text(), QString("Target 1: x 5.00 (+2.00)  y 0.50  z -2.00"));
    });
}

void ViewEditingTest::theGridIsDrawnWithItsAxes()
{
    MainDialog& dialog = dialog_->dialog;
    // An empty level seen from the top: the x axis line runs across the
    // middle in red, the z axis line up it in blue.
    dialog.document().reset({}, dir_->file("empty.kgp"));
    waitForTheScene();
    chooseView("Top view");
    QTest::keyClick(view(), Qt::Key_F);
    const QImage image = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = pixelOf({0, 0, 0});
    // The brightest of a few pixels across each line.
    const auto across = [&](QPoint at, QPoint step, auto channel) {
        QRgb best = 0;
        for (int i = -2; i <= 2; ++i)
            if (channel(image.pixel(at + step * i)) > channel(best))
                best = image.pixel(at + step * i);
        return best;
    };
    const QRgb onX = across(origin + QPoint(40, 0), QPoint(0, 1), [](QRgb c) { return qRed(c); });
    const QRgb onZ = across(origin + QPoint(0, -40), QPoint(1, 0), [](QRgb c) { return qBlue(c); });
    QVERIFY2(qRed(onX) > 150 && qGreen(onX) < 90, qPrintable(QString::number(onX, 16)));
    QVERIFY2(qBlue(onZ) > 150 && qRed(onZ) < 120, qPrintable(QString::number(onZ, 16)));
    dialog.preview()->setShowsGrid(false);
    const QImage hidden = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    for (int i = -2; i <= 2; ++i)
        QCOMPARE(hidden.pixel(origin + QPoint(40, i)), hidden.pixel(origin + QPoint(40, 20)));
}

QTEST_MAIN(ViewEditingTest)
#include "view_editing_test.moc"

QLabel* ViewEditingTest::readout() const
{
    for (auto* label : dialog_->dialog.preview()->findChildren<QLabel*>())
        if (label->accessibleName() == "Point under the mouse")
            return label;
    return nullptr;
}

void ViewEditingTest::type(const QString& keys)
{
    for (const QChar c : keys) {
        const int key = c == '.' ? Qt::Key_Period : c == '-' ? Qt::Key_Minus : Qt::Key_0 + (c.unicode() - '0');
        QTest::keyClick(view(), static_cast<Qt::Key>(key));
    }
}

void ViewEditingTest::axisLocksHoldAMove()
{
    MainDialog& dialog = dialog_->dialog;
    const LevelDocument& document = dialog.document();
    chooseView("Perspective view");
    QVERIFY(readout());
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool x, y, z; // which coordinates may move
        QString says;
    };
    const Case cases[] = {
        {"X: along x", {{Qt::Key_X, {}}}, true, false, false, ", locked to x"},
        {"Z: along z", {{Qt::Key_Z, {}}}, false, false, true, ", locked to z"},
        {"Y: up and down", {{Qt::Key_Y, {}}}, false, true, false, ", locked to y"},
        {"Shift+Y: across the ground", {{Qt::Key_Y, Qt::ShiftModifier}}, true, false, true,
         ", locked to the x-z plane"},
        {"Z then X: along x", {{Qt::Key_Z, {}}, {Qt::Key_X, {}}}, true, false, false, ", locked to x"},
        {"X twice: free again", {{Qt::Key_X, {}}, {Qt::Key_X, {}}}, true, false, true, ""},
    };
    const TargetEntry before = document.targets().at(0);
    const int steps = document.undoStack().count();
    for (const Case& c : cases) {
        const QPoint from = pixelOf({before.x, before.y, before.z});
        drag(from, from + QPoint(70, 45), [&] {
            for (const Key& key : c.keys)
                QTest::keyClick(view(), key.key, key.modifiers);
            // The lock holds the move where the mouse is now, and the next.
            QTest::mouseMove(view(), from + QPoint(80, 50));
            const TargetEntry& now = document.targets().at(0);
            QVERIFY2(c.x || now.x == before.x, c.name);
            QVERIFY2(c.y || now.y == before.y, c.name);
            QVERIFY2(c.z || now.z == before.z, c.name);
            QVERIFY2(now.x != before.x || now.y != before.y || now.z != before.z, c.name);
            QVERIFY2(readout()->text().startsWith("Target 1: x "), qPrintable(readout()->text()));
            if (c.says.isEmpty())
                QVERIFY2(!readout()->text().contains("locked"), qPrintable(readout()->text()));
            else
                QVERIFY2(readout()->text().endsWith(c.says), qPrintable(readout()->text()));
            if (c.x && !c.y && !c.z) {
                // The lock's line runs through the target in x's red, made
                // lighter than the grid's own x axis line.
                const QImage picture = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
                const QPoint on = pixelOf({now.x - 3, now.y, now.z});
                bool red = false;
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dy = -2; dy <= 2; ++dy) {
                        const QRgb p = picture.pixel(on + QPoint(dx, dy));
                        red = red || (qRed(p) > 225 && qGreen(p) > 110 && qGreen(p) < 175 && qBlue(p) > 110
                                      && qBlue(p) < 175);
                    }
                QVERIFY2(red, c.name);
            }
        });
        QCOMPARE(document.undoStack().count(), steps + 1);
        dialog.document().undo();
        QCOMPARE(document.targets().at(0), before);
        waitForTheScene();
    }
}

void ViewEditingTest::typedNumbersSetTheChangeExactly()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    chooseView("Top view");
    const int steps = document.undoStack().count();
    const float perUnit = 1 / view()->camera().unitsPerPixel(view()->size());
    // Moved mostly along x: the typed number goes along x, exactly (off
    // the grid); z stays. Backspace and "-" edit it; Enter applies it
    // before the release.
    const QPoint from = pixelOf({3, kFloor, -2});
    drag(from, from + QPoint(static_cast<int>(1.3f * perUnit), static_cast<int>(0.4f * perUnit)), [&] {
        // The keypad's decimal key, "," on a German keyboard, is the point.
        type("12");
        QTest::keyClick(view(), Qt::Key_Comma, Qt::KeypadModifier);
        type("5");
        QCOMPARE(document.targets().at(0), (TargetEntry{15.5f, kFloor, -2, 0}));
        QVERIFY2(readout()->text().endsWith(", typed 12.5"), qPrintable(readout()->text()));
        QTest::keyClick(view(), Qt::Key_Backspace);
        type("-");
        QCOMPARE(document.targets().at(0), (TargetEntry{-9, kFloor, -2, 0}));
        QVERIFY2(readout()->text().startsWith("Target 1: x -9.00 (-12.00)"), qPrintable(readout()->text()));
        QTest::keyClick(view(), Qt::Key_Return);
        QVERIFY(!view()->dragging());
    });
    QCOMPARE(document.targets().at(0), (TargetEntry{-9, kFloor, -2, 0}));
    QCOMPARE(document.undoStack().count(), steps + 1);
    // Escape puts back a typed move too.
    drag(pixelOf({-9, kFloor, -2}), pixelOf({-9, kFloor, -2}) + QPoint(30, 0), [&] {
        type("7");
        QTest::keyClick(view(), Qt::Key_Escape);
    });
    QCOMPARE(document.targets().at(0), (TargetEntry{-9, kFloor, -2, 0}));
    QCOMPARE(document.undoStack().count(), steps + 1);
    // A face moves by the typed units: x2 of 2 becomes 3.5, at the release.
    listOf(dialog, kLayerList)->setCurrentRow(1);
    QTRY_VERIFY(handle(HandleKind::TriggerFace, 1));
    const QPoint face = pixelOf(handle(HandleKind::TriggerFace, 1)->position);
    drag(face, face + QPoint(20, 0), [&] { type("1.5"); });
    QCOMPARE(numbersOf(textOf(dialog, kTriggerArea)),
             QStringList({"-2.0000", "3.5000", "0.0000", "3.0000", "3.0000", "7.0000"}));
    QCOMPARE(document.undoStack().undoText(), QString("Resize Trigger Area"));
}

void ViewEditingTest::gMovesTheSelectionAndRTurnsTheStart()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    chooseView("Top view");
    const float perUnit = 1 / view()->camera().unitsPerPixel(view()->size());
    const int steps = document.undoStack().count();
    // Nothing selected: G and R start nothing.
    document.clearSelection();
    QTest::mouseMove(view(), pixelOf({0, 0, 0}));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_G);
    QTest::keyClick(view(), Qt::Key_R);
    QVERIFY(!view()->dragging());
    // G: the target follows the mouse, no button held; locked to x and
    // typed, it moves exactly; Enter puts it down, one step.
    document.select(LevelTable::Targets, 0);
    const QPoint from = pixelOf({3, kFloor, -2});
    QTest::mouseMove(view(), from);
    QTest::keyClick(view(), Qt::Key_G);
    QVERIFY(view()->dragging());
    QTest::mouseMove(view(), from + QPoint(static_cast<int>(2 * perUnit), static_cast<int>(perUnit)));
    QCOMPARE(document.targets().at(0), (TargetEntry{5, kFloor, -1, 0}));
    QTest::keyClick(view(), Qt::Key_X);
    QCOMPARE(document.targets().at(0), (TargetEntry{5, kFloor, -2, 0}));
    type("4");
    QCOMPARE(document.targets().at(0), (TargetEntry{7, kFloor, -2, 0}));
    QTest::keyClick(view(), Qt::Key_Return);
    QVERIFY(!view()->dragging());
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().undoText(), QString("Move Target"));
    // Escape, or a right click, puts it back without a step and opens no
    // menu; a left click puts it down.
    const QPoint at = pixelOf({7, kFloor, -2});
    for (const char* end : {"escape", "right", "left"}) {
        QTest::mouseMove(view(), at);
        QTest::keyClick(view(), Qt::Key_G);
        QTest::mouseMove(view(), at + QPoint(0, static_cast<int>(2 * perUnit)));
        QCOMPARE(document.targets().at(0), (TargetEntry{7, kFloor, 0, 0}));
        if (QByteArray(end) == "escape")
            QTest::keyClick(view(), Qt::Key_Escape);
        else
            QTest::mouseClick(view(), QByteArray(end) == "right" ? Qt::RightButton : Qt::LeftButton, {},
                              at + QPoint(0, static_cast<int>(2 * perUnit)));
        QVERIFY(!view()->dragging());
        QVERIFY(!QApplication::activePopupWidget());
        const bool placed = QByteArray(end) == "left";
        QCOMPARE(document.targets().at(0), (TargetEntry{7, kFloor, placed ? 0.0f : -2.0f, 0}));
        QCOMPARE(document.undoStack().count(), steps + (placed ? 2 : 1));
    }
    // R: the selected start turns; typed -90 is a quarter turn to the
    // right from its 30 degrees, read as -90.
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({0, 1, -6}));
    QVERIFY(view()->startSelected());
    QTest::mouseMove(view(), pixelOf({2, 1, -6}));
    QTest::keyClick(view(), Qt::Key_R);
    QVERIFY(view()->dragging());
    type("-90");
    QVERIFY2(readout()->text().contains(QString::fromUtf8("(-90.0\u00B0)")), qPrintable(readout()->text()));
    QTest::keyClick(view(), Qt::Key_Enter);
    QVERIFY(!view()->dragging());
    QCOMPARE(numbersOf(textOf(dialog, kStartPosition)),
             QStringList({"0.0000", "1.0000", "-6.0000", "0.0", "300.0", "0.0"}));
    QCOMPARE(document.undoStack().undoText(), QString("Turn Start Position"));
}

void ViewEditingTest::theRingIsLargeEnoughWhereverTheStartStands()
{
    chooseView("Top view");
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({0, 1, -6}));
    QVERIFY(view()->startSelected());
    // The eye far from the start, looking at a point near itself: the
    // start stands many times farther off than the point looked at.
    view()->camera().lookFrom({0, 9, 12}, {0, -8, -18}, view()->scene()->bounds);
    view()->update();
    QTRY_VERIFY(view()->startShown());
    const QPoint centre = pixelOf({0, 1, -6});
    // The ring, in its own colour, reaches at least 24 pixels either side.
    int reach = 0;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 const QImage picture =
                                     view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
                                 reach = 0;
                                 for (int y = 0; y < picture.height(); ++y)
                                     for (int x = 0; x < picture.width(); ++x) {
                                         const QRgb p = picture.pixel(x, y);
                                         if (qRed(p) > 230 && qGreen(p) > 95 && qGreen(p) < 140 && qBlue(p) > 190
                                             && qBlue(p) < 240)
                                             reach = std::max(reach, std::abs(x - centre.x()));
                                     }
                                 return reach >= 24;
                             }()),
                             5000);
    QVERIFY2(reach < 80, qPrintable(QString::number(reach)));
}

void ViewEditingTest::aListDrawsARowNoLongerSelected()
{
    MainDialog& dialog = dialog_->dialog;
    QListWidget* list = listOf(dialog, kTargetList);
    chooseView("Top view");
    // What the screen shows of the first target row, at its right end.
    const auto shownHighlighted = [&] {
        const QRect row = list->visualItemRect(list->item(0));
        const QPoint at = list->viewport()->mapTo(&dialog, QPoint(row.right() - 4, row.center().y()));
        const QColor shown = dialog.screen()->grabWindow(dialog.winId(), at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        return std::abs(shown.red() - highlight.red()) + std::abs(shown.green() - highlight.green())
                   + std::abs(shown.blue() - highlight.blue())
               < 40;
    };
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({3, kFloor, -2}));
    QCOMPARE(dialog.document().selection().targets, std::vector<int>{0});
    QTRY_VERIFY(shownHighlighted());
    // The start clicked: the target's row is drawn as not selected.
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf({0, 1, -6}));
    QVERIFY(view()->startSelected());
    QVERIFY(dialog.document().selection().targets.empty());
    QTRY_VERIFY(!shownHighlighted());
}

void ViewEditingTest::theViewTakesTheKeysUnderTheMouse()
{
    MainDialog& dialog = dialog_->dialog;
    LevelDocument& document = dialog.document();
    chooseView("Top view");
    // A target chosen in its list, the list has the keys; the mouse moved
    // over the view gives them to the view, as Blender gives them to the
    // area under the mouse.
    QListWidget* list = listOf(dialog, kTargetList);
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(document.selection().targets, std::vector<int>{0});
    QTRY_VERIFY(list->hasFocus());
    const QPoint from = pixelOf({3, kFloor, -2});
    QTest::mouseMove(view(), from);
    QTRY_VERIFY(view()->hasFocus());
    QTest::keyClick(view(), Qt::Key_G);
    QVERIFY(view()->dragging());
    QTest::keyClick(view(), Qt::Key_Escape);
    // Never from a field being typed into.
    QLineEdit* position = dialog.controlAs<QLineEdit>(kPosition);
    position->setFocus();
    QTRY_VERIFY(position->hasFocus());
    QTest::mouseMove(view(), from + QPoint(10, 10));
    QTest::mouseMove(view(), from + QPoint(20, 10));
    QVERIFY(position->hasFocus());
}
