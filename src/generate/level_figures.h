// The level's figures (its triangles, the bytes of its textures' pixels and
// the size of its level file) from what reading its files found, and the
// figures above a designer's budgets. Reads no file: the callers hand over
// what they read (the preview's scene, see scene/scene_figures.h; the check
// of a project, see check/project_check.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/level_model.h"

namespace kes {

// What reading one layer's files found.
struct LayerReading {
    // Triangles in the mesh frames read.
    std::uint64_t triangles = 0;
    // Every mesh frame of the layer was read.
    bool meshesRead = false;
    // The texture's size in its file (a drawn layer's); 0 x 0 when not read.
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
    bool textureRead = false;
};

struct LayerFigures {
    std::string mesh;               // the mesh path as the project stores it
    std::string texture;            // the texture path of a drawn layer as stored; empty otherwise
    std::uint64_t triangles = 0;    // all frames
    std::uint32_t frames = 0;       // mesh frames as the level file stores them (1 unless animated)
    std::int32_t textureWidth = 0;  // the texture's size in its file; 0 x 0 without one
    std::int32_t textureHeight = 0;
    std::uint64_t textureBytes = 0; // width x height x 3: the pixels the level compresses
    // The layer's chunk in the level file but its texture's compressed bytes.
    std::uint64_t fileBytesAtLeast = 0;
    // Every file of the layer was read; otherwise its triangles and texture
    // are those of the files read (a lower bound).
    bool complete = true;
};

struct LevelFigures {
    std::uint64_t triangles = 0;    // all layers, all frames
    std::uint64_t textureBytes = 0; // width x height x 3 per texture, summed
    // The level file's size but its textures' compressed bytes: the header,
    // the settings and target chunks, the layer chunks with their meshes and
    // each texture's head, exactly as generation writes them.
    std::uint64_t fileBytesAtLeast = 0;
    std::vector<LayerFigures> layers; // in table order
    // Every file of every layer was read.
    bool complete = true;
};

// The figures of a level of `settings`, `layers` and `targets` targets, with
// readings[i] what reading the files of layers[i] found (a missing reading
// counts as nothing read). Looks at no file.
LevelFigures levelFigures(const LevelSettings& settings, std::span<const LayerEntry> layers, std::size_t targets,
                          std::span<const LayerReading> readings);

// Optional limits a designer sets; none: no limit.
struct FigureBudgets {
    std::optional<std::uint64_t> triangles;
    std::optional<std::uint64_t> textureBytes;
    std::optional<std::uint64_t> fileBytes;

    bool any() const { return triangles || textureBytes || fileBytes; }
    bool operator==(const FigureBudgets&) const = default;
};

enum class Figure { Triangles, TextureBytes, FileBytes };

struct FigureOverBudget {
    Figure figure = Figure::Triangles;
    std::uint64_t value = 0;
    std::uint64_t budget = 0;
    // The value is a lower bound: files not read, or the file size without
    // the textures' compressed bytes.
    bool atLeast = false;
    // What to tell the designer: the figure, the budget and the layers that
    // weigh most. "the level has 12,345 triangles, above the budget of
    // 10,000; the largest layers: 3 (ground.obj, 8,000), 1 (rock.obj,
    // 4,000)".
    std::string message;
};

// The most layers a message names.
inline constexpr std::size_t kLargestLayersNamed = 3;

// The figures above their budgets (a figure equal to its budget is within
// it), in the order triangles, texture bytes, file bytes. The file size is
// `generatedFileBytes`, the size of the level file last generated from this
// level, when given, else figures.fileBytesAtLeast ("at least").
std::vector<FigureOverBudget> figuresOverBudget(const LevelFigures& figures, const FigureBudgets& budgets,
                                                std::optional<std::uint64_t> generatedFileBytes = std::nullopt);

// One line of the figures: "1,234 triangles, 3,072 texture bytes, level
// file at least 40,123 bytes" (with `generatedFileBytes`: "level file
// 41,000 bytes"). "at least" also stands before the triangles and texture
// bytes when a file was not read.
std::string figuresText(const LevelFigures& figures, std::optional<std::uint64_t> generatedFileBytes = std::nullopt);

} // namespace kes
