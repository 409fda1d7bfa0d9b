/*
 * Writes the view's moves of targets and of the start position into the level document. Each
 * function calls the document only when the value would really change, so a step that changes
 * nothing makes no replaceRow or setSetting call. startTextWith builds the start position text
 * that placeStart compares and stores.
 */
#include "app/viewport/tools/view_edits.h"

#include <vector>

#include "model/number_text.h"
#include "model/start_placement.h"

namespace kes::editor {

std::string startTextWith(const std::string& text, const std::optional<ScenePoint>& position,
                          const std::optional<float>& turnY)
{
    std::vector<std::string> numbers = numberListTexts(text);
    // Text that is not six plain numbers is replaced by the numbers startPlacementOf reads from
    // it, so the indices below point at what the level uses.
    if (numbers.size() != 6 || !holdsNumbers(text, 6)) {
        // Not six numbers: the numbers the level takes from it, written out.
        LevelSettings settings;
        settings.startPosition = text;
        const StartPlacement start = startPlacementOf(settings);
        numbers.clear();
        for (float value : start.position)
            numbers.push_back(formatFixed4(value));
        for (float value : start.rotation)
            numbers.push_back(formatShortest(value));
    }
    if (position) {
        numbers[0] = formatFixed4(position->x);
        numbers[1] = formatFixed4(position->y);
        numbers[2] = formatFixed4(position->z);
    }
    // Index 4 is the turn about y, the middle rotation number. Example: "1,2,3,0,90,0" with a turn
    // of 45 becomes "1,2,3,0,45.0,0"; the other numbers keep their text.
    if (turnY)
        numbers[4] = formatFixed1(*turnY);
    std::string joined;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        joined += (i > 0 ? "," : "") + numbers[i];
    return joined;
}

void moveTarget(LevelDocument& document, int row, const ScenePoint& position, const QString& text)
{
    if (row < 0 || row >= document.targets().count())
        return;
    TargetEntry entry = document.targets().at(row);
    entry.x = position.x;
    entry.y = position.y;
    entry.z = position.z;
    // A drag step that leaves the target where it already is makes no replaceRow call.
    if (!(entry == document.targets().at(row)))
        document.replaceRow(row, entry, text);
}

void placeStart(LevelDocument& document, const std::optional<ScenePoint>& position,
                const std::optional<float>& turnY, const QString& text)
{
    const std::string after = startTextWith(document.settings().startPosition, position, turnY);
    // The same text means no change, so setSetting is not called.
    if (after == document.settings().startPosition)
        return;
    document.setSetting(Setting::StartPosition, after, text);
}

} // namespace kes::editor
