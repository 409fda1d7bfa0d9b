// Generation of an extracted project in memory, for checking that extraction
// gives a level back: the same conversions, chunks and order as
// generateLevel, with the input files taken from the extraction instead of
// the disk.
#include <map>
#include <string_view>

#include "assets/texture_reader.h"
#include "assets/obj_reader.h"
#include "extract/level_extraction.h"
#include "levelfile/layer_descriptor.h"
#include "levelfile/level_encoding.h"
#include "levelfile/level_format.h"
#include "levelfile/texture_compression.h"
#include "model/number_text.h"
#include "model/project_file.h"
#include "model/start_placement.h"

namespace kes {
namespace {

// Keeps the low 16 bits of the two's-complement value: 65537 gives 1 and -1 gives 0xFFFF.
std::uint16_t low16(std::int32_t value)
{
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}

// Looks files up by name in the extraction instead of on disk; the pointers refer into the
// extraction, which must outlive this object.
class InMemoryFiles {
public:
    explicit InMemoryFiles(const LevelExtraction& extraction)
    {
        // emplace keeps the first file under a given name.
        for (const ExtractedFile& file : extraction.files)
            files_.emplace(file.name, &file.bytes);
    }
    const std::vector<std::uint8_t>* find(const std::string& name) const
    {
        auto found = files_.find(name);
        return found == files_.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, const std::vector<std::uint8_t>*> files_;
};

// Appends one layer in the order generation uses: layer head, each mesh frame, texture count, then
// the texture blob head and the zlib stream.
Status encodeLayer(const LayerEntry& entry, const InMemoryFiles& files, std::vector<std::uint8_t>& out)
{
    LayerDescriptor d;
    d.kind = layerKindOf(low16(entry.kind));
    d.speed = entry.speed;
    d.frames = static_cast<float>(entry.frames);
    d.vibration = entry.vibration;
    d.triggerArea = entry.triggerArea;
    // For an animated kind with frames 70000, 70000 & 0xFFFF gives 4464 frames; other kinds write
    // exactly one frame.
    d.frameCount = isAnimatedLayerKind(d.kind) ? low16(entry.frames) : 1;
    d.collision = entry.collision;
    d.draw = entry.draw;
    // Normals are never written, matching the frames being encoded without them.
    d.normals = 0;

    BitmapImage image;
    // Only a drawn layer needs its BMP; it is decoded before the head is written because the head
    // carries textureCount.
    if (entry.draw != 0) {
        const std::vector<std::uint8_t>* bytes = files.find(entry.bmpPath);
        if (!bytes)
            return Status::failure("no file '" + entry.bmpPath + "'");
        if (Status decoded = decodeTexture(*bytes, entry.bmpPath, image); !decoded)
            return decoded;
        d.textureCount = 1;
    }
    encodeLayerHead(d, out);
    for (int frame = 1; frame <= d.frameCount; ++frame) {
        // Mesh files are found by the same naming rule extraction used, so a missing name fails
        // here.
        const std::string name = frameMeshPath(entry.objPath, d.frameCount, frame);
        const std::vector<std::uint8_t>* bytes = files.find(name);
        if (!bytes)
            return Status::failure("no file '" + name + "'");
        const MeshTriangles mesh
            = decodeObjMesh(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name);
        encodeFrame(mesh, false, out);
    }
    encodeTextureCount(d.textureCount, out);
    if (d.textureCount == 1) {
        std::vector<std::uint8_t> stream;
        if (Status compressed = compressTexture(image.pixels, stream); !compressed)
            return compressed;
        // Width and height are narrowed to 16 bits; the stored size is the length of the new zlib
        // stream.
        encodeTextureBlobHead(static_cast<std::uint16_t>(image.width), static_cast<std::uint16_t>(image.height),
                              static_cast<std::uint32_t>(stream.size()), out);
        out.insert(out.end(), stream.begin(), stream.end());
    }
    return Status::success();
}

} // namespace

Status regenerateInMemory(const LevelExtraction& extraction, std::vector<std::uint8_t>& level)
{
    // Cleared first; on a failure, level keeps the bytes written up to that point.
    level.clear();
    if (extraction.files.empty())
        return Status::failure("no project file");
    LevelProject project;
    // Extraction puts the project file first, so the front file is decoded as the project.
    if (Status decoded = decodeProject(extraction.files.front().bytes, project); !decoded)
        return decoded;
    const InMemoryFiles files(extraction);

    const LevelSettings& s = project.settings;
    const auto targets = static_cast<std::uint16_t>(project.targets.count());
    LevelFileHeader header;
    header.title = capText(s.title);
    header.author = capText(s.author);
    header.versionMajor = low16(leadingInteger(s.versionMajor));
    header.versionMinor = low16(leadingInteger(s.versionMinor));
    // These counts match the chunks written below: with 2 targets, 5 vector chunks (start
    // position, start rotation, background colour, two positions), 3 integer chunks (target count,
    // two kinds) and 1 float chunk.
    header.chunkCounts = {static_cast<std::uint16_t>(project.layers.count()), static_cast<std::uint16_t>(targets + 3),
                          static_cast<std::uint16_t>(targets + 1), 1, 0};
    encodeHeader(header, level);

    const StartPlacement start = startPlacementOf(s);
    const std::array<float, 3> background = parseNumbers3(s.backgroundColor);
    // The frames value is the leading number of its text narrowed to float, the same reading
    // roundTripSettings checks.
    encodeFloatChunk(static_cast<float>(leadingNumber(s.framesLR)), level);
    encodeIntegerChunk(kTargetCountKey.index, project.targets.count(), level);
    encodeVectorChunk(kStartPositionKey.group, kStartPositionKey.index, start.position[0], start.position[1],
                      start.position[2], level);
    encodeVectorChunk(kStartRotationKey.group, kStartRotationKey.index, start.rotation[0], start.rotation[1],
                      start.rotation[2], level);
    encodeVectorChunk(kBackgroundColorKey.group, kBackgroundColorKey.index, background[0], background[1],
                      background[2], level);
    // For each target, an integer chunk then a vector chunk, indexed from 1, in the order
    // generatedKeyedChunks expects.
    for (int i = 0; i < project.targets.count(); ++i) {
        const TargetEntry& target = project.targets.at(i);
        const auto n = static_cast<std::uint16_t>(i + 1);
        encodeIntegerChunk(n, target.kind, level);
        encodeVectorChunk(kTargetGroup, n, target.x, target.y, target.z, level);
    }
    // Layers follow all the value chunks; the first failing layer stops generation, and its reason
    // is prefixed with "layer N: ".
    for (int i = 0; i < project.layers.count(); ++i)
        if (Status encoded = encodeLayer(project.layers.at(i), files, level); !encoded)
            return Status::failure("layer " + std::to_string(i + 1) + ": " + encoded.reason());
    return Status::success();
}

} // namespace kes
