// Levels whose figures the tests of the scene and of check hold against the
// level files that generation writes of them: every layer kind (each stores
// other motion parameters), animations, textures, layers not drawn, targets,
// and titles and authors of several lengths.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levelfile/level_reader.h"
#include "model/level_model.h"
#include "support/layer_entries.h"
#include "support/level_fixtures.h"

namespace kes::test {

struct FigureLevel {
    const char* name;
    // Writes the level's files into the folder and returns its project.
    std::function<LevelProject(const TempDir&)> make;
};

inline LevelProject projectWith(std::vector<LayerEntry> layers, int targets = 0, std::string title = "Level",
                                std::string author = "kesgen")
{
    LevelProject project;
    project.settings.title = std::move(title);
    project.settings.author = std::move(author);
    project.settings.versionMajor = "1";
    project.settings.versionMinor = "0";
    project.settings.framesLR = "25";
    project.settings.startPosition = "0,1,0,0,0,0";
    project.settings.backgroundColor = "0.5,0.5,0.5";
    for (const LayerEntry& layer : layers)
        project.layers.append(layer);
    for (int i = 0; i < targets; ++i)
        project.targets.append(TargetEntry{float(i), 1, 2, i % 2});
    return project;
}

inline std::vector<FigureLevel> figureLevels()
{
    return {
        {"a static layer, not drawn",
         [](const TempDir& dir) {
             writeObj(dir.file("a.obj"), fixtureTriangles(5));
             return projectWith({layerEntry("a.obj", LayerKind::Static)});
         }},
        {"a textured layer and targets",
         [](const TempDir& dir) {
             writeObj(dir.file("a.obj"), fixtureTriangles(2));
             writeBmp(dir.file("t.bmp"), 7, 3, fixturePixels(7, 3));
             return projectWith({drawnLayer("a.obj", "t.bmp")}, 5, "A longer title", "Me");
         }},
        {"an animation of three frames, drawn",
         [](const TempDir& dir) {
             for (int f = 1; f <= 3; ++f)
                 writeObj(dir.file("w_00000" + std::to_string(f) + ".obj"), fixtureTriangles(f * 2));
             writeBmp(dir.file("t.bmp"), 16, 16, fixturePixels(16, 16, 3));
             return projectWith({layerEntry("w.obj", LayerKind::Animated, "t.bmp", 3)}, 1);
         }},
        {"every kind of motion, one file shared",
         [](const TempDir& dir) {
             writeObj(dir.file("a.obj"), fixtureTriangles(4));
             writeObj(dir.file("b_000001.obj"), fixtureTriangles(1));
             writeObj(dir.file("b_000002.obj"), fixtureTriangles(3));
             writeBmp(dir.file("t.bmp"), 2, 5, fixturePixels(2, 5));
             LayerEntry moving = layerEntry("a.obj", LayerKind::Moving, "t.bmp", 40); // 40: frames till reset
             LayerEntry vibrating = layerEntry("a.obj", LayerKind::Vibrating);
             LayerEntry trigger = layerEntry("a.obj", LayerKind::Trigger, "t.bmp", 12);
             LayerEntry animatedTrigger = layerEntry("b.obj", LayerKind::AnimatedTrigger, {}, 2);
             return projectWith({moving, vibrating, trigger, animatedTrigger}, 32, "T", "An author");
         }},
        {"an animation of one frame, and a mesh without faces",
         [](const TempDir& dir) {
             writeObj(dir.file("one.obj"), fixtureTriangles(3));
             writeFile(dir.file("empty.obj"), std::string("# nothing\n"));
             return projectWith(
                 {layerEntry("one.obj", LayerKind::Animated, {}, 1), layerEntry("empty.obj", LayerKind::Static)});
         }},
    };
}

// What a generated level file holds: its size, the sum of its textures'
// compressed sizes, its triangles and its textures' width x height x 3.
struct GeneratedFigures {
    std::uint64_t size = 0;
    std::uint64_t compressed = 0;
    std::uint64_t triangles = 0;
    std::uint64_t textureBytes = 0;
};

inline GeneratedFigures generatedFigures(const LevelFile& level)
{
    GeneratedFigures figures;
    figures.size = level.size;
    figures.triangles = level.triangleCount();
    for (const LevelLayer& layer : level.layers)
        for (const LevelTexture& texture : layer.textures) {
            figures.compressed += texture.compressedSize;
            figures.textureBytes += std::uint64_t(texture.width) * texture.height * 3;
        }
    return figures;
}

} // namespace kes::test
