// The form in a wide window: dragging the edge between the form and the
// preview gives the form width, which its text fields and lists take while
// the arrangement stays; the lists' rows show a layer's file name and a
// target's position whole. What the widgets draw is read back from a paint
// device that records the texts drawn on it.
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTest>
#include <QTextItem>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <memory>

#include "app/viewport/preview_pane.h"
#include "dialog_under_test.h"
#include "editor_driver.h"

using namespace kes;
using namespace kes::editor;
using namespace kes::editor_test;

namespace {

// A text as drawn: where it starts and how far it reaches, in the painted
// widget's pixels.
struct DrawnText {
    QString text;
    double left = 0, right = 0;
};

// Records every text drawn on it, with where it was drawn; draws nothing.
class TextRecorder : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QList<DrawnText>& texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 1000;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyTransform)
                transform_ = state.transform();
            if (state.state() & DirtyFont)
                font_ = state.font();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QPointF start = transform_.map(at);
            texts.append({item.text(), start.x(), start.x() + item.width()});
        }
        Type type() const override { return User; }

        QList<DrawnText> texts;

    private:
        QTransform transform_;
        QFont font_;
    };
    mutable Engine engine_;
};

// The texts `widget` draws, as it is now.
QList<DrawnText> drawnTexts(QWidget* widget)
{
    TextRecorder recorder;
    widget->render(&recorder);
    return recorder.texts();
}

QString describe(const QList<DrawnText>& texts)
{
    QStringList lines;
    for (const DrawnText& drawn : texts)
        lines << QString("'%1' from %2 to %3").arg(drawn.text).arg(drawn.left).arg(drawn.right);
    return lines.join("; ");
}

// Whether `widget` draws `text` whole, all of it between its left and right
// edges.
bool drawsWhole(QWidget* widget, const QString& text)
{
    for (const DrawnText& drawn : drawnTexts(widget))
        if (drawn.text == text && drawn.left >= 0 && drawn.right <= widget->width())
            return true;
    return false;
}

// Whether the field shows all of its text, as after typing it: the text is
// not scrolled, and fits between the field's edges by its font.
bool fieldShowsAll(QLineEdit* field)
{
    field->end(false);
    return drawsWhole(field, field->text())
        && field->fontMetrics().horizontalAdvance(field->text()) < field->contentsRect().width();
}

QToolButton* previewToggle(const MainDialog& dialog)
{
    for (auto* button : dialog.findChildren<QToolButton*>())
        if (button->accessibleName() == "Show level preview")
            return button;
    return nullptr;
}

// Drags `toggle` with the left button by `dx` pixels, in steps, as a hand
// does; the toggle moves along with the mouse.
void dragSideways(QToolButton* toggle, int dx)
{
    const QPoint start = toggle->mapToGlobal(toggle->rect().center());
    QTest::mousePress(toggle, Qt::LeftButton, {}, toggle->rect().center());
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(toggle, toggle->mapFromGlobal(start + QPoint(dx * i / kSteps, 0)));
    QTest::mouseRelease(toggle, Qt::LeftButton, {}, toggle->mapFromGlobal(start + QPoint(dx, 0)));
}

// The form's controls (the dialog's own children left of the toggle), by
// object, with their geometry.
QList<QPair<QWidget*, QRect>> formControls(const MainDialog& dialog, int formRight)
{
    QList<QPair<QWidget*, QRect>> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry().right() < formRight)
            controls.append({child, child->geometry()});
    return controls;
}

// What the arrangement of the form is: for every two controls, whether they
// overlap (a group box and what stands in it), and for two on the same line
// which is left of the other. (Their heights and tops are checked apart.)
QStringList arrangementOf(const QList<QPair<QWidget*, QRect>>& controls)
{
    QStringList facts;
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect a = controls[i].second, b = controls[j].second;
            const QString pair = QString("%1/%2 ").arg(i).arg(j);
            if (a.intersects(b))
                facts << pair + "overlap";
            else if (a.top() <= b.bottom() && b.top() <= a.bottom())
                facts << pair + (a.right() < b.left() ? "left of" : "right of");
        }
    }
    return facts;
}

// Where `control` is among `controls`.
QRect placeOf(const QList<QPair<QWidget*, QRect>>& controls, const QWidget* control)
{
    for (const auto& [widget, rect] : controls)
        if (widget == control)
            return rect;
    return {};
}

// A layer of the widest kind, drawn and colliding, from outside the project;
// a target far from the origin; six numbers in every field that takes six.
void fillTheForm(MainDialog& dialog, const QString& meshPath)
{
    LayerForm form;
    form.objPath = meshPath.toStdString();
    form.bmpPath = "grass.bmp";
    form.draw = true;
    form.collision = true;
    form.kind = 5; // Animated-Trigger
    form.speed = "0,0,0";
    form.framesTillReset = "12";
    form.vibration = "0,0,0";
    form.triggerArea = "-10.0000,10.0000,-2.0000,5.0000,-10.0000,10.0000";
    typeLayerForm(dialog, form);
    QVERIFY(isEnabled(dialog, kAddLayer));
    click(dialog, kAddLayer);
    typeInto(dialog, kPosition, "-1000.125,-1000.5,250.75");
    click(dialog, kAddTarget);
    typeInto(dialog, kStartPosition, "0.0000,1.0000,-15.0000,0.0000,90.0000,0.0000");
    QCOMPARE(listsMismatch(dialog), QString());
}

} // namespace

class EditorWideFormTest : public QObject {
    Q_OBJECT

private slots:
    void init() { dialogUnderTest = std::make_unique<DialogUnderTest>(); }
    void cleanup() { dialogUnderTest.reset(); }

    void theEdgeGivesTheFormWidthAndItsFieldsAndListsTakeIt();
    void rowsShowTheFileNameAndThePositionWhole();
    void namesTooLongForTheListKeepWhatTellsThemApart();

private:
    std::unique_ptr<DialogUnderTest> dialogUnderTest;
};

void EditorWideFormTest::theEdgeGivesTheFormWidthAndItsFieldsAndListsTakeIt()
{
    auto& [services, dialog] = *dialogUnderTest;
    QVERIFY(showAndActivate(dialog));
    fillTheForm(dialog, "/tmp/design-" + QString(60, 'x') + "/ground.obj");
    if (QTest::currentTestFailed())
        return;
    QToolButton* toggle = previewToggle(dialog);
    QVERIFY(toggle);
    PreviewPane* pane = dialog.preview();
    const int formRight = toggle->mapTo(&dialog, QPoint(0, 0)).x();
    const QList<QPair<QWidget*, QRect>> laidOut = formControls(dialog, formRight);
    QVERIFY(laidOut.size() > 40);

    // A wider window widens the preview; the form stays as it was laid out.
    dialog.resize(1600, dialog.height());
    QTRY_COMPARE(dialog.width(), 1600);
    QCOMPARE(formControls(dialog, formRight), laidOut);
    QVERIFY2(!fieldShowsAll(edit(dialog, kTriggerArea)), "the field is expected narrow before the drag");

    // Dragging the edge to the right gives the form the width: the fields
    // and lists grow, and the preview stays shown.
    const int paneWidth = pane->width();
    dragSideways(toggle, 420);
    QTRY_COMPARE(toggle->mapTo(&dialog, QPoint(0, 0)).x(), formRight + 420);
    QVERIFY(toggle->isChecked());
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->width(), paneWidth - 420);
    QCOMPARE(pane->x(), toggle->mapTo(&dialog, QPoint(toggle->width(), 0)).x());
    const QList<QPair<QWidget*, QRect>> widened = formControls(dialog, formRight + 420);
    QCOMPARE(widened.size(), laidOut.size());
    for (int i = 0; i < widened.size(); ++i) {
        QCOMPARE(widened[i].first, laidOut[i].first);
        // Nothing shrinks, nothing moves up or down, nothing moves left.
        QVERIFY(widened[i].second.width() >= laidOut[i].second.width());
        QCOMPARE(widened[i].second.top(), laidOut[i].second.top());
        QCOMPARE(widened[i].second.height(), laidOut[i].second.height());
        QVERIFY(widened[i].second.left() >= laidOut[i].second.left());
        QVERIFY(widened[i].second.right() < formRight + 420);
    }
    // The same rows and columns, in the same order.
    QCOMPARE(arrangementOf(widened), arrangementOf(laidOut));
    // Every text field and both lists are wider.
    for (int id : {kTitle, kAuthor, kStartPosition, kBackgroundColor, kFramesLR, kObjFile, kBmpFile, kSpeed,
                   kFramesTillReset, kVibration, kTriggerArea, kPosition, kLayerList, kTargetList}) {
        QWidget* control = dialog.control(id);
        QVERIFY2(control->width() > placeOf(laidOut, control).width(), qPrintable(control->accessibleName()));
    }
    // Six numbers and the whole start position show.
    for (int id : {kTriggerArea, kStartPosition}) {
        QLineEdit* field = edit(dialog, id);
        QTRY_VERIFY2(fieldShowsAll(field), qPrintable(field->accessibleName() + ": " + describe(drawnTexts(field))));
    }
    // The rows show the whole file name beside the whole badge, and the
    // whole position.
    QListWidget* layers = listOf(dialog, kLayerList);
    QTRY_VERIFY2(drawsWhole(layers->viewport(), "ground.obj") && drawsWhole(layers->viewport(), "Animated-Trigger D C"),
                 qPrintable(describe(drawnTexts(layers->viewport()))));
    QListWidget* targets = listOf(dialog, kTargetList);
    QTRY_VERIFY2(drawsWhole(targets->viewport(), "-1000.1250,-1000.5000,250.7500"),
                 qPrintable(describe(drawnTexts(targets->viewport()))));

    // A click on the edge still hides the preview; the form keeps its width.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!pane->isVisible());
    QTRY_COMPARE(dialog.width(), formRight + 420 + toggle->width());
    QCOMPARE(formControls(dialog, formRight + 420), widened);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(pane->isVisible());

    // A narrower window takes the width back from the form before the
    // preview gets narrower than it may; the smallest window gives the
    // form as it was laid out.
    dialog.resize(dialog.minimumWidth(), dialog.height());
    QTRY_COMPARE(formControls(dialog, formRight), laidOut);
    QVERIFY(pane->width() > 0);

    // Dragging back to the left stops at the form's own width.
    dialog.resize(1600, dialog.height());
    QTRY_COMPARE(dialog.width(), 1600);
    dragSideways(toggle, 300);
    QTRY_COMPARE(toggle->mapTo(&dialog, QPoint(0, 0)).x(), formRight + 300);
    dragSideways(toggle, -600);
    QTRY_COMPARE(toggle->mapTo(&dialog, QPoint(0, 0)).x(), formRight);
    QCOMPARE(formControls(dialog, formRight), laidOut);
}

void EditorWideFormTest::rowsShowTheFileNameAndThePositionWhole()
{
    auto& [services, dialog] = *dialogUnderTest;
    QVERIFY(showAndActivate(dialog));
    const QString path = "/tmp/design-" + QString(60, 'x') + "/ground.obj";
    fillTheForm(dialog, path);
    if (QTest::currentTestFailed())
        return;

    // At the size the form is laid out at, the file name keeps its room and
    // the badge's kind gives way; the badge stays in the row. The folder is
    // in the tooltip.
    QListWidget* layers = listOf(dialog, kLayerList);
    QListWidgetItem* row = layers->item(0);
    QCOMPARE(row->text(), QString("ground.obj"));
    QVERIFY2(row->toolTip().startsWith(path + "\n"), qPrintable(row->toolTip()));
    QTRY_VERIFY2(drawsWhole(layers->viewport(), "ground.obj"), qPrintable(describe(drawnTexts(layers->viewport()))));
    const QList<DrawnText> drawn = drawnTexts(layers->viewport());
    QVERIFY2(std::any_of(drawn.begin(), drawn.end(),
                         [&](const DrawnText& text) {
                             return text.text.startsWith("A") && text.text.endsWith(" D C")
                                 && text.right <= layers->viewport()->width();
                         }),
             qPrintable(describe(drawn)));
    // The list never scrolls sideways.
    QCOMPARE(layers->visualItemRect(row).width(), layers->viewport()->width());

    // A target's whole position, as the form shows it.
    QListWidget* targets = listOf(dialog, kTargetList);
    QCOMPARE(targets->item(0)->text(), QString("-1000.1250,-1000.5000,250.7500"));
    QVERIFY(targets->item(0)->toolTip().contains("-1000.1250,-1000.5000,250.7500"));
    QCOMPARE(targets->visualItemRect(targets->item(0)).width(), targets->viewport()->width());
    // At the dialog's first size a long position is cut in its middle;
    // widened, the list shows it whole (above).
    typeInto(dialog, kPosition, "15,1,-2.5");
    click(dialog, kAddTarget);
    QTRY_COMPARE(targets->item(1)->text(), QString("15.0000,1.0000,-2.5000"));
}

void EditorWideFormTest::namesTooLongForTheListKeepWhatTellsThemApart()
{
    auto& [services, dialog] = *dialogUnderTest;
    QVERIFY(showAndActivate(dialog));
    // Two names alike but for their ends, too long for the list at the
    // size the form is laid out at.
    const QStringList names = {"platform_left_upper_05.obj", "platform_left_upper_25.obj"};
    for (const QString& name : names) {
        LayerEntry entry;
        entry.objPath = ("/tmp/" + name).toStdString();
        dialog.document().addRow(entry, QStringLiteral("Add layer"));
    }
    QListWidget* layers = listOf(dialog, kLayerList);
    QTRY_COMPARE(layers->count(), 2);
    // Each row drawn starts as its name does and ends as it does (less
    // ".obj"), within the list.
    const auto tellsApart = [&] {
        const QList<DrawnText> drawn = drawnTexts(layers->viewport());
        return std::all_of(names.begin(), names.end(), [&](const QString& name) {
            const QString end = name.mid(name.size() - 6, 2); // "05", "25"
            return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& text) {
                return text.text.startsWith("pl") && text.text.endsWith(end)
                    && text.right <= layers->viewport()->width();
            });
        });
    };
    QTRY_VERIFY2(tellsApart(), qPrintable(describe(drawnTexts(layers->viewport()))));
    // The whole name in the row's text and its tooltip.
    QCOMPARE(layers->item(0)->text(), names[0]);
}

QTEST_MAIN(EditorWideFormTest)
#include "editor_wide_form_test.moc"
