// The level's settings in the dialog: seven edits that show the document's
// settings and turn typing into edits of it, one undo step per edited field
// (a field's typing is one continuous edit, closed when it loses the focus).
#pragma once

#include <array>
#include <optional>

#include <QObject>

#include "app/panels/panel_controls.h"
#include "document/level_document.h"

class QLineEdit;

namespace kes::editor {

class SettingsPanel : public QObject {
    Q_OBJECT

public:
    SettingsPanel(LevelDocument& document, const SettingsControls& controls, QObject* parent = nullptr);
    ~SettingsPanel() override;

    // What "Generate Level..." needs: title, author and both version numbers
    // not empty; the start position six numbers, the background colour three
    // and the frames to use L/R not empty.
    bool readyToGenerate() const;
    void updateMarks();

private:
    void typed(Setting setting);
    void showSettings();

    LevelDocument& document_;
    std::array<QLineEdit*, kSettingCount> fields_;
    bool showing_ = false; // texts set now are not edits
    // The typing of one field: one undo step, closed when it loses the focus.
    std::optional<Transaction> typing_;
    Setting typingSetting_ = Setting::Title;
};

} // namespace kes::editor
