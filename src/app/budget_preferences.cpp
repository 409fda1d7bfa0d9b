/*
 * Reads and writes three FigureBudgets fields in QSettings, one key each. Both directions loop
 * over kKeys, which pairs each key with a member pointer, and both treat zero as unset.
 */
#include "app/budget_preferences.h"

#include <string>

#include <QSettings>
#include <QString>

#include "model/number_text.h"

namespace kes::editor {
namespace {

// Used through .* to reach the named field in both the reader and the writer.
struct BudgetKey {
    const char* key;
    std::optional<std::uint64_t> FigureBudgets::*budget;
};
constexpr BudgetKey kKeys[] = {
    {"budgets/triangles", &FigureBudgets::triangles},
    {"budgets/textureBytes", &FigureBudgets::textureBytes},
    {"budgets/fileBytes", &FigureBudgets::fileBytes},
};

} // namespace

FigureBudgets rememberedBudgets()
{
    const QSettings settings;
    FigureBudgets budgets;
    for (const BudgetKey& key : kKeys) {
        // Values are stored as text. A missing key, text that doesn't parse or a value of 0 leaves
        // that budget unset.
        const auto value = parseWholeCount(settings.value(QString::fromLatin1(key.key)).toString().toStdString());
        if (value && *value > 0)
            budgets.*key.budget = value;
    }
    return budgets;
}

void rememberBudgets(const FigureBudgets& budgets)
{
    QSettings settings;
    for (const BudgetKey& key : kKeys) {
        const auto& value = budgets.*key.budget;
        // A budget that is unset or 0 removes its key, so the next read also finds it unset.
        if (value && *value > 0)
            settings.setValue(QString::fromLatin1(key.key), QString::fromStdString(std::to_string(*value)));
        else
            settings.remove(QString::fromLatin1(key.key));
    }
}

} // namespace kes::editor
