#include "app/actions/row_actions.h"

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
    targetPanel_.applied();
}

void RowActions::removeRow(LevelTable table)
{
    // Leaves no row selected, and the form as it is.
    const QString text = table == LevelTable::Layers ? QStringLiteral("Remove layer") : QStringLiteral("Remove target");
    document_.removeRow(table, document_.selectedRow(table), text);
}

void RowActions::updateRow(LevelTable table)
{
    const int row = document_.selectedRow(table);
    if (row < 0)
        return;
    // Only what the designer changed in the form: a value changed meanwhile
    // in the view stays.
    if (table == LevelTable::Layers) {
        if (!layerFormIsValid(layerPanel_.form()))
            return;
        Transaction update(document_, QStringLiteral("Update layer"));
        document_.replaceRow(row, layerPanel_.entryToUpdate(row), QStringLiteral("Update layer"));
        layerPanel_.applied();
        update.commit();
    } else {
        if (!targetFormIsValid(targetPanel_.form()))
            return;
        Transaction update(document_, QStringLiteral("Update target"));
        document_.replaceRow(row, targetPanel_.entryToUpdate(row), QStringLiteral("Update target"));
        targetPanel_.applied();
        update.commit();
    }
}

void RowActions::moveRow(LevelTable table, int step)
{
    const int row = document_.selectedRow(table);
    const bool layers = table == LevelTable::Layers;
    const QString text = step < 0 ? (layers ? QStringLiteral("Move layer up") : QStringLiteral("Move target up"))
                                  : (layers ? QStringLiteral("Move layer down") : QStringLiteral("Move target down"));
    if (row >= 0)
        document_.moveRow(table, row, row + step, text);
}

void RowActions::rowChosen(LevelTable table)
{
    // The list notifies also when it gains or loses the focus and when the
    // shown row is clicked again: only another row replaces what the form
    // holds, and unapplied edits only when the designer agrees.
    const bool layers = table == LevelTable::Layers;
    const int row = layers ? layerPanel_.list().selectedRow() : targetPanel_.list().selectedRow();
    if (row < 0 || row == document_.selectedRow(table) || askingAboutEdits_)
        return;
    if (!choose({layers ? SelectionItem::Kind::Layer : SelectionItem::Kind::Target, row})) {
        // The list shows the row the form shows.
        const int shown = document_.selectedRow(table);
        if (layers)
            layerPanel_.list().select(shown);
        else
            targetPanel_.list().select(shown);
    }
}

bool RowActions::choose(const SelectionItem& item)
{
    if (item.kind == SelectionItem::Kind::Start) {
        document_.selectStart();
        return true;
    }
    const LevelTable table = item.kind == SelectionItem::Kind::Layer ? LevelTable::Layers : LevelTable::Targets;
    if (item.row == document_.selectedRow(table)) {
        document_.select(table, item.row); // chosen again: what the keys move
        return true;
    }
    if (askingAboutEdits_ || !mayDiscardFormEdits(table))
        return false;
    if (table == LevelTable::Layers)
        layerPanel_.showRow(item.row);
    else
        targetPanel_.showRow(item.row);
    document_.select(table, item.row);
    return true;
}

void RowActions::addTargetAt(const TargetEntry& entry, const QString& text)
{
    Transaction adding(document_, text);
    if (!document_.addRow(entry, text)) {
        services_.showMessage(&window_, targetLimitText(), kTargetLimitCaption, MessageIcon::Error);
        return;
    }
    adding.commit();
    choose({SelectionItem::Kind::Target, document_.targets().count() - 1});
}

bool RowActions::mayDiscardFormEdits(LevelTable table)
{
    const bool layer = table == LevelTable::Layers;
    if (layer ? !layerPanel_.holdsEdits() : !targetPanel_.holdsEdits())
        return true;
    const std::string what = layer ? "layer" : "target";
    const int row = layer ? layerPanel_.shownRow() : targetPanel_.shownRow();
    const std::string text = row >= 0
        ? "The form holds changes to " + what + " " + std::to_string(row + 1) + " that are not applied. Discard them?"
        : "The form holds a " + what + " that is not added. Discard it?";
    const std::string detail
        = "\"Update\" applies the form to the selected row; \"< Add <\" adds it as a new row.";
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
        entry.objPath = capText(portablePath(path, document_.folder()));
        entry.kind = static_cast<std::int32_t>(LayerKind::Static);
        entry.collision = 1;
        const std::filesystem::path texture = pathFromUtf8(path).replace_extension(".bmp");
        if (fileExists(pathToUtf8(texture))) {
            entry.draw = 1;
            entry.bmpPath = capText(portablePath(pathToUtf8(texture), document_.folder()));
        }
        if (!document_.addRow(entry, QStringLiteral("Add layer"))) {
            services_.showMessage(&window_, layerLimitText(), kLayerLimitCaption, MessageIcon::Error);
            break;
        }
    }
    adding.commit();
}

void RowActions::relinkMissingFiles()
{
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
    detail.pop_back();
    // One undo step for all the layers it changed; the form follows a
    // relinked layer it shows, unless it holds edits.
    document_.replaceLayers(relinkedLayers, QStringLiteral("Relink"));
    services_.showMessage(&window_, std::to_string(relinked.size()) + " missing file paths now name files in the project's folder.",
                          kRelinkCaption, MessageIcon::Information, detail);
}

} // namespace kes::editor
