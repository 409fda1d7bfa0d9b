/*
 * Fills and checks the texture part of a LayerDescriptor before the level file writer takes it.
 * loadTextureSet clears every texture slot first, reads one BMP into slot 0 and checks its size
 * and pixel count; checkLayerDescriptor checks the texture count and each slot's pixel bytes
 * against its width and height.
 */
#include "levelfile/layer_descriptor.h"

#include <utility>

#include "assets/texture_reader.h"

namespace kes {
namespace {

void clearTextures(LayerDescriptor& descriptor)
{
    descriptor.textureCount = 0;
    descriptor.textureWidths = {};
    descriptor.textureHeights = {};
    for (auto& pixels : descriptor.texturePixels)
        pixels = {};
}

} // namespace

Status loadTextureSet(const std::optional<std::string>& bmpPath, LayerDescriptor& descriptor)
{
    // Clearing first means every failure below returns a descriptor without textures.
    clearTextures(descriptor);
    if (!bmpPath)
        return Status::success();
    BitmapImage image;
    Status status = loadTexture(*bmpPath, image);
    if (!status)
        return status;
    // Widths and heights are stored in 16 bits, so sizes above 65535 are rejected before the casts
    // below.
    if (image.width < 0 || image.height < 0 || image.width > 0xFFFF || image.height > 0xFFFF)
        return Status::failure("cannot use texture '" + *bmpPath + "': it is " + std::to_string(image.width)
                               + " x " + std::to_string(image.height)
                               + " pixels, but a level file holds at most 65535 x 65535");
    // In 64 bits: 65535 x 65535 x 3 would overflow 32 bits.
    std::uint64_t expected = std::uint64_t(image.width) * std::uint64_t(image.height) * 3;
    if (image.pixels.size() != expected)
        return Status::failure("cannot use texture '" + *bmpPath + "': the reader delivered "
                               + std::to_string(image.pixels.size()) + " bytes for "
                               + std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels");
    descriptor.textureCount = 1;
    descriptor.textureWidths[0] = static_cast<std::uint16_t>(image.width);
    descriptor.textureHeights[0] = static_cast<std::uint16_t>(image.height);
    // Moved, so the image's pixel buffer is taken over rather than copied.
    descriptor.texturePixels[0] = std::move(image.pixels);
    return Status::success();
}

Status checkLayerDescriptor(const LayerDescriptor& descriptor)
{
    // Checked before the loop, so indices stay below the arrays' kMaxLayerTextures slots.
    if (descriptor.textureCount > kMaxLayerTextures)
        return Status::failure("a layer holds at most 3 textures, not " + std::to_string(descriptor.textureCount));
    for (std::size_t t = 0; t < descriptor.textureCount; ++t) {
        // For a 4 x 2 texture the slot must hold exactly 24 bytes.
        std::uint64_t expected = std::uint64_t(descriptor.textureWidths[t]) * descriptor.textureHeights[t] * 3;
        if (descriptor.texturePixels[t].size() != expected)
            return Status::failure("texture " + std::to_string(t + 1) + " of the layer holds "
                                   + std::to_string(descriptor.texturePixels[t].size()) + " bytes, but "
                                   + std::to_string(descriptor.textureWidths[t]) + " x "
                                   + std::to_string(descriptor.textureHeights[t]) + " pixels need "
                                   + std::to_string(expected));
    }
    return Status::success();
}

} // namespace kes
