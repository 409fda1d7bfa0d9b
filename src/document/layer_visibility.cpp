/*
 * Keeps the sorted set of hidden layer rows for the view. Every change of it funnels through
 * change(), which normalizes the rows, passes them with the path and table to rememberHiddenLayers
 * and emits hiddenChanged. follow() carries the set across a change of the table by pairing rows
 * with matchLayerRows, keeping removed hidden entries by value so that a returning entry is hidden
 * again.
 */
#include "document/layer_visibility.h"

#include <algorithm>
#include <utility>

#include "document/hidden_layers_memory.h"
#include "document/layer_rows_match.h"

namespace kes::editor {

bool LayerVisibility::isHidden(int row) const
{
    // Binary search relies on hidden_ being sorted without repeats, which change() keeps.
    return std::binary_search(hidden_.begin(), hidden_.end(), row);
}

void LayerVisibility::change(std::vector<int> hidden, bool isolated)
{
    std::sort(hidden.begin(), hidden.end());
    hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
    // Example with four layers: {3, 1, 3, 9} becomes {1, 3}.
    std::erase_if(hidden, [this](int row) { return row < 0 || row >= layers_.count(); });
    // Isolation with nothing hidden counts as none, so the next "/" isolates instead of restoring.
    isolated_ = isolated && !hidden.empty();
    if (!isolated_)
        hiddenBeforeIsolating_.clear();
    if (hidden == hidden_)
        return;
    hidden_ = std::move(hidden);
    rememberHiddenLayers(path_, layers_, hidden_);
    emit hiddenChanged();
}

void LayerVisibility::setHidden(const std::vector<int>& rows, bool hidden)
{
    std::vector<int> now = hidden_;
    for (int row : rows) {
        if (hidden)
            now.push_back(row);
        else
            std::erase(now, row);
    }
    // Rows pushed twice are folded by change(); any edit of the hidden set ends isolation.
    change(std::move(now), false);
}

void LayerVisibility::showAll()
{
    change({}, false);
}

void LayerVisibility::toggleIsolated(const std::vector<int>& rows)
{
    if (isolated_) {
        // Back to what was hidden before, as Blender's local view goes back.
        change(std::exchange(hiddenBeforeIsolating_, {}), false);
        return;
    }
    if (rows.empty())
        return;
    // Example with four layers and `rows` {1}: others is {0, 2, 3}. When `rows` names every layer,
    // others is empty and change() leaves it not isolated, so nothing is kept to go back to.
    std::vector<int> others;
    for (int row = 0; row < layers_.count(); ++row)
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            others.push_back(row);
    const std::vector<int> before = hidden_;
    change(std::move(others), true);
    if (isolated_)
        hiddenBeforeIsolating_ = before;
}

void LayerVisibility::follow(const LayerTable& before, const LayerTable& after)
{
    // Taken first so change() filters the new rows against the new count.
    layers_ = after;
    if (hidden_.empty() && removedHidden_.empty())
        return;
    const std::vector<int> match = matchLayerRows(before, after);
    // What "/" goes back to follows its layers too (a layer removed meanwhile
    // is left out).
    std::vector<int> hiddenBeforeIsolating;
    for (int row = 0; row < after.count(); ++row) {
        const int was = match[static_cast<std::size_t>(row)];
        if (was >= 0 && std::find(hiddenBeforeIsolating_.begin(), hiddenBeforeIsolating_.end(), was)
                            != hiddenBeforeIsolating_.end())
            hiddenBeforeIsolating.push_back(row);
    }
    std::vector<int> hidden;
    std::vector<bool> kept(static_cast<std::size_t>(before.count()), false);
    for (int row = 0; row < after.count(); ++row) {
        const int was = match[static_cast<std::size_t>(row)];
        if (was >= 0) {
            kept[static_cast<std::size_t>(was)] = true;
            // isHidden still reads the rows hidden in `before`, since hidden_ is replaced only by
            // change() below.
            if (isHidden(was))
                hidden.push_back(row);
            continue;
        }
        // A new row: a hidden layer coming back?
        const auto back = std::find(removedHidden_.begin(), removedHidden_.end(), after.at(row));
        if (back != removedHidden_.end()) {
            // Erased so that a second equal new row isn't hidden as well.
            removedHidden_.erase(back);
            hidden.push_back(row);
        }
    }
    // Entries are stored after the lookup above, so a row removed by this change can't come back
    // within the same one.
    for (int row : hidden_)
        if (row < before.count() && !kept[static_cast<std::size_t>(row)])
            removedHidden_.push_back(before.at(row));
    const bool isolated = isolated_;
    change(std::move(hidden), isolated);
    // Set after change(), and only while still isolated: with nothing hidden any more, change()
    // has ended isolation.
    if (isolated_)
        hiddenBeforeIsolating_ = std::move(hiddenBeforeIsolating);
}

void LayerVisibility::forget()
{
    // path_ is cleared before change() so the empty set is passed on with an empty path, not the
    // old file's.
    path_.clear();
    removedHidden_.clear();
    layers_ = {};
    change({}, false);
}

void LayerVisibility::recall(const std::string& path, const LayerTable& layers)
{
    path_ = path;
    layers_ = layers;
    removedHidden_.clear();
    const std::vector<int> remembered = rememberedHiddenLayers(path, layers);
    if (remembered == hidden_)
        return;
    // Assigned directly, bypassing change(): the remembered rows are not passed back to
    // rememberHiddenLayers.
    hidden_ = remembered;
    isolated_ = false;
    emit hiddenChanged();
}

void LayerVisibility::saved(const std::string& path, const LayerTable& layers)
{
    path_ = path;
    layers_ = layers;
    rememberHiddenLayers(path_, layers_, hidden_);
}

} // namespace kes::editor
