// The target half of the dialog: the target list and the target form, a view
// of the document's target table.
#pragma once

#include <QObject>

#include "app/panels/panel_controls.h"
#include "app/panels/row_form.h"
#include "app/forms/target_form.h"

namespace kes::editor {

class TargetPanel : public QObject, public RowForm<TargetForm, TargetEntry> {
    Q_OBJECT

public:
    TargetPanel(LevelDocument& document, const TargetControls& controls, QObject* parent = nullptr);

    TargetForm form() const override;
    void showForm(const TargetForm& form) override;
    FieldMask severalValuesShown() const override;
    void showSeveralValues(FieldMask fields) override;

    void updateControls();
    void updateMarks();

protected:
    std::optional<TargetEntry> entryFrom(const TargetForm& form) const override;
    TargetForm formFrom(const TargetEntry& entry) const override;

private:
    const TargetControls& ui_;
};

} // namespace kes::editor
