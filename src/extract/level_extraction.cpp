/*
 * Turns a decoded level file into a project plus its OBJ and BMP files, and warns wherever
 * generating that project would not give the level's bytes back. Extractor runs its steps in a
 * fixed order. Header and settings copy the header and keyed chunks into the project, and targets
 * and keyedOrder check the value chunks. Each kept layer is then built on its own by layer,
 * texture and frames, and the results are merged in index order. Last, the project is encoded,
 * decoded again and its settings compared bit for bit with the level's floats, and the project
 * file is put first in the file list.
 */
#include "extract/level_extraction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <iterator>
#include <tuple>

#include "assets/obj_reader.h"
#include "assets/parallel_for.h"
#include "extract/bitmap_encoding.h"
#include "extract/obj_text.h"
#include "levelfile/layer_descriptor.h"
#include "levelfile/level_encoding.h"
#include "levelfile/level_format.h"
#include "levelfile/level_reader.h"
#include "levelfile/texture_compression.h"
#include "model/counted_text.h"
#include "model/number_text.h"
#include "model/printable_text.h"
#include "model/project_file.h"

namespace kes {
namespace {

// Compares bit patterns, not values, so a NaN matches only a NaN with the same bits, and 0 and -0
// differ.
bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Element by element; returns false at the first element whose bits differ.
template <std::size_t N>
bool sameBits(const std::array<float, N>& a, const std::array<float, N>& b)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!sameBits(a[i], b[i]))
            return false;
    return true;
}

// A float as messages show it: its shortest text, and its bits for a NaN.
std::string shown(float value)
{
    if (!std::isnan(value))
        return formatShortest(value);
    char bits[16];
    // Eight hex digits of the raw bits, since the shortest text alone does not tell NaNs apart.
    std::snprintf(bits, sizeof bits, "0x%08X", static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    return formatShortest(value) + " (bits " + bits + ")";
}

// Names files by the 1-based, two-digit layer number: index 0 gives "layer01" and index 11 gives
// "layer12".
std::string layerFileStem(int layer)
{
    char stem[16];
    std::snprintf(stem, sizeof stem, "layer%02d", layer + 1);
    return stem;
}

// Finds a keyed chunk by a linear scan over kind and key; it holds a reference, so the LevelFile
// must outlive it.
class KeyedChunks {
public:
    explicit KeyedChunks(const LevelFile& level) : level_(level) {}
    const KeyedChunk* find(ChunkKind kind, ChunkKey key) const
    {
        // Returns the first match, so a duplicated (kind, key) is seen only through its first
        // chunk.
        for (const KeyedChunk& chunk : level_.keyedChunks)
            if (chunk.kind == kind && chunk.key == key)
                return &chunk;
        return nullptr;
    }

private:
    const LevelFile& level_;
};

// One (kind, key) pair; a list of these is compared as a whole with the level's chunks, so order
// and count both matter.
struct ExpectedChunk {
    ChunkKind kind;
    ChunkKey key;
    bool operator==(const ExpectedChunk&) const = default;
};

// The keyed chunks generation writes for `targets` targets, in its order.
std::vector<ExpectedChunk> generatedKeyedChunks(int targets)
{
    std::vector<ExpectedChunk> chunks = {
        {ChunkKind::FloatChunk, kFramesLRKey},
        {ChunkKind::IntegerChunk, kTargetCountKey},
        {ChunkKind::VectorChunk, kStartPositionKey},
        {ChunkKind::VectorChunk, kStartRotationKey},
        {ChunkKind::VectorChunk, kBackgroundColorKey},
    };
    // Each target adds an integer chunk and a vector chunk after the five fixed ones: with 2
    // targets the list has 9 entries.
    for (int n = 1; n <= targets; ++n) {
        const auto index = static_cast<std::uint16_t>(n);
        chunks.push_back({ChunkKind::IntegerChunk, ChunkKey{kIntegerGroup, index}});
        chunks.push_back({ChunkKind::VectorChunk, ChunkKey{kTargetGroup, index}});
    }
    return chunks;
}

// What one layer gives: its row of the project, its files and its warnings.
// Layers are extracted each on its own, on any thread, and put together in
// layer order.
struct ExtractedLayer {
    LayerEntry entry;
    std::vector<ExtractedFile> files;
    std::vector<std::string> warnings;

    // Messages pass through printableText before they are kept.
    void warn(const std::string& what) { warnings.push_back(printableText(what)); }
};

// Holds the level-wide values that settings() reads and roundTripSettings() checks later; run() is
// the entry point and fixes the order of the steps.
class Extractor {
public:
    Extractor(std::span<const std::uint8_t> bytes, const LevelFile& level, LevelExtraction& out, int threads)
        : bytes_(bytes), level_(level), out_(out), keyed_(level), threads_(threads)
    {
    }

    void run(const std::string& name);

private:
    // Level-wide warnings go straight into the output; layer warnings are collected per layer and
    // appended later in layer order.
    void warn(const std::string& what) { out_.warnings.push_back(printableText(what)); }
    void header();
    void settings();
    int targets();
    void keyedOrder(int targetCount);
    ExtractedLayer layer(int index, const LevelLayer& layer) const;
    void frames(int index, const LevelLayer& layer, ExtractedLayer& out) const;
    void texture(int index, const LevelLayer& layer, ExtractedLayer& out) const;
    void roundTripSettings(const LevelProject& readBack);

    std::span<const std::uint8_t> bytes_;
    const LevelFile& level_;
    LevelExtraction& out_;
    KeyedChunks keyed_;
    // Start position in the first three slots and rotation in the last three; these stay zero when
    // their chunks are missing, as do background_ and framesLR_.
    std::array<float, 6> start_{};
    std::array<float, 3> background_{};
    float framesLR_ = 0;
    int threads_;
};

void Extractor::header()
{
    const LevelFileHeader& h = level_.header;
    LevelSettings& s = out_.project.settings;
    if (h.formatId != kFormatId)
        warn("the format id differs from the one generation writes (the 16 bytes from byte 6)");
    // Title and author go through the same steps: each is copied whole into the settings, then
    // warned about when it holds a NUL or is longer than kTextCapacity.
    for (auto [text, field, what] : {std::tuple{&h.title, &s.title, "title"}, std::tuple{&h.author, &s.author, "author"}}) {
        *field = *text;
        if (text->find('\0') != std::string::npos)
            warn(std::string("the ") + what + " holds a NUL byte; a project keeps the text before it");
        else if (text->size() > kTextCapacity)
            warn(std::string("the ") + what + " is " + std::to_string(text->size())
                 + " bytes long; a project keeps the first " + std::to_string(capText(*text).size()));
    }
    // The version numbers become decimal text in the settings.
    s.versionMajor = formatInteger(h.versionMajor);
    s.versionMinor = formatInteger(h.versionMinor);
}

void Extractor::settings()
{
    LevelSettings& s = out_.project.settings;
    // Each chunk that is found overwrites its zero default; a missing chunk leaves zeros in the
    // project texts.
    if (const KeyedChunk* c = keyed_.find(ChunkKind::FloatChunk, kFramesLRKey))
        framesLR_ = c->number;
    if (const KeyedChunk* c = keyed_.find(ChunkKind::VectorChunk, kStartPositionKey))
        std::copy(c->vector.begin(), c->vector.end(), start_.begin());
    if (const KeyedChunk* c = keyed_.find(ChunkKind::VectorChunk, kStartRotationKey))
        std::copy(c->vector.begin(), c->vector.end(), start_.begin() + 3);
    if (const KeyedChunk* c = keyed_.find(ChunkKind::VectorChunk, kBackgroundColorKey))
        background_ = c->vector;
    // A project stores them as a float read from the text as a double;
    // whole numbers are written with all their digits, which that reads
    // exactly (a shortest text could round twice).
    const bool whole = std::isfinite(framesLR_) && std::trunc(framesLR_) == framesLR_;
    s.framesLR = whole ? formatWhole(framesLR_) : formatShortest(framesLR_);
    s.startPosition = formatShortestList(start_.data(), 6);
    s.backgroundColor = formatShortestList(background_.data(), 3);
}

// Target n is the integer chunk (1, n) with its kind and the vector chunk
// (1, n) with its position, for n from 1 on while either is there. Returns
// how many the level has; the project keeps at most 32.
int Extractor::targets()
{
    int count = 0;
    // n is 32 bits wide so the loop can end after index 0xFFFF instead of wrapping the 16-bit
    // index back to 0.
    for (std::uint32_t n = 1; n <= 0xFFFF; ++n) {
        const ChunkKey key{kTargetGroup, static_cast<std::uint16_t>(n)};
        const KeyedChunk* kind = keyed_.find(ChunkKind::IntegerChunk, key);
        const KeyedChunk* position = keyed_.find(ChunkKind::VectorChunk, key);
        // The first index with neither chunk ends the scan, so targets after a gap are not
        // counted.
        if (!kind && !position)
            break;
        ++count;
        // Targets past the capacity are still counted for the warning and the return value, but
        // they are not added.
        if (count > kTableCapacity)
            continue;
        TargetEntry target;
        // A target with only one of its two chunks keeps TargetEntry's defaults for the other
        // part.
        if (kind)
            target.kind = kind->integer;
        if (position) {
            target.x = position->vector[0];
            target.y = position->vector[1];
            target.z = position->vector[2];
        }
        out_.project.targets.append(target);
    }
    if (count > kTableCapacity)
        warn("the level has " + std::to_string(count) + " targets; a project holds 32 and keeps the first 32");
    // Returns the full count, not the kept one, so keyedOrder compares against what the level
    // holds.
    return count;
}

void Extractor::keyedOrder(int targetCount)
{
    // Collects only kinds and keys, in the level's order, to compare with the exact list
    // generation writes for this many targets.
    std::vector<ExpectedChunk> found;
    for (const KeyedChunk& chunk : level_.keyedChunks)
        found.push_back({chunk.kind, chunk.key});
    if (found != generatedKeyedChunks(targetCount))
        warn("the level's value chunks are not the ones generation writes, in its order (frames to use L/R, "
             "target count, start position, start rotation, background colour, then per target its kind and "
             "position); generation writes those");
    // A separate check: the value stored in the target-count chunk against the number of targets
    // found.
    if (const KeyedChunk* c = keyed_.find(ChunkKind::IntegerChunk, kTargetCountKey); c && c->integer != targetCount)
        warn("the target count chunk says " + std::to_string(c->integer) + ", but the level has "
             + std::to_string(targetCount) + " targets; generation writes " + std::to_string(targetCount));
    // Compares offsets: the warning is given when the last value chunk's offset lies past the
    // first layer's.
    if (!level_.layers.empty() && !level_.keyedChunks.empty()
        && level_.keyedChunks.back().offset > level_.layers.front().offset)
        warn("value chunks stand between the layer chunks; generation writes them all before the layers");
}

void Extractor::frames(int index, const LevelLayer& layer, ExtractedLayer& out) const
{
    const LayerEntry& entry = out.entry;
    const std::string label = "layer " + std::to_string(index + 1);
    // Given once per layer, not per frame.
    if (layer.hasNormals())
        out.warn(label + ": its triangles carry normals, which generation never writes (the OBJ files keep them)");
    // The frame count decides how frameMeshPath names each file; frames are numbered from 1.
    const auto frameCount = static_cast<std::uint16_t>(layer.meshFrames.size());
    for (std::size_t f = 0; f < layer.meshFrames.size(); ++f) {
        const LevelFrame& frame = layer.meshFrames[f];
        const std::string file = frameMeshPath(entry.objPath, frameCount, static_cast<int>(f) + 1);
        // For example "layer 2, frame 3 of 5, extracted from a level file"; a single-frame layer
        // gets "layer 2, extracted from a level file".
        std::string comment = label + (frameCount > 1 ? ", frame " + std::to_string(f + 1) + " of "
                                                            + std::to_string(frameCount)
                                                      : std::string())
            + ", extracted from a level file";
        std::string text = encodeObjText(frame.triangles, layer.hasNormals(), comment);
        // Read it back as generation will and compare to the bit.
        MeshTriangles mesh = decodeObjMesh(text, file);
        std::vector<std::uint8_t> encoded, stored;
        // Re-encodes the decoded faces without normals, as generation does, to get the bytes
        // generation would write.
        encodeTriangles(mesh, 0, mesh.faces.size(), false, encoded);
        // Each stored triangle is 15 floats, or 24 when normals follow; only the first 15 are
        // compared because the re-encoding has no normals.
        const std::size_t stride = layer.hasNormals() ? 24 : 15;
        for (std::size_t t = 0; t + stride <= frame.triangles.size(); t += stride)
            for (std::size_t k = 0; k < 15; ++k) {
                std::uint8_t b[4];
                const auto bits = std::bit_cast<std::uint32_t>(frame.triangles[t + k]);
                // Low byte first, so the stored floats can be compared byte for byte with the
                // encoded stream.
                for (int i = 0; i < 4; ++i)
                    b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
                stored.insert(stored.end(), b, b + 4);
            }
        // A different face count or any differing byte leads to a warning.
        if (mesh.faces.size() != frame.triangleCount || encoded != stored) {
            std::size_t differing = 0;
            // Counts differing 4-byte numbers over the shorter of the two streams.
            for (std::size_t i = 0; i + 4 <= std::min(encoded.size(), stored.size()); i += 4)
                differing += !std::equal(encoded.begin() + i, encoded.begin() + i + 4, stored.begin() + i);
            out.warn(label + ", " + file + ": " + countedText(differing, "number")
                 + (differing == 1 ? " has no OBJ text that reads back to it (NaN); generation writes 0 for it"
                                   : " have no OBJ text that reads back to them (NaN); generation writes 0 for them"));
        }
        // The OBJ text is kept even when the check failed.
        out.files.push_back({file, std::vector<std::uint8_t>(text.begin(), text.end())});
    }
}

void Extractor::texture(int index, const LevelLayer& layer, ExtractedLayer& out) const
{
    LayerEntry& entry = out.entry;
    const std::string label = "layer " + std::to_string(index + 1);
    // With no texture nothing is written, and bmpPath stays unset.
    if (layer.textures.empty()) {
        if (layer.isDrawn()) {
            out.warn(label + ": it is drawn but has no texture; a drawn layer of a project always has one, so the "
                         "project's layer is not drawn");
            // Clears draw so that the project stays consistent, since a drawn project layer needs
            // a texture file.
            entry.draw = 0;
        }
        return;
    }
    const LevelTexture& texture = layer.textures.front();
    // bmpPath is set whenever a texture exists, drawn or not.
    entry.bmpPath = layerFileStem(index) + ".bmp";
    if (!layer.isDrawn())
        out.warn(label + ": it is not drawn but has a texture; generation writes no texture for a layer that is not "
                     "drawn (the project keeps the file)");
    if (layer.textures.size() > 1)
        out.warn(label + ": it has " + std::to_string(layer.textures.size())
             + " textures; generation writes one, the first");
    // Only drawn layers are checked, since those are the only ones for which generation writes a
    // texture.
    if (layer.isDrawn()) {
        std::vector<std::uint8_t> again;
        // The zlib stream starts right after the blob head at the texture's offset and is
        // compressedSize bytes long.
        const std::span<const std::uint8_t> stream = bytes_.subspan(texture.offset + kTextureBlobHeadSize,
                                                                    texture.compressedSize);
        // Recompresses the pixels and requires exactly the same bytes; a failed compression also
        // gives the warning.
        if (!compressTexture(texture.pixels, again) || !std::equal(again.begin(), again.end(), stream.begin(),
                                                                   stream.end()))
            out.warn(label + ": its texture's zlib stream (" + std::to_string(texture.compressedSize)
                 + " bytes) was not made by zlib at level 6 as generation makes it; generation writes the same "
                   "pixels compressed again (" + std::to_string(again.size()) + " bytes)");
    }
    // The BMP is written from the first texture whether or not the layer is drawn.
    out.files.push_back({entry.bmpPath, encodeBitmap(texture.width, texture.height, texture.pixels)});
}

ExtractedLayer Extractor::layer(int index, const LevelLayer& layer) const
{
    ExtractedLayer out;
    LayerEntry& entry = out.entry;
    const std::string label = "layer " + std::to_string(index + 1);
    entry.objPath = layerFileStem(index) + ".obj";
    entry.kind = layer.kind;
    entry.collision = layer.collides() ? 1 : 0;
    entry.draw = layer.isDrawn() ? 1 : 0;
    entry.speed = layer.speed;
    entry.vibration = layer.vibration;
    entry.triggerArea = layer.triggerArea;
    // The kind decides what frames means: animated kinds take a frame count, Moving and Trigger a
    // float frame limit, and other kinds keep entry.frames at its default.
    const LayerKind kind = layerKindOf(layer.kind);
    if (isAnimatedLayerKind(kind)) {
        entry.frames = layer.frameCount;
    } else if (kind == LayerKind::Moving || kind == LayerKind::Trigger) {
        // A project holds "frames till reset/stop" as an integer.
        const float frames = layer.frames;
        // The range is checked first so the cast to int32 is defined; 3e9f, for example, is out of
        // range and becomes 0.
        const bool whole = std::isfinite(frames) && frames >= -2147483648.0f && frames < 2147483648.0f
            && std::trunc(frames) == frames;
        entry.frames = whole ? static_cast<std::int32_t>(frames) : 0;
        // The bit comparison catches every lossy case: 12.5 becomes 0 and warns, and -0.0f becomes
        // 0, whose bits differ, so it warns too.
        if (!sameBits(static_cast<float>(entry.frames), frames))
            out.warn(label + ": its frames till reset/stop " + shown(frames)
                 + " is no integer of 32 bits, as a project holds it; generation writes "
                 + shown(static_cast<float>(entry.frames)));
    }
    // Texture runs first and may clear entry.draw; frames then appends the OBJ files, so a layer's
    // BMP comes before its mesh files.
    texture(index, layer, out);
    frames(index, layer, out);
    return out;
}

// The settings are texts that generation reads again; compare what it
// will read with what the level holds.
void Extractor::roundTripSettings(const LevelProject& readBack)
{
    const LevelSettings& s = readBack.settings;
    // Reads the value as generation will: the leading number of the text, narrowed to float.
    const float framesLR = static_cast<float>(leadingNumber(s.framesLR));
    if (!sameBits(framesLR, framesLR_))
        warn("frames to use L/R " + shown(framesLR_) + ": a project holds them as a whole number; generation writes "
             + shown(framesLR));
    // The six start values read back from the project text are compared bit for bit with the ones
    // read from the level.
    if (!sameBits(parseNumbers6(s.startPosition), start_))
        warn("the start position or rotation holds a NaN whose bits no number text gives back; generation writes "
             + s.startPosition);
    if (!sameBits(parseNumbers3(s.backgroundColor), background_))
        warn("the background colour holds a NaN whose bits no number text gives back; generation writes "
             + s.backgroundColor);
}

void Extractor::run(const std::string& name)
{
    // Header and settings must run first, because settings fills framesLR_, start_ and
    // background_, which roundTripSettings checks at the end.
    header();
    settings();
    // Runs before keyedOrder, which needs the full target count.
    const int targetCount = targets();
    keyedOrder(targetCount);
    // Only the first kTableCapacity layers are extracted.
    const std::size_t kept = std::min(level_.layers.size(), static_cast<std::size_t>(kTableCapacity));
    // Sized in advance so that each parallel task writes only its own slot; layer() writes nothing
    // shared.
    std::vector<ExtractedLayer> layers(kept);
    parallelFor(kept, threads_, [&](std::size_t i) { layers[i] = layer(static_cast<int>(i), level_.layers[i]); });
    // Merging in index order makes the files and warnings the same for any thread count.
    for (ExtractedLayer& extracted : layers) {
        out_.project.layers.append(extracted.entry);
        std::move(extracted.files.begin(), extracted.files.end(), std::back_inserter(out_.files));
        out_.warnings.insert(out_.warnings.end(), extracted.warnings.begin(), extracted.warnings.end());
    }
    if (level_.layers.size() > kept)
        warn("the level has " + std::to_string(level_.layers.size())
             + " layers; a project holds 32 and keeps the first 32");
    // Encoded once: the same bytes become the project file and are decoded for the round-trip
    // check.
    const std::vector<std::uint8_t> projectBytes = encodeProject(out_.project);
    LevelProject readBack;
    // When the bytes do not decode, the settings check is skipped with no warning.
    if (decodeProject(projectBytes, readBack))
        roundTripSettings(readBack);
    // Inserted at the front after the layer files are in place, so the project file is always
    // first.
    out_.files.insert(out_.files.begin(), ExtractedFile{name + ".kgp", projectBytes});
}

} // namespace

Status extractLevel(std::span<const std::uint8_t> bytes, const std::string& name, LevelExtraction& extraction,
                    int threads)
{
    // Reset first, so a decode failure leaves the caller an empty extraction along with the
    // failing status.
    extraction = LevelExtraction{};
    LevelFile level;
    if (Status decoded = decodeLevelFile(bytes, level); !decoded)
        return decoded;
    // Extractor keeps references to bytes, level and extraction only for the length of this call.
    Extractor(bytes, level, extraction, threads).run(name);
    return Status::success();
}

bool holdsLevelFile(const std::string& path)
{
    return isLevelFile(path);
}

} // namespace kes
