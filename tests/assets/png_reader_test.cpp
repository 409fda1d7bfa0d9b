// The PNG reader: rows bottom first, and every refusal with its reason.
// (tests/assets/bmp_imagemagick_test.cpp holds its pixels against
// ImageMagick's.)
#include "assets/png_reader.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "assets/texture_reader.h"
#include "support/png_builder.h"
#include "support/temp_dir.h"

namespace kes {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// 3 x 2 RGB pixels: top row red, green, blue; bottom row grey, white, black.
test::PngPicture smallRgb()
{
    // Samples run three per pixel, top row first, as the file stores them.
    test::PngPicture p;
    p.width = 3;
    p.height = 2;
    p.samples = {255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 0, 0, 0};
    return p;
}

// Fixture for the tests that need a working reader: each is skipped in a build without PNG
// support, where the last test checks the refusal instead.
class PngReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!pngSupported())
            GTEST_SKIP() << "built without PNG support";
    }
};

TEST_F(PngReader, RowsComeBottomFirstAsTheBitmapStoresThem)
{
    // Both layouts must come out alike: an interlaced file's seven passes are put back into the
    // same rows.
    for (bool interlaced : {false, true}) {
        test::PngPicture p = smallRgb();
        p.interlaced = interlaced;
        BitmapImage image;
        Status status = decodePng(test::encodePng(p), "x.png", image);
        ASSERT_TRUE(status) << status.reason();
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        // The grey, white, black row comes first and red, green, blue last, and each pixel keeps
        // its channels in the file's R, G, B order.
        EXPECT_EQ(image.pixels, (Bytes{128, 128, 128, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    }
}

// A pixel that isn't fully opaque is never dropped silently, whatever way
// the file makes it transparent; a transparent palette entry or colour that
// no pixel uses is no transparency. inspectPng finds the same.
TEST_F(PngReader, TransparencyIsRefusedWithHowToFlattenIt)
{
    struct Case {
        const char* name;
        test::PngPicture picture;
        bool accepted;
    };
    // A 9 x 9 RGBA picture, all opaque but pixel 77, which gets `alpha`; counted top first that is
    // row 8, column 5 (77 = 8 x 9 + 5), the last row, so the reader must look at every row.
    auto withAlpha = [](int depth, std::uint16_t alpha, bool interlaced) {
        test::PngPicture p;
        p.width = 9;
        p.height = 9;
        p.colourType = 6;
        p.bitDepth = depth;
        p.interlaced = interlaced;
        // Full opacity is the largest sample: 255 at 8 bits, 65535 at 16, so 254 and 65534 are one
        // below it.
        const std::uint16_t top = depth == 16 ? 65535 : 255;
        for (int i = 0; i < 81; ++i)
            p.samples.insert(p.samples.end(), {10, 20, 30, i == 77 ? alpha : top});
        return p;
    };
    // Two pixels using entries 0 and 1 of a three-entry palette (nine bytes, three per RGB entry);
    // `transparency` gives one alpha per entry from the first, so {255, 0} makes the used entry 1
    // transparent and {255, 255, 0} only the unused entry 2.
    auto palette = [](std::vector<std::uint8_t> transparency) {
        test::PngPicture p;
        p.width = 2;
        p.height = 1;
        p.colourType = 3;
        p.samples = {0, 1};
        p.palette = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        p.transparency = transparency;
        return p;
    };
    // A grey picture's transparency is one two-byte big-endian grey value, here 0 then `key`: key
    // 6 matches the second sample, key 7 matches none.
    auto greyKey = [](std::uint16_t key) {
        test::PngPicture p;
        p.width = 2;
        p.height = 1;
        p.colourType = 0;
        p.samples = {5, 6};
        p.transparency = {0, static_cast<std::uint8_t>(key)};
        return p;
    };
    const Case cases[] = {
        {"RGBA, one pixel of alpha 254", withAlpha(8, 254, false), false},
        {"RGBA, interlaced, one pixel of alpha 0", withAlpha(8, 0, true), false},
        {"RGBA 16 bits, one pixel of alpha 65534", withAlpha(16, 65534, false), false},
        {"RGBA, all opaque, interlaced", withAlpha(8, 255, true), true},
        {"palette entry 1 transparent", palette({255, 0}), false},
        {"palette entry 2 transparent, unused", palette({255, 255, 0}), true},
        {"grey key 6 used", greyKey(6), false},
        {"grey key 7 unused", greyKey(7), true},
    };
    // Each file goes through both decodePng and inspectPng; they must agree on acceptance and, on
    // refusal, give the same reason word for word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = test::encodePng(c.picture);
        BitmapImage image;
        Status decoded = decodePng(file, "leaf.png", image);
        std::int32_t width = 0, height = 0;
        Status inspected = inspectPng(file, "leaf.png", width, height);
        EXPECT_EQ(decoded.ok(), c.accepted) << decoded.reason();
        EXPECT_EQ(inspected.ok(), c.accepted) << inspected.reason();
        if (!c.accepted) {
            // The reason names the file and the pixel's column, and gives the ImageMagick options
            // that flatten the picture onto white.
            EXPECT_THAT(decoded.reason(), HasSubstr("cannot read texture file 'leaf.png': its pixel at column "));
            EXPECT_THAT(decoded.reason(), HasSubstr("is not fully opaque"));
            EXPECT_THAT(decoded.reason(), HasSubstr("-background white -flatten"));
            EXPECT_EQ(inspected.reason(), decoded.reason());
            // A refused decode leaves the image without pixels.
            EXPECT_TRUE(image.pixels.empty());
        }
    }
}

// A damaged or hostile file is refused with a reason, before anything is
// allocated for what it claims.
TEST_F(PngReader, DamagedAndHostileFilesAreRefused)
{
    // A good 3 x 2 file; the damaged copies below each change one byte of it.
    const Bytes good = test::encodePng(smallRgb());
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // A file with only the header fields chosen, for the cases refused on the header alone.
    auto header = [](std::uint32_t width, std::uint32_t height, int colourType, int depth) {
        test::PngPicture p;
        p.width = width;
        p.height = height;
        p.colourType = colourType;
        p.bitDepth = depth;
        Bytes file = test::encodePng(p); // no samples: the pixel data is empty
        return file;
    };
    // IDAT holding a zlib stream cut in half.
    Bytes cutStream = test::encodePng(smallRgb());
    // Offset of the IDAT chunk: the 8-byte signature plus the 25-byte IHDR chunk (4 length, 4
    // type, 13 data, 4 CRC); the assert checks the type field 4 bytes in, so the offsets below
    // point where they claim.
    const std::size_t idat = 8 + 25;
    ASSERT_EQ(std::string(cutStream.begin() + idat + 4, cutStream.begin() + idat + 8), "IDAT");
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // Ten bytes keep the signature and half of IHDR's length field; byte 29 is the first of IHDR's
    // CRC (8 + 4 + 4 + 13). A PNG ends with the 12-byte IEND chunk, so size - 13 is the last CRC
    // byte of the chunk before it, and cutting 20 bytes drops IEND and 8 bytes of that chunk. The
    // last case claims 65535 x 65535 x 8 bytes, about 34 GB, with empty pixel data.
    const Case cases[] = {
        {"not a PNG", Bytes{'B', 'M', 0, 0}, "it is not a PNG file"},
        {"cut after the signature", Bytes(good.begin(), good.begin() + 10), "the PNG file ends early"},
        {"cut inside the pixel data", Bytes(good.begin(), good.end() - 20), "the PNG file ends inside its chunk 'IDAT'"},
        {"a wrong checksum of the header", changed(29, good[29] ^ 1), "the PNG file is damaged (IHDR: CRC error)"},
        {"a wrong checksum of the pixels", changed(good.size() - 13, good[good.size() - 13] ^ 1),
         "the PNG file is damaged ("},
        {"garbage in the compressed pixels", changed(idat + 10, 0xFF), "the PNG file is damaged ("},
        {"65536 pixels wide", header(65536, 1, 2, 8), "its width 65536 is above 65535"},
        {"no pixels wide", header(0, 1, 2, 8), "gives a size of 0 x 1 pixels"},
        {"RGB of 4 bits", header(1, 1, 2, 4), "its PNG header names no known kind of picture (colour type 2, 4 bits)"},
        {"65535 x 65535 pixels of 16-bit RGBA in a few bytes", header(65535, 65535, 6, 16),
         "can't hold 65535 x 65535 pixels: the file is damaged or made to exhaust memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapImage image;
        Status status = decodePng(c.file, "bad.png", image);
        // Every refusal, whatever its cause, starts by naming the file and leaves the image empty.
        ASSERT_FALSE(status);
        EXPECT_THAT(status.reason(), HasSubstr("cannot read texture file 'bad.png': "));
        EXPECT_THAT(status.reason(), HasSubstr(c.reason));
        EXPECT_TRUE(image.pixels.empty());
    }
}

// The file's first bytes decide, not its name: a PNG named .bmp is read as
// a PNG, a BMP named .png as a BMP.
TEST_F(PngReader, TheFirstBytesDecideTheFormat)
{
    // A PNG written under a .bmp name; loadTexture and inspectTexture must both read it as a PNG
    // of 3 x 2.
    test::TempDir dir;
    test::writeFile(dir.file("really-png.bmp"), test::encodePng(smallRgb()));
    BitmapImage image;
    Status status = loadTexture(dir.file("really-png.bmp"), image);
    ASSERT_TRUE(status) << status.reason();
    EXPECT_EQ(image.width, 3);
    std::int32_t width = 0, height = 0;
    status = inspectTexture(dir.file("really-png.bmp"), width, height);
    ASSERT_TRUE(status) << status.reason();
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // A file that isn't there is refused with the same prefix naming the texture file.
    status = loadTexture(dir.file("missing.png"), image);
    ASSERT_FALSE(status);
    EXPECT_THAT(status.reason(), HasSubstr("cannot read texture file '"));
}

// Runs only where the fixture's tests are skipped, so every build runs one side of the PNG tests.
TEST(PngWithoutLibpng, APngIsRefusedWithAReasonWhereTheBuildReadsNone)
{
    if (pngSupported())
        GTEST_SKIP() << "this build reads PNG files";
    BitmapImage image;
    Status status = decodePng(test::encodePng(smallRgb()), "x.png", image);
    ASSERT_FALSE(status);
    EXPECT_THAT(status.reason(), HasSubstr("this build of kesgen reads no PNG files"));
}

} // namespace
} // namespace kes
