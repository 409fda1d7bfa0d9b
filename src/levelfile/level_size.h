// The size of a level file worked out from counts, without making it: every
// byte the writer writes but the zlib streams of the textures, whose length
// only compressing tells.
#pragma once

#include <cstdint>
#include <span>

#include "levelfile/level_format.h"

namespace kes {

// What the size of one layer chunk depends on, besides its textures'
// compressed bytes.
struct LayerChunkCounts {
    LayerKind kind = LayerKind::Static; // selects the motion parameters (motionParameterSize)
    std::uint32_t frames = 1;           // mesh frames the chunk holds (as the file stores them)
    std::uint64_t triangles = 0;        // in all of them
    std::uint16_t textures = 0;         // texture blobs
    bool normals = false;               // triangles carry per-corner normals
};

// The bytes of a layer chunk but its textures' zlib streams: head, motion
// parameters, each frame's triangle count and records, the texture count and
// each texture blob's head.
std::uint64_t layerChunkSizeWithoutStreams(const LayerChunkCounts& layer);

// The bytes of a level file with `header` (its title, author and declared
// vector, integer and float chunks) and `layers`, but its textures' zlib
// streams: exactly the size LevelFileWriter gives that file less the sum of
// the compressed sizes of its textures.
std::uint64_t levelFileSizeWithoutStreams(const LevelFileHeader& header, std::span<const LayerChunkCounts> layers);

} // namespace kes
