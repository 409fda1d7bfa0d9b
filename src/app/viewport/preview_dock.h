// Puts the preview pane beside the editor's form: the window becomes
// resizable and the pane takes the extra room; a toggle at the form's edge
// hides the pane, and the window shrinks back to the form. Dragging the
// toggle sideways moves the edge between the two: the form grows to the
// right, never below its own width, and leaves the pane its least width.
#pragma once

#include <QSize>

class QDialog;
class QToolButton;

namespace kes::editor {

class PreviewPane;

// The dialog's property that holds the form's width in pixels whenever the
// toggle moved the edge or the window's width moved it; what lays out the
// form follows it (a change of a dynamic property reaches the dialog's
// event filters as QEvent::DynamicPropertyChange).
inline constexpr char kFormWidthProperty[] = "formWidth";

// Places `pane` (a child of `dialog`) to the right of the form, which fills
// `formSize` at the dialog's top left, with the toggle between the two. The
// pane is shown.
QToolButton* dockPreviewPane(QDialog& dialog, PreviewPane& pane, const QSize& formSize);

} // namespace kes::editor
