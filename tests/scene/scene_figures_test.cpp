// The level's figures from the preview's scene: those of the level file
// generation writes, without reading a file.
#include <filesystem>

#include <gtest/gtest.h>

#include "generate/generate_level.h"
#include "levelfile/level_reader.h"
#include "scene/scene_builder.h"
#include "scene/scene_figures.h"
#include "support/expect_status.h"
#include "support/figure_levels.h"

namespace kes {
namespace {

using test::TempDir;

void expectSameFigures(const LevelFigures& a, const LevelFigures& b)
{
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.textureBytes, b.textureBytes);
    EXPECT_EQ(a.fileBytesAtLeast, b.fileBytesAtLeast);
    EXPECT_EQ(a.complete, b.complete);
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        EXPECT_EQ(a.layers[i].triangles, b.layers[i].triangles);
        EXPECT_EQ(a.layers[i].frames, b.layers[i].frames);
        EXPECT_EQ(a.layers[i].textureBytes, b.layers[i].textureBytes);
        EXPECT_EQ(a.layers[i].fileBytesAtLeast, b.layers[i].fileBytesAtLeast);
        EXPECT_EQ(a.layers[i].complete, b.layers[i].complete);
    }
}

// Built from the scene, then with every file of the level deleted: the same
// figures, those of the generated file.
TEST(SceneFigures, AreThoseOfTheGeneratedFileAndReadNoFile)
{
    for (const test::FigureLevel& c : test::figureLevels()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const LevelProject project = c.make(dir);
        GenerationOptions options;
        options.baseFolder = dir.path().string();
        ASSERT_OK(generateLevel(project, dir.file("level.kes"), options).status);
        LevelFile level;
        ASSERT_OK(loadLevelFile(dir.file("level.kes"), level));
        const test::GeneratedFigures file = test::generatedFigures(level);

        const SceneRequest request = sceneRequestFor(project, dir.path().string());
        SceneBuildOptions building;
        building.threads = 1;
        const Scene scene = buildScene(request, building);
        const LevelFigures figures = sceneFigures(scene, request);
        EXPECT_TRUE(figures.complete);
        EXPECT_EQ(figures.fileBytesAtLeast, file.size - file.compressed);
        EXPECT_EQ(figures.triangles, file.triangles);
        EXPECT_EQ(figures.textureBytes, file.textureBytes);

        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(entry.path());
        expectSameFigures(sceneFigures(scene, request), figures);
    }
}

// A texture the preview shows shrunk counts at its file's size.
TEST(SceneFigures, AShrunkTextureCountsAtItsFilesSize)
{
    TempDir dir;
    const LevelProject project = test::figureLevels()[2].make(dir); // a 16 x 16 texture
    const SceneRequest request = sceneRequestFor(project, dir.path().string());
    SceneBuildOptions building;
    building.largestTexture = 4;
    const Scene scene = buildScene(request, building);
    ASSERT_TRUE(scene.layers[0].texture && scene.layers[0].texture->shrunk());
    const LevelFigures figures = sceneFigures(scene, request);
    EXPECT_EQ(figures.layers[0].textureWidth, 16);
    EXPECT_EQ(figures.layers[0].textureHeight, 16);
    EXPECT_EQ(figures.textureBytes, 16u * 16u * 3u);
}

// The form's entries not added are no part of the level; a layer whose mesh
// cannot be read counts its frames' heads and no triangle, and makes the
// figures a lower bound.
TEST(SceneFigures, DraftsAreLeftOutAndUnreadFilesCountAsNothing)
{
    TempDir dir;
    const LevelProject project = test::figureLevels()[1].make(dir); // one textured layer, 5 targets
    const SceneRequest request = sceneRequestFor(project, dir.path().string());
    const LevelFigures level = sceneFigures(buildScene(request), request);

    SceneRequest withDrafts = request;
    withDrafts.layers.push_back(test::layerEntry("a.obj", LayerKind::Moving, "t.bmp"));
    withDrafts.targets.push_back(TargetEntry{1, 1, 1, 0});
    withDrafts.draftLayer = true;
    withDrafts.draftTarget = true;
    expectSameFigures(sceneFigures(buildScene(withDrafts), withDrafts), level);

    SceneRequest missing = request;
    missing.layers.push_back(test::layerEntry("gone.obj", LayerKind::Static));
    const LevelFigures figures = sceneFigures(buildScene(missing), missing);
    EXPECT_FALSE(figures.complete);
    EXPECT_FALSE(figures.layers[1].complete);
    EXPECT_TRUE(figures.layers[0].complete);
    EXPECT_EQ(figures.triangles, level.triangles);
    EXPECT_EQ(figures.layers[1].fileBytesAtLeast, kLayerChunkHeadSize + kFrameHeadSize + kTextureCountSize);
    EXPECT_EQ(figures.fileBytesAtLeast, level.fileBytesAtLeast + figures.layers[1].fileBytesAtLeast);
}

} // namespace
} // namespace kes
