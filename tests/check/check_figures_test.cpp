// The level's figures that check works out from the files it reads, held
// against the level files that generation writes.
#include <filesystem>

#include <gtest/gtest.h>

#include "check/project_check.h"
#include "generate/generate_level.h"
#include "levelfile/level_reader.h"
#include "support/expect_status.h"
#include "support/figure_levels.h"

namespace kes {
namespace {

using test::TempDir;

// For every figure level, the figures that checkProject works out without generating must equal
// those counted in the file that generateLevel writes and loadLevelFile reads back.
TEST(CheckFigures, AreThoseOfTheGeneratedFileLessItsCompressedTextures)
{
    for (const test::FigureLevel& c : test::figureLevels()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const LevelProject project = c.make(dir);
        const ProjectCheck check = checkProject(project, dir.path().string());
        // Figures are compared only for a project the check passes.
        ASSERT_FALSE(check.hasErrors());

        GenerationOptions options;
        options.baseFolder = dir.path().string();
        const GenerationResult generated = generateLevel(project, dir.file("level.kes"), options);
        ASSERT_OK(generated.status);
        LevelFile level;
        ASSERT_OK(loadLevelFile(dir.file("level.kes"), level));
        const test::GeneratedFigures file = test::generatedFigures(level);

        const LevelFigures& figures = check.figures;
        EXPECT_TRUE(figures.complete);
        // The check compresses no textures, so its byte count is a lower bound: the file's size
        // less the bytes its compressed textures take.
        EXPECT_EQ(figures.fileBytesAtLeast, file.size - file.compressed);
        EXPECT_EQ(figures.triangles, file.triangles);
        EXPECT_EQ(figures.textureBytes, file.textureBytes);
        // Layer by layer: each chunk runs to the next one (the layers are
        // the file's last chunks).
        ASSERT_EQ(figures.layers.size(), level.layers.size());
        for (std::size_t i = 0; i < level.layers.size(); ++i) {
            SCOPED_TRACE("layer " + std::to_string(i + 1));
            const LevelLayer& stored = level.layers[i];
            const LayerFigures& layer = figures.layers[i];
            // A layer's chunk ends where the next layer's begins and the last one at the file's
            // end; with layers at 100 and 250 in a 400-byte file, both span 150 bytes.
            const std::uint64_t end = i + 1 < level.layers.size() ? level.layers[i + 1].offset : level.size;
            std::uint64_t compressed = 0;
            std::uint64_t triangles = 0;
            for (const LevelTexture& texture : stored.textures)
                compressed += texture.compressedSize;
            for (const LevelFrame& frame : stored.meshFrames)
                triangles += frame.triangleCount;
            EXPECT_EQ(layer.fileBytesAtLeast, end - stored.offset - compressed);
            EXPECT_EQ(layer.triangles, triangles);
            EXPECT_EQ(layer.frames, stored.meshFrames.size());
            // A layer's texture size is that of its first texture, 0 by 0 when it has none.
            EXPECT_EQ(layer.textureWidth, stored.textures.empty() ? 0 : stored.textures[0].width);
            EXPECT_EQ(layer.textureHeight, stored.textures.empty() ? 0 : stored.textures[0].height);
            EXPECT_TRUE(layer.complete);
        }
    }
}

// A file that cannot be read counts as nothing: the figures are a lower
// bound, and say so, while the rest of the level is counted.
TEST(CheckFigures, AFileThatCannotBeReadLeavesTheFiguresIncomplete)
{
    TempDir dir;
    const LevelProject project = test::figureLevels()[2].make(dir); // the animation of three frames
    const LevelFigures whole = checkProject(project, dir.path().string()).figures;
    // Frame 2's mesh and the texture become unreadable; the figures taken before the removal are
    // the yardstick.
    std::filesystem::remove(dir.file("w_000002.obj"));
    std::filesystem::remove(dir.file("t.bmp"));
    const ProjectCheck check = checkProject(project, dir.path().string());
    ASSERT_TRUE(check.hasErrors());
    const LevelFigures& figures = check.figures;
    EXPECT_FALSE(figures.complete);
    EXPECT_FALSE(figures.layers[0].complete);
    EXPECT_EQ(figures.triangles, whole.triangles - 4); // frame 2 held 4 triangles
    // The unread texture counts as no bytes.
    EXPECT_EQ(figures.textureBytes, 0u);
    // Frames are counted from the project, so the frame whose file is gone still counts.
    EXPECT_EQ(figures.layers[0].frames, 3u);
    // Only the four lost triangles leave the byte count; the texture's compressed bytes were never
    // in it.
    EXPECT_EQ(figures.fileBytesAtLeast, whole.fileBytesAtLeast - 4 * kTriangleSize);
}

TEST(CheckFigures, BudgetProblemsAreWarningsOfTheLevel)
{
    TempDir dir;
    const LevelProject project = test::figureLevels()[0].make(dir); // 5 triangles
    const LevelFigures figures = checkProject(project, dir.path().string()).figures;
    FigureBudgets budgets;
    budgets.triangles = 5;
    EXPECT_TRUE(budgetProblems(figures, budgets).empty()) << "a figure at its budget is within it";
    budgets.triangles = 4;
    // One triangle over the budget gives one warning, naming the layer with most triangles by
    // number, mesh file and count.
    const std::vector<ProjectProblem> problems = budgetProblems(figures, budgets);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problemMessage(problems[0]),
              "warning: the level has 5 triangles, above the budget of 4; the largest layer: 1 (a.obj, 5)");
}

} // namespace
} // namespace kes
