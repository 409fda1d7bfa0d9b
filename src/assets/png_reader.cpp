#include "assets/png_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/large_buffer.h"

#ifdef KESGEN_WITH_PNG
#include <csetjmp>
#include <cstdio>

#include <png.h>
#endif

namespace kes {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kMaxSide = 65535; // the level file stores 16 bits

Status failure(const std::string& fileName, const std::string& why)
{
    return Status::failure("cannot read texture file '" + fileName + "': " + why);
}

std::string text(std::uint64_t value)
{
    return std::to_string(value);
}

std::uint32_t bigEndian32(const std::uint8_t* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

// What the chunks say before any pixel is inflated.
struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    bool transparentColour = false; // a tRNS chunk: palette entries or one colour made transparent
    std::uint64_t compressedBytes = 0; // of all IDAT chunks
    bool canBeTransparent() const { return (colourType & 4) != 0 || transparentColour; }
};

// Samples per pixel of a PNG colour type, 0 for none.
int channelsOf(int colourType)
{
    switch (colourType) {
    case 0: return 1; // grey
    case 2: return 3; // RGB
    case 3: return 1; // palette
    case 4: return 2; // grey and alpha
    case 6: return 4; // RGB and alpha
    default: return 0;
    }
}

bool validDepth(int colourType, int depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Walks the chunks of the file: the header, whether it has a transparent
// colour, how many bytes of compressed pixels it holds. Checks the sizes
// against what the compressed pixels can hold at most, so that nothing is
// allocated for a promise the file can't keep.
Status readLayout(std::span<const std::uint8_t> bytes, const std::string& fileName, PngLayout& layout)
{
    auto fail = [&](const std::string& why) { return failure(fileName, why); };
    if (!hasPngSignature(bytes))
        return fail("it is not a PNG file");
    std::size_t at = sizeof kSignature;
    bool header = false, end = false;
    while (!end) {
        if (bytes.size() - at < 12)
            return fail("the PNG file ends early (after " + text(at) + " bytes); save it again");
        const std::uint32_t length = bigEndian32(bytes.data() + at);
        const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        const std::uint8_t* data = bytes.data() + at + 8;
        if (length > bytes.size() - at - 12)
            return fail("the PNG file ends inside its chunk '" + type + "' (" + text(length) + " bytes at offset "
                        + text(at) + "); save it again");
        if (!header) {
            if (type != "IHDR" || length != 13)
                return fail("the PNG file has no header chunk where it should; save it again");
            header = true;
            layout.width = bigEndian32(data);
            layout.height = bigEndian32(data + 4);
            layout.bitDepth = data[8];
            layout.colourType = data[9];
            layout.interlaced = data[12] == 1;
            if (!validDepth(layout.colourType, layout.bitDepth) || data[10] != 0 || data[11] != 0 || data[12] > 1)
                return fail("its PNG header names no known kind of picture (colour type " + text(layout.colourType)
                            + ", " + text(layout.bitDepth) + " bits); save it again");
            if (layout.width == 0 || layout.height == 0)
                return fail("its PNG header gives a size of " + text(layout.width) + " x " + text(layout.height)
                            + " pixels");
            if (layout.width > kMaxSide)
                return fail("its width " + text(layout.width) + " is above " + text(kMaxSide));
            if (layout.height > kMaxSide)
                return fail("its height " + text(layout.height) + " is above " + text(kMaxSide));
        } else if (type == "IDAT") {
            layout.compressedBytes += length;
        } else if (type == "tRNS") {
            layout.transparentColour = true;
        } else if (type == "IEND") {
            end = true;
        }
        at += std::size_t(length) + 12;
    }
    if (layout.compressedBytes == 0)
        return fail("the PNG file holds no pixel data; save it again");
    // Deflate makes at most about 1032 bytes of one; the rows' bits without
    // their filter bytes are fewer than what the stream must make.
    const std::uint64_t rowBits = std::uint64_t(layout.width) * std::uint64_t(channelsOf(layout.colourType))
                                * std::uint64_t(layout.bitDepth);
    const std::uint64_t leastInflated = rowBits / 8 * layout.height;
    if (leastInflated > layout.compressedBytes * 1033 + 1024)
        return fail("its " + text(layout.compressedBytes) + " bytes of compressed pixel data can't hold "
                    + text(layout.width) + " x " + text(layout.height)
                    + " pixels: the file is damaged or made to exhaust memory");
    return Status::success();
}

std::string notOpaque(std::uint32_t x, std::uint32_t y, std::uint32_t alpha, std::uint32_t opaque)
{
    return "its pixel at column " + text(x) + ", row " + text(y) + " (from the top left) is not fully opaque (alpha "
         + text(alpha) + " of " + text(opaque)
         + "); a level's texture has no transparency and kesgen never drops it silently: flatten the picture onto "
           "a background colour first, for example with ImageMagick: "
           "convert in.png -background white -flatten out.png";
}

} // namespace

bool hasPngSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

#ifndef KESGEN_WITH_PNG

bool pngSupported()
{
    return false;
}

namespace {

Status unsupported(const std::string& fileName)
{
    return failure(fileName, "it is a PNG, and this build of kesgen reads no PNG files (it was built without "
                             "libpng); convert it to a 24-bit BMP: convert in.png -type truecolor BMP3:out.bmp");
}

} // namespace

Status decodePng(std::span<const std::uint8_t>, const std::string& fileName, BitmapImage& image)
{
    image = BitmapImage{};
    return unsupported(fileName);
}

Status inspectPng(std::span<const std::uint8_t>, const std::string& fileName, std::int32_t& width,
                  std::int32_t& height)
{
    width = height = 0;
    return unsupported(fileName);
}

#else

bool pngSupported()
{
    return true;
}

namespace {

// What libpng's callbacks share: the bytes it reads, and its last message.
struct Session {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char message[240] = {};
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    if (count > session->size - session->at)
        png_error(png, "the file ends early");
    std::memcpy(out, session->data + session->at, count);
    session->at += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(session->message, sizeof session->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// A row of the picture as libpng hands it over: red, green, blue and maybe
// alpha, 8 or 16 bits each. Converts it to the picture's bottom-first
// pixels, or only checks it when there are none; stops at the first pixel
// that is not opaque.
struct RowConverter {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 3;
    bool sixteen = false;
    std::uint8_t* pixels = nullptr; // none: only the opacity is checked
    // The first pixel that is not opaque.
    bool transparent = false;
    std::uint32_t badX = 0, badY = 0, badAlpha = 0;
};

// A 16-bit sample in 8 bits, rounded as ImageMagick's 16-bit build rounds it.
inline std::uint8_t eightBits(std::uint32_t v)
{
    return static_cast<std::uint8_t>(((v + 128) - ((v + 128) >> 8)) >> 8);
}

bool convertRow(RowConverter& c, const std::uint8_t* row, std::uint32_t y)
{
    std::uint8_t* out = c.pixels ? c.pixels + std::size_t(c.height - 1 - y) * c.width * 3 : nullptr;
    const int channels = c.channels;
    if (!c.sixteen) {
        for (std::uint32_t x = 0; x < c.width; ++x, row += channels) {
            if (channels == 4 && row[3] != 255) {
                c.transparent = true;
                c.badX = x, c.badY = y, c.badAlpha = row[3];
                return false;
            }
            if (out) {
                out[0] = row[0], out[1] = row[1], out[2] = row[2];
                out += 3;
            }
        }
        return true;
    }
    for (std::uint32_t x = 0; x < c.width; ++x, row += 2 * channels) {
        if (channels == 4) {
            const std::uint32_t alpha = std::uint32_t(row[6]) << 8 | row[7];
            if (alpha != 65535) {
                c.transparent = true;
                c.badX = x, c.badY = y, c.badAlpha = alpha;
                return false;
            }
        }
        if (out) {
            out[0] = eightBits(std::uint32_t(row[0]) << 8 | row[1]);
            out[1] = eightBits(std::uint32_t(row[2]) << 8 | row[3]);
            out[2] = eightBits(std::uint32_t(row[4]) << 8 | row[5]);
            out += 3;
        }
    }
    return true;
}

// The libpng calls. A failure inside libpng comes back through longjmp to
// the setjmp of these functions, whose locals are plain values: no
// destructor is ever skipped. They return false on such a failure.
bool startReading(png_structp png, png_infop info, int& passes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, 1 << 20);
    // Only the chunks that make the pixels are read: the others (text,
    // profiles, gamma) change nothing here and could only cost memory.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte ignored[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0"
                                      "sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, ignored, 17);
    png_read_info(png, info);
    png_set_expand(png); // palette to RGB, grey to 8 bits, a transparent colour to alpha
    png_set_gray_to_rgb(png);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Reads every row of every pass into `scratch`, handing each to the
// converter, or, with `rows`, the whole picture into them.
bool readRows(png_structp png, int passes, std::uint32_t height, png_bytep scratch, png_bytepp rows,
              RowConverter& converter)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (rows) {
        png_read_image(png, rows);
    } else {
        for (int pass = 0; pass < passes; ++pass)
            for (std::uint32_t y = 0; y < height; ++y) {
                png_read_row(png, scratch, nullptr);
                if (!convertRow(converter, scratch, y))
                    return true;
            }
    }
    png_read_end(png, nullptr);
    return true;
}

class ReadStruct {
public:
    explicit ReadStruct(Session& session)
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, onError, onWarning);
        if (png_) {
            info_ = png_create_info_struct(png_);
            png_set_read_fn(png_, &session, readBytes);
        }
    }
    ~ReadStruct() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Reads the pixels into `image`, or with `image` null only checks them.
Status readPixels(std::span<const std::uint8_t> bytes, const std::string& fileName, const PngLayout& layout,
                  BitmapImage* image)
{
    Session session;
    session.data = bytes.data();
    session.size = bytes.size();
    ReadStruct read(session);
    if (!read.png() || !read.info())
        return failure(fileName, "the PNG library could not start");
    auto damaged = [&] {
        return failure(fileName, std::string("the PNG file is damaged (") + session.message + "); save it again");
    };
    int passes = 1;
    if (!startReading(read.png(), read.info(), passes))
        return damaged();
    const int channels = png_get_channels(read.png(), read.info());
    const int depth = png_get_bit_depth(read.png(), read.info());
    if ((channels != 3 && channels != 4) || (depth != 8 && depth != 16)
        || png_get_image_width(read.png(), read.info()) != layout.width
        || png_get_image_height(read.png(), read.info()) != layout.height)
        return failure(fileName, "the PNG library delivers its pixels in no form kesgen knows");

    RowConverter converter;
    converter.width = layout.width;
    converter.height = layout.height;
    converter.channels = channels;
    converter.sixteen = depth == 16;
    const std::size_t rowBytes = png_get_rowbytes(read.png(), read.info());
    // Filled with 0xFF: checking an interlaced picture row by row, the
    // pixels a pass leaves alone hold what was checked before, or opacity.
    std::vector<std::uint8_t> scratch(rowBytes, 0xFF);
    std::vector<std::uint8_t> whole;
    std::vector<png_bytep> rows;
    if (image) {
        const std::size_t bytesOut = std::size_t(layout.width) * layout.height * 3;
        reserveLarge(image->pixels, bytesOut);
        image->pixels.resize(bytesOut);
        converter.pixels = image->pixels.data();
        // An interlaced picture comes in passes over the whole of it.
        if (passes > 1) {
            reserveLarge(whole, rowBytes * layout.height);
            whole.resize(rowBytes * layout.height);
            rows.resize(layout.height);
            for (std::uint32_t y = 0; y < layout.height; ++y)
                rows[y] = whole.data() + std::size_t(y) * rowBytes;
        }
    }
    if (!readRows(read.png(), passes, layout.height, scratch.data(), rows.empty() ? nullptr : rows.data(), converter))
        return damaged();
    for (std::uint32_t y = 0; y < rows.size() && !converter.transparent; ++y)
        convertRow(converter, rows[y], y);
    if (converter.transparent)
        return failure(fileName, notOpaque(converter.badX, converter.badY, converter.badAlpha,
                                           converter.sixteen ? 65535 : 255));
    if (image) {
        image->width = static_cast<std::int32_t>(layout.width);
        image->height = static_cast<std::int32_t>(layout.height);
    }
    return Status::success();
}

} // namespace

Status decodePng(std::span<const std::uint8_t> bytes, const std::string& fileName, BitmapImage& image)
{
    image = BitmapImage{};
    PngLayout layout;
    if (Status good = readLayout(bytes, fileName, layout); !good)
        return good;
    Status status = readPixels(bytes, fileName, layout, &image);
    if (!status)
        image = BitmapImage{};
    return status;
}

Status inspectPng(std::span<const std::uint8_t> bytes, const std::string& fileName, std::int32_t& width,
                  std::int32_t& height)
{
    width = height = 0;
    PngLayout layout;
    if (Status good = readLayout(bytes, fileName, layout); !good)
        return good;
    if (layout.canBeTransparent())
        if (Status opaque = readPixels(bytes, fileName, layout, nullptr); !opaque)
            return opaque;
    width = static_cast<std::int32_t>(layout.width);
    height = static_cast<std::int32_t>(layout.height);
    return Status::success();
}

#endif

} // namespace kes
