/*
 * Shows and detects the "(several values)" state on the three kinds of form field, with the
 * placeholder text or the half-checked state as its only marker.
 */
#include "app/panels/several_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace kes::editor {

void showSeveralValues(QLineEdit* field, bool several)
{
    if (several)
        field->clear();
    field->setPlaceholderText(several ? QString::fromLatin1(kSeveralValues) : QString());
}

void showSeveralValues(QComboBox* field, bool several)
{
    if (several)
        field->setCurrentIndex(-1);
    field->setPlaceholderText(several ? QString::fromLatin1(kSeveralValues) : QString());
}

void showSeveralValues(QCheckBox* field, bool several)
{
    field->setTristate(several);
    if (several)
        field->setCheckState(Qt::PartiallyChecked);
}

bool showsSeveralValues(const QLineEdit* field)
{
    // An empty edit alone is not enough: the placeholder, set only while several values are shown,
    // tells the two apart.
    return field->text().isEmpty() && !field->placeholderText().isEmpty();
}

bool showsSeveralValues(const QComboBox* field)
{
    return field->currentIndex() < 0 && !field->placeholderText().isEmpty();
}

bool showsSeveralValues(const QCheckBox* field)
{
    return field->checkState() == Qt::PartiallyChecked;
}

void takeOneValueWhenClicked(QCheckBox* field)
{
    // Half checked, a click checks it; from then on it is a plain box.
    QObject::connect(field, &QCheckBox::clicked, field, [field] {
        // A tristate box goes from half checked to checked on a click; dropping the tristate then
        // keeps later clicks from bringing back half checked.
        if (field->isTristate() && field->checkState() != Qt::PartiallyChecked)
            field->setTristate(false);
    });
}

} // namespace kes::editor
