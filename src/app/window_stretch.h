// Lets the editor's form grow with its window: the lists take the extra
// height, the rest keeps its height and moves along; when the form is given
// more width (the edge between it and the preview dragged), the text fields,
// the lists and the group boxes take it, and the rest keeps its place in the
// arrangement: the same rows and columns, the labels beside their fields.
#pragma once

#include <QSize>

#include "app/dialog_units.h"

class QWidget;

namespace kes::editor {

// Remembers where every child of `dialog` inside the form's area (its top
// left `formSize`) is now and, whenever the dialog is resized or its
// kFormWidthProperty (app/viewport/preview_dock.h) changes, places them for
// the new height and form width. Extra height: two thirds go to the layer
// list and one third to the target list; the buttons under each list and the
// buttons at the bottom move down with them. Extra width: the Metadata and
// Basics groups share it half and half, their fields growing; in the Layers
// and Targets groups the lists take a third, the buttons beside them move
// along, and the fields that reach the group's right side take the rest (the
// "Browse..." buttons keep to that side); at the bottom the footer grows and
// the buttons at the right keep to the right. Call once all controls exist.
void stretchWithWindow(QWidget& dialog, const DialogUnits& units, const QSize& formSize);

} // namespace kes::editor
