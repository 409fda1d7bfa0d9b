// The budgets a designer sets in the editor's preferences: the most
// triangles, texture bytes and level file bytes a level should have. The
// editor remembers them (QSettings); none set, no budget.
#pragma once

#include "generate/level_figures.h"

namespace kes::editor {

FigureBudgets rememberedBudgets();
void rememberBudgets(const FigureBudgets& budgets);

} // namespace kes::editor
