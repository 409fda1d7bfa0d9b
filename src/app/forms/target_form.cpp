/*
 * Converts between the target form's text and a TargetEntry, formats a target's row text, and
 * writes back only the fields the user changed into an existing entry.
 */
#include "app/forms/target_form.h"

#include <array>

#include "model/number_text.h"

namespace kes::editor {

bool targetFormIsValid(const TargetForm& form)
{
    // Both conditions must hold; a form with kind -1 is invalid even when its position parses.
    return form.kind >= 0 && form.kind < kTargetKindCount && holdsNumbers(form.position, 3);
}

TargetEntry targetEntryFromForm(const TargetForm& form)
{
    const std::array<float, 3> position = parseNumbers3(form.position);
    TargetEntry entry;
    entry.x = position[0];
    entry.y = position[1];
    entry.z = position[2];
    entry.kind = form.kind;
    return entry;
}

TargetForm targetFormFromEntry(const TargetEntry& entry)
{
    TargetForm form;
    form.position = targetRowText(entry);
    // A kind outside 0..kTargetKindCount-1 maps to -1, so the kind list shows no row instead of an
    // invalid one.
    form.kind = entry.kind >= 0 && entry.kind < kTargetKindCount ? entry.kind : -1;
    return form;
}

std::string targetRowText(const TargetEntry& entry)
{
    const float position[3] = {entry.x, entry.y, entry.z};
    return formatFixed4List(position, 3);
}

std::string targetLimitText()
{
    // The count in the message follows kTableCapacity.
    return "You can only add up to " + std::to_string(kTableCapacity)
        + " Targets with this tool, although Kestrin supports more. If you have a usage for more targets, "
          "feel free to contact the developer.";
}

TargetEntry targetEntryWithFields(TargetEntry entry, const TargetForm& typed, std::uint32_t changed)
{
    const TargetEntry t = targetEntryFromForm(typed);
    // Bit 0 is the position and bit 1 the kind, following their places in kTargetFormFields. With
    // changed = 2, x, y and z keep the entry's values and only the kind comes from `typed`.
    if (changed & 1U) {
        entry.x = t.x;
        entry.y = t.y;
        entry.z = t.z;
    }
    if (changed & 2U)
        entry.kind = t.kind;
    return entry;
}

} // namespace kes::editor
