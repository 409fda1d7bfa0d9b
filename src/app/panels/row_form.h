// What the layer form and the target form share: a form that shows the
// selected rows of its table, and the entry typed into it that is not in the
// table yet.
//
// The form "holds edits" while a field differs from what it showed when it
// last agreed with the table (rows shown, added or updated); each such field
// is one the designer changed. With several rows selected, a field on which
// they differ shows "(several values)" until the designer gives it one.
// Whenever the level or the selection changes, whoever changed it, the form
// follows the selected rows field by field: a field the designer hasn't
// changed shows the rows' value at once (a drag in the view shows in it), a
// changed one keeps what was typed; a form holding edits stays as it is when
// other rows are selected. follow() is the one place that decides it.
#pragma once

#include <optional>
#include <type_traits>
#include <vector>

#include "app/forms/form_baseline.h"
#include "app/forms/layer_form.h"
#include "app/forms/target_form.h"
#include "app/panels/table_list.h"
#include "document/level_document.h"

namespace kes::editor {

template <typename Form, typename Entry>
class RowForm {
public:
    RowForm(LevelDocument& document, LevelTable table, QListWidget& list, typename TableList<Entry>::ShowRow showRow)
        : document_(document), table_(table), list_(list, showRow)
    {
    }
    virtual ~RowForm() = default;

    // The form as the designer typed it, and showing a form.
    virtual Form form() const = 0;
    virtual void showForm(const Form& form) = 0;
    // The fields that show "(several values)" now, and showing them so
    // (the others as showForm left them).
    virtual FieldMask severalValuesShown() const = 0;
    virtual void showSeveralValues(FieldMask fields) = 0;

    const TableList<Entry>& list() const { return list_; }

    // The fields the designer changed since the form last agreed with the
    // table.
    FieldMask changed() const
    {
        return changedFields(baseline_.form(), baseline_.mixed(), form(), severalValuesShown(), fields());
    }
    bool holdsEdits() const { return changed() != 0; }
    // The row the form showed when it last agreed with the table: the
    // selected row, or -1 for an entry of its own or several rows.
    int shownRow() const { return baseline_.row(); }
    // Whether the form shows several rows.
    bool showsSeveralRows() const { return baseline_.rows().size() > 1; }

    // The entry the form holds that is not in the table: its edits, while
    // they make a complete entry.
    std::optional<Entry> draft() const
    {
        if (!holdsEdits())
            return std::nullopt;
        return entryFrom(form());
    }

    // The form shows rows `rows` of the table (as they are now).
    void showRows(const std::vector<int>& rows)
    {
        for (int row : rows)
            if (row < 0 || row >= document_.rowCount(table_))
                return;
        showRowsKeeping(rows, 0);
    }
    void showRow(int row) { showRows({row}); }

    // What the form holds is in the table now (added, updated).
    void applied() { baseline_.set(document_.selection().rows(table_), form(), severalValuesShown()); }

    // The selected rows with what the designer changed in the form
    // ("Update"): only the changed fields; the whole form when its edits were
    // kept from other rows.
    std::vector<Entry> entriesToUpdate() const
    {
        const std::vector<int>& rows = document_.selection().rows(table_);
        std::vector<Entry> entries;
        const bool shown = rows == baseline_.rows();
        for (int row : rows) {
            if (!shown)
                entries.push_back(entryFrom(form()).value_or(entryAt(row)));
            else
                entries.push_back(withFields(entryAt(row), form(), changed()));
        }
        return entries;
    }
    // Whether "Update" makes every selected row a complete entry.
    bool updateIsValid() const
    {
        const std::vector<int>& rows = document_.selection().rows(table_);
        if (rows.empty())
            return false;
        for (const Entry& entry : entriesToUpdate())
            if (!entryFrom(formFrom(entry)))
                return false;
        return true;
    }

    // The table's rows `first` to `last` changed.
    void rowsChanged(int first, int last)
    {
        list_.showRows(table(), first, last);
        list_.select(document_.selection().rows(table_));
        for (int row : document_.selection().rows(table_))
            if (row >= first && row <= last) {
                follow();
                return;
            }
    }

    void selectionChanged()
    {
        const std::vector<int>& rows = document_.selection().rows(table_);
        list_.select(rows);
        if (rows.empty())
            baseline_.set({}, form(), severalValuesShown()); // what the form holds stays, as its own
        else
            follow();
    }

    void levelReset()
    {
        list_.showAll(table());
        list_.select({});
        baseline_.set({}, form(), severalValuesShown());
    }

protected:
    LevelDocument& document() const { return document_; }
    // The entry of a complete form; none for an incomplete one.
    virtual std::optional<Entry> entryFrom(const Form& form) const = 0;
    virtual Form formFrom(const Entry& entry) const = 0;

private:
    const FixedTable<Entry>& table() const
    {
        if constexpr (std::is_same_v<Entry, LayerEntry>)
            return document_.layers();
        else
            return document_.targets();
    }
    const Entry& entryAt(int row) const { return table().at(row); }

    static const auto& fields()
    {
        if constexpr (std::is_same_v<Entry, LayerEntry>)
            return kLayerFormFields;
        else
            return kTargetFormFields;
    }
    static Entry withFields(const Entry& entry, const Form& typed, FieldMask changed)
    {
        if constexpr (std::is_same_v<Entry, LayerEntry>)
            return layerEntryWithFields(entry, typed, changed);
        else
            return targetEntryWithFields(entry, typed, changed);
    }

    // The form shows `rows`, keeping the fields in `keep` as typed.
    void showRowsKeeping(const std::vector<int>& rows, FieldMask keep)
    {
        std::vector<Form> forms;
        for (int row : rows)
            forms.push_back(formFrom(entryAt(row)));
        FieldMask mixed = 0;
        const Form now = mergedForm(forms, mixed, fields());
        const Form typed = form();
        const Form shown = keepTypedFields(typed, keep, now, fields());
        if (!(shown == typed) || severalValuesShown() != (mixed & ~keep)) {
            showForm(shown);
            showSeveralValues(mixed & ~keep);
        }
        baseline_.set(rows, now, mixed);
    }

    // The form follows the selected rows field by field; edits kept from
    // other rows stay whole.
    void follow()
    {
        const std::vector<int>& rows = document_.selection().rows(table_);
        const FieldMask keep = changed();
        if (rows != baseline_.rows() && keep) {
            baseline_.setRows(rows);
            return;
        }
        if (rows.empty())
            return;
        showRowsKeeping(rows, keep);
    }

    LevelDocument& document_;
    LevelTable table_;
    TableList<Entry> list_;
    FormBaseline<Form> baseline_;
};

} // namespace kes::editor
