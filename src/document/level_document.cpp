/*
 * Holds the level being edited and routes every edit through change(). That applies the new
 * project at once and, outside a transaction, pushes the before and after states as one
 * ProjectChangeCommand on the QUndoStack. Open transactions are a stack of snapshots in open_:
 * committing the outermost pushes one step from its snapshot to the current level, and cancelling
 * one applies its snapshot again. applyState is the one place that swaps project and selection in,
 * lets layer visibility follow and emits the views' signals.
 */
#include "document/level_document.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include <QUndoStack>

#include "document/project_change_command.h"
#include "model/project_file.h"
#include "model/stored_path.h"

namespace kes::editor {
namespace {

template <typename Settings>
auto& textOf(Settings& settings, Setting setting)
{
    // Every setting but BackgroundColor has its own case; BackgroundColor breaks out to the return
    // below, so each of the seven yields a string reference.
    switch (setting) {
    case Setting::Title: return settings.title;
    case Setting::Author: return settings.author;
    case Setting::VersionMajor: return settings.versionMajor;
    case Setting::VersionMinor: return settings.versionMinor;
    case Setting::FramesLR: return settings.framesLR;
    case Setting::StartPosition: return settings.startPosition;
    case Setting::BackgroundColor: break;
    }
    return settings.backgroundColor;
}

// The rows in which two tables differ, as first and last; first > last when
// they are the same.
template <typename Entry>
std::pair<int, int> changedRows(const FixedTable<Entry>& before, const FixedTable<Entry>& after)
{
    // Example: three equal rows, then one appended: first is 3 and end is 4, giving {3, 3}. With
    // equal counts the end is trimmed back too: rows 1 and 3 of five changed gives {1, 3}. With
    // different counts, last stays at the end of the longer table, since every row after first may
    // have shifted.
    const int common = std::min(before.count(), after.count());
    const int end = std::max(before.count(), after.count());
    int first = 0;
    while (first < common && before.at(first) == after.at(first))
        ++first;
    if (first == end)
        return {0, -1};
    int last = end - 1;
    if (before.count() == after.count())
        while (last > first && before.at(last) == after.at(last))
            --last;
    return {first, last};
}

template <typename Entry, typename Project>
auto& tableIn(Project& project)
{
    // Picks the table by entry type at compile time, so one template body serves both tables.
    if constexpr (std::is_same_v<Entry, LayerEntry>)
        return project.layers;
    else
        return project.targets;
}

} // namespace

const std::string& settingText(const LevelSettings& settings, Setting setting)
{
    return textOf(settings, setting);
}

std::string& settingText(LevelSettings& settings, Setting setting)
{
    return textOf(settings, setting);
}

bool Selection::contains(const SelectionItem& item) const
{
    switch (item.kind) {
    case SelectionItem::Kind::Start: return start;
    case SelectionItem::Kind::Layer: return std::find(layers.begin(), layers.end(), item.row) != layers.end();
    case SelectionItem::Kind::Target: break;
    }
    return std::find(targets.begin(), targets.end(), item.row) != targets.end();
}

LevelDocument::LevelDocument(QObject* parent)
    : QObject(parent), undoStack_(new QUndoStack(this)), visibility_(new LayerVisibility(this))
{
    // The defaults count as saved, so a new document starts unmodified.
    kes::resetToDefaults(project_);
    savedProject_ = project_;
    visibility_->recall(path_, project_.layers);
}

LevelDocument::~LevelDocument() = default;

int LevelDocument::rowCount(LevelTable table) const
{
    return table == LevelTable::Layers ? project_.layers.count() : project_.targets.count();
}

bool LevelDocument::isModified() const
{
    // With no saved project to compare with, the level is always modified.
    return !savedProject_ || project_ != *savedProject_;
}

void LevelDocument::select(LevelTable table, int row)
{
    Selection selection = selection_;
    selection.rows(table).clear();
    selection.start = false;
    selection.primary.reset();
    // Row -1 leaves the table with nothing selected and no primary item.
    if (row >= 0) {
        selection.rows(table).push_back(row);
        selection.primary = SelectionItem{table == LevelTable::Layers ? SelectionItem::Kind::Layer
                                                                      : SelectionItem::Kind::Target, row};
    }
    setSelection(std::move(selection));
}

void LevelDocument::toggleSelected(const SelectionItem& item)
{
    Selection selection = selection_;
    if (item.kind == SelectionItem::Kind::Start) {
        selection.start = !selection.start;
    } else {
        std::vector<int>& rows = selection.rows(item.kind == SelectionItem::Kind::Layer ? LevelTable::Layers
                                                                                        : LevelTable::Targets);
        const auto found = std::find(rows.begin(), rows.end(), item.row);
        if (found != rows.end())
            rows.erase(found);
        else
            rows.push_back(item.row);
    }
    // The toggled item is primary only when it is now selected; taking one out leaves no primary
    // item.
    selection.primary = selection.contains(item) ? std::optional(item) : std::nullopt;
    setSelection(std::move(selection));
}

void LevelDocument::selectOnly(const SelectionItem& item)
{
    Selection selection;
    if (item.kind == SelectionItem::Kind::Start)
        selection.start = true;
    else
        selection.rows(item.kind == SelectionItem::Kind::Layer ? LevelTable::Layers : LevelTable::Targets)
            .push_back(item.row);
    selection.primary = item;
    setSelection(std::move(selection));
}

void LevelDocument::selectStart()
{
    Selection selection = selection_;
    selection.start = true;
    // A default SelectionItem is the start, row -1.
    selection.primary = SelectionItem{};
    setSelection(std::move(selection));
}

Selection LevelDocument::validSelection(Selection selection) const
{
    for (const LevelTable table : {LevelTable::Layers, LevelTable::Targets}) {
        std::vector<int>& rows = selection.rows(table);
        const int count = rowCount(table);
        std::vector<int> kept;
        // Example with four rows: {2, 5, 2, 0} keeps {2, 0}, first occurrences in their order.
        for (int row : rows)
            if (row >= 0 && row < count && std::find(kept.begin(), kept.end(), row) == kept.end())
                kept.push_back(row);
        rows = std::move(kept);
    }
    // A primary item whose row was just dropped is dropped too.
    if (selection.primary && !selection.contains(*selection.primary))
        selection.primary.reset();
    return selection;
}

void LevelDocument::setSelection(Selection selection)
{
    selection = validSelection(std::move(selection));
    const Selection before = std::exchange(selection_, std::move(selection));
    // Each signal goes out only for the part that changed.
    if (before.layers != selection_.layers)
        emit selectionChanged(LevelTable::Layers);
    if (before.targets != selection_.targets)
        emit selectionChanged(LevelTable::Targets);
    if (before.start != selection_.start || before.primary != selection_.primary)
        emit startSelectionChanged(selection_.start);
}

void LevelDocument::reset(const LevelProject& project, const std::string& path, bool modified)
{
    // Open transactions are dropped without being committed. forget() runs before applyState so
    // that following the new layers finds nothing hidden; recall() then loads what is remembered
    // for the new path.
    open_.clear();
    undoStack_->clear();
    visibility_->forget();
    // Set before applyState so that its updateModified compares with the new saved state.
    savedProject_ = modified ? std::nullopt : std::optional(project);
    path_ = path;
    folder_ = path.empty() ? std::string() : projectFolderOf(path);
    applyState(project, Selection{});
    undoStack_->setClean();
    visibility_->recall(path_, project_.layers);
    emit pathChanged();
    emit levelReset();
}

void LevelDocument::saved(const LevelProject& project, const std::string& path)
{
    // Any open transaction becomes a step first, so nothing is left open across the save.
    closeTransactions(true);
    if (project != project_) {
        // A null selection keeps the current one, checked against the rows of the written project.
        applyState(project, std::nullopt);
        undoStack_->clear();
    }
    savedProject_ = project;
    path_ = path;
    folder_ = projectFolderOf(path);
    undoStack_->setClean();
    updateModified();
    visibility_->saved(path_, project_.layers);
    emit pathChanged();
}

void LevelDocument::setSetting(Setting setting, const std::string& value, const QString& text)
{
    // An equal value makes no step.
    if (settingText(project_.settings, setting) == value)
        return;
    LevelProject after = project_;
    settingText(after.settings, setting) = value;
    change(after, text);
}

template <typename Entry>
bool LevelDocument::addEntry(const Entry& entry, const QString& text)
{
    LevelProject after = project_;
    // The edit is made on a copy, so a failed append changes nothing.
    if (!tableIn<Entry>(after).append(entry))
        return false;
    // Passed as a row change, so it commits an open continuous transaction before this step.
    change(after, text, true);
    return true;
}

template <typename Entry>
void LevelDocument::replaceEntry(int row, const Entry& entry, const QString& text)
{
    const FixedTable<Entry>& table = tableIn<Entry>(project_);
    // An unchanged entry makes no step either.
    if (row < 0 || row >= table.count() || table.at(row) == entry)
        return;
    LevelProject after = project_;
    tableIn<Entry>(after).at(row) = entry;
    change(after, text);
}

bool LevelDocument::addRow(const LayerEntry& entry, const QString& text)
{
    return addEntry(entry, text);
}

bool LevelDocument::addRow(const TargetEntry& entry, const QString& text)
{
    return addEntry(entry, text);
}

void LevelDocument::replaceRow(int row, const LayerEntry& entry, const QString& text)
{
    replaceEntry(row, entry, text);
}

void LevelDocument::replaceRow(int row, const TargetEntry& entry, const QString& text)
{
    replaceEntry(row, entry, text);
}

template <typename Entry>
bool LevelDocument::insertEntries(int at, const std::vector<Entry>& entries, const QString& text)
{
    LevelProject after = project_;
    auto& table = tableIn<Entry>(after);
    // Checked before inserting, so a batch that doesn't fit leaves the table as it was.
    if (at < 0 || at > table.count() || table.count() + static_cast<int>(entries.size()) > kTableCapacity)
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        table.insertAt(at + static_cast<int>(i), entries[i]);
    // Selected rows after the new ones move down with their entries.
    Selection selection = selection_;
    const LevelTable which = std::is_same_v<Entry, LayerEntry> ? LevelTable::Layers : LevelTable::Targets;
    const int moved = static_cast<int>(entries.size());
    // Example: at 2, three entries, selected rows {1, 4} become {1, 7}.
    for (int& row : selection.rows(which))
        row += row >= at ? moved : 0;
    // The primary item moves only when it is a row of this same table.
    if (selection.primary && selection.primary->kind != SelectionItem::Kind::Start
        && (selection.primary->kind == SelectionItem::Kind::Layer) == (which == LevelTable::Layers)
        && selection.primary->row >= at)
        selection.primary->row += moved;
    change(after, text, true, selection);
    return true;
}

bool LevelDocument::insertRows(int at, const std::vector<LayerEntry>& entries, const QString& text)
{
    return insertEntries(at, entries, text);
}

bool LevelDocument::insertRows(int at, const std::vector<TargetEntry>& entries, const QString& text)
{
    return insertEntries(at, entries, text);
}

void LevelDocument::removeRows(LevelTable table, const std::vector<int>& rows, const QString& text)
{
    std::vector<int> doomed;
    for (int row : rows)
        if (row >= 0 && row < rowCount(table) && std::find(doomed.begin(), doomed.end(), row) == doomed.end())
            doomed.push_back(row);
    if (doomed.empty())
        return;
    // Removing from the highest row down keeps the indices still to remove valid. Example:
    // removing {1, 3} in ascending order would remove row 1, and old row 3 would then sit at 2.
    std::sort(doomed.rbegin(), doomed.rend());
    LevelProject after = project_;
    for (int row : doomed) {
        if (table == LevelTable::Layers)
            after.layers.removeAt(row);
        else
            after.targets.removeAt(row);
    }
    Selection selection = selection_;
    // Clearing the table's rows also drops a primary item in it, since validSelection drops a
    // primary that is no longer contained.
    selection.rows(table).clear();
    change(after, text, true, selection);
}

void LevelDocument::replaceRows(const std::vector<int>& rows, const std::vector<TargetEntry>& entries,
                                const QString& text)
{
    LevelProject after = project_;
    bool changed = false;
    // Rows and entries pair by position up to the shorter list; out-of-range or unchanged pairs
    // are skipped.
    for (std::size_t i = 0; i < rows.size() && i < entries.size(); ++i) {
        if (rows[i] < 0 || rows[i] >= after.targets.count() || after.targets.at(rows[i]) == entries[i])
            continue;
        after.targets.at(rows[i]) = entries[i];
        changed = true;
    }
    // Not a row change, so inside a continuous transaction (a drag) it joins that step.
    if (changed)
        change(after, text);
}

void LevelDocument::removeRow(LevelTable table, int row, const QString& text)
{
    if (row < 0 || row >= rowCount(table))
        return;
    LevelProject after = project_;
    if (table == LevelTable::Layers)
        after.layers.removeAt(row);
    else
        after.targets.removeAt(row);
    // Nothing of the table is selected afterwards.
    Selection selection = selection_;
    selection.rows(table).clear();
    change(after, text, true, selection);
}

void LevelDocument::moveRow(LevelTable table, int row, int to, const QString& text)
{
    const int count = rowCount(table);
    if (row < 0 || to < 0 || row >= count || to >= count || row == to)
        return;
    LevelProject after = project_;
    if (table == LevelTable::Layers)
        std::swap(after.layers.at(row), after.layers.at(to));
    else
        std::swap(after.targets.at(row), after.targets.at(to));
    // A selected row moves with its entry.
    Selection selection = selection_;
    // Example: swapping 1 and 3 with {1, 3, 0} selected gives {3, 1, 0}.
    for (int& selected : selection.rows(table))
        if (selected == row || selected == to)
            selected = selected == row ? to : row;
    if (selection.primary && selection.primary->kind != SelectionItem::Kind::Start
        && (selection.primary->kind == SelectionItem::Kind::Layer) == (table == LevelTable::Layers)
        && (selection.primary->row == row || selection.primary->row == to))
        selection.primary->row = selection.primary->row == row ? to : row;
    change(after, text, true, selection);
}

void LevelDocument::replaceLayers(const LayerTable& layers, const QString& text)
{
    // An identical table makes no step; this isn't passed as a row change, so an open continuous
    // transaction stays open.
    if (layers == project_.layers)
        return;
    LevelProject after = project_;
    after.layers = layers;
    change(after, text);
}

void LevelDocument::undo()
{
    // Open edits are committed first, so the step undone includes them.
    closeTransactions(true);
    undoStack_->undo();
}

void LevelDocument::redo()
{
    closeTransactions(true);
    undoStack_->redo();
}

int LevelDocument::beginTransaction(const QString& text, bool continuous)
{
    // A continuous transaction still open is committed before this one begins; a scoped one gets
    // this one nested inside it.
    closeTransactions(false);
    // The snapshot of level and selection is what cancelling puts back and what the outermost's
    // step starts from.
    open_.push_back({text, project_, selection_, ++lastSerial_, continuous});
    return lastSerial_;
}

bool LevelDocument::transactionOpen(int serial) const
{
    return std::any_of(open_.begin(), open_.end(), [serial](const OpenTransaction& t) { return t.serial == serial; });
}

void LevelDocument::commitTransaction(int serial)
{
    const auto found = std::find_if(open_.begin(), open_.end(),
                                    [serial](const OpenTransaction& t) { return t.serial == serial; });
    if (found == open_.end())
        return;
    // An inner transaction, and any still open inside it, fold into the outermost; no step is
    // pushed until the outermost commits.
    if (found != open_.begin()) {
        // Part of the outermost now, which takes its name when it has none.
        if (open_.front().text.isEmpty())
            open_.front().text = found->text;
        open_.erase(found, open_.end());
        return;
    }
    // open_ is emptied before the step is pushed; the step runs from the outermost's snapshot to
    // the level as it is now, and an unchanged level gives none.
    const OpenTransaction outermost = std::move(open_.front());
    open_.clear();
    pushStep(outermost.project, outermost.selection, outermost.text);
}

void LevelDocument::cancelTransaction(int serial)
{
    const auto found = std::find_if(open_.begin(), open_.end(),
                                    [serial](const OpenTransaction& t) { return t.serial == serial; });
    if (found == open_.end())
        return;
    // Cancelling one transaction also drops every transaction opened after it; the level goes back
    // to its snapshot.
    const OpenTransaction cancelled = std::move(*found);
    open_.erase(found, open_.end());
    applyState(cancelled.project, cancelled.selection);
}

void LevelDocument::closeTransactions(bool always)
{
    // Committing by the outermost's serial takes the inner ones with it.
    if (!open_.empty() && (always || open_.back().continuous))
        commitTransaction(open_.front().serial);
}

void LevelDocument::change(const LevelProject& after, const QString& text, bool rowsMoved,
                           const std::optional<Selection>& selectionAfter)
{
    // Rows added, removed or moved end a continuous edit: it changes values.
    if (rowsMoved)
        closeTransactions(false);
    // Inside a transaction the change shows at once, but no step is pushed; the outermost's commit
    // records it.
    if (!open_.empty()) {
        applyState(after, selectionAfter);
        return;
    }
    // Copies taken before applyState replaces project_ and selection_.
    const LevelProject before = project_;
    const Selection selectionBefore = selection_;
    applyState(after, selectionAfter);
    pushStep(before, selectionBefore, text);
}

void LevelDocument::pushStep(const LevelProject& before, const Selection& selectionBefore, const QString& text)
{
    // Selecting is no edit: a step that changed nothing of the level is
    // none. A step keeps its selection when it changed it (rows added,
    // removed or moved); an edit of values leaves the selection as the
    // designer left it.
    if (before == project_)
        return;
    std::optional<Selection> selectedBefore;
    std::optional<Selection> selectedAfter;
    // Example: a value edited in row 2 with the selection unchanged stores no selection; removing
    // a row stores both.
    if (!(selectionBefore == selection_) || before.layers.count() != project_.layers.count()
        || before.targets.count() != project_.targets.count()) {
        selectedBefore = selectionBefore;
        selectedAfter = selection_;
    }
    // The level is as the step leaves it already: pushing applies it again,
    // which changes nothing.
    undoStack_->push(new ProjectChangeCommand(*this, {before, selectedBefore}, {project_, selectedAfter}, text));
}

void LevelDocument::applyState(const LevelProject& project, const std::optional<Selection>& selection)
{
    // Both swaps happen before any signal, so every handler reads the new state.
    const LevelProject before = std::exchange(project_, project);
    // A selection that names no row any more is dropped.
    const Selection selectedBefore = std::exchange(selection_, validSelection(selection.value_or(selection_)));

    // Visibility follows before rowsChanged goes out, so a view redrawing those rows reads hidden
    // rows that fit the new table.
    if (!(before.layers == project_.layers))
        visibility_->follow(before.layers, project_.layers);
    if (!(before.settings == project_.settings))
        emit settingsChanged();
    if (const auto [first, last] = changedRows(before.layers, project_.layers); first <= last)
        emit rowsChanged(LevelTable::Layers, first, last);
    if (const auto [first, last] = changedRows(before.targets, project_.targets); first <= last)
        emit rowsChanged(LevelTable::Targets, first, last);
    if (selectedBefore.layers != selection_.layers)
        emit selectionChanged(LevelTable::Layers);
    if (selectedBefore.targets != selection_.targets)
        emit selectionChanged(LevelTable::Targets);
    if (selectedBefore.start != selection_.start || selectedBefore.primary != selection_.primary)
        emit startSelectionChanged(selection_.start);
    updateModified();
    // changed() comes last, after modifiedChanged, and only if the project differs; a
    // selection-only change emits none.
    if (before != project_)
        emit changed();
}

void LevelDocument::updateModified()
{
    const bool modified = isModified();
    // Signals only when the state flips.
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

// The serial ties this object to its entry in open_; beginTransaction may commit an open
// continuous one first.
Transaction::Transaction(LevelDocument& document, const QString& text, Span span)
    : document_(&document), serial_(document.beginTransaction(text, span == Span::Continuous))
{
}

Transaction::~Transaction()
{
    // After commit() the serial is no longer open, so this cancel does nothing; uncommitted, it
    // restores the snapshot.
    cancel();
}

void Transaction::commit()
{
    // document_ is a QPointer, which reads null once the document is destroyed, so a leftover
    // transaction then does nothing.
    if (document_)
        document_->commitTransaction(serial_);
}

void Transaction::cancel()
{
    if (document_)
        document_->cancelTransaction(serial_);
}

bool Transaction::isOpen() const
{
    return document_ && document_->transactionOpen(serial_);
}

} // namespace kes::editor
