/*
 * Tests generateLevel from end to end: each test builds a LevelProject, often over mesh, bitmap or
 * PNG fixtures in a temporary folder, generates a level file and, when that succeeds, reads it
 * back with loadLevelFile to compare header fields, keyed chunks and layer chunks with the
 * project. The failure tests check the status reason, that the bytes already at the target stay as
 * they were, and that no temporary file is left beside them. Cancellation is driven through the
 * atomic cancel flag, set from the progress callback on one and on three threads. generateAndRead
 * ties generating and reading together, and chunkOrder and find inspect what was read.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "assets/png_reader.h"
#include "generate/generate_level.h"
#include "support/png_builder.h"
#include "support/level_fixtures.h"
#include "levelfile/level_reader.h"
#include "model/number_text.h"

namespace kes {
namespace {

using test::TempDir;

// The generation result beside the level read back; level keeps its default state when generation
// failed.
struct Generated {
    GenerationResult result;
    LevelFile level;
};

// Reads the file only when generation reported success; a failed read is a non-fatal expectation,
// so the calling test goes on with whatever out.level then holds.
Generated generateAndRead(const LevelProject& project, const std::string& path, const GenerationOptions& options = {})
{
    Generated out;
    out.result = generateLevel(project, path, options);
    if (out.result.status) {
        Status read = loadLevelFile(path, out.level);
        EXPECT_TRUE(read) << read.reason();
    }
    return out;
}

// The keyed chunks and layers in file order, as "kind group index" tokens.
std::vector<std::string> chunkOrder(const LevelFile& level)
{
    // Each chunk is paired with its byte offset, so sorting the pairs puts them in file order. A
    // keyed chunk prints its kind as an integer, then group and index: "2 -1 0" is kind 2, group
    // -1, index 0.
    std::vector<std::pair<std::uint64_t, std::string>> chunks;
    for (const KeyedChunk& c : level.keyedChunks)
        chunks.push_back({c.offset, std::to_string(int(c.kind)) + " " + std::to_string(c.key.group) + " "
                                        + std::to_string(c.key.index)});
    for (const LevelLayer& l : level.layers)
        chunks.push_back({l.offset, "layer " + std::to_string(l.kind)});
    std::sort(chunks.begin(), chunks.end());
    std::vector<std::string> order;
    for (auto& c : chunks)
        order.push_back(c.second);
    return order;
}

// Linear search for the first keyed chunk with this kind and key; returns nullptr when none
// matches.
const KeyedChunk* find(const LevelFile& level, ChunkKind kind, ChunkKey key)
{
    for (const KeyedChunk& c : level.keyedChunks)
        if (c.kind == kind && c.key == key)
            return &c;
    return nullptr;
}

// The kind is stored as the enum's integer value; frames defaults to 0, and every other field
// keeps LayerEntry's defaults.
LayerEntry layer(const std::string& obj, LayerKind kind, int frames = 0)
{
    LayerEntry entry;
    entry.objPath = obj;
    entry.kind = static_cast<std::int32_t>(kind);
    entry.frames = frames;
    return entry;
}

TEST(GenerateLevel, EmptyTablesGiveTheBasicsOnly)
{
    TempDir dir;
    LevelProject project; // defaults: "Level" by "You"
    Generated g = generateAndRead(project, dir.file("empty.kes"));
    ASSERT_TRUE(g.result.status) << g.result.status.reason();
    // These counts line up with chunkOrder below when slot i counts chunks of kind i+1: three of
    // kind 2, one of kind 3, one of kind 4.
    EXPECT_EQ(g.level.header.chunkCounts, (std::array<std::uint16_t, 5>{0, 3, 1, 1, 0}));
    EXPECT_EQ(g.level.size, 114u + 5 + 3);
    // The byte count the generator reports equals the size of the file as read.
    EXPECT_EQ(g.result.bytes, g.level.size);
    EXPECT_EQ(chunkOrder(g.level), (std::vector<std::string>{"4 1 0", "3 1 0", "2 -1 0", "2 -1 1", "2 -100 0"}));
    // The target count chunk is written even with no targets, holding 0.
    EXPECT_EQ(find(g.level, ChunkKind::IntegerChunk, kTargetCountKey)->integer, 0);
}

TEST(GenerateLevel, SettingsAreConvertedAsTyped)
{
    TempDir dir;
    LevelProject project;
    project.settings.title = "Caves";
    project.settings.author = "";
    project.settings.versionMajor = "70000";
    project.settings.versionMinor = "12abc";
    project.settings.framesLR = "12";
    // Six numbers come from one string: the first three become the start position and the next
    // three the start rotation. Spaces after commas are accepted and the trailing " rest" is
    // ignored.
    project.settings.startPosition = "1.5, 2,3,4,5,-6.25 rest";
    project.settings.backgroundColor = "255,128,0";
    Generated g = generateAndRead(project, dir.file("level.kes"));
    ASSERT_TRUE(g.result.status) << g.result.status.reason();
    EXPECT_EQ(g.level.header.title, "Caves");
    EXPECT_EQ(g.level.header.author, "");
    EXPECT_EQ(g.level.header.versionMajor, 4464); // 70000 modulo 65536
    // Only the leading digits of "12abc" count, giving 12.
    EXPECT_EQ(g.level.header.versionMinor, 12);
    EXPECT_EQ(g.level.header.formatId, kFormatId);
    EXPECT_EQ(find(g.level, ChunkKind::FloatChunk, kFramesLRKey)->number, 12.0f);
    EXPECT_EQ(find(g.level, ChunkKind::VectorChunk, kStartPositionKey)->vector, (std::array<float, 3>{1.5f, 2, 3}));
    EXPECT_EQ(find(g.level, ChunkKind::VectorChunk, kStartRotationKey)->vector, (std::array<float, 3>{4, 5, -6.25f}));
    EXPECT_EQ(find(g.level, ChunkKind::VectorChunk, kBackgroundColorKey)->vector,
              (std::array<float, 3>{255, 128, 0}));
}

TEST(GenerateLevel, TargetsFollowTheBackgroundColourInTableOrder)
{
    TempDir dir;
    LevelProject project;
    // The first three fields of a target become its vector chunk and the fourth its integer chunk,
    // as the checks below show.
    project.targets.append(TargetEntry{1, 2, 3, 1});
    project.targets.append(TargetEntry{-4, 5.5f, 6, 0});
    Generated g = generateAndRead(project, dir.file("level.kes"));
    ASSERT_TRUE(g.result.status) << g.result.status.reason();
    EXPECT_EQ(g.level.header.chunkCounts, (std::array<std::uint16_t, 5>{0, 5, 3, 1, 0}));
    // After the five basic chunks, each target adds an integer chunk and then a vector chunk, in
    // group 1 with indices counting from 1 in table order.
    EXPECT_EQ(chunkOrder(g.level), (std::vector<std::string>{"4 1 0", "3 1 0", "2 -1 0", "2 -1 1", "2 -100 0",
                                                             "3 1 1", "2 1 1", "3 1 2", "2 1 2"}));
    EXPECT_EQ(find(g.level, ChunkKind::IntegerChunk, kTargetCountKey)->integer, 2);
    EXPECT_EQ(find(g.level, ChunkKind::IntegerChunk, ChunkKey{1, 1})->integer, 1);
    EXPECT_EQ(find(g.level, ChunkKind::IntegerChunk, ChunkKey{1, 2})->integer, 0);
    EXPECT_EQ(find(g.level, ChunkKind::VectorChunk, ChunkKey{1, 2})->vector, (std::array<float, 3>{-4, 5.5f, 6}));
}

// A level using every layer kind, textures, an animation and both targets:
// every layer chunk says what its entry says.
TEST(GenerateLevel, EveryLayerKindIsWrittenAsItsEntrySays)
{
    TempDir dir;
    // one.obj holds 2 triangles; anim_000001.obj to anim_000003.obj hold 1, 2 and 3 triangles,
    // each set seeded with 10 times its frame number so frames can be told apart.
    test::writeObj(dir.file("one.obj"), test::fixtureTriangles(2));
    for (int f = 1; f <= 3; ++f)
        test::writeObj(dir.file("anim_00000" + std::to_string(f) + ".obj"), test::fixtureTriangles(f, 10 * f));
    const test::Bytes pixels = test::fixturePixels(5, 3);
    test::writeBmp(dir.file("tex.bmp"), 5, 3, pixels);

    LevelProject project;
    project.targets.append(TargetEntry{1, 2, 3, 0});
    project.targets.append(TargetEntry{4, 5, 6, 1});
    const std::array<float, 6> typedArea = {1, 2, 3, 4, 5, 6};
    // One layer of each of the six kinds; speed's middle value is the kind number, and collision
    // alternates between 0 and 1.
    for (int kind = 0; kind < kLayerKindCount; ++kind) {
        LayerEntry entry = layer("one.obj", LayerKind(kind), 40);
        entry.speed = {0.5f, float(kind), -1};
        entry.vibration = {7, 8, 9};
        entry.triggerArea = triggerAreaFromTypedOrder(typedArea);
        entry.collision = kind % 2;
        entry.draw = 1;
        entry.bmpPath = "tex.bmp";
        // An animated layer names "anim.obj" with 3 frames; its frame files are the stem followed
        // by _000001 onward, as the fixtures above and the missing-frame case below show.
        if (kind == int(LayerKind::Animated) || kind == int(LayerKind::AnimatedTrigger)) {
            entry.objPath = "anim.obj";
            entry.frames = 3;
        }
        project.layers.append(entry);
    }
    GenerationOptions options;
    options.baseFolder = dir.path().string();
    std::vector<int> progress;
    // Called once per layer with the layer's index and the total, which is 6 here.
    options.progress = [&](int i, int n) {
        EXPECT_EQ(n, 6);
        progress.push_back(i);
    };
    Generated g = generateAndRead(project, dir.file("level.kes"), options);
    ASSERT_TRUE(g.result.status) << g.result.status.reason();
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(g.level.layers.size(), 6u);
    // Four single-mesh layers of 2 triangles give 8, and two animated layers of 1+2+3 triangles
    // give 12, for 20 in all.
    EXPECT_EQ(g.result.triangles, 4u * 2 + 2 * (1 + 2 + 3));
    EXPECT_EQ(g.result.triangles, g.level.triangleCount());

    for (int kind = 0; kind < kLayerKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const LevelLayer& l = g.level.layers[std::size_t(kind)];
        const LayerEntry& e = project.layers.at(kind);
        EXPECT_EQ(l.kind, kind);
        // Collision adds 1 and a drawn layer adds 4: kind 0, without collision, gives 4, and kind
        // 1 gives 5.
        EXPECT_EQ(l.flags, (e.collision ? 1 : 0) + 4);
        const bool animated = kind == 4 || kind == 5;
        ASSERT_EQ(l.meshFrames.size(), animated ? 3u : 1u);
        if (animated) {
            EXPECT_EQ(l.frameCount, 3);
            for (std::size_t f = 0; f < 3; ++f) {
                EXPECT_EQ(l.meshFrames[f].triangleCount, f + 1);
                // The first coordinate of each frame matches the fixture seeded with 10, 20 and
                // 30, so frames reach the file in order.
                EXPECT_EQ(l.meshFrames[f].triangles[0], test::fixtureTriangle(10 * int(f + 1)).corners[0][0]);
            }
        } else {
            EXPECT_EQ(l.meshFrames[0].triangleCount, 2u);
        }
        // Speed, frames, vibration and trigger area are checked only for the kinds listed in each
        // condition.
        if (kind == 1 || kind == 2 || kind == 3) {
            EXPECT_EQ(l.speed, e.speed);
        }
        if (kind == 1 || kind == 3) {
            EXPECT_EQ(l.frames, 40.0f);
        }
        if (kind == 2) {
            EXPECT_EQ(l.vibration, e.vibration);
        }
        if (kind == 3 || kind == 5) { // typed 1..6 reach the file as (1, 4, 6, 2, 3, 5)
            EXPECT_EQ(l.triggerArea, (std::array<float, 6>{1, 4, 6, 2, 3, 5}));
        }
        ASSERT_EQ(l.textures.size(), 1u);
        EXPECT_EQ(l.textures[0].width, 5);
        EXPECT_EQ(l.textures[0].height, 3);
        EXPECT_EQ(l.textures[0].pixels, pixels);
    }
}

// With draw at 0 the bitmap path is never read, so a missing file does no harm, and flags hold
// only the collision bit.
TEST(GenerateLevel, ALayerThatIsNotDrawnNeverOpensItsTexture)
{
    TempDir dir;
    test::writeObj(dir.file("one.obj"), test::fixtureTriangles(1));
    LevelProject project;
    LayerEntry entry = layer(dir.file("one.obj"), LayerKind::Static);
    entry.draw = 0;
    entry.collision = 1;
    entry.bmpPath = dir.file("does-not-exist.bmp"); // reading it would fail
    project.layers.append(entry);
    Generated g = generateAndRead(project, dir.file("level.kes"));
    ASSERT_TRUE(g.result.status) << g.result.status.reason();
    EXPECT_EQ(g.level.layers[0].flags, 1);
    EXPECT_TRUE(g.level.layers[0].textures.empty());
}

TEST(GenerateLevel, RelativePathsAreTakenFromTheProjectFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "meshes");
    test::writeObj(dir.file("meshes/one.obj"), test::fixtureTriangles(1));
    LevelProject project;
    project.layers.append(layer("meshes/one.obj", LayerKind::Static));
    // A relative path is resolved against baseFolder; an absolute one is used as it stands.
    project.layers.append(layer(dir.file("meshes/one.obj"), LayerKind::Static)); // absolute

    GenerationOptions options;
    options.baseFolder = dir.path().string();
    Generated g = generateAndRead(project, dir.file("level.kes"), options);
    ASSERT_TRUE(g.result.status) << g.result.status.reason();
    EXPECT_EQ(g.level.layers.size(), 2u);

    // Without the folder, the relative path is looked up in the current folder.
    GenerationResult elsewhere = generateLevel(project, dir.file("other.kes"));
    EXPECT_FALSE(elsewhere.status);
}

// A failed generation names the layer and the file, and leaves the level that
// was at the target before as it was, with no temporary file beside it.
TEST(GenerateLevel, FailureNamesTheLayerAndKeepsTheEarlierLevel)
{
    // Every case puts a good layer first and the failing one second, so the reason must name
    // "layer 2", counting from 1.
    TempDir dir;
    test::writeObj(dir.file("one.obj"), test::fixtureTriangles(1));
    test::writeFile(dir.file("broken.bmp"), std::string("BM not really a bitmap"));
    const std::string target = dir.file("level.kes");
    test::writeFile(target, std::string("the earlier level"));

    struct Case {
        const char* name;
        LayerEntry entry;
        const char* reasonContains;
    };
    LayerEntry missingMesh = layer("missing.obj", LayerKind::Static);
    LayerEntry missingTexture = layer("one.obj", LayerKind::Static);
    missingTexture.draw = 1;
    missingTexture.bmpPath = "missing.bmp";
    LayerEntry brokenTexture = missingTexture;
    brokenTexture.bmpPath = "broken.bmp";
    // Even with only 2 frames, the first frame file it looks for is one_000001.obj, which was
    // never written.
    LayerEntry missingFrame = layer("one.obj", LayerKind::Animated, 2); // one_000001.obj does not exist
    const Case cases[] = {
        {"missing mesh", missingMesh, "missing.obj"},
        {"missing texture", missingTexture, "missing.bmp"},
        {"broken texture", brokenTexture, "broken.bmp"},
        {"missing frame", missingFrame, "one_000001.obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelProject project;
        project.layers.append(layer("one.obj", LayerKind::Static));
        project.layers.append(c.entry);
        GenerationOptions options;
        options.baseFolder = dir.path().string();
        GenerationResult result = generateLevel(project, target, options);
        ASSERT_FALSE(result.status);
        EXPECT_NE(result.status.reason().find("layer 2"), std::string::npos) << result.status.reason();
        EXPECT_NE(result.status.reason().find(c.reasonContains), std::string::npos) << result.status.reason();
        // The trailing NUL of the string literal is dropped, so only the text's own bytes are
        // compared.
        EXPECT_EQ(test::readFile(target), test::Bytes(std::begin("the earlier level"), std::end("the earlier level") - 1));
        std::vector<std::string> entries = dir.entries();
        std::sort(entries.begin(), entries.end());
        // Exactly the three files written before the loop remain: no temporary file and no partial
        // level.
        EXPECT_EQ(entries, (std::vector<std::string>{"broken.bmp", "level.kes", "one.obj"}));
    }
}

// Cancelled before the first layer, or while a later one is being made, on
// one thread and on several: the earlier level stays and nothing is left.
TEST(GenerateLevel, ACancelledGenerationStopsAndKeepsTheEarlierLevel)
{
    // Four animated layers, each of three 40-triangle frames with a texture, so there are several
    // layers at which to stop.
    TempDir dir;
    for (int frame = 1; frame <= 3; ++frame)
        test::writeObj(dir.file("wave_00000" + std::to_string(frame) + ".obj"), test::fixtureTriangles(40, frame));
    test::writeBmp(dir.file("tex.bmp"), 8, 4, test::fixturePixels(8, 4));
    LevelProject project;
    for (int i = 0; i < 4; ++i) {
        LayerEntry wave = layer("wave.obj", LayerKind::Animated, 3);
        wave.draw = 1;
        wave.bmpPath = "tex.bmp";
        project.layers.append(wave);
    }
    const std::string target = dir.file("level.kes");
    test::writeFile(target, std::string("the earlier level"));
    for (int threads : {1, 3}) {
        for (int cancelAt : {0, 1, 3}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", cancelled at layer " + std::to_string(cancelAt));
            // With cancelAt 0 the flag is set before generation starts; otherwise the progress
            // callback sets it when the layer of that index is shown.
            std::atomic<bool> cancel = cancelAt == 0;
            int lastShown = -1;
            GenerationOptions options;
            options.baseFolder = dir.path().string();
            options.threads = threads;
            options.cancel = &cancel;
            options.progress = [&](int shown, int) {
                lastShown = shown;
                if (shown == cancelAt)
                    cancel = true;
            };
            const GenerationResult result = generateLevel(project, target, options);
            EXPECT_FALSE(result.status);
            EXPECT_TRUE(result.cancelled);
            EXPECT_EQ(result.status.reason(), kGenerationCancelled);
            // For cancelAt 0 progress is never called and lastShown stays -1; for cancelAt 3 the
            // last index shown must be 3, with nothing shown after the cancel.
            EXPECT_EQ(lastShown, cancelAt == 0 ? -1 : cancelAt) << "went on after the cancel";
            EXPECT_EQ(test::readFile(target).size(), std::string("the earlier level").size());
            // Five entries: the three wave frames, tex.bmp and level.kes.
            EXPECT_EQ(dir.entries().size(), 5u) << "a temporary file was left";
        }
    }
    // Not cancelled: the flag changes nothing.
    std::atomic<bool> cancel = false;
    // threads is left at its default here.
    GenerationOptions options;
    options.baseFolder = dir.path().string();
    options.cancel = &cancel;
    const GenerationResult result = generateLevel(project, target, options);
    EXPECT_TRUE(result.status) << result.status.reason();
    EXPECT_FALSE(result.cancelled);
}

TEST(GenerateLevel, AnOutputFolderThatDoesNotExistFails)
{
    TempDir dir;
    // The output folder is missing, so the write fails, and the reason must name the target file.
    GenerationResult result = generateLevel(LevelProject{}, dir.file("no/such/folder/level.kes"));
    ASSERT_FALSE(result.status);
    EXPECT_NE(result.status.reason().find("level.kes"), std::string::npos) << result.status.reason();
}

TEST(GenerateLevel, ReaderWarningsComeWithTheResult)
{
    TempDir dir;
    test::writeFile(dir.file("odd.obj"), std::string("v 0 0 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 1/1/1 9/1/1\n"));
    LevelProject project;
    project.layers.append(layer(dir.file("odd.obj"), LayerKind::Static));
    GenerationResult result = generateLevel(project, dir.file("level.kes"));
    ASSERT_TRUE(result.status) << result.status.reason();
    ASSERT_FALSE(result.warnings.empty());
    EXPECT_EQ(result.warnings[0].line, 4);
    EXPECT_NE(result.warnings[0].file.find("odd.obj"), std::string::npos);
}

// A PNG texture and the bitmap of the same picture (its rows bottom first)
// make the same level, byte for byte, whether the PNG is interlaced or not.
TEST(GenerateLevel, APngLayerMakesTheSameLevelAsItsBitmap)
{
    // Skipped when the build has no PNG support.
    if (!pngSupported())
        GTEST_SKIP() << "built without PNG support";
    TempDir dir;
    test::writeObj(dir.file("mesh.obj"), test::fixtureTriangles(3));
    const int width = 19, height = 11;
    const test::Bytes topFirst = test::fixturePixels(width, height);
    test::Bytes bottomFirst;
    // Copies the rows from last to first, 3 bytes per pixel, so the bitmap holds the same picture
    // bottom row first.
    for (int row = height - 1; row >= 0; --row)
        bottomFirst.insert(bottomFirst.end(), topFirst.begin() + row * width * 3,
                           topFirst.begin() + (row + 1) * width * 3);
    test::writeBmp(dir.file("tex.bmp"), width, height, bottomFirst);
    // PNG colour type 2 at bit depth 8 is 8-bit RGB, three bytes per pixel, matching the fixture
    // rows.
    test::PngPicture picture{.width = width, .height = height, .colourType = 2, .bitDepth = 8};
    picture.samples.assign(topFirst.begin(), topFirst.end());
    test::writeFile(dir.file("tex.png"), test::encodePng(picture));
    picture.interlaced = true;
    test::writeFile(dir.file("laced.png"), test::encodePng(picture));

    std::vector<test::Bytes> levels;
    for (const char* texture : {"tex.bmp", "tex.png", "laced.png"}) {
        SCOPED_TRACE(texture);
        LevelProject project;
        LayerEntry layer;
        layer.objPath = dir.file("mesh.obj");
        layer.bmpPath = dir.file(texture);
        layer.draw = 1;
        project.layers.append(layer);
        const std::string out = dir.file(std::string(texture) + ".kes");
        const GenerationResult result = generateLevel(project, out);
        ASSERT_TRUE(result.status) << result.status.reason();
        levels.push_back(test::readFile(out));
    }
    // Whole files are compared byte for byte, so the plain and the interlaced PNG must each decode
    // to exactly the bitmap's pixels.
    EXPECT_TRUE(levels[1] == levels[0]);
    EXPECT_TRUE(levels[2] == levels[0]);
}

} // namespace
} // namespace kes
