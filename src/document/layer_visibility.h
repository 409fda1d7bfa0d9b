// Which layers of the document the designer hid in the 3D view. Hiding is a
// way of looking at the level, not a change of it: no undo step, nothing in
// the project or its level file, the level stays unmodified. The hidden
// state belongs to the layers, not to row numbers: it follows each layer
// when rows are added, removed or swapped and when such a change is undone
// or redone (a hidden layer removed and brought back by undo is hidden
// again). The editor remembers the hidden layers of each project file
// (hidden_layers_memory.h); a new level starts with all shown.
#pragma once

#include <string>
#include <vector>

#include <QObject>

#include "model/level_model.h"

namespace kes::editor {

class LayerVisibility : public QObject {
    Q_OBJECT

public:
    explicit LayerVisibility(QObject* parent = nullptr) : QObject(parent) {}

    // The hidden rows, ascending.
    const std::vector<int>& hiddenRows() const { return hidden_; }
    bool isHidden(int row) const;
    // Whether "/" isolated layers: the next "/" shows all again.
    bool isolated() const { return isolated_; }

    // Hides or shows `rows` (the eye of a row, the key H).
    void setHidden(const std::vector<int>& rows, bool hidden);
    // Shows every layer (Alt+H).
    void showAll();
    // "/": hides every layer but `rows`; once isolated, hides again what was
    // hidden before and shows the rest.
    // Nothing when nothing is isolated and `rows` is empty.
    void toggleIsolated(const std::vector<int>& rows);

    // For the document. The layer table changed from `before` to `after`:
    // the hidden state follows the layers.
    void follow(const LayerTable& before, const LayerTable& after);
    // A new level is about to replace the one shown: all shown, nothing of
    // the old one remembered into the new one.
    void forget();
    // The level of `layers` from the project file at `path` (empty: a new
    // level) is shown: its remembered hidden layers are hidden.
    void recall(const std::string& path, const LayerTable& layers);
    // The level was saved to `path`: its hidden layers are remembered there.
    void saved(const std::string& path, const LayerTable& layers);

signals:
    void hiddenChanged();

private:
    void change(std::vector<int> hidden, bool isolated);

    std::vector<int> hidden_;
    bool isolated_ = false;
    // While isolated: the rows hidden before.
    std::vector<int> hiddenBeforeIsolating_;
    // The layer table as last followed, and where the hidden state is
    // remembered.
    LayerTable layers_;
    std::string path_;
    // Hidden layers that were removed: brought back (undo), hidden again.
    std::vector<LayerEntry> removedHidden_;
};

} // namespace kes::editor
