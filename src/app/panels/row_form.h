// What the layer form and the target form share: a form that shows the
// selected row of its table, and the entry typed into it that is not in the
// table yet.
//
// The form "holds edits" while it differs from what it showed when it last
// agreed with the table (a row shown, added or updated); each field that
// differs is one the designer changed. Whenever the level or the selection
// changes, whoever changed it, the form follows the selected row field by
// field: a field the designer hasn't changed shows the row's value at once
// (a drag in the view shows in it), a changed one keeps what was typed; a
// form holding edits stays as it is when another row is selected. follow()
// is the one place that decides it.
#pragma once

#include <optional>
#include <type_traits>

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

    const TableList<Entry>& list() const { return list_; }

    bool holdsEdits() const { return baseline_.differs(form()); }
    // The row the form showed when it last agreed with the table: the
    // selected row, or -1 for an entry of its own.
    int shownRow() const { return baseline_.row(); }

    // The entry the form holds that is not in the table: its edits, while
    // they make a complete entry.
    std::optional<Entry> draft() const
    {
        const Form current = form();
        if (!baseline_.differs(current))
            return std::nullopt;
        return entryFrom(current);
    }

    // The form shows row `row` of the table.
    void showRow(int row)
    {
        if (row < 0 || row >= document_.rowCount(table_))
            return;
        showForm(formFrom(entryAt(row)));
        baseline_.set(row, form());
    }

    // What the form holds is in the table now (added, updated).
    void applied() { baseline_.set(document_.selectedRow(table_), form()); }

    // The selected row with what the designer changed in the form ("Update"):
    // only the changed fields, when the form shows that row; the whole form
    // when its edits were kept from another row.
    Entry entryToUpdate(int row) const
    {
        if (row != baseline_.row())
            return entryFrom(form()).value_or(entryAt(row));
        return withChangedFields(entryAt(row), baseline_.form(), form());
    }

    // The table's rows `first` to `last` changed.
    void rowsChanged(int first, int last)
    {
        list_.showRows(table(), first, last);
        list_.select(document_.selectedRow(table_));
        const int row = document_.selectedRow(table_);
        if (row >= first && row <= last)
            follow();
    }

    void selectionChanged()
    {
        const int row = document_.selectedRow(table_);
        list_.select(row);
        if (row < 0)
            baseline_.set(-1, form()); // what the form holds stays, as its own
        else
            follow();
    }

    void levelReset()
    {
        list_.showAll(table());
        list_.select(-1);
        baseline_.set(-1, form());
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

    static Entry withChangedFields(const Entry& entry, const Form& shown, const Form& typed)
    {
        if constexpr (std::is_same_v<Entry, LayerEntry>)
            return layerEntryWithChangedFields(entry, shown, typed);
        else
            return targetEntryWithChangedFields(entry, shown, typed);
    }
    static Form keepTyped(const Form& shown, const Form& typed, const Form& now)
    {
        if constexpr (std::is_same_v<Entry, LayerEntry>)
            return keepTypedFields(shown, typed, now, kLayerFormFields);
        else
            return keepTypedFields(shown, typed, now, kTargetFormFields);
    }

    // The form follows the selected row field by field; edits kept from
    // another row stay whole.
    void follow()
    {
        const int row = document_.selectedRow(table_);
        if (row != baseline_.row() && holdsEdits()) {
            baseline_.setRow(row);
            return;
        }
        if (row < 0 || row >= document_.rowCount(table_))
            return;
        const Form now = formFrom(entryAt(row));
        const Form shown = keepTyped(baseline_.form(), form(), now);
        if (!(shown == form()))
            showForm(shown);
        baseline_.set(row, now);
    }

    LevelDocument& document_;
    LevelTable table_;
    TableList<Entry> list_;
    FormBaseline<Form> baseline_;
};

} // namespace kes::editor
