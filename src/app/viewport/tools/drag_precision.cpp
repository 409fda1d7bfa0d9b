/*
 * Interprets keys pressed during a drag. Lock keys toggle an axis or plane lock, while digits, the
 * point, minus and Backspace edit a typed number kept as text. typed parses that text when asked,
 * and readout describes both the lock and the text for the status line.
 */
#include "app/viewport/tools/drag_precision.h"

#include <QKeyEvent>

#include "model/number_text.h"

namespace kes::editor {

QString axisName(int axis)
{
    static const char* const kNames[] = {"x", "y", "z"};
    // axis must be 0, 1 or 2.
    return QLatin1String(kNames[axis]);
}

namespace {

int axisOfKey(int key)
{
    switch (key) {
    case Qt::Key_X: return 0;
    case Qt::Key_Y: return 1;
    case Qt::Key_Z: return 2;
    default: return -1;
    }
}

} // namespace

bool DragPrecision::key(const QKeyEvent& event, bool locking, bool typing)
{
    // Keypad keys carry the keypad modifier; masking it lets keypad digits count as plain ones.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int axis = axisOfKey(event.key());
    // A lock key with Ctrl or Alt is not taken; Shift picks the plane lock, no modifier the axis
    // lock.
    if (axis >= 0 && locking && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        const auto kind = modifiers == Qt::ShiftModifier ? AxisLock::Kind::Plane : AxisLock::Kind::Axis;
        lock_ = toggledLock(lock_, {kind, axis});
        return true;
    }
    // Only plain or Shift keys type, and only when the drag takes typed numbers.
    if (!typing || (modifiers & ~Qt::ShiftModifier) != Qt::NoModifier)
        return false;
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        typed_ += QChar('0' + (key - Qt::Key_0));
        return true;
    }
    // The keypad's decimal key gives "," on some keyboards (German ones):
    // there it is the decimal point too.
    const bool keypadComma = key == Qt::Key_Comma && (event.modifiers() & Qt::KeypadModifier);
    if (key == Qt::Key_Period || keypadComma) {
        // A second point is ignored, so the text holds at most one.
        if (!typed_.contains('.'))
            typed_ += '.';
        return true;
    }
    if (key == Qt::Key_Minus) {
        // The sign, wherever it is typed.
        typed_ = typed_.startsWith('-') ? typed_.mid(1) : QStringLiteral("-") + typed_;
        return true;
    }
    if (key == Qt::Key_Backspace) {
        // Backspace on empty text changes nothing but still counts as used.
        typed_.chop(1);
        return true;
    }
    return false;
}

std::optional<float> DragPrecision::typed() const
{
    if (typed_.isEmpty())
        return std::nullopt;
    float value = 0;
    // Text that does not scan as one number, such as "-" or ".", reads as 0.
    if (scanNumbers(typed_.toStdString(), &value, 1) != 1)
        return 0.0f;
    return value;
}

QString DragPrecision::readout() const
{
    QString text;
    if (lock_.kind == AxisLock::Kind::Axis)
        text += QStringLiteral(", locked to %1").arg(axisName(lock_.axis));
    else if (lock_.kind == AxisLock::Kind::Plane)
        text += QStringLiteral(", locked to the %1-%2 plane")
                    .arg(axisName(lock_.axis == 0 ? 1 : 0), axisName(lock_.axis == 2 ? 1 : 2));
    if (!typed_.isEmpty())
        text += QStringLiteral(", typed %1").arg(typed_);
    return text;
}

} // namespace kes::editor
