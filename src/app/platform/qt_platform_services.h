// The platform services on Qt: QFileDialog and QMessageBox.
#pragma once

#include "app/platform/platform_services.h"

namespace kes::editor {

// Each call runs a modal dialog or message box and returns only after the user answers.
class QtPlatformServices : public PlatformServices {
public:
    std::string chooseFileToOpen(QWidget* owner, const FileFilter& filter, const FileDialogStart& start = {}) override;
    std::string chooseFileToSave(QWidget* owner, const FileFilter& filter, const FileDialogStart& start = {}) override;
    // This override gives no default for detail. Callers that hold a QtPlatformServices itself
    // must pass it, because default arguments follow the static type.
    void showMessage(QWidget* owner, const std::string& text, const std::string& caption,
                     MessageIcon icon, const std::string& detail) override;
    Answer ask(QWidget* owner, const std::string& text, const std::string& caption,
               const std::vector<Answer>& answers, Answer defaultAnswer, const std::string& detail = {}) override;
    // On Unix desktops other than macOS and Android it runs xdg-open and waits up to two seconds
    // for its exit status. Elsewhere it uses QDesktopServices.
    bool openDocument(const std::string& path) override;
};

} // namespace kes::editor
