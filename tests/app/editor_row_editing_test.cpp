// Changing stored layers and targets in place: Update, Move up/down, the
// Delete key, edits in the form that are not applied yet, the look of the
// rows and lists that grow with the window.
#include <cmath>

#include <QApplication>
#include <QColor>
#include <QListWidget>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QUndoStack>

#include "editor_driver.h"
#include "fake_platform_services.h"
#include "app/panels/list_rows.h"

using namespace kes;
using namespace kes::editor;
using namespace kes::editor_test;

namespace {

// Each name goes into the obj field, then Add is clicked. The rest of the form is left as it
// stands, so each layer takes its other values from the form.
void addLayers(MainDialog& dialog, const QStringList& names)
{
    for (const QString& name : names) {
        typeInto(dialog, kObjFile, name);
        click(dialog, kAddLayer);
    }
}

// Positions are typed as comma lists such as "1,1,1"; the target list shows them with four
// decimals, as "1.0000,1.0000,1.0000".
void addTargets(MainDialog& dialog, const QStringList& positions)
{
    for (const QString& position : positions) {
        typeInto(dialog, kPosition, position);
        click(dialog, kAddTarget);
    }
}

// The contrast ratio of two colours as the accessibility guidelines
// define it: from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        // Converts an sRGB component to linear light. At or below 0.03928 it is scaled by 1/12.92;
        // above that, it follows the 2.4 power curve. For example, 0.5 gives ((0.5 + 0.055) /
        // 1.055)^2.4 ≈ 0.214.
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance is always on top, so the ratio is at least 1 whichever order a and b
    // come in. White (1.0) against black (0.0) gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The objPath of each stored layer in document order, to compare against what the rows show.
QStringList layerPaths(const MainDialog& dialog)
{
    QStringList paths;
    for (int i = 0; i < dialog.document().layers().count(); ++i)
        paths << QString::fromStdString(dialog.document().layers().at(i).objPath);
    return paths;
}

} // namespace

class EditorRowEditingTest : public QObject {
    Q_OBJECT

private slots:
    void updateReplacesTheSelectedLayerInPlace();
    void updateReplacesTheSelectedTargetInPlace();
    void moveKeepsTheRowSelected_data();
    void moveKeepsTheRowSelected();
    void unappliedEditsStayUntilDiscarded();
    void aFormNotYetAddedCountsAsUnapplied();
    void deleteKeyRemovesTheSelectedRow();
    void rowsShowKindPathAndColour();
    void layerBadgesAreExplainedInTheTooltip_data();
    void layerBadgesAreExplainedInTheTooltip();
    void layerBadgesAreReadableInLightAndDarkPalettes();
    void numbersShowWholeAtTheDefaultSize();
    void listsGrowWithTheWindow();
};

void EditorRowEditingTest::updateReplacesTheSelectedLayerInPlace()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    addLayers(dialog, {"a.obj", "b.obj", "c.obj"});
    QVERIFY(!isEnabled(dialog, kUpdateLayer)); // no row selected

    clickRow(dialog, kLayerList, 1);
    QVERIFY(isEnabled(dialog, kUpdateLayer));
    typeInto(dialog, kObjFile, "b2.obj");
    chooseRow(dialog, kLayerKind, 1); // Moving: Speed and Frames are needed
    // While Speed and Frames are empty, neither Update nor Add is enabled.
    QVERIFY(!isEnabled(dialog, kUpdateLayer));
    QVERIFY(!isEnabled(dialog, kAddLayer));
    typeInto(dialog, kSpeed, "0,1,0");
    typeInto(dialog, kFramesTillReset, "50");
    QVERIFY(isEnabled(dialog, kUpdateLayer));
    click(dialog, kUpdateLayer);

    QCOMPARE(rowTexts(dialog, kLayerList), (QStringList{"a.obj", "b2.obj", "c.obj"}));
    // Update keeps the row selected at the same index.
    QCOMPARE(selectedRowOf(dialog, kLayerList), 1);
    QCOMPARE(dialog.document().layers().at(1).kind, 1);
    QCOMPARE(dialog.document().layers().at(1).frames, 50);
    QCOMPARE(dialog.document().layers().at(1).speed, (std::array<float, 3>{0, 1, 0}));
    // An empty text from listsMismatch means the lists shown agree with the document.
    QCOMPARE(listsMismatch(dialog), QString());
    // One undo step puts the layer back as it was, in its place.
    dialog.document().undo();
    QCOMPARE(rowTexts(dialog, kLayerList), (QStringList{"a.obj", "b.obj", "c.obj"}));
    QCOMPARE(dialog.document().layers().at(1).kind, 0);
    dialog.document().redo();
    QCOMPARE(rowTexts(dialog, kLayerList), (QStringList{"a.obj", "b2.obj", "c.obj"}));
    QCOMPARE(selectedRowOf(dialog, kLayerList), 1);
    // What the form holds is applied: another row is shown without a question.
    clickRow(dialog, kLayerList, 2);
    // questions records every question the dialog asked through the services; none here.
    QVERIFY(services.questions.empty());
    QCOMPARE(textOf(dialog, kObjFile), QString("c.obj"));
}

void EditorRowEditingTest::updateReplacesTheSelectedTargetInPlace()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    addTargets(dialog, {"1,1,1", "2,2,2"});
    QVERIFY(!isEnabled(dialog, kUpdateTarget));
    clickRow(dialog, kTargetList, 0);
    // Two numbers are not a position, so Update stays disabled until the third is typed.
    typeInto(dialog, kPosition, "7,8");
    QVERIFY(!isEnabled(dialog, kUpdateTarget));
    typeInto(dialog, kPosition, "7,8,9");
    chooseRow(dialog, kTargetKind, 1);
    click(dialog, kUpdateTarget);
    // The updated target is shown with four decimals, like every stored position.
    QCOMPARE(rowTexts(dialog, kTargetList), (QStringList{"7.0000,8.0000,9.0000", "2.0000,2.0000,2.0000"}));
    QCOMPARE(dialog.document().targets().at(0).kind, 1);
    QCOMPARE(selectedRowOf(dialog, kTargetList), 0);
    QCOMPARE(listsMismatch(dialog), QString());
}

void EditorRowEditingTest::moveKeepsTheRowSelected_data()
{
    QTest::addColumn<bool>("layers");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("order"); // empty: the button is disabled
    QTest::addColumn<int>("selected");
    const QStringList a{"a.obj", "b.obj", "c.obj"};
    // The first row cannot go up (nor the last go down), so the button stays disabled and the
    // order and selection are unchanged.
    QTest::newRow("first layer up") << true << 0 << int(kMoveLayerUp) << QStringList() << 0;
    // Down from row 0 swaps rows 0 and 1, and the selection follows to row 1.
    QTest::newRow("first layer down") << true << 0 << int(kMoveLayerDown) << QStringList{"b.obj", "a.obj", "c.obj"} << 1;
    QTest::newRow("last layer down") << true << 2 << int(kMoveLayerDown) << QStringList() << 2;
    QTest::newRow("last layer up") << true << 2 << int(kMoveLayerUp) << QStringList{"a.obj", "c.obj", "b.obj"} << 1;
    QTest::newRow("first target up") << false << 0 << int(kMoveTargetUp) << QStringList() << 0;
    QTest::newRow("last target down") << false << 2 << int(kMoveTargetDown) << QStringList() << 2;
    // Targets move the same way: row 1 up becomes row 0.
    QTest::newRow("middle target up") << false << 1 << int(kMoveTargetUp)
                                      << QStringList{"2.0000,0.0000,0.0000", "1.0000,0.0000,0.0000",
                                                     "3.0000,0.0000,0.0000"}
                                      << 0;
}

void EditorRowEditingTest::moveKeepsTheRowSelected()
{
    QFETCH(bool, layers);
    QFETCH(int, row);
    QFETCH(int, button);
    QFETCH(QStringList, order);
    QFETCH(int, selected);
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    addLayers(dialog, {"a.obj", "b.obj", "c.obj"});
    addTargets(dialog, {"1,0,0", "2,0,0", "3,0,0"});
    // Both lists are filled in every row; `layers` picks the one that is driven.
    const int list = layers ? kLayerList : kTargetList;
    const QStringList before = rowTexts(dialog, list);
    QVERIFY(!isEnabled(dialog, button)); // nothing selected yet
    clickRow(dialog, list, row);
    // Enabled exactly when the selected row can move that way.
    QCOMPARE(isEnabled(dialog, button), !order.isEmpty());
    // The click is made even on a disabled button; the order must then stay as it was.
    click(dialog, button);
    QCOMPARE(rowTexts(dialog, list), order.isEmpty() ? before : order);
    QCOMPARE(selectedRowOf(dialog, list), selected);
    if (!order.isEmpty()) {
        // Undo moves it back, the selection with it; redo moves it again.
        dialog.document().undo();
        QCOMPARE(rowTexts(dialog, list), before);
        QCOMPARE(selectedRowOf(dialog, list), row);
        dialog.document().redo();
        QCOMPARE(rowTexts(dialog, list), order);
        QCOMPARE(selectedRowOf(dialog, list), selected);
    }
    QCOMPARE(listsMismatch(dialog), QString());
    // The paths held by the rows must follow the move just as the stored layers do.
    if (layers)
        QCOMPARE(layerRowPaths(dialog), layerPaths(dialog));
    // The moved row is still the one the form shows: selecting it again
    // after a change asks nothing, and Update writes it where it now is.
    if (layers) {
        // Up when a row is above, else down; the second click undoes the first. After "first layer
        // down" the row is at 1, so it goes up to 0 and back down to 1.
        const int up = selected > 0 ? kMoveLayerUp : kMoveLayerDown;
        click(dialog, up);
        click(dialog, up == kMoveLayerUp ? kMoveLayerDown : kMoveLayerUp);
        QCOMPARE(selectedRowOf(dialog, list), selected);
        typeInto(dialog, kObjFile, "moved.obj");
        click(dialog, kUpdateLayer);
        // Update wrote into the row's new index, and nothing was asked, so the form still belongs
        // to the moved row.
        QCOMPARE(dialog.document().layers().at(selected).objPath, std::string("moved.obj"));
        QVERIFY(services.questions.empty());
    }
}

void EditorRowEditingTest::unappliedEditsStayUntilDiscarded()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    addLayers(dialog, {"a.obj", "b.obj"});
    clickRow(dialog, kLayerList, 0);
    typeInto(dialog, kObjFile, "a-edited.obj");

    // "Keep Editing": the selection goes back to the edited row, the form
    // keeps what was typed and Update can still apply it.
    clickRow(dialog, kLayerList, 1);
    // services.answers is empty here, and the edited row is expected to stay selected.
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(services.questions[0].caption, std::string("Unapplied Changes"));
    QCOMPARE(services.questions[0].answers, (std::vector<Answer>{Answer::Discard, Answer::Cancel}));
    // Rows are named counting from 1: row 0 is "layer 1", and target row 1 is "target 2".
    QVERIFY(services.questions[0].text.find("layer 1") != std::string::npos);
    QCOMPARE(selectedRowOf(dialog, kLayerList), 0);
    QCOMPARE(textOf(dialog, kObjFile), QString("a-edited.obj"));
    QVERIFY(isEnabled(dialog, kUpdateLayer));

    // "Discard": the other row is shown.
    services.answers = {Answer::Discard};
    clickRow(dialog, kLayerList, 1);
    QCOMPARE(services.questions.size(), std::size_t(2));
    QCOMPARE(selectedRowOf(dialog, kLayerList), 1);
    QCOMPARE(textOf(dialog, kObjFile), QString("b.obj"));
    // a-edited.obj was never applied, so the stored layers are unchanged.
    QCOMPARE(layerPaths(dialog), (QStringList{"a.obj", "b.obj"}));

    // Targets ask the same way.
    addTargets(dialog, {"1,1,1", "2,2,2"});
    clickRow(dialog, kTargetList, 1);
    typeInto(dialog, kPosition, "5,5,5");
    // No answer is queued again, so the target form keeps 5,5,5 and row 1 stays selected.
    clickRow(dialog, kTargetList, 0);
    QCOMPARE(services.questions.size(), std::size_t(3));
    QVERIFY(services.questions[2].text.find("target 2") != std::string::npos);
    QCOMPARE(textOf(dialog, kPosition), QString("5,5,5"));
    QCOMPARE(selectedRowOf(dialog, kTargetList), 1);
}

void EditorRowEditingTest::aFormNotYetAddedCountsAsUnapplied()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    addLayers(dialog, {"a.obj"});
    typeInto(dialog, kObjFile, "new.obj"); // typed, not added
    clickRow(dialog, kLayerList, 0);
    QCOMPARE(services.questions.size(), std::size_t(1));
    QVERIFY(services.questions[0].text.find("not added") != std::string::npos);
    // -1: nothing selected, as before the click, and the typed new.obj stays in the form.
    QCOMPARE(selectedRowOf(dialog, kLayerList), -1);
    QCOMPARE(textOf(dialog, kObjFile), QString("new.obj"));
    click(dialog, kAddLayer);
    clickRow(dialog, kLayerList, 0); // added: nothing left to lose
    // Still one question in all: adding left nothing unapplied.
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(textOf(dialog, kObjFile), QString("a.obj"));
}

void EditorRowEditingTest::deleteKeyRemovesTheSelectedRow()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    addLayers(dialog, {"a.obj", "b.obj", "c.obj"});
    addTargets(dialog, {"1,1,1", "2,2,2"});

    QTest::keyClick(dialog.control(kLayerList), Qt::Key_Delete); // nothing selected
    QCOMPARE(dialog.document().layers().count(), 3);
    clickRow(dialog, kLayerList, 1);
    QTest::keyClick(dialog.control(kLayerList), Qt::Key_Delete);
    QCOMPARE(rowTexts(dialog, kLayerList), (QStringList{"a.obj", "c.obj"}));
    // After a Delete nothing is selected, not a neighbouring row.
    QCOMPARE(selectedRowOf(dialog, kLayerList), -1);

    clickRow(dialog, kTargetList, 0);
    // The target list handles Delete the same way.
    QTest::keyClick(dialog.control(kTargetList), Qt::Key_Delete);
    QCOMPARE(rowTexts(dialog, kTargetList), QStringList{"2.0000,2.0000,2.0000"});
    QCOMPARE(listsMismatch(dialog), QString());
    // Delete in an edit deletes a character, not a row.
    typeInto(dialog, kObjFile, "xy");
    QTest::keyClick(edit(dialog, kObjFile), Qt::Key_Home);
    QTest::keyClick(edit(dialog, kObjFile), Qt::Key_Delete);
    QCOMPARE(textOf(dialog, kObjFile), QString("y"));
    // Still two layers: Delete in the edit removed no row.
    QCOMPARE(dialog.document().layers().count(), 2);
}

void EditorRowEditingTest::rowsShowKindPathAndColour()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    // Over 200 characters, far wider than a row, so only part of it can be shown.
    const QString longPath = "/levels/" + QString(200, 'd') + "/ground.obj";
    LayerForm form;
    form.objPath = longPath.toStdString();
    form.bmpPath = "grass.bmp";
    form.draw = true;
    form.collision = true;
    // Kind 1 is shown as Moving, which is why speed and frames are filled in.
    form.kind = 1;
    form.speed = "1,0,0";
    form.framesTillReset = "10";
    typeLayerForm(dialog, form);
    click(dialog, kAddLayer);
    addTargets(dialog, {"1,1,1"});
    // Only the second target is added with kind 1; the first kept the form's earlier kind.
    chooseRow(dialog, kTargetKind, 1);
    addTargets(dialog, {"2,2,2"});

    QListWidgetItem* layer = listOf(dialog, kLayerList)->item(0);
    QCOMPARE(layer->text(), QString("ground.obj")); // the file name; the stored path whole in the tooltip
    QVERIFY(layer->toolTip().startsWith(longPath + "\n"));
    QVERIFY(layer->toolTip().contains("Moving"));
    // The badge is the kind, then D when drawn and C when it has collision.
    QCOMPARE(layerBadgeText(dialog.document().layers().at(0)), QString("Moving D C"));
    // Long names are cut in the middle, so both ends stay visible.
    QCOMPARE(listOf(dialog, kLayerList)->textElideMode(), Qt::ElideMiddle);

    QListWidget* targets = listOf(dialog, kTargetList);
    // A target's colour is its item's decoration: kind 0 is greenish and kind 1 reddish, as the
    // checks below require.
    const QColor goal = targets->item(0)->data(Qt::DecorationRole).value<QColor>();
    const QColor brake = targets->item(1)->data(Qt::DecorationRole).value<QColor>();
    QVERIFY(goal.green() > goal.red());
    QVERIFY(brake.red() > brake.green());
    QVERIFY(targets->item(1)->toolTip().startsWith("Red"));
    // Updating a target's kind changes its colour.
    clickRow(dialog, kTargetList, 1);
    chooseRow(dialog, kTargetKind, 0);
    click(dialog, kUpdateTarget);
    QCOMPARE(targets->item(1)->data(Qt::DecorationRole).value<QColor>(), goal);
}

void EditorRowEditingTest::layerBadgesAreExplainedInTheTooltip_data()
{
    QTest::addColumn<bool>("draw");
    QTest::addColumn<bool>("collision");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("legend"); // the tooltip's last line; empty: no legend
    QTest::newRow("both") << true << true << "Static D C" << "Badge: Static D C (D: drawn, C: collision)";
    QTest::newRow("drawn") << true << false << "Static D" << "Badge: Static D (D: drawn)";
    QTest::newRow("collision") << false << true << "Static C" << "Badge: Static C (C: collision)";
    // With neither flag the badge is the kind alone, and the tooltip has no legend line.
    QTest::newRow("neither") << false << false << "Static" << "";
}

void EditorRowEditingTest::layerBadgesAreExplainedInTheTooltip()
{
    QFETCH(bool, draw);
    QFETCH(bool, collision);
    QFETCH(QString, badge);
    QFETCH(QString, legend);
    // The row is filled straight from an entry, without a dialog.
    LayerEntry entry;
    entry.objPath = "ground.obj";
    entry.bmpPath = "grass.bmp";
    entry.draw = draw ? 1 : 0;
    entry.collision = collision ? 1 : 0;
    QListWidget list;
    LayerVisibility visibility;
    setUpLayerRows(list, visibility);
    showLayerRow(list, 0, entry);
    QCOMPARE(layerBadgeText(entry), badge);
    // The path is the tooltip's first line and the legend its last.
    const QStringList lines = list.item(0)->toolTip().split('\n');
    QCOMPARE(lines.first(), QString("ground.obj"));
    if (legend.isEmpty())
        QVERIFY2(!lines.last().startsWith("Badge"), qPrintable(lines.last()));
    else
        QCOMPARE(lines.last(), legend);
}

void EditorRowEditingTest::layerBadgesAreReadableInLightAndDarkPalettes()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QVERIFY(fusion);
    // Fusion's standard palette is the light one; the dark one overrides base, text, window and
    // window text on top of it.
    QPalette dark = fusion->standardPalette();
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    for (const QPalette& palette : {fusion->standardPalette(), dark}) {
        const BadgeColours colours = badgeColours(palette);
        // The letters need at least 4.5 to 1 against their box, and the box at least 3 to 1
        // against the row's base colour.
        QVERIFY2(contrast(colours.box, colours.letters) >= 4.5,
                 qPrintable(colours.box.name() + " " + colours.letters.name()));
        // The box stands out from the row.
        QVERIFY2(contrast(colours.box, palette.color(QPalette::Base)) >= 3,
                 qPrintable(colours.box.name() + " " + palette.color(QPalette::Base).name()));
    }
}

void EditorRowEditingTest::numbersShowWholeAtTheDefaultSize()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    // What a hover shows over `widget`.
    auto tipOver = [](QWidget* widget) {
        const QPoint at = widget->rect().center();
        QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &hover);
        // Empty when no tooltip is shown.
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    // Six numbers at their widest, longer than these fields at the default size.
    const QString longest = "-1000.0000,1000.0000,-1000.0000,1000.0000,-1000.0000,1000.0000";
    for (int id : {kTriggerArea, kSpeed, kVibration, kPosition, kStartPosition, kBackgroundColor}) {
        QLineEdit* field = edit(dialog, id);
        const QString help = field->toolTip();
        field->setText(longest);
        // Only a field too narrow for the text is checked; its tooltip must hold both the whole
        // text and the field's own help.
        if (field->fontMetrics().horizontalAdvance(longest) <= field->contentsRect().width())
            continue;
        const QString tip = tipOver(field);
        QVERIFY2(tip.contains(longest) && tip.contains(help), qPrintable(QString::number(id) + ": " + tip));
    }
    // A field that shows its text whole keeps its own tooltip.
    QLineEdit* frames = edit(dialog, kFramesTillReset);
    frames->setText("25");
    QCOMPARE(tipOver(frames), frames->toolTip());

    // The target list's rows: their position whole in the tooltip.
    addTargets(dialog, {"-1000.0000,-1000.0000,-1000.0000"});
    QListWidgetItem* row = listOf(dialog, kTargetList)->item(0);
    QCOMPARE(row->text(), QString("-1000.0000,-1000.0000,-1000.0000"));
    QVERIFY2(row->toolTip().contains(row->text()), qPrintable(row->toolTip()));
}

void EditorRowEditingTest::listsGrowWithTheWindow()
{
    FakePlatformServices services;
    MainDialog dialog(services);
    QVERIFY(showAndActivate(dialog));
    // The first layout's size and positions, compared after the resize.
    const QSize laidOut = dialog.size();
    const QRect layers = dialog.control(kLayerList)->geometry();
    const QRect targets = dialog.control(kTargetList)->geometry();
    const QRect browse = dialog.control(kBrowseObj)->geometry();
    const QRect generate = dialog.control(kGenerate)->geometry();
    const QRect speed = dialog.control(kSpeed)->geometry();

    // The extra height goes to the lists, two thirds to the layers; the
    // extra width to the preview beside the form.
    dialog.resize(laidOut + QSize(200, 150));
    QTRY_COMPARE(dialog.size(), laidOut + QSize(200, 150));
    // The 150 extra pixels of height split 100 to the layer list and 50 to the target list; the
    // target list also moves down by 100.
    QCOMPARE(dialog.control(kLayerList)->geometry(), layers.adjusted(0, 0, 0, 100));
    QCOMPARE(dialog.control(kTargetList)->geometry(), targets.adjusted(0, 100, 0, 150));
    // The browse button stays where it was.
    QCOMPARE(dialog.control(kBrowseObj)->geometry(), browse);
    QCOMPARE(dialog.control(kSpeed)->geometry(), speed); // the form's fields stay at the top
    // Generate moves down by the whole 150.
    QCOMPARE(dialog.control(kGenerate)->geometry(), generate.translated(0, 150));
    // The remove button stays aligned with the bottom of the layer list.
    QCOMPARE(dialog.control(kRemoveLayer)->geometry().bottom(), dialog.control(kLayerList)->geometry().bottom());

    // Shrinking back restores the first layout; QTRY_COMPARE waits for the resize to be processed.
    dialog.resize(laidOut);
    QTRY_COMPARE(dialog.control(kLayerList)->geometry(), layers);
}

QTEST_MAIN(EditorRowEditingTest)
#include "editor_row_editing_test.moc"
