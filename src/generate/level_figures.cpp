/*
 * Works out a level's figures (triangles, texture pixel bytes and a lower bound of the level file
 * size) from per-layer reading results, and reports which figures exceed a designer's budgets.
 * levelFigures turns each LayerEntry and its LayerReading into a LayerFigures and a
 * LayerChunkCounts, then builds the same header generation would to size the whole file.
 * figuresOverBudget and figuresText only format those figures; largestLayers ranks layers by one
 * chosen figure for the messages. No file is read here.
 */
#include "generate/level_figures.h"

#include <algorithm>
#include <functional>

#include "generate/generate_level.h"
#include "generate/layer_files.h"
#include "levelfile/level_size.h"
#include "model/number_text.h"

namespace kes {
namespace {

// The last part of a stored path, for messages: "ground.obj" of
// "meshes/ground.obj" or "meshes\ground.obj".
std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    // A path with no separator is returned whole; a path ending in a separator gives an empty
    // name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint64_t textureBytesOf(std::int32_t width, std::int32_t height)
{
    // A texture that was not read has 0 x 0 and so weighs nothing.
    if (width <= 0 || height <= 0)
        return 0;
    // Computed in 64 bits so large sizes cannot overflow: 256 x 128 gives 98,304 bytes.
    return std::uint64_t(width) * std::uint64_t(height) * 3;
}

// "; the largest layers: 3 (ground.obj, 8,000), 1 (rock.obj, 4,000)": the
// layers of the largest `weight`, at most kLargestLayersNamed of them, each
// told by `describe`; empty when every layer weighs 0.
std::string largestLayers(const LevelFigures& figures, const std::function<std::uint64_t(const LayerFigures&)>& weight,
                          const std::function<std::string(const LayerFigures&)>& describe)
{
    std::vector<std::size_t> order;
    // Layers that weigh 0 are left out, so a level with no such weight gets no list.
    for (std::size_t i = 0; i < figures.layers.size(); ++i)
        if (weight(figures.layers[i]) > 0)
            order.push_back(i);
    // The stable sort keeps table order among layers of equal weight.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return weight(figures.layers[a]) > weight(figures.layers[b]);
    });
    if (order.size() > kLargestLayersNamed)
        order.resize(kLargestLayersNamed);
    if (order.empty())
        return {};
    std::string text = order.size() == 1 ? "; the largest layer: " : "; the largest layers: ";
    for (std::size_t k = 0; k < order.size(); ++k) {
        const LayerFigures& layer = figures.layers[order[k]];
        // Layers are numbered from 1 in the message while `order` holds 0-based indices.
        text += (k > 0 ? ", " : "") + std::to_string(order[k] + 1) + " (" + describe(layer) + ")";
    }
    return text;
}

std::string atLeast(bool lowerBound)
{
    return lowerBound ? "at least " : "";
}

} // namespace

LevelFigures levelFigures(const LevelSettings& settings, std::span<const LayerEntry> layers, std::size_t targets,
                          std::span<const LayerReading> readings)
{
    LevelFigures figures;
    std::vector<LayerChunkCounts> chunks;
    chunks.reserve(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const LayerEntry& entry = layers[i];
        // A reading missing from a shorter span counts as nothing read, which makes the layer
        // incomplete unless it needs no file.
        const LayerReading reading = i < readings.size() ? readings[i] : LayerReading{};
        const bool drawn = entry.draw != 0;
        LayerFigures layer;
        layer.mesh = entry.objPath;
        // An undrawn layer has no texture path, no texture size and no texture bytes, and its
        // completeness ignores the texture.
        layer.texture = drawn ? entry.bmpPath : std::string();
        layer.frames = meshFrameCount(entry);
        layer.triangles = reading.triangles;
        if (drawn && reading.textureRead) {
            layer.textureWidth = reading.textureWidth;
            layer.textureHeight = reading.textureHeight;
            layer.textureBytes = textureBytesOf(reading.textureWidth, reading.textureHeight);
        }
        // A layer without a mesh path writes no frame it could read.
        layer.complete = (reading.meshesRead || layer.frames == 0) && (!drawn || reading.textureRead);

        LayerChunkCounts chunk;
        // The kind is cut to its low 16 bits the way a layer chunk's kind word stores it, so the
        // motion parameter size matches the written file.
        chunk.kind = layerKindOf(static_cast<std::uint16_t>(static_cast<std::uint32_t>(entry.kind) & 0xFFFF));
        chunk.frames = layer.frames;
        chunk.triangles = layer.triangles;
        chunk.textures = drawn ? 1 : 0;
        // Excludes the compressed texture bytes, which are only known once generation compresses
        // them.
        layer.fileBytesAtLeast = layerChunkSizeWithoutStreams(chunk);
        chunks.push_back(chunk);

        figures.triangles += layer.triangles;
        figures.textureBytes += layer.textureBytes;
        // One incomplete layer makes the whole level's figures lower bounds.
        figures.complete = figures.complete && layer.complete;
        figures.layers.push_back(std::move(layer));
    }
    // The same header generation writes, so title and author lengths and the keyed chunk counts
    // are sized exactly.
    const LevelFileHeader header
        = levelFileHeaderFor(settings, static_cast<int>(layers.size()), static_cast<int>(targets));
    figures.fileBytesAtLeast = levelFileSizeWithoutStreams(header, chunks);
    return figures;
}

std::vector<FigureOverBudget> figuresOverBudget(const LevelFigures& figures, const FigureBudgets& budgets,
                                                std::optional<std::uint64_t> generatedFileBytes)
{
    std::vector<FigureOverBudget> over;
    const bool unread = !figures.complete;
    // Only a figure strictly above its budget is reported; an unset budget never reports.
    if (budgets.triangles && figures.triangles > *budgets.triangles) {
        FigureOverBudget item{Figure::Triangles, figures.triangles, *budgets.triangles, unread, {}};
        item.message = "the level has " + atLeast(unread) + formatGrouped(item.value)
            + " triangles, above the budget of " + formatGrouped(item.budget)
            + largestLayers(
                figures, [](const LayerFigures& l) { return l.triangles; },
                [](const LayerFigures& l) { return fileNameOf(l.mesh) + ", " + formatGrouped(l.triangles); });
        over.push_back(std::move(item));
    }
    if (budgets.textureBytes && figures.textureBytes > *budgets.textureBytes) {
        FigureOverBudget item{Figure::TextureBytes, figures.textureBytes, *budgets.textureBytes, unread, {}};
        item.message = "the level's textures take " + atLeast(unread) + formatGrouped(item.value)
            + " bytes, above the budget of " + formatGrouped(item.budget)
            + largestLayers(
                figures, [](const LayerFigures& l) { return l.textureBytes; },
                [](const LayerFigures& l) {
                    return fileNameOf(l.texture) + ", " + std::to_string(l.textureWidth) + " x "
                        + std::to_string(l.textureHeight) + ", " + formatGrouped(l.textureBytes) + " bytes";
                });
        over.push_back(std::move(item));
    }
    // A generated size is exact, so the file-size item is marked "at least" only when the estimate
    // is used.
    const std::uint64_t fileBytes = generatedFileBytes ? *generatedFileBytes : figures.fileBytesAtLeast;
    if (budgets.fileBytes && fileBytes > *budgets.fileBytes) {
        FigureOverBudget item{Figure::FileBytes, fileBytes, *budgets.fileBytes, !generatedFileBytes, {}};
        item.message = (generatedFileBytes ? "the level file is " : "the level file will be at least ")
            + formatGrouped(item.value) + " bytes, above the budget of " + formatGrouped(item.budget)
            + largestLayers(
                figures, [](const LayerFigures& l) { return l.fileBytesAtLeast; },
                [](const LayerFigures& l) {
                    return fileNameOf(l.mesh) + ", " + formatGrouped(l.fileBytesAtLeast) + " bytes"
                        + (l.texture.empty() ? "" : " and its texture");
                });
        over.push_back(std::move(item));
    }
    return over;
}

std::string figuresText(const LevelFigures& figures, std::optional<std::uint64_t> generatedFileBytes)
{
    const std::string unread = atLeast(!figures.complete);
    // Only the triangle word changes with the count; "texture bytes" is always plural.
    std::string text = unread + formatGrouped(figures.triangles) + (figures.triangles == 1 ? " triangle, " : " triangles, ")
        + unread + formatGrouped(figures.textureBytes) + " texture bytes, level file ";
    if (generatedFileBytes)
        return text + formatGrouped(*generatedFileBytes) + " bytes";
    return text + "at least " + formatGrouped(figures.fileBytesAtLeast) + " bytes";
}

} // namespace kes
