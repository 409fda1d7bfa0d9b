// How the rows of the layer and target lists look. Every row is as wide as
// its list: a list never scrolls sideways, a text too long for its row is
// cut in the middle. A layer row shows the file name of its stored mesh path
// and, at its right, a small badge with its kind, "D" when it is drawn and
// "C" when it collides; the name keeps its room before the badge's kind
// does, which is shortened ("Animat... D C") when the row is narrow. Its
// tooltip gives the whole stored path (and so its folder) and explains the
// badge, and, once the preview read its files, the layer's triangles,
// frames and texture size. At its left an eye shows whether the 3D view
// shows the layer; a click on it hides or shows the layer there (without
// selecting the row). A target row shows its whole position, each number as short as it
// reads back exactly, and a swatch of its kind's colour; its tooltip gives
// the kind and the position as the form shows it.
#pragma once

#include <QColor>
#include <QRect>

#include "generate/level_figures.h"
#include "model/level_model.h"

class QListWidget;
class QPalette;
class QString;

namespace kes::editor {

class LayerVisibility;

// Gives the lists their look; call once for each list. The layer rows' eyes
// show and change `visibility`.
void setUpLayerRows(QListWidget& list, LayerVisibility& visibility);
void setUpTargetRows(QListWidget& list);

// Row `row` of the list shows `entry`; a row equal to the list's count is
// added at the end. Notifies nothing.
void showLayerRow(QListWidget& list, int row, const LayerEntry& entry);
void showTargetRow(QListWidget& list, int row, const TargetEntry& entry);

// Where a layer row's eye is, in a row at `row` of the list's viewport.
QRect layerEyeRect(const QRect& row);

// The line of a layer's tooltip with its figures: "1,200 triangles,
// 4 frames, texture 256 x 128"; "at least" before the triangles while some
// of its files are not read.
QString layerFiguresLine(const LayerFigures& figures);
// Adds the figures of each layer (in table order) to its row's tooltip;
// rows past `layers` keep their tooltip without figures.
void showLayerFigures(QListWidget& list, const std::vector<LayerFigures>& layers);

// The text of a layer's row: the file name of its stored mesh path
// ("ground.obj" for "/tmp/design/ground.obj"), the whole path when it ends
// in a separator.
QString layerRowName(const LayerEntry& entry);
// The text of a target's row: its position as the form shows it.
QString targetRowPosition(const TargetEntry& entry);

// The badge of a layer row: "Static", "Moving D C", ...
QString layerBadgeText(const LayerEntry& entry);

// The badge's box and letters in a list of this palette: the list's text
// colour, a little lightened towards the row's, behind letters in the row's
// colour, so that they read well in light and dark palettes alike.
struct BadgeColours {
    QColor box;
    QColor letters;
};
BadgeColours badgeColours(const QPalette& palette);

} // namespace kes::editor
