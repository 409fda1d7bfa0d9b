/*
 * Builds and parses the per-frame mesh file names of an animated layer. numberedFramePath drops
 * the last four characters of the path and appends an underscore, a six-digit frame number and
 * ".obj". frameMeshPath uses that name only for layers of more than one frame. frameBasePath
 * undoes the naming by checking the fixed-length suffix.
 */
#include "model/frame_files.h"

#include <cctype>

namespace kes {

std::string numberedFramePath(const std::string& objPath, int frame)
{
    std::string path = objPath.size() < 4 ? objPath : objPath.substr(0, objPath.size() - 4);
    const std::string number = std::to_string(frame);
    path += '_';
    // Numbers of six or more digits and negative numbers get no padding: frame 1234567 gives
    // "_1234567" and frame -5 gives "_-5".
    if (number.size() < 6 && frame >= 0)
        path.append(6 - number.size(), '0');
    path += number;
    path += ".obj";
    return path;
}

std::string frameMeshPath(const std::string& objPath, std::uint16_t frameCount, int frame)
{
    return frameCount == 1 ? objPath : numberedFramePath(objPath, frame);
}

std::optional<std::string> frameBasePath(const std::string& path)
{
    // "_" + six digits + ".obj" at the end.
    constexpr std::size_t kSuffix = 1 + 6 + 4;
    // The suffix alone is rejected, so "_000001.obj" (exactly 11 bytes) gives none.
    if (path.size() <= kSuffix)
        return std::nullopt;
    const std::size_t at = path.size() - kSuffix;
    if (path[at] != '_')
        return std::nullopt;
    for (std::size_t i = at + 1; i < at + 7; ++i)
        if (!std::isdigit(static_cast<unsigned char>(path[i])))
            return std::nullopt;
    std::string extension = path.substr(at + 7);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".obj")
        return std::nullopt;
    return path.substr(0, at) + ".obj";
}

} // namespace kes
