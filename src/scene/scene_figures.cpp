/*
 * Turns a built or restated scene into the level's figures without reading files: it counts each
 * non-draft layer's triangles and texture size, then hands them with the settings to levelFigures.
 */
#include "scene/scene_figures.h"

#include "generate/layer_files.h"

namespace kes {

LevelFigures sceneFigures(const Scene& scene, const SceneRequest& request)
{
    std::size_t layers = request.layers.size();
    // A draft is always the last entry, so dropping it only shortens the count; the zero check
    // keeps an empty list from wrapping round.
    if (request.draftLayer && layers > 0)
        --layers;
    std::size_t targets = request.targets.size();
    if (request.draftTarget && targets > 0)
        --targets;

    std::vector<LayerReading> readings(layers);
    for (std::size_t i = 0; i < layers && i < scene.layers.size(); ++i) {
        const SceneLayer& layer = scene.layers[i];
        LayerReading& reading = readings[i];
        for (const auto& frame : layer.frames)
            if (frame)
                reading.triangles += frame->triangleCount();
        // Complete only when the layer holds as many frames as meshFrameCount gives for its entry.
        reading.meshesRead = layer.frames.size() == meshFrameCount(request.layers[i]);
        if (layer.texture) {
            reading.textureWidth = layer.texture->fileWidth;
            reading.textureHeight = layer.texture->fileHeight;
            reading.textureRead = true;
        }
    }
    return levelFigures(request.settings, std::span<const LayerEntry>(request.layers.data(), layers), targets,
                        readings);
}

} // namespace kes
