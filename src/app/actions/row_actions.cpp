/*
 * Carries out the table commands of the layer and target panels: adding the form as a row,
 * removing, updating and moving selected rows, choosing rows in the lists, adding targets and mesh
 * layers from elsewhere, and relinking missing files. Each change goes through the level document
 * with an undo name. Batches open a Transaction, so that several row changes commit as one step,
 * and early returns leave it uncommitted. Before another row replaces what a form shows,
 * mayDiscardFormEdits asks about unapplied edits. The askingAboutEdits_ flag stops the list's
 * notifications during that question from starting a second one.
 */
#include "app/actions/row_actions.h"

#include "app/actions/selection_verbs.h"
#include "app/panels/layer_panel.h"
#include "app/panels/target_panel.h"
#include "generate/layer_files.h"
#include "model/file_io.h"
#include "model/number_text.h"
#include "model/stored_path.h"

namespace kes::editor {
namespace {

constexpr char kUnappliedCaption[] = "Unapplied Changes";
constexpr char kRelinkCaption[] = "Relink";

} // namespace

RowActions::RowActions(PlatformServices& services, QWidget& window, LevelDocument& document, LayerPanel& layerPanel,
                       TargetPanel& targetPanel)
    : services_(services), window_(window), document_(document), layerPanel_(layerPanel), targetPanel_(targetPanel)
{
}

void RowActions::addLayer()
{
    // addRow returns false when the table is full; the form then keeps its content, because
    // applied is not called.
    if (!document_.addRow(layerEntryFromForm(layerPanel_.form()), QStringLiteral("Add layer"))) {
        services_.showMessage(&window_, layerLimitText(), kLayerLimitCaption, MessageIcon::Error);
        return;
    }
    // What the form holds is in the table now.
    layerPanel_.applied();
}

void RowActions::addTarget()
{
    if (!document_.addRow(targetEntryFromForm(targetPanel_.form()), QStringLiteral("Add target"))) {
        services_.showMessage(&window_, targetLimitText(), kTargetLimitCaption, MessageIcon::Error);
        return;
    }
    // Reached only after the row was added, so the form's content is marked as applied only when
    // it really is in the table.
    targetPanel_.applied();
}

void RowActions::removeRow(LevelTable table)
{
    // Every selected row of the table; leaves none selected, and the form as
    // it is.
    const std::vector<int> rows = document_.selection().rows(table);
    const bool layers = table == LevelTable::Layers;
    const int count = static_cast<int>(rows.size());
    // A single row gets its own name. Several rows go through verbText with the count on the
    // table's side: three layers give verbText("Remove", 3, 0).
    const QString text = count == 1 ? (layers ? QStringLiteral("Remove layer") : QStringLiteral("Remove target"))
                                    : verbText("Remove", layers ? count : 0, layers ? 0 : count);
    document_.removeRows(table, rows, text);
}

void RowActions::updateRow(LevelTable table)
{
    const std::vector<int> rows = document_.selection().rows(table);
    if (rows.empty())
        return;
    // Only what the designer changed in the form, to every selected row: a
    // value changed meanwhile in the view stays.
    const bool layers = table == LevelTable::Layers;
    const QString text = layers ? QStringLiteral("Update layer") : QStringLiteral("Update target");
    const QString name = rows.size() == 1 ? text
                                          : verbText("Update", layers ? static_cast<int>(rows.size()) : 0,
                                                     layers ? 0 : static_cast<int>(rows.size()));
    // Groups every replaceRow into one undo step named `name`. Returning when the form is invalid
    // leaves it uncommitted.
    Transaction update(document_, name);
    if (layers) {
        if (!layerPanel_.updateIsValid())
            return;
        const std::vector<LayerEntry> entries = layerPanel_.entriesToUpdate();
        // entries is indexed alongside rows, so entriesToUpdate has to give one entry per selected
        // row, in the same order.
        for (std::size_t i = 0; i < rows.size(); ++i)
            document_.replaceRow(rows[i], entries[i], name);
        layerPanel_.applied();
    } else {
        if (!targetPanel_.updateIsValid())
            return;
        const std::vector<TargetEntry> entries = targetPanel_.entriesToUpdate();
        for (std::size_t i = 0; i < rows.size(); ++i)
            document_.replaceRow(rows[i], entries[i], name);
        targetPanel_.applied();
    }
    update.commit();
}

void RowActions::moveRow(LevelTable table, int step)
{
    const int row = document_.selectedRow(table);
    const bool layers = table == LevelTable::Layers;
    const QString text = step < 0 ? (layers ? QStringLiteral("Move layer up") : QStringLiteral("Move target up"))
                                  : (layers ? QStringLiteral("Move layer down") : QStringLiteral("Move target down"));
    // selectedRow is negative when no single row is selected, and then nothing moves; a negative
    // step is named as moving up.
    if (row >= 0)
        document_.moveRow(table, row, row + step, text);
}

void RowActions::rowChosen(LevelTable table)
{
    // The list notifies also when it gains or loses the focus and when the
    // shown rows are clicked again: only other rows replace what the form
    // holds, and unapplied edits only when the designer agrees.
    const bool layers = table == LevelTable::Layers;
    const std::vector<int> rows = layers ? layerPanel_.list().selectedRows() : targetPanel_.list().selectedRows();
    const std::vector<int>& selected = document_.selection().rows(table);
    // Returns when the list selects nothing, or selects what the document already selects, or
    // while a question about edits is open; otherwise its own notifications would ask again.
    if (rows.empty() || rows == selected || askingAboutEdits_)
        return;
    if (rows.size() == 1) {
        // When choose refuses because the designer kept the form's edits, the list is put back on
        // the document's selection.
        if (!choose({layers ? SelectionItem::Kind::Layer : SelectionItem::Kind::Target, rows.front()})) {
            // The list shows the rows the form shows.
            if (layers)
                layerPanel_.list().select(selected);
            else
                targetPanel_.list().select(selected);
        }
        return;
    }
    // For several rows the form's edits must be discarded first; otherwise the list returns to the
    // old selection.
    if (!mayDiscardFormEdits(table)) {
        if (layers)
            layerPanel_.list().select(selected);
        else
            targetPanel_.list().select(selected);
        return;
    }
    if (layers)
        layerPanel_.showRows(rows);
    else
        targetPanel_.showRows(rows);
    // Copies the selection so that the other table's rows stay, clears the start, and makes the
    // last chosen row primary: rows {1, 4, 6} make row 6 primary.
    Selection selection = document_.selection();
    selection.rows(table) = rows;
    selection.start = false;
    selection.primary = SelectionItem{layers ? SelectionItem::Kind::Layer : SelectionItem::Kind::Target, rows.back()};
    document_.setSelection(selection);
}

bool RowActions::choose(const SelectionItem& item, bool alone)
{
    // The start item is selected without asking about form edits.
    if (item.kind == SelectionItem::Kind::Start) {
        if (alone)
            document_.selectOnly(item);
        else
            document_.selectStart();
        return true;
    }
    const LevelTable table = item.kind == SelectionItem::Kind::Layer ? LevelTable::Layers : LevelTable::Targets;
    // Only a change of the table's selection to this single row loads it into the form; a row
    // already chosen alone skips the question.
    if (document_.selection().rows(table) != std::vector<int>{item.row}) {
        // Refuses while a question is open, so a notification that arrives during it cannot start
        // another.
        if (askingAboutEdits_ || !mayDiscardFormEdits(table))
            return false;
        if (table == LevelTable::Layers)
            layerPanel_.showRow(item.row);
        else
            targetPanel_.showRow(item.row);
    }
    // Chosen again, it becomes what the keys move.
    if (alone)
        document_.selectOnly(item);
    else
        document_.select(table, item.row);
    return true;
}

void RowActions::addTargetAt(const TargetEntry& entry, const QString& text)
{
    // Returning at a full table leaves this transaction uncommitted; the selection below changes
    // only after the commit.
    Transaction adding(document_, text);
    if (!document_.addRow(entry, text)) {
        services_.showMessage(&window_, targetLimitText(), kTargetLimitCaption, MessageIcon::Error);
        return;
    }
    adding.commit();
    // The new row is the last one, at count() - 1, and alone makes it the only selection. choose
    // may still decline when the target form holds edits that the designer keeps.
    choose({SelectionItem::Kind::Target, document_.targets().count() - 1}, true);
}

bool RowActions::mayDiscardFormEdits(LevelTable table)
{
    const bool layer = table == LevelTable::Layers;
    if (layer ? !layerPanel_.holdsEdits() : !targetPanel_.holdsEdits())
        return true;
    const std::string what = layer ? "layer" : "target";
    const int row = layer ? layerPanel_.shownRow() : targetPanel_.shownRow();
    const bool several = layer ? layerPanel_.showsSeveralRows() : targetPanel_.showsSeveralRows();
    // Picks the case: several rows shown, or one row numbered from 1 (index 2 reads as target 3),
    // or, when shownRow is negative, a form not yet added.
    const std::string text = several ? "The form holds changes to the selected " + what + "s that are not applied. Discard them?"
        : row >= 0
        ? "The form holds changes to " + what + " " + std::to_string(row + 1) + " that are not applied. Discard them?"
        : "The form holds a " + what + " that is not added. Discard it?";
    const std::string detail
        = "\"Update\" applies the form to the selected row; \"< Add <\" adds it as a new row.";
    // Set for the length of the question, so that rowChosen and choose ignore list notifications
    // that arrive while it is shown.
    askingAboutEdits_ = true;
    const bool discard = services_.ask(&window_, text, kUnappliedCaption, {Answer::Discard, Answer::Cancel},
                                       Answer::Cancel, detail)
        == Answer::Discard;
    askingAboutEdits_ = false;
    return discard;
}

void RowActions::addMeshLayers(const std::vector<std::string>& meshPaths)
{
    Transaction adding(document_, meshPaths.size() == 1 ? QStringLiteral("Add layer") : QStringLiteral("Add layers"));
    for (const std::string& path : meshPaths) {
        LayerEntry entry;
        // The mesh path is stored as portablePath gives it against the project's folder, capped by
        // capText; each mesh becomes a static layer with collision on.
        entry.objPath = capText(portablePath(path, document_.folder()));
        entry.kind = static_cast<std::int32_t>(LayerKind::Static);
        entry.collision = 1;
        // A .bmp with the mesh's name, such as rock.bmp for rock.obj, is taken as its texture when
        // it exists, and turns drawing on.
        const std::filesystem::path texture = pathFromUtf8(path).replace_extension(".bmp");
        if (fileExists(pathToUtf8(texture))) {
            entry.draw = 1;
            entry.bmpPath = capText(portablePath(pathToUtf8(texture), document_.folder()));
        }
        // At the layer limit the loop stops after one message; the layers added before it are
        // still committed as one step.
        if (!document_.addRow(entry, QStringLiteral("Add layer"))) {
            services_.showMessage(&window_, layerLimitText(), kLayerLimitCaption, MessageIcon::Error);
            break;
        }
    }
    adding.commit();
}

void RowActions::relinkMissingFiles()
{
    // relinkLayerPaths works on a copy, so the document changes only through replaceLayers below,
    // and only when something was relinked.
    LayerTable relinkedLayers = document_.layers();
    const std::vector<RelinkedPath> relinked = relinkLayerPaths(relinkedLayers, document_.folder());
    if (relinked.empty()) {
        services_.showMessage(&window_, "No missing mesh or texture file was found in the project's folder.",
                              kRelinkCaption, MessageIcon::Information);
        return;
    }
    std::string detail;
    for (const RelinkedPath& path : relinked)
        detail += "layer " + std::to_string(path.layer + 1) + ": '" + path.stored + "' -> '" + path.relinked + "'\n";
    // relinked is not empty here, so there is a trailing newline to drop.
    detail.pop_back();
    // One undo step for all the layers it changed; the form follows a
    // relinked layer it shows, unless it holds edits.
    document_.replaceLayers(relinkedLayers, QStringLiteral("Relink"));
    services_.showMessage(&window_, std::to_string(relinked.size()) + " missing file paths now name files in the project's folder.",
                          kRelinkCaption, MessageIcon::Information, detail);
}

} // namespace kes::editor
