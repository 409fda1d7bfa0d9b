// A list widget that shows one table of the level document, row for row. It
// is a view: it shows what the document holds and the document's selection,
// and never notifies while it does.
#pragma once

#include <algorithm>
#include <vector>

#include <QListWidget>
#include <QSignalBlocker>

#include "model/level_model.h"

namespace kes::editor {

template <typename Entry>
class TableList {
public:
    // Shows entry `entry` in row `row` of the list (a row equal to the list's
    // count is added at the end): its text, tooltip and look.
    using ShowRow = void (*)(QListWidget& list, int row, const Entry& entry);

    TableList(QListWidget& list, ShowRow showRow) : list_(list), showRow_(showRow) {}

    QListWidget& list() const { return list_; }

    // The rows the designer selected in the list, the current one (the last
    // clicked) last; none for none.
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (const QModelIndex& index : list_.selectionModel()->selectedRows())
            if (index.row() != list_.currentRow())
                rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        if (list_.currentRow() >= 0 && list_.item(list_.currentRow())->isSelected())
            rows.push_back(list_.currentRow());
        return rows;
    }
    // The one row selected; -1 for none or several.
    int selectedRow() const
    {
        const std::vector<int> rows = selectedRows();
        return rows.size() == 1 ? rows.front() : -1;
    }

    // Rows `first` to `last` of `table` changed (its count may have too).
    void showRows(const FixedTable<Entry>& table, int first, int last)
    {
        const QSignalBlocker quiet(&list_);
        while (list_.count() > table.count())
            delete list_.takeItem(list_.count() - 1);
        for (int row = first; row <= last && row < table.count(); ++row)
            showRow_(list_, row, table.at(row));
    }

    void showAll(const FixedTable<Entry>& table) { showRows(table, 0, table.count() - 1); }

    // Selects `rows` (none: none), the last one current.
    void select(const std::vector<int>& rows) const
    {
        const QSignalBlocker quiet(&list_);
        const QSignalBlocker quietSelection(list_.selectionModel());
        if (rows.empty()) {
            list_.setCurrentRow(-1);
            list_.clearSelection();
            list_.viewport()->update();
            return;
        }
        list_.setCurrentRow(rows.back(), QItemSelectionModel::ClearAndSelect);
        for (int row : rows)
            if (QListWidgetItem* item = list_.item(row))
                item->setSelected(true);
        // The list's own drawing follows the model quietly changed (above
        // too: else a row cleared stays drawn selected).
        list_.viewport()->update();
    }

private:
    QListWidget& list_;
    ShowRow showRow_;
};

} // namespace kes::editor
