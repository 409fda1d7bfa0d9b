// What the keys add to a drag while it runs: X, Y or Z hold a move to that
// level axis, Shift+X, Shift+Y or Shift+Z to the plane without it (the same
// key again frees it); digits, ".", "-" and Backspace type the change
// exactly. A number typed is read as the form reads one: a decimal point
// under every locale.
#pragma once

#include <optional>

#include <QString>

#include "scene/axis_lock.h"

class QKeyEvent;

namespace kes::editor {

class DragPrecision {
public:
    // Uses a lock key, or a key of a typed number; `typing` says whether
    // the drag takes typed numbers, `locking` whether it takes locks.
    bool key(const QKeyEvent& event, bool locking, bool typing);
    void reset() { *this = {}; }

    const AxisLock& lock() const { return lock_; }
    // The typed change; none while nothing is typed (the mouse decides).
    // "-" or "." alone are 0 so far.
    std::optional<float> typed() const;
    const QString& typedText() const { return typed_; }
    // What the readout adds to a drag's text: ", locked to x", ", locked
    // to the y-z plane", ", typed -2.5".
    QString readout() const;

private:
    AxisLock lock_;
    QString typed_;
};

// "x", "y" or "z".
QString axisName(int axis);

} // namespace kes::editor
