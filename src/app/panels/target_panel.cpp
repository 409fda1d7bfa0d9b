/*
 * Fills in RowForm for the target table. It reads and writes the position edit and the kind list
 * as a TargetForm, maps those two fields to mask bits, and turns forms into entries through the
 * target-form functions. updateControls() and updateMarks() set the buttons and the field marks
 * from the current form and the document's selection.
 */
#include "app/panels/target_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/panels/list_rows.h"
#include "app/panels/field_marks.h"
#include "app/panels/line_edit_text.h"
#include "app/panels/several_values.h"

namespace kes::editor {

TargetPanel::TargetPanel(LevelDocument& document, const TargetControls& controls, QObject* parent)
    : QObject(parent), RowForm(document, LevelTable::Targets, *controls.targetList, showTargetRow), ui_(controls)
{
    setUpTargetRows(*ui_.targetList);
    // Extended selection lets several rows be selected, which RowForm shows with "(several
    // values)".
    ui_.targetList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

FieldMask TargetPanel::severalValuesShown() const
{
    // In the order of kTargetFormFields.
    return (showsSeveralValues(ui_.position) ? fieldBit(0) : 0) | (showsSeveralValues(ui_.targetKind) ? fieldBit(1) : 0);
}

void TargetPanel::showSeveralValues(FieldMask fields)
{
    editor::showSeveralValues(ui_.position, (fields & fieldBit(0)) != 0);
    editor::showSeveralValues(ui_.targetKind, (fields & fieldBit(1)) != 0);
}

TargetForm TargetPanel::form() const
{
    TargetForm form;
    form.position = fieldText(ui_.position);
    // While the kind shows several values the list has no current item, so this is -1.
    form.kind = ui_.targetKind->currentIndex();
    return form;
}

void TargetPanel::showForm(const TargetForm& form)
{
    setFieldText(ui_.position, form.position);
    ui_.targetKind->setCurrentIndex(form.kind);
}

std::optional<TargetEntry> TargetPanel::entryFrom(const TargetForm& form) const
{
    if (!targetFormIsValid(form))
        return std::nullopt;
    return targetEntryFromForm(form);
}

TargetForm TargetPanel::formFrom(const TargetEntry& entry) const
{
    return targetFormFromEntry(entry);
}

void TargetPanel::updateControls()
{
    const bool valid = targetFormIsValid(form());
    ui_.addTarget->setEnabled(valid);
    const std::vector<int>& rows = document().selection().targets;
    const int row = rows.size() == 1 ? rows.front() : -1;
    ui_.removeTarget->setEnabled(!rows.empty());
    // With one selected row the form itself must be valid; with several, each row as it would be
    // updated must be.
    ui_.updateTarget->setEnabled(rows.size() == 1 ? valid : updateIsValid());
    ui_.moveTargetUp->setEnabled(row > 0);
    // Moving needs exactly one selected row, and for down it must not be the last one.
    ui_.moveTargetDown->setEnabled(row >= 0 && row + 1 < document().targets().count());
}

void TargetPanel::updateMarks()
{
    markField(ui_.position, checkNumberList(fieldText(ui_.position), 3));
}

} // namespace kes::editor
