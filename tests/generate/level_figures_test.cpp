// The level's figures from what was read, and the messages of the figures
// above their budgets.
#include <gtest/gtest.h>

#include "generate/level_figures.h"
#include "support/layer_entries.h"

namespace kes {
namespace {

using test::layerEntry;

// Four layers: ground (8,000 triangles, 256 x 256 texture), rock (4,000,
// not drawn), lamp (4,000, 64 x 32), an animation of 2 frames (500 in all).
struct Level {
    // The entries in table order; layer numbers in the messages below count from 1 in this order,
    // so ground is 1 and wave is 4.
    std::vector<LayerEntry> layers{
        layerEntry("meshes/ground.obj", LayerKind::Static, "textures/ground.bmp"),
        layerEntry("rock.obj", LayerKind::Static),
        layerEntry("lamp.obj", LayerKind::Moving, "lamp.bmp", 30),
        layerEntry("wave.obj", LayerKind::Animated, "wave.bmp", 2),
    };
    // One reading per layer, in the same order: triangles, whether the mesh was read, texture
    // width and height, and whether the texture was read.
    std::vector<LayerReading> readings{
        {8000, true, 256, 256, true},
        {4000, true, 0, 0, false},
        {4000, true, 64, 32, true},
        {500, true, 0, 0, true},
    };
    LevelFigures figures() const { return levelFigures(LevelSettings{}, layers, 2, readings); }
};

TEST(LevelFigures, SumTheLayersAndTellEachLayer)
{
    const LevelFigures figures = Level{}.figures();
    // Every layer counts, drawn or not: 8,000 + 4,000 + 4,000 + 500 = 16,500.
    EXPECT_EQ(figures.triangles, 16500u);
    // Three bytes a pixel, only for layers with a texture: 196,608 for ground plus 6,144 for lamp,
    // while wave's 0 x 0 reading adds nothing.
    EXPECT_EQ(figures.textureBytes, 256u * 256 * 3 + 64 * 32 * 3);
    EXPECT_TRUE(figures.complete);
    ASSERT_EQ(figures.layers.size(), 4u);
    // Although the lamp entry is given 30, its frame count stays 1 because lamp is Moving, not
    // Animated.
    EXPECT_EQ(figures.layers[2].frames, 1u) << "only an animation has more than one frame";
    EXPECT_EQ(figures.layers[3].frames, 2u);
    EXPECT_EQ(figures.layers[1].texture, "") << "a layer not drawn has no texture in the level";
    EXPECT_EQ(figures.layers[0].textureBytes, 196608u);
    // A Moving layer: head, 16 bytes of motion, one frame, the texture
    // count and one texture head.
    EXPECT_EQ(figures.layers[2].fileBytesAtLeast, 6u + 16 + 4 + 4000 * 60 + 2 + 8);

    // A single layer whose mesh was not read leaves both that layer and the whole level
    // incomplete.
    Level partly;
    partly.readings[1].meshesRead = false;
    EXPECT_FALSE(partly.figures().complete);
    EXPECT_FALSE(partly.figures().layers[1].complete);
    Level untextured;
    untextured.readings[2].textureRead = false;
    EXPECT_FALSE(untextured.figures().layers[2].complete) << "a drawn layer whose texture was not read";
    // A texture not read adds no bytes, so the figure holds only what was read.
    EXPECT_EQ(untextured.figures().layers[2].textureBytes, 0u);
}

TEST(LevelFigures, TheFiguresAboveTheirBudgetsSayWhichLayersWeighMost)
{
    const Level level;
    const LevelFigures figures = level.figures();
    // Here 990,272, the figure the lower-bound message quotes, so budgets of file and file - 1 sit
    // right at its edge.
    const std::uint64_t file = figures.fileBytesAtLeast;
    // Budgets give triangles, texture bytes and file bytes in that order, and an empty one is not
    // checked; generated, when set, is checked against the file budget in place of the lower
    // bound.
    const struct {
        const char* name;
        FigureBudgets budgets;
        std::optional<std::uint64_t> generated;
        std::vector<std::string> messages;
    } cases[] = {
        {"no budgets", {}, {}, {}},
        {"every figure at its budget", {16500, 202752, file}, {}, {}},
        {"triangles: the three largest, ties in table order",
         {16499, {}, {}},
         {},
         {"the level has 16,500 triangles, above the budget of 16,499; the largest layers: 1 (ground.obj, 8,000), "
          "2 (rock.obj, 4,000), 3 (lamp.obj, 4,000)"}},
        {"texture bytes: the layers with a texture",
         {{}, 1000, {}},
         {},
         {"the level's textures take 202,752 bytes, above the budget of 1,000; the largest layers: 1 (ground.bmp, "
          "256 x 256, 196,608 bytes), 3 (lamp.bmp, 64 x 32, 6,144 bytes)"}},
        {"file bytes before generation: at least",
         {{}, {}, 100},
         {},
         {"the level file will be at least 990,272 bytes, above the budget of 100; the largest layers: 1 (ground.obj, "
          "480,020 bytes and its texture), 3 (lamp.obj, 240,036 bytes and its texture), 2 (rock.obj, 240,012 bytes)"}},
        {"file bytes of the generated file, which may be within the budget the bare figure is not",
         {{}, {}, file - 1},
         file - 1,
         {}},
        {"file bytes of the generated file", {{}, {}, file}, file + 1, {"the level file is "}},
        {"all three", {1, 1, 1}, {}, {"the level has ", "the level's textures ", "the level file will be "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FigureOverBudget> over = figuresOverBudget(figures, c.budgets, c.generated);
        ASSERT_EQ(over.size(), c.messages.size());
        for (std::size_t i = 0; i < over.size(); ++i) {
            // Long messages are compared whole; short ones are prefixes that only show which
            // figure was reported and whether it says "will be" or "is".
            if (c.messages[i].size() > 30)
                EXPECT_EQ(over[i].message, c.messages[i]);
            else
                EXPECT_EQ(over[i].message.rfind(c.messages[i], 0), 0u) << over[i].message;
        }
    }
}

TEST(LevelFigures, AFigureOfFilesNotAllReadIsALowerBound)
{
    Level level;
    // With ground unread, its 8,000 triangles and 480,000 triangle bytes drop out: 16,500 - 8,000
    // = 8,500 and 990,272 - 480,000 = 510,272, each marked "at least".
    level.readings[0] = {0, false, 0, 0, false}; // ground not read yet
    FigureBudgets budgets;
    budgets.triangles = 100;
    const std::vector<FigureOverBudget> over = figuresOverBudget(level.figures(), budgets);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_TRUE(over[0].atLeast);
    // The largest layers then leave out ground, whose count is unknown.
    EXPECT_EQ(over[0].message, "the level has at least 8,500 triangles, above the budget of 100; the largest layers: "
                               "2 (rock.obj, 4,000), 3 (lamp.obj, 4,000), 4 (wave.obj, 500)");
    EXPECT_EQ(figuresText(level.figures()),
              "at least 8,500 triangles, at least 6,144 texture bytes, level file at least 510,272 bytes");
    // A generated size replaces the file figure without "at least", and complete readings drop it
    // from the other two figures.
    EXPECT_EQ(figuresText(Level{}.figures(), 1234567), "16,500 triangles, 202,752 texture bytes, level file 1,234,567 bytes");
}

} // namespace
} // namespace kes
