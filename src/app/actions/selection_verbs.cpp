/*
 * Carries out the selection verbs on the document's selection. Each verb reads the selected rows
 * of one table or both through rowsOf, sorted ascending. Delete, duplicate, cut and paste then
 * make their edits inside one Transaction named by verbText and commit it. Duplicate and paste
 * first ask roomFor, which shows the table-limit message and refuses before any Transaction
 * begins. Copy writes the rows as clipboard text built with the document's folder, and paste
 * parses that text back with the same folder.
 */
#include "app/actions/selection_verbs.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "app/forms/layer_form.h"
#include "app/forms/row_clipboard.h"
#include "app/forms/target_form.h"

namespace kes::editor {
namespace {

// "3 Targets", "Target", "" for none.
QString countedRows(int count, const char* noun)
{
    // No rows give an empty text, so verbText can leave that table out.
    if (count == 0)
        return {};
    // A single row is named by the bare noun, with no count: (1, "Target") gives "Target".
    if (count == 1)
        return QString::fromLatin1(noun);
    // More than one row adds a count and a plural "s": (3, "Target") gives "3 Targets".
    return QStringLiteral("%1 %2s").arg(count).arg(QLatin1String(noun));
}

} // namespace

QString verbText(const char* verb, int layers, int targets)
{
    const QString l = countedRows(layers, "Layer");
    const QString t = countedRows(targets, "Target");
    // The half that is empty is dropped, and two halves are joined by " and ". For example,
    // ("Delete", 0, 3) gives "Delete 3 Targets", and ("Cut", 2, 1) gives "Cut 2 Layers and
    // Target".
    const QString what = l.isEmpty() ? t : t.isEmpty() ? l : l + QStringLiteral(" and ") + t;
    return QStringLiteral("%1 %2").arg(QLatin1String(verb), what);
}

SelectionVerbs::SelectionVerbs(PlatformServices& services, QWidget& window, LevelDocument& document)
    : services_(services), window_(window), document_(document)
{
}

// When a verb is limited to one table, the other table yields no rows. Sorting lets duplicate
// insert its copies after the highest row through back().
std::vector<int> SelectionVerbs::rowsOf(LevelTable table, Tables tables) const
{
    if (tables && *tables != table)
        return {};
    std::vector<int> rows = document_.selection().rows(table);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Layers are checked before targets, and the first table that would exceed kTableCapacity shows
// its own message. With a capacity of C, a table holding C-1 rows can take one more row but not
// two.
bool SelectionVerbs::roomFor(int layers, int targets)
{
    if (document_.layers().count() + layers > kTableCapacity) {
        services_.showMessage(&window_, layerLimitText(), kLayerLimitCaption, MessageIcon::Error);
        return false;
    }
    if (document_.targets().count() + targets > kTableCapacity) {
        services_.showMessage(&window_, targetLimitText(), kTargetLimitCaption, MessageIcon::Error);
        return false;
    }
    return true;
}

void SelectionVerbs::deleteSelected(Tables tables)
{
    const std::vector<int> layers = rowsOf(LevelTable::Layers, tables);
    const std::vector<int> targets = rowsOf(LevelTable::Targets, tables);
    // When nothing is selected, the method returns before the Transaction exists, so no undo step
    // is recorded.
    if (layers.empty() && targets.empty())
        return;
    const QString text = verbText("Delete", static_cast<int>(layers.size()), static_cast<int>(targets.size()));
    Transaction deleting(document_, text);
    // Both removals share the one Transaction, so a single undo brings back the layers and the
    // targets together.
    document_.removeRows(LevelTable::Layers, layers, text);
    document_.removeRows(LevelTable::Targets, targets, text);
    deleting.commit();
}

bool SelectionVerbs::duplicateSelected(Tables tables, float step)
{
    const std::vector<int> layers = rowsOf(LevelTable::Layers, tables);
    const std::vector<int> targets = rowsOf(LevelTable::Targets, tables);
    if (layers.empty() && targets.empty())
        return false;
    // The room check runs before the Transaction is created, so a refusal leaves the document and
    // its undo history untouched.
    if (!roomFor(static_cast<int>(layers.size()), static_cast<int>(targets.size())))
        return false;
    const QString text = verbText("Duplicate", static_cast<int>(layers.size()), static_cast<int>(targets.size()));
    Transaction duplicating(document_, text);
    // The copies are read before any insert, while the sorted row numbers still point at the
    // original entries.
    std::vector<LayerEntry> layerCopies;
    for (int row : layers)
        layerCopies.push_back(document_.layers().at(row));
    std::vector<TargetEntry> targetCopies;
    for (int row : targets) {
        TargetEntry copy = document_.targets().at(row);
        // Only target copies are shifted, by step along x. Layer copies are exact duplicates.
        copy.x += step;
        targetCopies.push_back(copy);
    }
    // After the last of them; the copies are what is selected then.
    Selection copies;
    if (!layers.empty()) {
        // The copies go in as one block right after the highest selected row. Selected rows 2 and
        // 5 put their copies at rows 6 and 7.
        const int at = layers.back() + 1;
        document_.insertRows(at, layerCopies, text);
        for (std::size_t i = 0; i < layerCopies.size(); ++i)
            copies.layers.push_back(at + static_cast<int>(i));
    }
    if (!targets.empty()) {
        const int at = targets.back() + 1;
        document_.insertRows(at, targetCopies, text);
        for (std::size_t i = 0; i < targetCopies.size(); ++i)
            copies.targets.push_back(at + static_cast<int>(i));
    }
    // The primary item is the last target copy when there is one. Otherwise it is the last layer
    // copy, and that exists because an empty selection has already returned.
    if (!copies.targets.empty())
        copies.primary = SelectionItem{SelectionItem::Kind::Target, copies.targets.back()};
    else
        copies.primary = SelectionItem{SelectionItem::Kind::Layer, copies.layers.back()};
    // The selection is set inside the Transaction, before commit, together with the inserts.
    document_.setSelection(copies);
    duplicating.commit();
    return true;
}

void SelectionVerbs::copySelected(Tables tables)
{
    ClipboardRows rows;
    for (int row : rowsOf(LevelTable::Layers, tables))
        rows.layers.push_back(document_.layers().at(row));
    for (int row : rowsOf(LevelTable::Targets, tables))
        rows.targets.push_back(document_.targets().at(row));
    if (rows.empty())
        return;
    // Copy makes no change to the document and records no undo step. The folder goes in with the
    // rows, as paste passes it to rowsFromClipboard.
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipboardText(rows, document_.folder())));
}

void SelectionVerbs::cutSelected(Tables tables)
{
    // Copying runs first, while the rows still exist. If nothing is selected, the clipboard is
    // left unchanged and the check below returns.
    copySelected(tables);
    const std::vector<int> layers = rowsOf(LevelTable::Layers, tables);
    const std::vector<int> targets = rowsOf(LevelTable::Targets, tables);
    if (layers.empty() && targets.empty())
        return;
    const QString text = verbText("Cut", static_cast<int>(layers.size()), static_cast<int>(targets.size()));
    Transaction cutting(document_, text);
    document_.removeRows(LevelTable::Layers, layers, text);
    document_.removeRows(LevelTable::Targets, targets, text);
    cutting.commit();
}

void SelectionVerbs::paste(const std::optional<ScenePoint>& at)
{
    std::optional<ClipboardRows> rows
        = rowsFromClipboard(QGuiApplication::clipboard()->text().toStdString(), document_.folder());
    // An unreadable clipboard (no value) or a table that would overflow ends the paste with no
    // edit.
    if (!rows || !roomFor(static_cast<int>(rows->layers.size()), static_cast<int>(rows->targets.size())))
        return;
    // Without a point, or with no targets, the rows keep the positions stored in the clipboard
    // text.
    if (at && !rows->targets.empty()) {
        // The first lands there, the others keep their offsets from it.
        const TargetEntry first = rows->targets.front();
        for (TargetEntry& target : rows->targets) {
            target.x += at->x - first.x;
            target.y += at->y - first.y;
            target.z += at->z - first.z;
        }
    }
    const QString text = verbText("Paste", static_cast<int>(rows->layers.size()), static_cast<int>(rows->targets.size()));
    Transaction pasting(document_, text);
    Selection pasted;
    // The counts are read before inserting, so the new rows are firstLayer + i and firstTarget +
    // i.
    const int firstLayer = document_.layers().count();
    const int firstTarget = document_.targets().count();
    if (!rows->layers.empty())
        document_.insertRows(firstLayer, rows->layers, text);
    if (!rows->targets.empty())
        document_.insertRows(firstTarget, rows->targets, text);
    for (std::size_t i = 0; i < rows->layers.size(); ++i)
        pasted.layers.push_back(firstLayer + static_cast<int>(i));
    for (std::size_t i = 0; i < rows->targets.size(); ++i)
        pasted.targets.push_back(firstTarget + static_cast<int>(i));
    document_.setSelection(pasted);
    pasting.commit();
}

void SelectionVerbs::selectAll(Tables tables)
{
    // The selection starts from the current one, so the table that is not filled keeps its
    // selected rows.
    Selection all = document_.selection();
    const auto every = [&](LevelTable table) {
        std::vector<int>& rows = all.rows(table);
        rows.clear();
        for (int row = 0; row < document_.rowCount(table); ++row)
            rows.push_back(row);
    };
    if (tables) {
        every(*tables);
        // For a single table, the start is deselected.
        all.start = false;
    } else {
        // From the view, only the targets are filled. The start is added, and the layer rows stay
        // as they were selected.
        every(LevelTable::Targets);
        all.start = true;
    }
    // No primary item is set after select all.
    all.primary.reset();
    document_.setSelection(all);
}

} // namespace kes::editor
