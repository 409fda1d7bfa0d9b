/*
 * Opens the designer's guide through the platform services. The path comes from findGuide on the
 * program's folder. When no candidate exists, an error lists every place that was looked at; when
 * nothing opens the file, an error names it.
 */
#include "app/actions/guide_action.h"

#include <QCoreApplication>

#include "app/actions/guide_location.h"

namespace kes::editor {
namespace {

constexpr char kHelpCaption[] = "Help";
constexpr char kGuideMissingText[] = "The designer's guide was not found.";
constexpr char kGuideNotOpenedText[] = "The designer's guide could not be opened.";

} // namespace

void showGuide(PlatformServices& services, QWidget& window)
{
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
    const std::string guide = findGuide(programFolder);
    if (guide.empty()) {
        std::string looked = "Looked for:";
        // Lists the same candidates findGuide tried, in the same order, one per line under the
        // heading.
        for (const std::string& candidate : guideCandidates(programFolder))
            looked += "\n" + candidate;
        services.showMessage(&window, kGuideMissingText, kHelpCaption, MessageIcon::Error, looked);
        return;
    }
    // Only a false result from openDocument counts as failure; the guide's path is named in the
    // detail.
    if (!services.openDocument(guide))
        services.showMessage(&window, kGuideNotOpenedText, kHelpCaption, MessageIcon::Error,
                              "No application opened " + guide);
}

} // namespace kes::editor
