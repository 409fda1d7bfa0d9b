// "Preferences...": the editor's own settings, kept between sessions. For
// now the budgets of the level's figures (budget_preferences.h): a figure
// above its budget shows in the warning colour under the view and is listed
// with the view's messages, as `kesgen-cli check --budget-...` warns. An
// empty field, or 0, is no budget; OK takes whole counts only.
#pragma once

#include <QDialog>

#include "generate/level_figures.h"

class QDialogButtonBox;
class QLineEdit;

namespace kes::editor {

class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget* parent = nullptr);

    // The budgets as the fields hold them; none while a field's text is not
    // a whole count.
    std::optional<FigureBudgets> budgets() const;

signals:
    // OK: the budgets are remembered.
    void budgetsChanged(const kes::FigureBudgets& budgets);

private:
    void fieldsChanged();
    void accept() override;

    QLineEdit* triangles_;
    QLineEdit* textureBytes_;
    QLineEdit* fileBytes_;
    QDialogButtonBox* buttons_;
};

} // namespace kes::editor
