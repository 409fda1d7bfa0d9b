// Hidden layers as the document keeps them: they follow their layers through
// every kind of row change and its undo and redo, they are never an edit of
// the level, and the editor remembers them per project file.
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUndoStack>

#include "document/level_document.h"
#include "model/project_file.h"

using namespace kes;
using namespace kes::editor;

namespace {

LayerEntry layer(const std::string& obj)
{
    LayerEntry entry;
    entry.objPath = obj;
    entry.collision = 1;
    return entry;
}

// Layers a, b, c and d.
LevelProject fourLayers()
{
    LevelProject project;
    resetToDefaults(project);
    for (const char* obj : {"a.obj", "b.obj", "c.obj", "d.obj"})
        project.layers.append(layer(obj));
    return project;
}

using Rows = std::vector<int>;

} // namespace

class LayerVisibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void hiddenLayersFollowTheirRows_data();
    void hiddenLayersFollowTheirRows();
    void hidingIsNoEditOfTheLevel();
    void slashIsolatesAndAgainShowsAll();
    void theHiddenLayersAreRememberedPerProject();
};

void LayerVisibilityTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("kesgen-tests");
    QCoreApplication::setApplicationName("layer-visibility-test");
}

void LayerVisibilityTest::init()
{
    QSettings().clear();
}

void LayerVisibilityTest::hiddenLayersFollowTheirRows_data()
{
    QTest::addColumn<Rows>("hidden");
    QTest::addColumn<int>("change");
    QTest::addColumn<Rows>("after");
    // 0 remove row 1, 1 remove rows 0 and 2, 2 move row 0 to 2, 3 insert a
    // row at 0, 4 edit row 2, 5 relink every row.
    QTest::newRow("a row before removed") << Rows{2, 3} << 0 << Rows{1, 2};
    QTest::newRow("the hidden row removed") << Rows{1} << 0 << Rows{};
    QTest::newRow("rows round it removed") << Rows{1, 2} << 1 << Rows{0};
    QTest::newRow("swapped") << Rows{0} << 2 << Rows{2};
    QTest::newRow("a row inserted before") << Rows{1} << 3 << Rows{2};
    QTest::newRow("the hidden row edited") << Rows{2} << 4 << Rows{2};
    QTest::newRow("every row relinked") << Rows{1, 3} << 5 << Rows{1, 3};
}

void LayerVisibilityTest::hiddenLayersFollowTheirRows()
{
    QFETCH(Rows, hidden);
    QFETCH(int, change);
    QFETCH(Rows, after);
    LevelDocument document;
    document.reset(fourLayers(), "");
    LayerVisibility& visibility = document.layerVisibility();
    visibility.setHidden(hidden, true);
    switch (change) {
    case 0: document.removeRow(LevelTable::Layers, 1, "Remove"); break;
    case 1: document.removeRows(LevelTable::Layers, {0, 2}, "Remove"); break;
    case 2: document.moveRow(LevelTable::Layers, 0, 2, "Move"); break;
    case 3: document.insertRows(0, std::vector<LayerEntry>{layer("e.obj")}, "Paste"); break;
    case 4: document.replaceRow(2, layer("c2.obj"), "Edit"); break;
    case 5: {
        LayerTable relinked;
        for (const char* obj : {"x/a.obj", "x/b.obj", "x/c.obj", "x/d.obj"})
            relinked.append(layer(obj));
        document.replaceLayers(relinked, "Relink");
        break;
    }
    }
    QCOMPARE(visibility.hiddenRows(), after);
    // Undone, every layer as hidden as before, a removed one too; redone,
    // as after.
    document.undo();
    QCOMPARE(visibility.hiddenRows(), hidden);
    document.redo();
    QCOMPARE(visibility.hiddenRows(), after);
}

void LayerVisibilityTest::hidingIsNoEditOfTheLevel()
{
    LevelDocument document;
    document.reset(fourLayers(), "level.kgp");
    QSignalSpy changed(&document, &LevelDocument::changed);
    QSignalSpy hiddenChanged(&document.layerVisibility(), &LayerVisibility::hiddenChanged);
    document.layerVisibility().setHidden({1, 2}, true);
    document.layerVisibility().setHidden({2}, false);
    QCOMPARE(document.layerVisibility().hiddenRows(), Rows{1});
    QCOMPARE(hiddenChanged.count(), 2);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(document.undoStack().count(), 0);
    QVERIFY(!document.isModified());
    // Rows that aren't there are not hidden.
    document.layerVisibility().setHidden({7, -1}, true);
    QCOMPARE(document.layerVisibility().hiddenRows(), Rows{1});
}

void LayerVisibilityTest::slashIsolatesAndAgainShowsAll()
{
    LevelDocument document;
    document.reset(fourLayers(), "");
    LayerVisibility& visibility = document.layerVisibility();
    visibility.toggleIsolated({});
    QVERIFY(visibility.hiddenRows().empty());
    visibility.toggleIsolated({2, 0});
    QCOMPARE(visibility.hiddenRows(), (Rows{1, 3}));
    QVERIFY(visibility.isolated());
    visibility.toggleIsolated({2});
    QVERIFY(visibility.hiddenRows().empty());
    // A layer hidden by hand ends the isolation: / isolates anew.
    visibility.toggleIsolated({0});
    visibility.setHidden({0}, true);
    QVERIFY(!visibility.isolated());
    visibility.toggleIsolated({1});
    QCOMPARE(visibility.hiddenRows(), (Rows{0, 2, 3}));
    // Again: back to what was hidden before, following its layer when the
    // rows move meanwhile.
    LevelDocument moving;
    moving.reset(fourLayers(), "");
    LayerVisibility& view = moving.layerVisibility();
    view.setHidden({3}, true);
    view.toggleIsolated({0});
    QCOMPARE(view.hiddenRows(), (Rows{1, 2, 3}));
    moving.removeRows(LevelTable::Layers, {1}, QStringLiteral("Remove"));
    QCOMPARE(view.hiddenRows(), (Rows{1, 2}));
    view.toggleIsolated({0});
    QCOMPARE(view.hiddenRows(), Rows{2});
    QVERIFY(!view.isolated());
}

void LayerVisibilityTest::theHiddenLayersAreRememberedPerProject()
{
    const std::string path = QDir::temp().filePath("kesgen-visibility/level.kgp").toStdString();
    {
        LevelDocument document;
        document.reset(fourLayers(), path);
        document.layerVisibility().setHidden({2}, true);
        // Rows moved and not saved: the hidden layer is found by its mesh.
        document.moveRow(LevelTable::Layers, 2, 0, "Move");
        QCOMPARE(document.layerVisibility().hiddenRows(), Rows{0});
    }
    LevelDocument document;
    document.reset(fourLayers(), path);
    QCOMPARE(document.layerVisibility().hiddenRows(), Rows{2});
    // Another project, and a new level, remember nothing of it.
    document.reset(fourLayers(), QDir::temp().filePath("kesgen-visibility/other.kgp").toStdString());
    QVERIFY(document.layerVisibility().hiddenRows().empty());
    document.reset(fourLayers(), "");
    QVERIFY(document.layerVisibility().hiddenRows().empty());
    document.layerVisibility().setHidden({1}, true);
    // Saved under a name: remembered there.
    document.saved(document.project(), QDir::temp().filePath("kesgen-visibility/new.kgp").toStdString());
    LevelDocument reopened;
    reopened.reset(fourLayers(), QDir::temp().filePath("kesgen-visibility/new.kgp").toStdString());
    QCOMPARE(reopened.layerVisibility().hiddenRows(), Rows{1});
    // All shown again: forgotten.
    reopened.layerVisibility().showAll();
    LevelDocument again;
    again.reset(fourLayers(), QDir::temp().filePath("kesgen-visibility/new.kgp").toStdString());
    QVERIFY(again.layerVisibility().hiddenRows().empty());
}

QTEST_GUILESS_MAIN(LayerVisibilityTest)
#include "layer_visibility_test.moc"
