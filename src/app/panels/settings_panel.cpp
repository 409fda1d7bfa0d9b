/*
 * Keeps seven line edits and the document's settings in step both ways. Typing calls typed(),
 * which edits the setting inside a Transaction held open for that one field. The document's
 * settingsChanged signal calls showSettings(), which writes the settings back into the fields, and
 * showing_ keeps those writes from counting as typing. The open Transaction is committed when its
 * field finishes editing, when another field is typed into, or when the panel is destroyed.
 */
#include "app/panels/settings_panel.h"

#include <QLineEdit>
#include <QScopedValueRollback>

#include "check/field_checks.h"
#include "check/generate_readiness.h"
#include "app/panels/field_marks.h"
#include "app/panels/line_edit_text.h"

namespace kes::editor {

// fields_ is indexed by a Setting's value, so this list must follow the order of Setting's values,
// not the dialog's.
SettingsPanel::SettingsPanel(LevelDocument& document, const SettingsControls& ui, QObject* parent)
    : QObject(parent), document_(document),
      fields_{ui.title, ui.author, ui.versionMajor, ui.versionMinor, ui.framesLR, ui.startPosition,
              ui.backgroundColor}
{
    for (int i = 0; i < kSettingCount; ++i) {
        const auto setting = static_cast<Setting>(i);
        QLineEdit* field = fields_[static_cast<std::size_t>(i)];
        connect(field, &QLineEdit::textChanged, this, [this, setting] { typed(setting); });
        connect(field, &QLineEdit::editingFinished, this, [this, setting] {
            // Only the field whose typing is open closes it; finishing another field leaves that
            // typing open.
            if (typing_ && typingSetting_ == setting)
                typing_->commit();
        });
    }
    connect(&document_, &LevelDocument::settingsChanged, this, &SettingsPanel::showSettings);
    showSettings();
}

SettingsPanel::~SettingsPanel()
{
    // What was typed stays.
    if (typing_)
        typing_->commit();
}

void SettingsPanel::typed(Setting setting)
{
    if (showing_)
        return;
    const std::string text = fieldText(fields_[static_cast<std::size_t>(setting)]);
    // A text equal to the stored one makes no edit and opens no undo step.
    if (text == settingText(document_.settings(), setting))
        return;
    // A new undo step starts when none is open, when it was closed, or when the typing moved to
    // another field; the previous one is committed first.
    if (!typing_ || !typing_->isOpen() || typingSetting_ != setting) {
        if (typing_)
            typing_->commit();
        typing_.emplace(document_, QStringLiteral("Edit setting"), Transaction::Span::Continuous);
        typingSetting_ = setting;
    }
    document_.setSetting(setting, text);
}

void SettingsPanel::showSettings()
{
    const QScopedValueRollback showing(showing_, true);
    for (int i = 0; i < kSettingCount; ++i) {
        QLineEdit* field = fields_[static_cast<std::size_t>(i)];
        const std::string& text = settingText(document_.settings(), static_cast<Setting>(i));
        // A text longer than a project holds stays as typed while the level
        // holds its first 249 bytes.
        if (fieldText(field) != text)
            setFieldText(field, text);
    }
}

bool SettingsPanel::readyToGenerate() const
{
    return kes::readyToGenerate(document_.settings());
}

void SettingsPanel::updateMarks()
{
    auto field = [this](Setting setting) { return fields_[static_cast<std::size_t>(setting)]; };
    auto text = [this](Setting setting) { return settingText(document_.settings(), setting); };
    // Title and author are checked on the field's own text, which may be longer than what the
    // level holds; the other settings are checked on the document's text.
    markField(field(Setting::Title), checkTextLength(field(Setting::Title)->text().toStdString()));
    markField(field(Setting::Author), checkTextLength(field(Setting::Author)->text().toStdString()));
    markField(field(Setting::VersionMajor), checkVersion(text(Setting::VersionMajor)));
    markField(field(Setting::VersionMinor), checkVersion(text(Setting::VersionMinor)));
    markField(field(Setting::StartPosition), checkNumberList(text(Setting::StartPosition), 6));
    markField(field(Setting::BackgroundColor), checkNumberList(text(Setting::BackgroundColor), 3));
}

} // namespace kes::editor
