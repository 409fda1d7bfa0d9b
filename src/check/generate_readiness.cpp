/*
 * Gathers every reason a level's settings block generation; an empty list means generation can go
 * ahead.
 */
#include "check/generate_readiness.h"

#include "model/number_text.h"

namespace kes {

std::vector<std::string> generateBlockers(const LevelSettings& s)
{
    std::vector<std::string> blockers;
    const auto needText = [&](const std::string& text, const char* what) {
        // Only an empty string counts here; text of blanks alone passes this test.
        if (text.empty())
            blockers.push_back(std::string("the ") + what + " is empty");
    };
    needText(s.title, "title");
    needText(s.author, "author");
    needText(s.versionMajor, "major version");
    needText(s.versionMinor, "minor version");
    if (s.framesLR.empty())
        blockers.push_back("the frames to use L/R are empty");
    // holdsNumbers only decides whether enough values can be read; values it accepts may still
    // draw warnings from checkProject's settings checks.
    if (!holdsNumbers(s.startPosition, 6))
        blockers.push_back("the start position '" + s.startPosition + "' does not hold six numbers (x,y,z,rx,ry,rz)");
    if (!holdsNumbers(s.backgroundColor, 3))
        blockers.push_back("the background colour '" + s.backgroundColor + "' does not hold three numbers (r,g,b)");
    return blockers;
}

} // namespace kes
