// How a form's field says that the selected rows differ there: an empty
// edit or list with the greyed "(several values)", a check box half checked.
// The first change the designer makes gives the field a value like any
// other.
#pragma once

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kes::editor {

inline constexpr char kSeveralValues[] = "(several values)";

void showSeveralValues(QLineEdit* field, bool several);
void showSeveralValues(QComboBox* field, bool several);
void showSeveralValues(QCheckBox* field, bool several);
bool showsSeveralValues(const QLineEdit* field);
bool showsSeveralValues(const QComboBox* field);
bool showsSeveralValues(const QCheckBox* field);
// A half-checked box becomes a plain one at the designer's first click.
void takeOneValueWhenClicked(QCheckBox* field);

} // namespace kes::editor
