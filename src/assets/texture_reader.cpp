/*
 * Picks the reader for a texture by its first eight bytes rather than its name: bytes that begin
 * as a PNG go to the PNG reader, all others to the BMP reader. For a path, isPngFile peeks at the
 * head of the file first; a PNG is then read whole into memory with loadAssetFile and decoded or
 * inspected there, while any other path is passed unchanged to the BMP reader's own file
 * functions. Streaming a PNG decodes the whole picture before handing its rows out.
 */
#include "assets/texture_reader.h"

#include <cstddef>
#include <vector>

#include "assets/asset_file.h"
#include "assets/png_reader.h"
#include "model/input_file.h"

namespace kes {
namespace {

constexpr const char* kKind = "texture file";

// Whether the file at `path` begins as a PNG does. A file that can't be read
// is left to the BMP reader, which says why.
bool isPngFile(const std::string& path)
{
    InputFile file;
    if (!file.open(path, kKind))
        return false;
    // Eight bytes are asked for, but a shorter file yields fewer, and the signature test sees only
    // the bytes actually read, so a three-byte file is judged on three bytes.
    std::uint8_t head[8] = {};
    const std::size_t got = file.read(head, sizeof head);
    return hasPngSignature(std::span<const std::uint8_t>(head, got));
}

} // namespace

Status decodeTexture(std::span<const std::uint8_t> bytes, const std::string& fileName, BitmapImage& image)
{
    return hasPngSignature(bytes) ? decodePng(bytes, fileName, image) : decodeBitmap(bytes, fileName, image);
}

Status loadTexture(const std::string& path, BitmapImage& image)
{
    if (!isPngFile(path))
        return loadBitmap(path, image);
    // Cleared before the file is read, so a read that fails also leaves an empty image, just as
    // decodePng leaves one when decoding fails.
    image = BitmapImage{};
    std::vector<std::uint8_t> bytes;
    if (Status read = loadAssetFile(path, kKind, bytes); !read)
        return read;
    return decodePng(bytes, path, image);
}

Status inspectTexture(const std::string& path, std::int32_t& width, std::int32_t& height)
{
    if (!isPngFile(path))
        return inspectBitmap(path, width, height);
    width = height = 0;
    std::vector<std::uint8_t> bytes;
    if (Status read = loadAssetFile(path, kKind, bytes); !read)
        return read;
    return inspectPng(bytes, path, width, height);
}

Status streamTexture(const std::string& path, BitmapRowReceiver& receiver)
{
    if (!isPngFile(path))
        return streamBitmap(path, receiver);
    BitmapImage image;
    if (Status loaded = loadTexture(path, image); !loaded)
        return loaded;
    receiver.begin(image.width, image.height);
    // Packed rows of three bytes per pixel with no padding: a 10-pixel-wide picture has 30-byte
    // rows.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    // decodePng already stores the rows bottom row first, so they go out in stored order.
    for (std::int32_t y = 0; y < image.height; ++y)
        receiver.row(image.pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    return Status::success();
}

} // namespace kes
