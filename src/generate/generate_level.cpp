/*
 * Builds a level file from a project in a fixed order: the header is made from the settings and
 * the layer and target counts, the keyed settings and target chunks follow, then every layer is
 * planned and written. The header declares how many chunks of each kind come, so
 * levelFileHeaderFor and writeSettingsAndTargets must agree on the counts. Any failing status
 * stops generation at once and is returned in the result. The writer is closed only after every
 * chunk was written, and only then are the triangle and byte totals taken from it.
 */
#include "generate/generate_level.h"

#include <algorithm>
#include <thread>

#include "generate/layer_plan.h"
#include "generate/layer_writing.h"
#include "levelfile/level_format.h"
#include "levelfile/level_writer.h"
#include "model/number_text.h"
#include "model/start_placement.h"

namespace kes {
namespace {

// Keeps the low 16 bits of the two's-complement value: 70000 gives 4464 and -1 gives 65535.
std::uint16_t low16(std::int32_t value)
{
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}

// The keyed value chunks: frames to use L/R, the target count, the start
// position and rotation, the background colour, then each target's kind and
// position.
Status writeSettingsAndTargets(LevelFileWriter& writer, const LevelProject& project)
{
    const LevelSettings& s = project.settings;
    const StartPlacement start = startPlacementOf(s);
    const std::array<float, 3> background = parseNumbers3(s.backgroundColor);
    // The float chunk comes first and takes no key; only the leading number of the text is used.
    Status status = writer.writeFloat(static_cast<float>(leadingNumber(s.framesLR)));
    if (status)
        status = writer.writeInteger(kTargetCountKey.index, project.targets.count());
    if (status)
        status = writer.writeVector(kStartPositionKey.group, kStartPositionKey.index, start.position[0], start.position[1],
                                    start.position[2]);
    if (status)
        status = writer.writeVector(kStartRotationKey.group, kStartRotationKey.index, start.rotation[0], start.rotation[1],
                                    start.rotation[2]);
    if (status)
        status = writer.writeVector(kBackgroundColorKey.group, kBackgroundColorKey.index, background[0],
                                    background[1], background[2]);
    // Each target writes one integer and one vector chunk, which is why the header declares
    // targets + 1 integers and targets + 3 vectors. With 2 targets that is 3 integer chunks and 5
    // vector chunks.
    for (int i = 0; status && i < project.targets.count(); ++i) {
        const TargetEntry& target = project.targets.at(i);
        // Target numbers start at 1 because index 0 of the integer group already holds the target
        // count.
        const auto n = static_cast<std::uint16_t>(i + 1);
        status = writer.writeInteger(n, target.kind);
        if (status)
            status = writer.writeVector(kTargetGroup, n, target.x, target.y, target.z);
    }
    return status;
}

} // namespace

LevelFileHeader levelFileHeaderFor(const LevelSettings& s, int layers, int targets)
{
    LevelFileHeader header;
    header.title = capText(s.title);
    header.author = capText(s.author);
    header.versionMajor = low16(leadingInteger(s.versionMajor));
    header.versionMinor = low16(leadingInteger(s.versionMinor));
    header.formatId = kFormatId;
    const auto targetCount = static_cast<std::uint16_t>(targets);
    header.chunkCounts[chunkKindSlot(ChunkKind::LayerChunk)] = static_cast<std::uint16_t>(layers);
    header.chunkCounts[chunkKindSlot(ChunkKind::VectorChunk)] = static_cast<std::uint16_t>(targetCount + 3);
    header.chunkCounts[chunkKindSlot(ChunkKind::IntegerChunk)] = static_cast<std::uint16_t>(targetCount + 1);
    header.chunkCounts[chunkKindSlot(ChunkKind::FloatChunk)] = 1;
    // The fifth count belongs to no chunk kind and is written as 0.
    header.chunkCounts[4] = 0;
    return header;
}

int generationThreadCount(const GenerationOptions& options)
{
    // Any value of 0 or below falls through to the automatic choice.
    if (options.threads > 0)
        return options.threads;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may report 0, which the clamp raises to 1; 16 cores give 8.
    return std::clamp(cores, 1, kMaxGenerationThreads);
}

GenerationResult generateLevel(const LevelProject& project, const std::string& outputPath,
                               const GenerationOptions& options)
{
    GenerationResult result;
    LevelFileWriter writer;
    result.status = writer.open(outputPath, levelFileHeaderFor(project.settings, project.layers.count(), project.targets.count()));
    if (result.status)
        result.status = writeSettingsAndTargets(writer, project);
    // Returns before any layer is planned, so a failed open or settings write leaves no warnings
    // and no totals.
    if (!result.status)
        return result;

    std::vector<LayerPlan> layers;
    for (int i = 0; i < project.layers.count(); ++i) {
        layers.push_back(planLayer(i, project.layers.at(i), options.baseFolder));
        // The relink warnings of each layer go in at once, in layer order, ahead of whatever
        // writeLayers adds.
        result.warnings.insert(result.warnings.end(), layers.back().relinks.begin(), layers.back().relinks.end());
    }
    const int threads = generationThreadCount(options);
    result.status = writeLayers(writer, layers, threads, options.progress, result.warnings, options.cancel);
    if (!result.status) {
        // A cancellation is told apart from other failures only by its reason text.
        result.cancelled = result.status.reason() == kGenerationCancelled;
        return result;
    }

    // Read before close, from the writer's running totals.
    result.triangles = writer.trianglesWritten();
    result.bytes = writer.bytesWritten();
    result.status = writer.close();
    return result;
}

} // namespace kes
