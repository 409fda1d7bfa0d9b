#include "app/viewport/tools/select_tool.h"

#include "app/viewport/level_view.h"
#include "app/viewport/tools/camera_tool.h"
#include "document/level_document.h"

namespace kes::editor {

bool SelectTool::press(const ViewInput& input)
{
    return input.button == Qt::LeftButton;
}

std::unique_ptr<ViewDrag> SelectTool::drag(const ViewInput& pressed)
{
    return std::make_unique<CameraDrag>(view_.camera(), pressed.pixel, view_.size(), view_.camera().orthographic());
}

void SelectTool::click(const ViewInput& input)
{
    if (!input.ray)
        return;
    if (const auto surface = view_.surfaceAt(*input.ray, false)) {
        view_.choose({SelectionItem::Kind::Layer, surface->layer});
        return;
    }
    LevelDocument* document = view_.document();
    if (document && document->startSelected()) {
        Selection selection = document->selection();
        selection.start = false;
        document->setSelection(selection);
    }
}

} // namespace kes::editor
