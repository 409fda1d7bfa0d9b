// Whether a level's settings can be generated: the one rule that enables the
// editor's "Generate Level..." and that `kesgen-cli check` reports as errors.
#pragma once

#include <string>
#include <vector>

#include "model/level_model.h"

namespace kes {

// Why the settings can't be generated, one reason each: an empty title,
// author, version number or frames to use L/R, a start position without six
// numbers, a background colour without three. None when they can.
std::vector<std::string> generateBlockers(const LevelSettings& settings);

inline bool readyToGenerate(const LevelSettings& settings)
{
    return generateBlockers(settings).empty();
}

} // namespace kes
