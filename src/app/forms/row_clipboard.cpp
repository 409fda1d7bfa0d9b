/*
 * Converts level rows to and from clipboard text, a JSON document tagged with kFormat that holds a
 * "layers" list and a "targets" list. Writing goes through each entry's form, so values are the
 * text the form shows, and stored paths are made absolute against `folder`. Reading accepts only a
 * well-formed object with that tag, rebuilds each row as a form and converts it with
 * layerEntryFromForm or targetEntryFromForm, storing paths with portablePath against the
 * destination folder. Text that holds no rows at all yields no result.
 */
#include "app/forms/row_clipboard.h"

#include <nlohmann/json.hpp>

#include "app/forms/layer_form.h"
#include "app/forms/target_form.h"
#include "model/number_text.h"
#include "model/stored_path.h"

namespace kes::editor {
namespace {

// Written into every document and required on reading, so other JSON on the clipboard is not taken
// as rows.
constexpr char kFormat[] = "kesgen rows";

// An empty path stays empty instead of being resolved into `folder` itself.
std::string absolute(const std::string& stored, const std::string& folder)
{
    return stored.empty() ? std::string() : resolveStoredPath(stored, folder);
}

// Linear search of the kind names; a non-string value or a name that matches no kind gives -1,
// which the form treats as no kind selected.
int kindNamed(const nlohmann::json& name, int count, std::string_view (*nameOf)(std::int32_t))
{
    if (!name.is_string())
        return -1;
    for (int kind = 0; kind < count; ++kind)
        if (nameOf(kind) == name.get<std::string>())
            return kind;
    return -1;
}

// Any value that is not a string reads as empty, so {"speed": 2} gives an empty speed rather than
// "2".
std::string textOf(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only a JSON true counts; a missing key, the string "true" or the number 1 all give false.
bool flagOf(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

std::string clipboardText(const ClipboardRows& rows, const std::string& folder)
{
    nlohmann::json layers = nlohmann::json::array();
    for (const LayerEntry& entry : rows.layers) {
        const LayerForm form = layerFormFromEntry(entry);
        layers.push_back({{"obj", absolute(form.objPath, folder)},
                          {"bmp", absolute(form.bmpPath, folder)},
                          {"draw", form.draw},
                          {"collision", form.collision},
                          {"kind", std::string(layerKindName(entry.kind))},
                          {"speed", form.speed},
                          {"framesTillReset", form.framesTillReset},
                          {"vibration", form.vibration},
                          {"triggerArea", form.triggerArea}});
    }
    nlohmann::json targets = nlohmann::json::array();
    for (const TargetEntry& entry : rows.targets) {
        const TargetForm form = targetFormFromEntry(entry);
        targets.push_back({{"position", form.position}, {"kind", std::string(targetKindName(entry.kind))}});
    }
    const nlohmann::json document = {{"format", kFormat}, {"layers", layers}, {"targets", targets}};
    // Invalid UTF-8 in a path is replaced rather than thrown at.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ClipboardRows> rowsFromClipboard(const std::string& text, const std::string& folder)
{
    // Parsing with exceptions turned off marks bad text as discarded instead of throwing.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || textOf(document, "format") != kFormat)
        return std::nullopt;
    ClipboardRows rows;
    // A missing list, or a value that is not an array, is read as an empty list.
    const auto listOf = [&](const char* key) {
        const auto found = document.find(key);
        return found != document.end() && found->is_array() ? *found : nlohmann::json::array();
    };
    for (const nlohmann::json& layer : listOf("layers")) {
        // One element that is not an object rejects the whole paste, as does any element met after
        // more than kTableCapacity rows have already been read.
        if (!layer.is_object() || rows.layers.size() > std::size_t(kTableCapacity))
            return std::nullopt;
        LayerForm form;
        const std::string obj = textOf(layer, "obj");
        const std::string bmp = textOf(layer, "bmp");
        form.objPath = obj.empty() ? obj : portablePath(obj, folder);
        form.bmpPath = bmp.empty() ? bmp : portablePath(bmp, folder);
        form.draw = flagOf(layer, "draw");
        form.collision = flagOf(layer, "collision");
        // An absent "kind" becomes JSON null, so kindNamed returns -1.
        form.kind = kindNamed(layer.value("kind", nlohmann::json()), kLayerKindCount, layerKindName);
        form.speed = textOf(layer, "speed");
        form.framesTillReset = textOf(layer, "framesTillReset");
        form.vibration = textOf(layer, "vibration");
        form.triggerArea = textOf(layer, "triggerArea");
        rows.layers.push_back(layerEntryFromForm(form));
    }
    for (const nlohmann::json& target : listOf("targets")) {
        if (!target.is_object() || rows.targets.size() > std::size_t(kTableCapacity))
            return std::nullopt;
        TargetForm form;
        form.position = textOf(target, "position");
        form.kind = kindNamed(target.value("kind", nlohmann::json()), kTargetKindCount, targetKindName);
        rows.targets.push_back(targetEntryFromForm(form));
    }
    // A valid document with both lists empty still counts as no rows.
    if (rows.empty())
        return std::nullopt;
    return rows;
}

} // namespace kes::editor
