// The editor's shell: start, layout, enable rules of "Generate Level...",
// Quit/Escape/Enter, Open, Save, Browse and Generate, driven through the
// real widgets with scripted platform services.
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <stdexcept>
#include <memory>

#include "app/dialog_builder.h"
#include "app/dialog_units.h"
#include "app/platform/file_filters.h"
#include "app/startup.h"
#include "app/tab_order.h"
#include "dialog_under_test.h"
#include "editor_driver.h"
#include "fake_platform_services.h"
#include "levelfile/level_reader.h"
#include "model/project_file.h"
#include "support/temp_dir.h"

using namespace kes;
using namespace kes::editor;
using namespace kes::editor_test;

namespace {

// The seven setting fields in the order the tests read them; settingTexts, the default list at
// startup, the sample project's list and the typed list in saveThenOpenRestoresEveryText all
// follow this order, so adding or moving an id means changing every one of those lists too.
const int kSettingIds[] = {kTitle, kAuthor, kVersionMajor, kVersionMinor, kStartPosition, kBackgroundColor, kFramesLR};

// Reads each setting field's text in kSettingIds order, so one QCOMPARE against a literal list
// checks all seven fields and a failure shows the whole list.
QStringList settingTexts(const MainDialog& dialog)
{
    QStringList texts;
    for (int id : kSettingIds)
        texts << textOf(dialog, id);
    return texts;
}

// A project with one layer and one target, as a file would hold it.
LevelProject sampleProject()
{
    // The settings are kept as texts, as the form shows them: loadsTheProjectNamedAtStart expects
    // "1,2,3,4,5,6" and "0.1,0.2,0.3" back unchanged, while the target's numbers come back in the
    // list as "1.5000,2.5000,3.5000".
    LevelProject project;
    project.settings.title = "Sample";
    project.settings.author = "Tester";
    project.settings.versionMajor = "4";
    project.settings.versionMinor = "2";
    project.settings.framesLR = "12";
    project.settings.startPosition = "1,2,3,4,5,6";
    project.settings.backgroundColor = "0.1,0.2,0.3";
    LayerEntry layer;
    layer.objPath = "rock.obj";
    layer.kind = 1;
    layer.speed = {1, 2, 3};
    layer.frames = 9;
    project.layers.append(layer);
    project.targets.append(TargetEntry{1.5f, 2.5f, 3.5f, 1});
    return project;
}

// Writes `count` into the four bytes at 1022 to 1025, lowest byte first: 40 gives 0x28, 0, 0, 0
// and -1, through the unsigned cast, gives four 0xFF bytes. bytes.at throws std::out_of_range when
// the vector is shorter than 1026 bytes.
std::vector<std::uint8_t> withLayerCount(std::vector<std::uint8_t> bytes, std::int32_t count)
{
    const auto value = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(1022 + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// Compares the three fields of a filter that the file requests are checked on.
bool sameFilter(const FileFilter& a, const FileFilter& b)
{
    return a.description == b.description && a.pattern == b.pattern && a.defaultExtension == b.defaultExtension;
}

} // namespace

// Qt Test runs each private slot as a test, calling init before and cleanup after each one, so
// every test gets a new dialog and new scripted services; a slot ending in _data gives the rows
// that the slot of the same name is run once for.
class EditorShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogUnderTest> dialogUnderTest;

private slots:
    // A fresh DialogUnderTest for each test, so no scripted answer, message or typed text carries
    // over from one test to the next.
    void init() { dialogUnderTest = std::make_unique<DialogUnderTest>(); }
    // Destroys the dialog and its services before the next test's init.
    void cleanup() { dialogUnderTest.reset(); }
    void startsWithDefaultsAndEnableStates();
    void dialogUnitsRoundToTheNearestPixel_data();
    void dialogUnitsRoundToTheNearestPixel();
    void buildsTheDescribedDialog();
    void bindingRefusesAMissingOrMistypedControl();
    void namesEveryControlForScreenReaders();
    void digitsOnlyEditsRefuseOtherTypedCharacters();
    void loadsTheProjectNamedAtStart();
    void startsWithDefaultsWithoutAReadableProject_data();
    void startsWithDefaultsWithoutAReadableProject();
    void reportsAFileNamedAtStartThatIsNoProject();
    void generateIsEnabledByTheSettings_data();
    void generateIsEnabledByTheSettings();
    void endsLikeQuitAskingOnlyAboutTheTypedLayer_data();
    void endsLikeQuitAskingOnlyAboutTheTypedLayer();
    void enterInAnEditDoesNothing();
    void openOfAFileThatIsNoProjectChangesNothing_data();
    void openOfAFileThatIsNoProjectChangesNothing();
    void openCancelledChangesNothing();
    void saveThenOpenRestoresEveryText();
    void failedSaveIsReportedAndCancelledSaveWritesNothing();
    void browseFillsTheFieldOrLeavesIt();
    void generateCancelledDoesNothing();
    void generateWritesALevelTheReaderAccepts();
    void generateFailureShowsTheErrorWithItsReason();
};

void EditorShellTest::startsWithDefaultsAndEnableStates()
{
    // Binds references to the fixture's scripted services and its dialog; checks made through
    // `services` see what the dialog asked for and showed.
    auto& [services, dialog] = *dialogUnderTest;
    // Focus checks need the window shown and active; without it QApplication::focusWidget() has
    // nothing to report.
    QVERIFY(showAndActivate(dialog));

    // Start position's x, y and z are shown with four decimals and its turns with one; the
    // background colour has three values with four decimals.
    QCOMPARE(settingTexts(dialog), (QStringList{"Level", "You", "1", "0", "0.0000,0.0000,0.0000,0.0,0.0,0.0",
                                               "0.0000,0.0000,0.0000", "0"}));
    for (int id : {kObjFile, kBmpFile, kSpeed, kFramesTillReset, kVibration, kTriggerArea, kPosition})
        QCOMPARE(textOf(dialog, id), QString());
    QVERIFY(!checkBox(dialog, kDraw)->isChecked());
    QVERIFY(!checkBox(dialog, kCollision)->isChecked());
    QCOMPARE(comboOf(dialog, kLayerKind)->currentIndex(), 0);
    QCOMPARE(comboOf(dialog, kLayerKind)->currentText(), QString("Static"));
    // The layer kind list has six entries, "Static" first.
    QCOMPARE(comboOf(dialog, kLayerKind)->count(), 6);
    QCOMPARE(comboOf(dialog, kTargetKind)->currentIndex(), 0);
    QCOMPARE(comboOf(dialog, kTargetKind)->itemText(1), QString("Red: Brake down (Collision resets velocity)"));
    QCOMPARE(listOf(dialog, kLayerList)->count(), 0);
    QCOMPARE(listOf(dialog, kTargetList)->count(), 0);

    // The id is the failure message, so a failing check names the control.
    for (int id : {kGenerate, kQuit, kSave, kOpen, kImportLevel, kBrowseObj, kBrowseBmp, kDraw, kCollision, kLayerKind,
                   kTargetKind, kObjFile, kPosition, kLayerList, kTargetList})
        QVERIFY2(isEnabled(dialog, id), qPrintable(QString::number(id)));
    // Add and Remove stay disabled with empty forms and empty lists, and the fields a Static layer
    // doesn't use are disabled.
    for (int id : {kAddLayer, kRemoveLayer, kAddTarget, kRemoveTarget, kSpeed, kFramesTillReset, kVibration,
                   kTriggerArea, kBmpFile})
        QVERIFY2(!isEnabled(dialog, id), qPrintable(QString::number(id)));

    // Quit has the focus at start; the "enter" and "space" rows of
    // endsLikeQuitAskingOnlyAboutTheTypedLayer depend on it.
    QCOMPARE(QApplication::focusWidget(), dialog.control(kQuit));
    QVERIFY(services.messages.empty());
    QVERIFY(services.fileRequests.empty());
}

void EditorShellTest::dialogUnitsRoundToTheNearestPixel_data()
{
    // Each row gives a font's base size, a rectangle in dialog units and the pixels it must map
    // to.
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QRect>("pixels");
    // x * baseX / 4 and y * baseY / 8, halves rounded up.
    QTest::newRow("Quit, 6 x 13 font") << 6 << 13 << QRect(82, 248, 33, 14) << QRect(123, 403, 50, 23);
    // The width 14 * 7 / 4 = 24.5 rounds up to 25; the other values divide exactly.
    QTest::newRow("label, 7 x 16 font") << 7 << 16 << QRect(8, 16, 14, 8) << QRect(14, 32, 25, 16);
    QTest::newRow("dialog, 6 x 13 font") << 6 << 13 << QRect(0, 0, 454, 264) << QRect(0, 0, 681, 429);
    // Small values round both ways: 1 * 5 / 4 = 1.25 gives 1, 3 * 5 / 4 = 3.75 gives 4 and 5 * 11
    // / 8 = 6.875 gives 7.
    QTest::newRow("odd units, 5 x 11 font") << 5 << 11 << QRect(1, 1, 3, 5) << QRect(1, 1, 4, 7);
}

void EditorShellTest::dialogUnitsRoundToTheNearestPixel()
{
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(QRect, units);
    QFETCH(QRect, pixels);
    const DialogUnits mapping(baseX, baseY);
    QCOMPARE(mapping.toPixels(units.x(), units.y(), units.width(), units.height()), pixels);
}

void EditorShellTest::buildsTheDescribedDialog()
{
    auto& [services, dialog] = *dialogUnderTest;
    QVERIFY(showAndActivate(dialog));
    // The expected rectangles come from the dialog's own font, so the test holds whatever font the
    // machine gives.
    const DialogUnits units = DialogUnits::forFont(dialog.font());

    QCOMPARE(dialog.windowTitle(), QString("Kestrin Level Generator"));
    // The form keeps its size; the preview beside it takes the rest of the
    // resizable window (tests/app/preview_pane_test.cpp).
    const QSize size(units.toPixelsX(454), units.toPixelsY(264));
    QCOMPARE(dialog.height(), size.height());
    QVERIFY(dialog.width() > size.width());
    QCOMPARE(dialog.minimumHeight(), size.height());
    QCOMPARE(dialog.maximumHeight(), QWIDGETSIZE_MAX); // the lists grow with its height
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog.windowIcon().isNull());

    // Every control where the description puts it, with its caption; tab
    // stops as the layout reads.
    QList<QWidget*> expectedTabOrder;
    for (int id : tabOrder())
        expectedTabOrder << dialog.control(id);
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    for (const ControlDescription& control : dialogControls()) {
        const QString caption = QString::fromUtf8(control.caption);
        // A drop-down list is checked against kDropDownClosedHeight, not against the height
        // written in its description.
        const int height = control.kind == ControlKind::DropDownList ? kDropDownClosedHeight : control.height;
        const QRect rect = units.toPixels(control.x, control.y, control.width, height);
        // Controls without an id can't be looked up, so a label or group box with the same caption
        // and the same rectangle must exist among the dialog's children.
        if (control.id == kNoId) {
            QWidget* found = nullptr;
            for (QLabel* label : labels)
                if (label->text() == caption && label->geometry() == rect)
                    found = label;
            for (QGroupBox* group : groups)
                if (group->title() == caption && group->geometry() == rect)
                    found = group;
            QVERIFY2(found, qPrintable("no label or group box " + caption));
            continue;
        }
        QWidget* widget = dialog.control(control.id);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), rect);
        if (auto* push = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(push->text(), caption);
            // No button is default or auto-default; enterInAnEditDoesNothing relies on this, since
            // Enter in an edit would otherwise press one.
            QVERIFY(!push->autoDefault());
            QVERIFY(!push->isDefault());
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            QCOMPARE(box->text(), caption);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            QVERIFY(!combo->isEditable());
        // Every control with an id must have its place in tabOrder().
        QVERIFY2(expectedTabOrder.contains(widget), qPrintable(QString::number(control.id)));
    }
    // Walks the focus chain from Title round to itself, keeping only the dialog's direct children
    // that take Tab focus; the result equals tabOrder() only when tabOrder() begins with kTitle.
    QWidget* first = dialog.control(kTitle);
    QList<QWidget*> chain{first};
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
        if (w->parentWidget() == &dialog && (w->focusPolicy() & Qt::TabFocus))
            chain << w;
    QCOMPARE(chain, expectedTabOrder);

    // The footer has no id, so it is found by its text.
    bool hasFooter = false;
    for (QLabel* label : labels)
        hasFooter = hasFooter || label->text() == "1 Frame = 1/25 second.";
    QVERIFY(hasFooter);
}

void EditorShellTest::bindingRefusesAMissingOrMistypedControl()
{
    QWidget parent;
    // Builds the controls from the description into a bare widget with fixed 6 x 13 units and a
    // callback that does nothing, so binding is tested without a MainDialog.
    std::map<int, QWidget*> byId = buildDialogControls(parent, dialogControls(), DialogUnits(6, 13), [](int) {});
    const MainDialogControls bound = bindMainDialogControls(byId);
    // Bound members are the same widgets as the ones in the map, looked up by id.
    QCOMPARE(static_cast<QWidget*>(bound.layerKind), byId.at(kLayerKind));
    QCOMPARE(static_cast<QWidget*>(bound.quit), byId.at(kQuit));

    // A missing id and a widget of the wrong type for its member both make binding throw
    // std::logic_error instead of leaving a member null or mistyped.
    std::map<int, QWidget*> missing = byId;
    missing.erase(kTargetKind);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, bindMainDialogControls(missing));
    std::map<int, QWidget*> mistyped = byId;
    mistyped[kLayerKind] = byId.at(kTitle); // an edit where a drop-down list belongs
    QVERIFY_THROWS_EXCEPTION(std::logic_error, bindMainDialogControls(mistyped));
}

void EditorShellTest::namesEveryControlForScreenReaders()
{
    // The accessible name of every control with an id; the count check at the end fails when a
    // control is added to the description without a name here.
    const std::pair<int, const char*> names[] = {
        {kTitle, "Title"},
        {kAuthor, "Author"},
        {kVersionMajor, "Version"},
        {kVersionMinor, "Minor version"},
        {kStartPosition, "Start Position [x,y,z,rx,ry,rz]"},
        {kBackgroundColor, "Background Color [r,g,b]"},
        {kFramesLR, "Frames to use L/R"},
        {kObjFile, "OBJ File"},
        {kBmpFile, "BMP File"},
        {kSpeed, "Speed [x,y,z]"},
        {kFramesTillReset, "Frames till reset/stop"},
        {kVibration, "Vibration Width [x,y,z]"},
        {kTriggerArea, "Trigger Area [x1,x2,y1,y2,z1,z2]"},
        {kPosition, "Position [x,y,z]"},
        {kLayerList, "Layers"},
        {kTargetList, "Targets"},
        {kLayerKind, "Layer kind"},
        {kTargetKind, "Target kind"},
        {kAddLayer, "Add layer"},
        {kRemoveLayer, "Remove layer"},
        {kAddTarget, "Add target"},
        {kRemoveTarget, "Remove target"},
        {kBrowseObj, "Browse OBJ file"},
        {kBrowseBmp, "Browse BMP file"},
        {kQuit, "Quit"},
        {kSave, "Save..."},
        {kOpen, "Open..."},
        {kImportLevel, "Import level file"},
        {kRecentProjects, "Recent projects"},
        {kGenerate, "Generate Level..."},
        {kDraw, "Draw"},
        {kCollision, "Collision"},
        {kHelp, "Help"},
        {kUpdateLayer, "Update layer"},
        {kUpdateTarget, "Update target"},
        {kMoveLayerUp, "Move layer up"},
        {kMoveLayerDown, "Move layer down"},
        {kMoveTargetUp, "Move target up"},
        {kMoveTargetDown, "Move target down"},
        {kRelink, "Relink missing files"},
    };
    auto& [services, dialog] = *dialogUnderTest;
    QVERIFY(showAndActivate(dialog));
    int named = 0;
    for (const auto& [id, name] : names) {
        QWidget* widget = dialog.control(id);
        QCOMPARE(widget->accessibleName(), QString(name)); // what UI Automation announces
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        // For a drop-down list the name is checked through its single Label relation rather than
        // its own Name text, which is its current row.
        if (qobject_cast<QComboBox*>(widget)) {
            // AT-SPI gives a drop-down list's current row as its name and
            // announces the label it is labelled by.
            const auto labels = accessible->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->text(QAccessible::Name), QString(name));
        } else {
            QCOMPARE(accessible->text(QAccessible::Name), QString(name));
        }
        ++named;
    }
    // Every control with an id is in the table above.
    int withId = 0;
    // Counts the described controls that have an id, to match against the rows checked above.
    for (const ControlDescription& control : dialogControls())
        withId += control.id != kNoId;
    QCOMPARE(named, withId);
    // The visible captions stay as they are.
    QCOMPARE(button(dialog, kAddLayer)->text(), QString("< Add <"));
    QCOMPARE(button(dialog, kBrowseBmp)->text(), QString("Browse..."));
}

void EditorShellTest::digitsOnlyEditsRefuseOtherTypedCharacters()
{
    auto& [services, dialog] = *dialogUnderTest;
    // Row 1 enables Frames till reset/stop, which is disabled at start, so typing reaches it.
    chooseRow(dialog, kLayerKind, 1); // Moving enables Frames till reset/stop
    for (int id : {kVersionMajor, kVersionMinor, kFramesLR, kFramesTillReset}) {
        // Letters, ".", "-" and the blank are dropped as they are typed, leaving only the digits
        // "12345".
        typeInto(dialog, id, "1a2.3-4 5x");
        QCOMPARE(textOf(dialog, id), QString("12345"));
    }
    // Other edits take any text.
    typeInto(dialog, kTitle, "1a2.3");
    QCOMPARE(textOf(dialog, kTitle), QString("1a2.3"));
}

void EditorShellTest::loadsTheProjectNamedAtStart()
{
    kes::test::TempDir folder;
    const std::string path = folder.file("start project.kgp");
    // The project is written with saveProject, so the dialog reads a real file, not a project
    // handed to it.
    QVERIFY(saveProject(sampleProject(), path).ok());

    FakePlatformServices services;
    // For a readable project file the start path comes back unchanged.
    const std::string startup = startupProjectPath({"kesgen", QString::fromStdString(path)});
    QCOMPARE(startup, path);
    MainDialog dialog(services, startup);
    QCOMPARE(settingTexts(dialog), (QStringList{"Sample", "Tester", "4", "2", "1,2,3,4,5,6", "0.1,0.2,0.3", "12"}));
    QCOMPARE(rowTexts(dialog, kLayerList), QStringList{"rock.obj"});
    QCOMPARE(rowTexts(dialog, kTargetList), QStringList{"1.5000,2.5000,3.5000"});
    QVERIFY(dialog.document().project() == sampleProject());
    // The document's folder is the folder that holds the opened project.
    QCOMPARE(dialog.document().folder(), folder.path().string());
    QVERIFY(services.messages.empty());
    // Generate is enabled because all seven sample settings parse.
    QVERIFY(isEnabled(dialog, kGenerate));
}

void EditorShellTest::startsWithDefaultsWithoutAReadableProject_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row makes startupProjectPath return an empty path: no argument, an empty one, a file
    // that doesn't exist and a folder.
    QTest::newRow("no argument") << QStringList{"kesgen"};
    QTest::newRow("empty argument") << QStringList{"kesgen", ""};
    QTest::newRow("missing file") << QStringList{"kesgen", "/nonexistent/folder/level.kgp"};
    QTest::newRow("a folder") << QStringList{"kesgen", QDir::tempPath()};
}

void EditorShellTest::startsWithDefaultsWithoutAReadableProject()
{
    QFETCH(QStringList, arguments);
    const std::string startup = startupProjectPath(arguments);
    QCOMPARE(startup, std::string());
    FakePlatformServices services;
    MainDialog dialog(services, startup);
    QCOMPARE(textOf(dialog, kTitle), QString("Level"));
    // An empty start path gives the defaults without any message, unlike a file that exists but is
    // no project.
    QVERIFY(services.messages.empty());
}

void EditorShellTest::reportsAFileNamedAtStartThatIsNoProject()
{
    kes::test::TempDir folder;
    const std::string path = folder.file("notes.kgp");
    // The file exists, so its path is kept and the dialog reads it; the wrong header is reported
    // once and the defaults stay, with no folder.
    kes::test::writeFile(path, std::string("Not a project at all"));
    FakePlatformServices services;
    MainDialog dialog(services, startupProjectPath({"kesgen", QString::fromStdString(path)}));
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].text, std::string("Invalid File: Header incorrect."));
    QCOMPARE(services.messages[0].caption, std::string("Could not open"));
    QVERIFY(services.messages[0].icon == MessageIcon::Error);
    QCOMPARE(textOf(dialog, kTitle), QString("Level"));
    QCOMPARE(dialog.document().folder(), std::string());
}

void EditorShellTest::generateIsEnabledByTheSettings_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // Each row changes one setting and gives the enable state of Generate it must lead to; the
    // others keep their valid defaults.
    QTest::newRow("title empty") << int(kTitle) << "" << false;
    QTest::newRow("title one character") << int(kTitle) << "x" << true;
    QTest::newRow("author empty") << int(kAuthor) << "" << false;
    QTest::newRow("version empty") << int(kVersionMajor) << "" << false;
    QTest::newRow("minor version empty") << int(kVersionMinor) << "" << false;
    QTest::newRow("start position five numbers") << int(kStartPosition) << "1,2,3,4,5" << false;
    // Six numbers followed by other text still enable it, while a blank before a comma or a
    // decimal comma does not.
    QTest::newRow("start position six numbers and text") << int(kStartPosition) << "1,2,3,4,5,6 and more" << true;
    QTest::newRow("start position integers") << int(kStartPosition) << "1,2,3,4,5,6" << true;
    QTest::newRow("start position blank before comma") << int(kStartPosition) << "1 ,2,3,4,5,6" << false;
    QTest::newRow("start position blanks after commas") << int(kStartPosition) << "1, 2, 3, 4, 5, 6" << true;
    QTest::newRow("start position decimal comma") << int(kStartPosition) << "1,5;2,3;4,5;6" << false;
    QTest::newRow("start position empty") << int(kStartPosition) << "" << false;
    QTest::newRow("background two numbers") << int(kBackgroundColor) << "0.5,0.5" << false;
    // "1e0" is read as a number, so three values are found.
    QTest::newRow("background three numbers") << int(kBackgroundColor) << "0.5,0.25,1e0" << true;
    QTest::newRow("background words") << int(kBackgroundColor) << "red" << false;
    QTest::newRow("frames L/R empty") << int(kFramesLR) << "" << false;
    QTest::newRow("frames L/R a digit") << int(kFramesLR) << "7" << true;
    // Zero is accepted as frames L/R.
    QTest::newRow("frames L/R zero") << int(kFramesLR) << "0" << true;
}

void EditorShellTest::generateIsEnabledByTheSettings()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    auto& [services, dialog] = *dialogUnderTest;
    // The defaults enable Generate before the row's text is typed.
    QVERIFY(isEnabled(dialog, kGenerate));
    typeInto(dialog, field, text);
    // The text must appear unchanged, so every row uses characters the field accepts.
    QCOMPARE(textOf(dialog, field), text);
    QCOMPARE(isEnabled(dialog, kGenerate), enabled);
    // Typing a valid text again re-enables it at once.
    typeInto(dialog, field, field == kStartPosition ? "0,0,0,0,0,0" : field == kBackgroundColor ? "0,0,0" : "1");
    QVERIFY(isEnabled(dialog, kGenerate));
}

void EditorShellTest::endsLikeQuitAskingOnlyAboutTheTypedLayer_data()
{
    QTest::addColumn<QString>("how");
    // Every way of ending goes through the same question; Enter and space work on Quit because
    // Quit has the focus at start.
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("Quit clicked") << "quit";
    QTest::newRow("Enter on Quit at start") << "enter";
    QTest::newRow("space bar on Quit at start") << "space";
}

void EditorShellTest::endsLikeQuitAskingOnlyAboutTheTypedLayer()
{
    QFETCH(QString, how);
    auto& [services, dialog] = *dialogUnderTest;
    QVERIFY(showAndActivate(dialog));
    // A layer typed into the form is not part of the level, so nothing is
    // unsaved; but it is the designer's work, dropped only when they agree.
    typeInto(dialog, kObjFile, "scratch.obj", false);
    QVERIFY(!dialog.document().isModified());
    // The scripted answer for the single question about the typed layer; Discard lets the dialog
    // close.
    services.answers = {Answer::Discard};
    QCOMPARE(QApplication::focusWidget(), dialog.control(kQuit));
    // Counts finished signals, so ending twice, or not at all, fails.
    QSignalSpy finished(&dialog, &QDialog::finished);
    if (how == "escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == "close")
        dialog.close();
    else if (how == "quit")
        click(dialog, kQuit);
    else if (how == "enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (how == "space")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 1);
    QVERIFY(services.messages.empty());
    QVERIFY(services.fileRequests.empty());
    // Exactly one question, about the layer in the form, and no question about unsaved changes,
    // since the level itself is unchanged.
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(services.questions[0].text, std::string("The form holds a layer that is not added. Discard it?"));
}

void EditorShellTest::enterInAnEditDoesNothing()
{
    auto& [services, dialog] = *dialogUnderTest;
    QVERIFY(showAndActivate(dialog));
    // "Quit" had the focus first; Enter must not press it from an edit.
    typeInto(dialog, kPosition, "1,2,3");
    typeInto(dialog, kObjFile, "a.obj");
    QVERIFY(isEnabled(dialog, kAddTarget));
    QVERIFY(isEnabled(dialog, kAddLayer));
    const QStringList before = settingTexts(dialog);
    for (int id : {kTitle, kAuthor, kVersionMajor, kVersionMinor, kStartPosition, kBackgroundColor, kFramesLR,
                   kObjFile, kPosition}) {
        // Clicked first, so the key goes to the edit with the focus; both Return and the keypad's
        // Enter are tried in each edit.
        QTest::mouseClick(dialog.control(id), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), dialog.control(id));
        QTest::keyClick(dialog.control(id), Qt::Key_Return);
        QTest::keyClick(dialog.control(id), Qt::Key_Enter, Qt::KeypadModifier);
    }
    QVERIFY(dialog.isVisible());
    // The dialog stays open, the settings keep their texts and no layer or target was added.
    QCOMPARE(settingTexts(dialog), before);
    QCOMPARE(dialog.document().layers().count(), 0);
    QCOMPARE(dialog.document().targets().count(), 0);
    QVERIFY(services.messages.empty());
    QVERIFY(services.fileRequests.empty());
}

void EditorShellTest::openOfAFileThatIsNoProjectChangesNothing_data()
{
    // The valid encoding of the sample project; every row below changes it, or replaces it, so
    // that decodeProject refuses it.
    const std::vector<std::uint8_t> valid = encodeProject(sampleProject());
    std::vector<std::uint8_t> lowerCase = valid;
    // Overwrites the first ten bytes with the lower-case text and keeps the rest.
    std::copy_n("kesgenproj", 10, lowerCase.begin());

    QTest::addColumn<QByteArray>("bytes");
    auto bytesOf = [](const std::vector<std::uint8_t>& v) {
        return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
    };
    QTest::newRow("header in lower case") << bytesOf(lowerCase);
    QTest::newRow("shorter than the header") << QByteArray("KESGEN");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("layer count 40") << bytesOf(withLayerCount(valid, 40));
    QTest::newRow("layer count -1") << bytesOf(withLayerCount(valid, -1));
    // The valid bytes without their last three.
    QTest::newRow("cut short") << bytesOf(std::vector<std::uint8_t>(valid.begin(), valid.end() - 3));
}

void EditorShellTest::openOfAFileThatIsNoProjectChangesNothing()
{
    QFETCH(QByteArray, bytes);
    kes::test::TempDir folder;
    const std::string path = folder.file("broken.kgp");
    kes::test::writeFile(path, bytes.toStdString());
    LevelProject ignored;
    // The expected message is taken from decodeProject on the same bytes, so the rows need no
    // message of their own; the row must fail to decode.
    const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    const Status expected = decodeProject(raw, ignored);
    QVERIFY(!expected.ok());

    auto& [services, dialog] = *dialogUnderTest;
    // A title and an added target make the document modified, so Open asks first about the
    // changes.
    typeInto(dialog, kTitle, "Mine");
    typeTargetForm(dialog, "1,2,3", 1);
    click(dialog, kAddTarget);
    const LevelProject before = dialog.document().project();

    // The level is modified: the changes are discarded first, but the file
    // is no project, so they stay.
    services.answers = {Answer::Discard};
    services.fileAnswers = {path};
    click(dialog, kOpen);
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(services.fileRequests.size(), std::size_t(1));
    QVERIFY(!services.fileRequests[0].save);
    QVERIFY(sameFilter(services.fileRequests[0].filter, kProjectFilter));
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].text, expected.reason());
    QCOMPARE(services.messages[0].caption, std::string("Could not open"));
    QVERIFY(services.messages[0].icon == MessageIcon::Error);
    // The project, the lists, the empty folder and the modified state are all as before the Open.
    QVERIFY(dialog.document().project() == before);
    QCOMPARE(listsMismatch(dialog), QString());
    QCOMPARE(dialog.document().folder(), std::string());
    QVERIFY(dialog.document().isModified());
}

void EditorShellTest::openCancelledChangesNothing()
{
    auto& [services, dialog] = *dialogUnderTest;
    typeInto(dialog, kAuthor, "Someone");
    const LevelProject before = dialog.document().project();
    // Cancelled at the question about the changes, then in the file dialog.
    services.answers = {Answer::Cancel, Answer::Discard};
    click(dialog, kOpen);
    QCOMPARE(services.questions.size(), std::size_t(1));
    QVERIFY(services.fileRequests.empty());
    click(dialog, kOpen); // no file answer: cancelled
    QCOMPARE(services.questions.size(), std::size_t(2));
    QCOMPARE(services.fileRequests.size(), std::size_t(1));
    QVERIFY(services.messages.empty());
    QVERIFY(dialog.document().project() == before);
    QVERIFY(dialog.document().isModified());
}

void EditorShellTest::saveThenOpenRestoresEveryText()
{
    kes::test::TempDir folder;
    const std::string path = folder.file("dune sea.kgp");
    // Texts that must come back exactly: a name with letters outside ASCII and a colour that
    // doesn't parse, which a project keeps as typed.
    const QStringList typed{"Dune Sea", "Ana Ölçer", "3", "12", "1,2,3,4,5,6", "not a colour", "25"};

    auto& [services, dialog] = *dialogUnderTest;
    // Each text goes to the field at the same place in kSettingIds.
    for (std::size_t i = 0; i < std::size(kSettingIds); ++i)
        typeInto(dialog, kSettingIds[i], typed[static_cast<qsizetype>(i)]);
    QCOMPARE(settingTexts(dialog), typed);
    LayerForm layer;
    layer.objPath = "hill.obj";
    layer.bmpPath = "grass.bmp";
    layer.draw = true;
    layer.kind = 2;
    layer.speed = "0.5,0,0";
    layer.vibration = "1,1,1";
    // Fills the layer form from `layer` before adding it.
    typeLayerForm(dialog, layer);
    click(dialog, kAddLayer);
    typeTargetForm(dialog, "4,5,6", 1);
    click(dialog, kAddTarget);

    services.fileAnswers = {path};
    click(dialog, kSave);
    QCOMPARE(services.fileRequests.size(), std::size_t(1));
    QVERIFY(services.fileRequests[0].save);
    QVERIFY(sameFilter(services.fileRequests[0].filter, kProjectFilter));
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].text, std::string("Project saved."));
    QCOMPARE(services.messages[0].caption, std::string("Saved."));
    QVERIFY(services.messages[0].icon == MessageIcon::Information);
    QCOMPARE(dialog.document().folder(), folder.path().string());

    FakePlatformServices otherServices;
    // A second dialog with its own services and no start project, so everything it shows comes
    // from the saved file.
    MainDialog reopened(otherServices);
    otherServices.fileAnswers = {path};
    click(reopened, kOpen);
    QVERIFY(otherServices.messages.empty());
    QCOMPARE(settingTexts(reopened), typed);
    QVERIFY(reopened.document().project() == dialog.document().project());
    QCOMPARE(rowTexts(reopened, kLayerList), QStringList{"hill.obj"});
    // Targets are listed with four decimals, whatever was typed.
    QCOMPARE(rowTexts(reopened, kTargetList), QStringList{"4.0000,5.0000,6.0000"});
    // After Open no row is selected in either list.
    QCOMPARE(selectedRowOf(reopened, kLayerList), -1);
    QCOMPARE(selectedRowOf(reopened, kTargetList), -1);
    // The reopened texts include the colour that doesn't parse, so Generate is disabled.
    QVERIFY(!isEnabled(reopened, kGenerate)); // the background colour doesn't parse
    QCOMPARE(reopened.document().folder(), folder.path().string());
}

void EditorShellTest::failedSaveIsReportedAndCancelledSaveWritesNothing()
{
    kes::test::TempDir folder;
    auto& [services, dialog] = *dialogUnderTest;

    // No file answer is queued, so the save dialog is cancelled; no message and no file.
    click(dialog, kSave); // cancelled
    QVERIFY(services.messages.empty());
    QVERIFY(folder.entries().empty());

    // A file in a folder that doesn't exist can't be written; the error has a detail, and the
    // folder stays empty.
    const std::string unwritable = folder.file("no such folder/level.kgp");
    services.fileAnswers = {unwritable};
    click(dialog, kSave);
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].caption, std::string("Could not save"));
    QVERIFY(services.messages[0].icon == MessageIcon::Error);
    QVERIFY(!services.messages[0].detail.empty());
    QCOMPARE(dialog.document().folder(), std::string());
}

void EditorShellTest::browseFillsTheFieldOrLeavesIt()
{
    auto& [services, dialog] = *dialogUnderTest;
    typeInto(dialog, kObjFile, "keep.obj");

    // An empty answer from the file dialog leaves the field's text as it was.
    services.fileAnswers = {""};
    click(dialog, kBrowseObj);
    QCOMPARE(textOf(dialog, kObjFile), QString("keep.obj"));

    // Two answers, taken in order by the OBJ and BMP Browse clicks below.
    services.fileAnswers = {"/levels/mesh.obj", "/levels/skin.bmp"};
    typeInto(dialog, kObjFile, "");
    // Emptying OBJ File disables Add layer; filling it through Browse enables it again.
    QVERIFY(!isEnabled(dialog, kAddLayer));
    click(dialog, kBrowseObj);
    QCOMPARE(textOf(dialog, kObjFile), QString("/levels/mesh.obj"));
    QVERIFY(isEnabled(dialog, kAddLayer)); // the rules ran with the new text
    // The BMP "Browse..." works while the BMP File field is disabled.
    QVERIFY(!isEnabled(dialog, kBmpFile));
    click(dialog, kBrowseBmp);
    QCOMPARE(textOf(dialog, kBmpFile), QString("/levels/skin.bmp"));

    // Three requests: the one answered with an empty path and the two answered with files.
    QCOMPARE(services.fileRequests.size(), std::size_t(3));
    for (const FileRequest& request : services.fileRequests)
        QVERIFY(!request.save);
    QVERIFY(sameFilter(services.fileRequests[0].filter, kObjFilter));
    QCOMPARE(services.fileRequests[0].filter.description,
             std::string("Wavefront OBJ (Triangulated, with Normals and UV Coords)(*.obj)"));
    // The third request is the BMP Browse, with "bmp" as its default extension.
    QCOMPARE(services.fileRequests[2].filter.description, std::string("Texture, 24-bit BMP or PNG (*.bmp *.png)"));
    QCOMPARE(services.fileRequests[2].filter.defaultExtension, std::string("bmp"));
    QVERIFY(services.messages.empty());
}

void EditorShellTest::generateCancelledDoesNothing()
{
    kes::test::TempDir folder;
    auto& [services, dialog] = *dialogUnderTest;
    // No file answer is queued, so the save dialog for the level is cancelled and nothing is
    // written.
    click(dialog, kGenerate);
    QCOMPARE(services.fileRequests.size(), std::size_t(1));
    QVERIFY(services.fileRequests[0].save);
    QVERIFY(sameFilter(services.fileRequests[0].filter, kLevelFilter));
    QVERIFY(services.messages.empty());
    QVERIFY(folder.entries().empty());
}

void EditorShellTest::generateWritesALevelTheReaderAccepts()
{
    kes::test::TempDir folder;
    const std::string path = folder.file("plain.kes");
    auto& [services, dialog] = *dialogUnderTest;
    typeInto(dialog, kTitle, "Plain");
    // 70000 is above 65535; the warning says the level gets 4464, that is 70000 - 65536, which the
    // header check below reads as 70000 % 65536.
    typeInto(dialog, kVersionMajor, "70000");
    typeInto(dialog, kFramesLR, "12");
    typeTargetForm(dialog, "1,2,3", 1);
    click(dialog, kAddTarget);

    services.fileAnswers = {path};
    // The file to write and the answer Generate to the problems question, so the level is written
    // despite the warning.
    services.answers = {Answer::Generate};
    click(dialog, kGenerate);
    // The version is gathered as a problem first; the designer goes on.
    QCOMPARE(services.questions.size(), std::size_t(1));
    QVERIFY2(services.questions[0].detail.find("warning: the major version 70000 is outside 0 to 65535; the level "
                                               "gets 4464")
                 != std::string::npos,
             services.questions[0].detail.c_str());
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].text, std::string("Level created successfully."));
    QCOMPARE(services.messages[0].caption, std::string("Completed"));
    QVERIFY(services.messages[0].icon == MessageIcon::Information);

    LevelFile level;
    const Status read = loadLevelFile(path, level);
    QVERIFY2(read.ok(), read.reason().c_str());
    QCOMPARE(level.header.title, std::string("Plain"));
    // The author stays at its default, "You".
    QCOMPARE(level.header.author, std::string("You"));
    QCOMPARE(int(level.header.versionMajor), 70000 % 65536);
    QCOMPARE(int(level.header.versionMinor), 0);
    QCOMPARE(level.header.chunkCounts, (std::array<std::uint16_t, 5>{0, 4, 2, 1, 0}));
    // No layer was added, so the level has none.
    QVERIFY(level.layers.empty());
}

void EditorShellTest::generateFailureShowsTheErrorWithItsReason()
{
    kes::test::TempDir folder;
    const std::string path = folder.file("broken.kes");
    auto& [services, dialog] = *dialogUnderTest;
    // The mesh path names a file that doesn't exist in the temp folder; Add layer still adds the
    // layer.
    typeInto(dialog, kObjFile, QString::fromStdString(folder.file("missing-mesh.obj")));
    click(dialog, kAddLayer);

    // The missing mesh is gathered first; stopping there writes nothing.
    services.fileAnswers = {path};
    click(dialog, kGenerate);
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(services.questions[0].caption, std::string("Problems in the Level"));
    // The problem is reported for layer 1, counting from one.
    QVERIFY2(services.questions[0].detail.find("error: layer 1: ") != std::string::npos,
             services.questions[0].detail.c_str());
    QVERIFY(services.messages.empty());
    QVERIFY(folder.entries().empty());

    // Queued again for the second run, which answers Generate and reaches the write.
    services.fileAnswers = {path};
    services.answers = {Answer::Generate};
    click(dialog, kGenerate);
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].text, std::string("An Error occured; double-check entered values."));
    QCOMPARE(services.messages[0].caption, std::string("Error"));
    QVERIFY(services.messages[0].icon == MessageIcon::Error);
    // The error's detail names the missing mesh file.
    QVERIFY2(services.messages[0].detail.find("missing-mesh.obj") != std::string::npos,
             services.messages[0].detail.c_str());
}

// Creates the application and runs every test slot of EditorShellTest; the moc file included after
// it is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(EditorShellTest)
#include "editor_shell_test.moc"
