/*
 * Converts between the layer form's typed strings and a stored LayerEntry, and checks a form
 * before it becomes an entry. layerEntryWithFields merges a form's changed fields into an existing
 * entry.
 */
#include "app/forms/layer_form.h"

#include "model/number_text.h"

namespace kes::editor {

bool layerFormIsValid(const LayerForm& form)
{
    // The checks run in order and stop at the first failure. Fields the chosen kind doesn't use
    // are never checked.
    if (form.objPath.empty())
        return false;
    if (form.draw && form.bmpPath.empty())
        return false;
    // A kind of -1, meaning no row is selected, fails here, before fieldsUsedBy is called with it.
    if (form.kind < 0 || form.kind >= kLayerKindCount)
        return false;
    const LayerKindFields used = fieldsUsedBy(form.kind);
    if (used.speed && !holdsNumbers(form.speed, 3))
        return false;
    if (used.framesTillReset && !holdsNonZeroInteger(form.framesTillReset))
        return false;
    if (used.vibration && !holdsNumbers(form.vibration, 3))
        return false;
    if (used.triggerArea && !holdsNumbers(form.triggerArea, 6))
        return false;
    return true;
}

LayerEntry layerEntryFromForm(const LayerForm& form)
{
    LayerEntry entry;
    // Paths are cut by capText. Numbers that don't parse are stored through parseNumbers3 and
    // parseNumbers6, and frames through leadingInteger.
    entry.objPath = capText(form.objPath);
    entry.bmpPath = capText(form.bmpPath);
    entry.draw = form.draw ? 1 : 0;
    entry.collision = form.collision ? 1 : 0;
    entry.kind = form.kind;
    entry.speed = parseNumbers3(form.speed);
    entry.frames = leadingInteger(form.framesTillReset);
    entry.vibration = parseNumbers3(form.vibration);
    // The trigger area is typed as x1,x2,y1,y2,z1,z2 and converted to stored order.
    entry.triggerArea = triggerAreaFromTypedOrder(parseNumbers6(form.triggerArea));
    return entry;
}

LayerForm layerFormFromEntry(const LayerEntry& entry)
{
    LayerForm form;
    form.objPath = entry.objPath;
    form.bmpPath = entry.bmpPath;
    form.draw = entry.draw != 0;
    form.collision = entry.collision != 0;
    // A stored kind outside the list maps to -1, so such a form fails layerFormIsValid until a
    // kind is chosen.
    form.kind = entry.kind >= 0 && entry.kind < kLayerKindCount ? entry.kind : -1;
    form.speed = formatFixed4List(entry.speed.data(), 3);
    form.framesTillReset = formatInteger(entry.frames);
    form.vibration = formatFixed4List(entry.vibration.data(), 3);
    // The stored trigger area is converted back to typed order, the reverse of layerEntryFromForm.
    const std::array<float, 6> typed = triggerAreaToTypedOrder(entry.triggerArea);
    form.triggerArea = formatFixed4List(typed.data(), 6);
    return form;
}

std::string layerRowText(const LayerEntry& entry)
{
    return entry.objPath;
}

std::string layerLimitText()
{
    // The limit is taken from kTableCapacity, so the message always states the current capacity.
    return "You can only create up to " + std::to_string(kTableCapacity)
        + " Layers with this tool, although Kestrin supports more. If you have a usage for more layers, "
          "feel free to contact the developer.";
}

LayerEntry layerEntryWithFields(LayerEntry entry, const LayerForm& typed, std::uint32_t changed)
{
    // The whole typed form is converted once, so every field written is exactly what
    // layerEntryFromForm would store.
    const LayerEntry t = layerEntryFromForm(typed);
    // Bit i is place i in kLayerFormFields. A changed value of 33 (bits 0 and 5) writes only
    // objPath and speed.
    const auto has = [changed](int field) { return (changed >> field) & 1U; };
    if (has(0))
        entry.objPath = t.objPath;
    if (has(1))
        entry.bmpPath = t.bmpPath;
    if (has(2))
        entry.draw = t.draw;
    if (has(3))
        entry.collision = t.collision;
    if (has(4))
        entry.kind = t.kind;
    if (has(5))
        entry.speed = t.speed;
    if (has(6))
        entry.frames = t.frames;
    if (has(7))
        entry.vibration = t.vibration;
    if (has(8))
        entry.triggerArea = t.triggerArea;
    return entry;
}

} // namespace kes::editor
