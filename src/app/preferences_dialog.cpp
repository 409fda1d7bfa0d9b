/*
 * Edits the three figure budgets in line-edit fields, starting from the remembered ones. budgetOf
 * parses each field into a nested optional: an empty outer value means the text is not a whole
 * count, and an empty inner value means no budget. budgets() combines the three and fails if any
 * one fails. fieldsChanged enables OK from that result after every edit. accept stores the budgets
 * and emits them before the dialog closes.
 */
#include "app/preferences_dialog.h"

#include <string>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/budget_preferences.h"
#include "model/number_text.h"

namespace kes::editor {
namespace {

// The field shows the budget as a decimal count. With no budget it stays empty, so the placeholder
// text shows instead.
QLineEdit* budgetField(QWidget* parent, const QString& name, const std::optional<std::uint64_t>& value)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setPlaceholderText(QStringLiteral("no budget"));
    if (value)
        field->setText(QString::fromStdString(std::to_string(*value)));
    return field;
}

// An empty text or 0: no budget; none: not a whole count.
std::optional<std::optional<std::uint64_t>> budgetOf(const QLineEdit* field)
{
    const std::string text = field->text().trimmed().toStdString();
    // Blank text, including text of only spaces since it is trimmed above, is valid and means no
    // budget.
    if (text.empty())
        return std::optional<std::uint64_t>();
    const auto value = parseWholeCount(text);
    if (!value)
        return std::nullopt;
    // Zero becomes no budget, so "0" and "" give the same result. "250" gives 250.
    return *value > 0 ? value : std::optional<std::uint64_t>();
}

} // namespace

PreferencesDialog::PreferencesDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preferences"));
    setAccessibleName(QStringLiteral("Preferences"));
    const FigureBudgets budgets = rememberedBudgets();
    triangles_ = budgetField(this, QStringLiteral("Triangles budget"), budgets.triangles);
    textureBytes_ = budgetField(this, QStringLiteral("Texture bytes budget"), budgets.textureBytes);
    fileBytes_ = budgetField(this, QStringLiteral("Level file bytes budget"), budgets.fileBytes);

    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Budgets of the level: a figure above its budget shows in the warning"
                                           " colour under the view. Empty or 0: no budget."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Triangles:"), triangles_);
    form->addRow(QStringLiteral("Te&xture bytes:"), textureBytes_);
    form->addRow(QStringLiteral("Level &file bytes:"), fileBytes_);
    layout->addLayout(form);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    // Every edit rechecks all three fields, so OK stays disabled while any field holds text such
    // as "12a".
    for (QLineEdit* field : {triangles_, textureBytes_, fileBytes_})
        connect(field, &QLineEdit::textChanged, this, &PreferencesDialog::fieldsChanged);
}

std::optional<FigureBudgets> PreferencesDialog::budgets() const
{
    const auto triangles = budgetOf(triangles_);
    const auto textureBytes = budgetOf(textureBytes_);
    const auto fileBytes = budgetOf(fileBytes_);
    if (!triangles || !textureBytes || !fileBytes)
        return std::nullopt;
    return FigureBudgets{*triangles, *textureBytes, *fileBytes};
}

void PreferencesDialog::fieldsChanged()
{
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(budgets().has_value());
}

void PreferencesDialog::accept()
{
    const auto chosen = budgets();
    // If a field does not parse, the dialog stays open and nothing is remembered.
    if (!chosen)
        return;
    // The budgets are stored before the signal is emitted, so a receiver that reads the remembered
    // budgets already sees the new ones.
    rememberBudgets(*chosen);
    emit budgetsChanged(*chosen);
    QDialog::accept();
}

} // namespace kes::editor
