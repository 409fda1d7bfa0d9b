/*
 * Counts the numbered frame files found for an animated layer's base path and words that count for
 * display.
 */
#include "app/forms/animation_frames.h"

#include "model/counted_text.h"
#include "model/frame_files.h"
#include "model/stored_path.h"

namespace kes::editor {

int countFrameFiles(const std::string& basePath, int limit)
{
    int count = 0;
    // Counting stops at the first missing number. With files 1, 2 and 4 present, the result is 2,
    // and at most limit files are probed.
    while (count < limit && fileExists(numberedFramePath(basePath, count + 1)))
        ++count;
    return count;
}

std::string frameFilesFoundText(int count)
{
    // The count is worded by countedText, then " found" is appended.
    return countedText(static_cast<std::uint64_t>(count), "frame file") + " found";
}

} // namespace kes::editor
