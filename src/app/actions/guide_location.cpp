/*
 * Builds the guide's candidate paths from the program's folder, and picks the first one that is a
 * regular file. findGuide takes both the places and their order from guideCandidates.
 */
#include "app/actions/guide_location.h"

#include <filesystem>

#include "model/file_io.h"

namespace kes::editor {

std::vector<std::string> guideCandidates(const std::string& programFolder)
{
    const std::filesystem::path program = pathFromUtf8(programFolder);
    std::vector<std::string> candidates;
    // For a program folder PREFIX/bin, parent_path gives PREFIX, so this yields
    // PREFIX/share/doc/kesgen/guide.md; lexically_normal folds away any . or .. parts.
    candidates.push_back(pathToUtf8((program.parent_path() / "share" / "doc" / "kesgen" / "guide.md").lexically_normal()));
#ifdef KESGEN_SOURCE_DIR
    candidates.push_back(pathToUtf8((pathFromUtf8(KESGEN_SOURCE_DIR) / "docs" / "guide.md").lexically_normal()));
#endif
    return candidates;
}

std::string findGuide(const std::string& programFolder)
{
    for (const std::string& candidate : guideCandidates(programFolder)) {
        std::error_code error;
        // With the error_code overload a failed check does not throw; that candidate counts as
        // absent, and the next is tried.
        if (std::filesystem::is_regular_file(pathFromUtf8(candidate), error))
            return candidate;
    }
    return {};
}

} // namespace kes::editor
