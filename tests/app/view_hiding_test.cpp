// Hiding and isolating layers in the 3D view, on the real editor window
// under Xvfb: the keys H, Alt+H and /, the eye of a layer row; a hidden
// layer is neither drawn, picked nor framed, and hiding is no edit of the
// level. Also the figures each layer row's tooltip gives, and the budgets of
// the preferences under the view.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QTest>
#include <QUndoStack>

#include "app/budget_preferences.h"
#include "app/panels/list_rows.h"
#include "app/preferences_dialog.h"
#include "app/viewport/level_view.h"
#include "app/viewport/preview_pane.h"
#include "app/viewport/scene_loader.h"
#include "dialog_under_test.h"
#include "editor_driver.h"
#include "support/level_fixtures.h"

using namespace kes;
using namespace kes::editor;
using namespace kes::editor_test;

namespace {

constexpr float kFloor = 0.5f;

// A floor at y = 0.5, drawn with a plain 4 x 2 texture and colliding, a
// block beside it (12 triangles, collision only), and a target under the
// floor at y = 0, hidden from the eye above by the floor.
LevelProject hidingLevel(const std::string& folder)
{
    test::writeFile(folder + "/floor.obj", "v -10 0.5 -10\nv 10 0.5 -10\nv 10 0.5 10\nv -10 0.5 10\n"
                                           "vt 0 0\nf 1/1 2/1 3/1\nf 1/1 3/1 4/1\n");
    test::writeBmp(folder + "/floor.bmp", 4, 2, test::Bytes(4 * 2 * 3, 200));
    std::string block;
    for (int i = 0; i < 8; ++i)
        block += "v " + std::to_string((i & 1) ? 1 : -1) + " " + std::to_string((i & 2) ? 2.5 : 0.5) + " "
                 + std::to_string((i & 4) ? 6 : 4) + "\n";
    block += "f 1 2 4\nf 1 4 3\nf 5 6 8\nf 5 8 7\nf 1 2 6\nf 1 6 5\nf 3 4 8\nf 3 8 7\nf 1 3 7\nf 1 7 5\nf 2 4 8\nf 2 8 6\n";
    test::writeFile(folder + "/block.obj", block);
    LevelProject project;
    project.settings.startPosition = "0.0000,1.0000,-6.0000,0.0,30.0,0.0";
    project.settings.backgroundColor = "0.0000,0.0000,0.4000";
    LayerEntry floor;
    floor.objPath = "floor.obj";
    floor.bmpPath = "floor.bmp";
    floor.draw = 1;
    floor.collision = 1;
    project.layers.append(floor);
    LayerEntry block_;
    block_.objPath = "block.obj";
    block_.collision = 1;
    project.layers.append(block_);
    project.targets.append(TargetEntry{3, 0, -2, 0});
    return project;
}

} // namespace

class ViewHidingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hHidesTheSelectedLayersFromDrawingPickingAndFraming();
    void altHShowsAllAndSlashIsolatesTheSelection();
    void theEyeOfARowHidesItsLayerWithoutSelectingIt();
    void hiddenLayersAreRememberedForTheirProject();
    void eachLayerRowTellsItsFigures();
    void aFigureAboveItsBudgetShowsInTheWarningColour();

private:
    LevelView* view() const { return dialog_->dialog.preview()->view(); }
    LevelDocument& document() const { return dialog_->dialog.document(); }
    QPoint pixelOf(const ScenePoint& p) const
    {
        return view()->camera().project({p.x, p.y, p.z}, view()->size()).toPoint();
    }
    // The view shows the document's level and hidden layers as they are now.
    void waitForTheScene();
    QColor pixelAt(const QPoint& at) const { return view()->grabFramebuffer().pixelColor(at); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        view()->setFocus();
        QTest::keyClick(view(), key, modifiers);
    }

    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<DialogUnderTest> dialog_;
};

void ViewHidingTest::init()
{
    dir_ = std::make_unique<test::TempDir>();
    dialog_ = std::make_unique<DialogUnderTest>();
    MainDialog& dialog = dialog_->dialog;
    dialog.document().reset(hidingLevel(dir_->path().string()), dir_->file("level.kgp"));
    dialog.preview()->setShowsGrid(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    QVERIFY2(view(), "no OpenGL: run this test under xvfb-run");
    waitForTheScene();
    // Looking straight down on the floor.
    view()->setMode(ViewMode::Top);
    view()->frameAll();
}

void ViewHidingTest::cleanup()
{
    dialog_.reset();
    dir_.reset();
}

void ViewHidingTest::waitForTheScene()
{
    const PreviewPane* pane = dialog_->dialog.preview();
    const auto shown = [&] {
        const Scene* scene = pane->scene().get();
        if (!scene || scene->loadingLayers() != 0
            || scene->layers.size() != static_cast<std::size_t>(document().layers().count()))
            return false;
        for (std::size_t i = 0; i < scene->layers.size(); ++i)
            if (scene->layers[i].hidden != document().layerVisibility().isHidden(static_cast<int>(i)))
                return false;
        return true;
    };
    QTRY_VERIFY(shown());
    QTRY_VERIFY(!view()->preparingSurfaces());
}

void ViewHidingTest::hHidesTheSelectedLayersFromDrawingPickingAndFraming()
{
    MainDialog& dialog = dialog_->dialog;
    const int steps = document().undoStack().count();
    const SceneLoader* loader = dialog.preview()->findChild<SceneLoader*>();
    const int lookups = loader->fileLookups();
    const QPoint onTheFloor = pixelOf({-6, kFloor, 6});
    const QPoint overTheTarget = pixelOf({3, 0, -2});
    const QColor background = QColor::fromRgbF(0, 0, 0.4f);
    QTRY_VERIFY(pixelAt(onTheFloor) != background);
    const float wholeLevel = view()->camera().unitsPerPixel(view()->size());
    // The target under the floor can't be clicked: the floor is taken.
    QTest::mouseClick(view(), Qt::LeftButton, {}, overTheTarget);
    QCOMPARE(document().selection().layers, std::vector<int>{0});
    QVERIFY(document().selection().targets.empty());

    // A key during a drag changes nothing.
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(view(), QPoint(40, 40));
    key(Qt::Key_H);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(document().layerVisibility().hiddenRows().empty());
    QTest::mouseClick(view(), Qt::LeftButton, {}, onTheFloor);
    QCOMPARE(document().selection().layers, std::vector<int>{0});

    key(Qt::Key_H);
    QCOMPARE(document().layerVisibility().hiddenRows(), std::vector<int>{0});
    QVERIFY(document().selection().layers.empty()); // nothing acts on it unseen
    waitForTheScene();
    // Not drawn: the background where the floor was.
    QTRY_COMPARE(pixelAt(onTheFloor), background);
    // Not picked: a click there takes nothing, the target under it now.
    QTest::mouseClick(view(), Qt::LeftButton, {}, onTheFloor);
    QVERIFY(document().selection().empty());
    QTest::mouseClick(view(), Qt::LeftButton, {}, overTheTarget);
    QCOMPARE(document().selection().targets, std::vector<int>{0});
    QVERIFY(!view()->surfaceAt(*view()->rayAt(onTheFloor), true));
    // Not framed: F (the target is selected: Escape first) shows less.
    key(Qt::Key_Escape);
    key(Qt::Key_F);
    QVERIFY(view()->camera().unitsPerPixel(view()->size()) < wholeLevel * 0.8f);
    // No edit of the level: no step, no mark of unsaved changes.
    QCOMPARE(document().undoStack().count(), steps);
    QVERIFY(!document().isModified());
    QVERIFY(!dialog.windowTitle().contains('*'));
    // Shown from the scene before: no file looked at.
    QCOMPARE(loader->fileLookups(), lookups);
    // Shown again, framed as before.
    key(Qt::Key_H, Qt::AltModifier);
    waitForTheScene();
    QTRY_VERIFY(pixelAt(onTheFloor) != background);
    key(Qt::Key_F);
    QCOMPARE(view()->camera().unitsPerPixel(view()->size()), wholeLevel);
    QCOMPARE(loader->fileLookups(), lookups);
}

void ViewHidingTest::altHShowsAllAndSlashIsolatesTheSelection()
{
    const LayerVisibility& visibility = document().layerVisibility();
    // Nothing selected: / isolates nothing.
    key(Qt::Key_Slash);
    QVERIFY(visibility.hiddenRows().empty());
    document().select(LevelTable::Layers, 1);
    key(Qt::Key_Slash);
    QCOMPARE(visibility.hiddenRows(), std::vector<int>{0});
    QCOMPARE(document().selection().layers, std::vector<int>{1}); // still selected, still seen
    waitForTheScene();
    QVERIFY(!view()->surfaceAt(*view()->rayAt(pixelOf({-6, kFloor, 6})), true));
    // Again: all shown.
    key(Qt::Key_Slash);
    QVERIFY(visibility.hiddenRows().empty());
    // H on both, then Alt+H shows both.
    document().setSelection(Selection{{0, 1}, {}, false, std::nullopt});
    key(Qt::Key_H);
    QCOMPARE(visibility.hiddenRows(), (std::vector<int>{0, 1}));
    key(Qt::Key_H, Qt::AltModifier);
    QVERIFY(visibility.hiddenRows().empty());
}

void ViewHidingTest::theEyeOfARowHidesItsLayerWithoutSelectingIt()
{
    MainDialog& dialog = dialog_->dialog;
    QListWidget* list = listOf(dialog, kLayerList);
    const QPoint eye = layerEyeRect(list->visualItemRect(list->item(1))).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, eye);
    QCOMPARE(document().layerVisibility().hiddenRows(), std::vector<int>{1});
    QVERIFY(document().selection().empty());
    QVERIFY(list->selectedItems().isEmpty());
    waitForTheScene();
    QVERIFY(view()->scene()->layers[1].hidden);
    // The eye follows its layer: row 0 removed, the block is row 0 and hidden;
    // undone, row 1 again.
    document().removeRow(LevelTable::Layers, 0, "Remove layer");
    QCOMPARE(document().layerVisibility().hiddenRows(), std::vector<int>{0});
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document().layerVisibility().hiddenRows(), std::vector<int>{1});
    waitForTheScene();
    // A click on the text selects the row as ever; on the eye, shows it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(document().selection().layers, std::vector<int>{1});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, eye);
    QVERIFY(document().layerVisibility().hiddenRows().empty());
}

void ViewHidingTest::hiddenLayersAreRememberedForTheirProject()
{
    document().layerVisibility().setHidden({1}, true);
    const LevelProject project = document().project();
    // Another project, then this one again.
    document().reset(project, dir_->file("other.kgp"));
    QVERIFY(document().layerVisibility().hiddenRows().empty());
    document().reset(project, dir_->file("level.kgp"));
    QCOMPARE(document().layerVisibility().hiddenRows(), std::vector<int>{1});
    waitForTheScene();
    QVERIFY(view()->scene()->layers[1].hidden);
    // A new level remembers nothing.
    document().reset(project, "");
    QVERIFY(document().layerVisibility().hiddenRows().empty());
}

void ViewHidingTest::eachLayerRowTellsItsFigures()
{
    QListWidget* list = listOf(dialog_->dialog, kLayerList);
    QTRY_VERIFY(list->item(0)->toolTip().contains("2 triangles"));
    const QStringList floor = list->item(0)->toolTip().split('\n');
    QCOMPARE(floor.first(), QString("floor.obj"));
    QCOMPARE(floor.last(), QString("2 triangles, 1 frame, texture 4 x 2"));
    QCOMPARE(list->item(1)->toolTip().split('\n').last(), QString("12 triangles, 1 frame"));
    // A layer hidden still counts: hiding is no change of the level.
    document().layerVisibility().setHidden({0}, true);
    waitForTheScene();
    QCOMPARE(list->item(0)->toolTip().split('\n').last(), QString("2 triangles, 1 frame, texture 4 x 2"));
}

void ViewHidingTest::aFigureAboveItsBudgetShowsInTheWarningColour()
{
    MainDialog& dialog = dialog_->dialog;
    PreviewPane* pane = dialog.preview();
    QLabel* figures = nullptr;
    for (QLabel* label : pane->findChildren<QLabel*>())
        if (label->accessibleName() == "Level figures")
            figures = label;
    QVERIFY(figures);
    QTRY_VERIFY(figures->text().startsWith("14 triangles"));
    QVERIFY(!figures->text().contains("color"));
    const auto listed = [pane] {
        QStringList lines;
        for (QListWidget* list : pane->findChildren<QListWidget*>())
            if (list->accessibleName() == "Preview problems")
                for (int i = 0; i < list->count(); ++i)
                    lines << list->item(i)->text();
        return lines;
    };
    // The preferences, from the menu beside "Open...".
    click(dialog, kRecentProjects);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QAction* preferences = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Preferences...")
            preferences = action;
    QVERIFY(preferences);
    menu->close();
    preferences->trigger();
    PreferencesDialog* chosen = nullptr;
    QTRY_VERIFY((chosen = dialog.findChild<PreferencesDialog*>()) && chosen->isVisible());
    const auto field = [chosen](const QString& name) {
        for (QLineEdit* edit : chosen->findChildren<QLineEdit*>())
            if (edit->accessibleName() == name)
                return edit;
        return static_cast<QLineEdit*>(nullptr);
    };
    QPushButton* ok = chosen->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    field("Triangles budget")->setText("1,000");
    QVERIFY(!ok->isEnabled()); // a whole count, no grouping
    field("Triangles budget")->setText("10");
    field("Texture bytes budget")->setText("0"); // no budget
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY(!dialog.findChild<PreferencesDialog*>());
    // The triangles above 10 in the warning colour, the rest as ever; the
    // warning listed as `kesgen-cli check --budget-triangles 10` prints it.
    QVERIFY(figures->text().contains("<span style=\"color:#d08a00\">14 triangles</span>"));
    QVERIFY(!figures->text().contains("color:#d08a00\">24 texture"));
    QCOMPARE(listed().filter("budget"),
             QStringList("warning: the level has 14 triangles, above the budget of 10; the largest layers: "
                         "2 (block.obj, 12), 1 (floor.obj, 2)"));
    // Remembered for the next session.
    QCOMPARE(rememberedBudgets(), (FigureBudgets{10, std::nullopt, std::nullopt}));
}

QTEST_MAIN(ViewHidingTest)
#include "view_hiding_test.moc"
