/*
 * Computes level file sizes from chunk counts alone, without the compressed texture streams whose
 * length is known only once written.
 */
#include "levelfile/level_size.h"

namespace kes {

std::uint64_t layerChunkSizeWithoutStreams(const LayerChunkCounts& layer)
{
    const std::uint64_t triangleSize = layer.normals ? kTriangleWithNormalsSize : kTriangleSize;
    // A static layer of 1 frame, 100 triangles without normals and 1 texture: 6 + 0 + 4 + 6,000 +
    // 2 + 8 = 6,020 bytes.
    return kLayerChunkHeadSize + motionParameterSize(layer.kind) + std::uint64_t{layer.frames} * kFrameHeadSize
        + layer.triangles * triangleSize + kTextureCountSize
        + std::uint64_t{layer.textures} * kTextureBlobHeadSize;
}

std::uint64_t levelFileSizeWithoutStreams(const LevelFileHeader& header, std::span<const LayerChunkCounts> layers)
{
    const auto& counts = header.chunkCounts;
    // The keyed chunks are sized from the header's declared counts; with 2 targets that is 40 + 5
    // x 18 + 3 x 10 + 1 x 10 = 170 bytes plus the title and author.
    std::uint64_t size = kHeaderFixedSize + header.title.size() + header.author.size()
        + std::uint64_t{counts[chunkKindSlot(ChunkKind::VectorChunk)]} * kVectorChunkSize
        + std::uint64_t{counts[chunkKindSlot(ChunkKind::IntegerChunk)]} * kIntegerChunkSize
        + std::uint64_t{counts[chunkKindSlot(ChunkKind::FloatChunk)]} * kFloatChunkSize;
    // Layer chunks are sized from `layers`, not from the header's layer count.
    for (const LayerChunkCounts& layer : layers)
        size += layerChunkSizeWithoutStreams(layer);
    return size;
}

} // namespace kes
