/*
 * Binds the layer list and the layer form to the document's layer table through its RowForm base.
 * It converts between the form's fields and a LayerEntry, and shows or reports which fields hold
 * several values as a bitmask whose bit order is the field order used here. From the form and the
 * selection it enables the layer buttons and the fields the kind uses. It marks fields whose text
 * fails their checks, and it keeps the file checks until the inputs that name the files change. It
 * also turns picked file paths into stored paths, including the base path of a numbered animation
 * frame.
 */
#include "app/panels/layer_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/forms/animation_frames.h"
#include "app/panels/list_rows.h"
#include "app/panels/field_marks.h"
#include "app/panels/line_edit_text.h"
#include "app/panels/several_values.h"
#include "generate/layer_files.h"
#include "model/layer_kinds.h"
#include "model/number_text.h"
#include "model/stored_path.h"

namespace kes::editor {

// The RowForm base gets showLayerRow as the function that fills a list item from a layer entry.
LayerPanel::LayerPanel(LevelDocument& document, const LayerControls& controls, QLabel& frameFilesNote,
                       QObject* parent)
    : QObject(parent), RowForm(document, LevelTable::Layers, *controls.layerList, showLayerRow), ui_(controls),
      frameFilesNote_(frameFilesNote)
{
    // Installs the row delegate and the eye clicks, both tied to the document's layer visibility.
    setUpLayerRows(*ui_.layerList, document.layerVisibility());
    ui_.layerList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    takeOneValueWhenClicked(ui_.draw);
    takeOneValueWhenClicked(ui_.collision);
}

FieldMask LayerPanel::severalValuesShown() const
{
    // In the order of kLayerFormFields.
    const bool several[] = {showsSeveralValues(ui_.objFile), showsSeveralValues(ui_.bmpFile),
                            showsSeveralValues(ui_.draw),    showsSeveralValues(ui_.collision),
                            showsSeveralValues(ui_.layerKind), showsSeveralValues(ui_.speed),
                            showsSeveralValues(ui_.framesTillReset), showsSeveralValues(ui_.vibration),
                            showsSeveralValues(ui_.triggerArea)};
    // Bit i of the mask is entry i of the array, so showing several values for the OBJ file and
    // the kind sets bits 0 and 4; showSeveralValues and updateControls rely on this order.
    FieldMask mask = 0;
    for (std::size_t i = 0; i < std::size(several); ++i)
        mask |= several[i] ? fieldBit(i) : 0;
    return mask;
}

// The indices here must match the array order in severalValuesShown.
void LayerPanel::showSeveralValues(FieldMask fields)
{
    const auto several = [fields](std::size_t field) { return (fields & fieldBit(field)) != 0; };
    editor::showSeveralValues(ui_.objFile, several(0));
    editor::showSeveralValues(ui_.bmpFile, several(1));
    editor::showSeveralValues(ui_.draw, several(2));
    editor::showSeveralValues(ui_.collision, several(3));
    editor::showSeveralValues(ui_.layerKind, several(4));
    editor::showSeveralValues(ui_.speed, several(5));
    editor::showSeveralValues(ui_.framesTillReset, several(6));
    editor::showSeveralValues(ui_.vibration, several(7));
    editor::showSeveralValues(ui_.triggerArea, several(8));
}

void LayerPanel::showFigures(const LevelFigures& figures)
{
    showLayerFigures(*ui_.layerList, figures.layers);
}

LayerForm LayerPanel::form() const
{
    LayerForm form;
    form.objPath = fieldText(ui_.objFile);
    form.bmpPath = fieldText(ui_.bmpFile);
    // Only a fully checked box counts as true, so a partially checked box reads as false.
    form.draw = ui_.draw->checkState() == Qt::Checked;
    form.collision = ui_.collision->checkState() == Qt::Checked;
    form.kind = ui_.layerKind->currentIndex();
    form.speed = fieldText(ui_.speed);
    form.framesTillReset = fieldText(ui_.framesTillReset);
    form.vibration = fieldText(ui_.vibration);
    form.triggerArea = fieldText(ui_.triggerArea);
    return form;
}

void LayerPanel::showForm(const LayerForm& form)
{
    setFieldText(ui_.bmpFile, form.bmpPath);
    ui_.collision->setChecked(form.collision);
    ui_.draw->setChecked(form.draw);
    setFieldText(ui_.framesTillReset, form.framesTillReset);
    setFieldText(ui_.objFile, form.objPath);
    setFieldText(ui_.speed, form.speed);
    setFieldText(ui_.triggerArea, form.triggerArea);
    ui_.layerKind->setCurrentIndex(form.kind);
    setFieldText(ui_.vibration, form.vibration);
}

std::optional<LayerEntry> LayerPanel::entryFrom(const LayerForm& form) const
{
    // An invalid form yields no entry rather than a partial one.
    if (!layerFormIsValid(form))
        return std::nullopt;
    return layerEntryFromForm(form);
}

LayerForm LayerPanel::formFrom(const LayerEntry& entry) const
{
    return layerFormFromEntry(entry);
}

void LayerPanel::updateControls()
{
    const LayerForm form = this->form();
    // With several rows and their kinds differing, a field is enabled when
    // every one of their kinds uses it; likewise the texture when all are
    // drawn.
    LayerKindFields used = fieldsUsedBy(form.kind);
    bool drawn = form.draw;
    const std::vector<int>& rows = document().selection().layers;
    const FieldMask several = severalValuesShown();
    // When the selected rows' kinds differ, every field starts enabled and is ANDed with each
    // row's kind. For example, if one selected kind uses speed and another does not, speed ends up
    // disabled.
    if (several & fieldBit(4)) {
        used = {true, true, true, true};
        for (int row : rows) {
            const LayerKindFields of = fieldsUsedBy(document().layers().at(row).kind);
            used.speed = used.speed && of.speed;
            used.framesTillReset = used.framesTillReset && of.framesTillReset;
            used.vibration = used.vibration && of.vibration;
            used.triggerArea = used.triggerArea && of.triggerArea;
        }
    }
    // Differing draw flags across the selection disable the texture field.
    if (several & fieldBit(2))
        drawn = false;
    ui_.addLayer->setEnabled(layerFormIsValid(form));
    ui_.speed->setEnabled(used.speed);
    ui_.framesTillReset->setEnabled(used.framesTillReset);
    ui_.vibration->setEnabled(used.vibration);
    ui_.triggerArea->setEnabled(used.triggerArea);
    ui_.bmpFile->setEnabled(drawn);
    const int count = document().layers().count();
    // row is -1 unless exactly one row is selected, which disables both move buttons for several
    // or no rows.
    const int row = rows.size() == 1 ? rows.front() : -1;
    ui_.removeLayer->setEnabled(!rows.empty());
    // One row needs the whole form to be valid; several rows defer to updateIsValid from the base.
    ui_.updateLayer->setEnabled(rows.size() == 1 ? layerFormIsValid(form) : updateIsValid());
    ui_.moveLayerUp->setEnabled(row > 0);
    // With count 3, row 2 is the last row and cannot move down.
    ui_.moveLayerDown->setEnabled(row >= 0 && row + 1 < count);
    // Relinking needs a project folder and at least one layer.
    ui_.relink->setEnabled(!document().folder().empty() && count > 0);
}

void LayerPanel::updateMarks()
{
    const LayerForm form = this->form();
    const LayerKindFields used = fieldsUsedBy(form.kind);
    // A field the kind does not use gets an empty FieldCheck, which clears any mark left from an
    // earlier kind.
    markField(ui_.speed, used.speed ? checkNumberList(form.speed, 3) : FieldCheck{});
    markField(ui_.vibration, used.vibration ? checkNumberList(form.vibration, 3) : FieldCheck{});
    markField(ui_.triggerArea, used.triggerArea ? checkNumberList(form.triggerArea, 6) : FieldCheck{});
    const bool animated = isAnimatedLayerKind(form.kind);
    markField(ui_.framesTillReset,
              used.framesTillReset ? checkFrameCount(form.framesTillReset, animated) : FieldCheck{});

    // The files are looked at only when what names them changed.
    const std::string& folder = document().folder();
    const int frames = leadingInteger(form.framesTillReset);
    // The key joins the OBJ path, folder, kind and frame count with newlines. Any change reruns
    // the mesh check and the frame count; otherwise the cached results are reused.
    const std::string meshKey = form.objPath + '\n' + folder + '\n' + std::to_string(form.kind) + '\n'
        + std::to_string(frames);
    if (meshKey != meshCheckKey_) {
        meshCheckKey_ = meshKey;
        meshCheck_ = checkMeshFile(form.objPath, folder, form.kind, frames);
        // Only an animated kind with a non-empty OBJ path counts frame files; -1 means no note is
        // shown.
        frameFilesFound_ = animated && !form.objPath.empty()
            ? countFrameFiles(locateLayerMesh(layerEntryFromForm(form), folder).path)
            : -1;
    }
    // An undrawn layer gives an empty key and an empty check, so its texture field is never looked
    // at.
    const std::string textureKey = form.draw ? form.bmpPath + '\n' + folder : std::string();
    if (textureKey != textureCheckKey_) {
        textureCheckKey_ = textureKey;
        textureCheck_ = form.draw ? checkTextureFile(form.bmpPath, folder) : FieldCheck{};
    }
    markField(ui_.objFile, meshCheck_);
    markField(ui_.bmpFile, textureCheck_);
    const QString note = frameFilesFound_ >= 0 ? QString::fromStdString(frameFilesFoundText(frameFilesFound_)) : QString();
    // The label is set only when its text differs, so an unchanged note is not set again.
    if (frameFilesNote_.text() != note)
        frameFilesNote_.setText(note);
}

void LayerPanel::takeFilePath(QLineEdit* field, const std::string& path)
{
    const std::string& folder = document().folder();
    std::string stored = portablePath(path, folder);
    // Reads the kind from the combo box, not from the document, so the kind currently shown in the
    // form decides.
    if (field == ui_.objFile && isAnimatedLayerKind(ui_.layerKind->currentIndex())) {
        // A numbered frame file stands for its animation: store the base
        // and offer the frames found as the frame count.
        if (const std::optional<std::string> base = frameBasePath(stored)) {
            stored = *base;
            const int frames = countFrameFiles(resolveStoredPath(stored, folder));
            // The frame count field is left as it is when no frame files are found.
            if (frames > 0)
                setFieldText(ui_.framesTillReset, std::to_string(frames));
        }
    }
    setFieldText(field, stored);
}

void LayerPanel::movePaths(const std::string& fromFolder, const std::string& toFolder)
{
    // Whether the form held edits is taken before the paths are rewritten, because rewriting them
    // changes the fields. When it held none, applied() is called afterwards.
    const bool applied = !holdsEdits();
    for (QLineEdit* field : {ui_.objFile, ui_.bmpFile})
        setFieldText(field, movedStoredPath(fieldText(field), fromFolder, toFolder));
    if (applied)
        this->applied();
}

} // namespace kes::editor
