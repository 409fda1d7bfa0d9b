// The filters of the editor's file dialogs.
#pragma once

#include "app/platform/platform_services.h"

namespace kes::editor {

// Each filter is a description, a pattern and a default extension. These descriptions already end
// with "(pattern)", so nameFilter adds nothing to them.
inline const FileFilter kProjectFilter{"Kestrin Level Generator Projects (*.kgp)", "*.kgp", "kgp"};
inline const FileFilter kLevelFilter{"Kestrin Level Files (*.kes)", "*.kes", "kes"};
inline const FileFilter kObjFilter{"Wavefront OBJ (Triangulated, with Normals and UV Coords)(*.obj)", "*.obj", "obj"};
// The default extension is bmp. A PNG must therefore be typed with its extension when saving, or
// it gets ".bmp" added.
inline const FileFilter kBmpFilter{"Texture, 24-bit BMP or PNG (*.bmp *.png)", "*.bmp *.png", "bmp"};

} // namespace kes::editor
