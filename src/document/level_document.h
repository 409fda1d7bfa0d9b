// The level as the editor holds it: the project (settings as values, both
// tables), the file it belongs to, the undo stack, the selected row of each
// table and whether it differs from what was last loaded or saved.
//
// Every change of the level is an edit on the document, and every edit is one
// undo step. The form, the lists and the preview are views: they show what the
// document says and follow its signals, whoever made the change (typing,
// a button, a drag in the view, undo, redo).
//
// Edits are made in transactions (class Transaction below): a transaction
// begins when it is made and, committed, becomes one undo step with its own
// name (one made without a name takes that of the first transaction
// committed inside it); dropped uncommitted, it puts the level and the selection back as they
// were. Transactions nest: an inner one is part of the outermost. A
// continuous transaction (typing into a setting, a drag in the view) spans
// events; a transaction begun while one is open commits it first instead of
// nesting into it, and so do rows added, removed or moved, and undo. An edit
// made outside any transaction is one step of its own. Every change shows at
// once, inside a transaction too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "document/layer_visibility.h"
#include "model/level_model.h"

class QUndoStack;

namespace kes::editor {

enum class LevelTable { Layers, Targets };

// The seven settings, in the order of the level's settings record.
enum class Setting { Title, Author, VersionMajor, VersionMinor, FramesLR, StartPosition, BackgroundColor };
inline constexpr int kSettingCount = 7;
const std::string& settingText(const LevelSettings& settings, Setting setting);
std::string& settingText(LevelSettings& settings, Setting setting);

// One selectable thing of the level: a row of a table, or the start.
struct SelectionItem {
    enum class Kind { Layer, Target, Start };
    Kind kind = Kind::Start;
    int row = -1; // -1 for the start
    bool operator==(const SelectionItem&) const = default;
};

// What is selected: any rows of both tables and the start. Each table's rows
// are in the order they were selected; the last is the row its form shows.
// The primary item is the one selected last, which the view's keys move.
struct Selection {
    std::vector<int> layers;
    std::vector<int> targets;
    bool start = false;
    std::optional<SelectionItem> primary;

    bool empty() const { return layers.empty() && targets.empty() && !start; }
    bool contains(const SelectionItem& item) const;
    const std::vector<int>& rows(LevelTable table) const { return table == LevelTable::Layers ? layers : targets; }
    std::vector<int>& rows(LevelTable table) { return table == LevelTable::Layers ? layers : targets; }
    // The row the table's form shows: the last selected; -1 for none.
    int current(LevelTable table) const { return rows(table).empty() ? -1 : rows(table).back(); }
    bool operator==(const Selection&) const = default;
};

class Transaction;

class LevelDocument : public QObject {
    Q_OBJECT

public:
    explicit LevelDocument(QObject* parent = nullptr);
    ~LevelDocument() override;

    const LevelProject& project() const { return project_; }
    const LevelSettings& settings() const { return project_.settings; }
    const LayerTable& layers() const { return project_.layers; }
    const TargetTable& targets() const { return project_.targets; }
    int rowCount(LevelTable table) const;

    // The project file the level was last loaded from or saved to; empty for
    // a new level. Relative OBJ and BMP paths are taken from its folder
    // (empty: the current folder).
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

    // The steps, to read; only the document pushes to it.
    const QUndoStack& undoStack() const { return *undoStack_; }

    // True while the level differs from what was last loaded, saved or reset.
    // A level restored from a recovery copy is modified until it is saved.
    bool isModified() const;

    const Selection& selection() const { return selection_; }
    // The row of `table` its form shows; -1 for none.
    int selectedRow(LevelTable table) const { return selection_.current(table); }
    bool startSelected() const { return selection_.start; }
    // Which layers the view hides: view state, never an edit, following the
    // layers as rows change.
    LayerVisibility& layerVisibility() { return *visibility_; }
    const LayerVisibility& layerVisibility() const { return *visibility_; }
    // Selecting is not an edit: no undo step. What names no row is dropped.
    // A row chosen alone in its table (a click in a list or on a target in
    // the view): that table's selection becomes `row` (-1: none), the start
    // is no longer selected, the other table's stays.
    void select(LevelTable table, int row);
    // The start chosen in the view: the tables' rows stay selected.
    void selectStart();
    // `item` alone selected (a click in the view).
    void selectOnly(const SelectionItem& item);
    // Adds `item` to the selection (the primary item now) or, when it is
    // selected already, takes it out: Shift or Ctrl and a click.
    void toggleSelected(const SelectionItem& item);
    void setSelection(Selection selection);
    void clearSelection() { setSelection({}); }

    // Replaces the whole level (new, open, import, restore): the undo stack
    // empties, nothing is selected. `path` is the level's project file.
    // Unmodified unless `modified`.
    void reset(const LevelProject& project, const std::string& path, bool modified = false);
    // The level was saved to `path`: unmodified from now on, and its relative
    // paths are taken from that file's folder. `project` is what was written
    // (whose paths may have been rewritten for the new folder): when it
    // differs from the level, the level takes it and the undo stack empties,
    // since its steps name files from the old folder.
    void saved(const LevelProject& project, const std::string& path);

    // Edits; each is one undo step named `text` unless a transaction is
    // open. Rows outside the table are ignored.
    void setSetting(Setting setting, const std::string& value, const QString& text = QStringLiteral("Edit setting"));
    // Appends `entry`; false (and nothing changes) when the table is full.
    bool addRow(const LayerEntry& entry, const QString& text);
    bool addRow(const TargetEntry& entry, const QString& text);
    void replaceRow(int row, const LayerEntry& entry, const QString& text);
    void replaceRow(int row, const TargetEntry& entry, const QString& text);
    // Rows `rows` become `entries`, in one change (a drag of many targets).
    void replaceRows(const std::vector<int>& rows, const std::vector<TargetEntry>& entries, const QString& text);
    // Inserts `entries` before row `at` (the row count: at the end) as one
    // edit; false, and nothing changes, when they don't all fit.
    bool insertRows(int at, const std::vector<LayerEntry>& entries, const QString& text);
    bool insertRows(int at, const std::vector<TargetEntry>& entries, const QString& text);
    // Removes a row; nothing is selected afterwards.
    void removeRow(LevelTable table, int row, const QString& text);
    // Removes the rows (in any order, repeats ignored) as one edit; nothing
    // of the table is selected afterwards.
    void removeRows(LevelTable table, const std::vector<int>& rows, const QString& text);
    // Swaps the rows `row` and `to`; a selected one moves with its entry.
    void moveRow(LevelTable table, int row, int to, const QString& text);
    // Replaces the layer table in one step (relinking).
    void replaceLayers(const LayerTable& layers, const QString& text);

    // Whether a transaction is open.
    bool inTransaction() const { return !open_.empty(); }

    // Ctrl+Z and its redo: an open transaction is committed first.
    void undo();
    void redo();

    // Applies a state of the level; for the undo commands.
    void applyState(const LevelProject& project, const std::optional<Selection>& selection);

signals:
    void settingsChanged();
    // Rows first to last of a table changed (its count may have changed too).
    void rowsChanged(kes::editor::LevelTable table, int first, int last);
    // The rows selected in `table`, or the row its form shows, changed.
    void selectionChanged(kes::editor::LevelTable table);
    // Whether the start is selected, or the primary item, changed.
    void startSelectionChanged(bool selected);
    void modifiedChanged(bool modified);
    // Anything of the level changed: one signal after the others.
    void changed();
    // The whole level was replaced (new, open, restore), or saved elsewhere.
    void pathChanged();
    void levelReset();

private:
    friend class Transaction;
    struct OpenTransaction {
        QString text;
        LevelProject project;
        Selection selection;
        int serial = 0;
        bool continuous = false;
    };
    int beginTransaction(const QString& text, bool continuous);
    bool transactionOpen(int serial) const;
    void commitTransaction(int serial);
    void cancelTransaction(int serial);
    // Commits the open transactions, as one step, when the innermost is
    // continuous (or `always`).
    void closeTransactions(bool always);
    void change(const LevelProject& after, const QString& text, bool rowsMoved = false,
                const std::optional<Selection>& selectionAfter = std::nullopt);
    void pushStep(const LevelProject& before, const Selection& selectionBefore, const QString& text);
    Selection validSelection(Selection selection) const;
    template <typename Entry>
    bool addEntry(const Entry& entry, const QString& text);
    template <typename Entry>
    bool insertEntries(int at, const std::vector<Entry>& entries, const QString& text);
    template <typename Entry>
    void replaceEntry(int row, const Entry& entry, const QString& text);
    void updateModified();

    LevelProject project_;
    std::optional<LevelProject> savedProject_; // none after a restore
    std::string path_;
    std::string folder_;
    Selection selection_;
    QUndoStack* undoStack_;
    LayerVisibility* visibility_;
    std::vector<OpenTransaction> open_; // outermost first
    int lastSerial_ = 0;
    bool modified_ = false;
};

// An edit of the level in the making; see LevelDocument. Begins when made;
// commit() makes it one undo step named `text` (the outermost's name, when
// nested); dropped while still open, it puts everything back. Once the
// document closed it (undo, another transaction after a continuous one, a new
// level), it is no longer open and its commit and its end change nothing.
class Transaction {
public:
    enum class Span { Scoped, Continuous };
    Transaction(LevelDocument& document, const QString& text, Span span = Span::Scoped);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Puts everything back now.
    void cancel();
    bool isOpen() const;
    LevelDocument& document() const { return *document_; }

private:
    QPointer<LevelDocument> document_;
    int serial_;
};

} // namespace kes::editor
