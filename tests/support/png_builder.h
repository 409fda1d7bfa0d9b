// The one place tests make PNG files, without libpng: any colour type and bit
// depth, a palette and a transparent colour, interlaced or not, and chunks
// added or changed for damaged and hostile files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace kes::test {

// A picture as PNG stores it: `samples` holds width x height x channels
// values (0 to 2^bitDepth - 1), rows top first; a palette picture holds one
// index per pixel.
struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bitDepth = 8;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> palette;      // red, green, blue per entry
    std::vector<std::uint8_t> transparency; // the tRNS chunk's bytes, if any
    bool interlaced = false;
};

inline int pngChannels(int colourType)
{
    return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

inline void appendPngChunk(std::vector<std::uint8_t>& out, const std::string& type,
                           const std::vector<std::uint8_t>& data)
{
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(length >> shift));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// The filtered (filter 0) rows of the pixels (x0 + k dx, y0 + k dy); none
// for a picture without samples (a header that claims pixels it lacks).
inline void appendPngRows(std::vector<std::uint8_t>& raw, const PngPicture& p, std::uint32_t x0, std::uint32_t y0,
                          std::uint32_t dx, std::uint32_t dy)
{
    if (p.samples.empty())
        return;
    const int channels = pngChannels(p.colourType);
    for (std::uint32_t y = y0; y < p.height; y += dy) {
        if (x0 >= p.width)
            return; // an empty pass has no rows
        raw.push_back(0);
        std::uint32_t bits = 0, held = 0;
        for (std::uint32_t x = x0; x < p.width; x += dx)
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t v = p.samples[(std::size_t(y) * p.width + x) * channels + c];
                if (p.bitDepth == 16) {
                    raw.push_back(static_cast<std::uint8_t>(v >> 8));
                    raw.push_back(static_cast<std::uint8_t>(v));
                } else if (p.bitDepth == 8) {
                    raw.push_back(static_cast<std::uint8_t>(v));
                } else {
                    held = held << p.bitDepth | v;
                    bits += p.bitDepth;
                    if (bits == 8)
                        raw.push_back(static_cast<std::uint8_t>(held)), bits = held = 0;
                }
            }
        if (bits > 0)
            raw.push_back(static_cast<std::uint8_t>(held << (8 - bits)));
    }
}

// The PNG file of the picture. `extraChunks` go before the first IDAT.
inline std::vector<std::uint8_t> encodePng(const PngPicture& p,
                                           const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>&
                                               extraChunks = {})
{
    std::vector<std::uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {p.width, p.height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<std::uint8_t>(v >> shift));
    header.insert(header.end(), {static_cast<std::uint8_t>(p.bitDepth), static_cast<std::uint8_t>(p.colourType), 0,
                                 0, static_cast<std::uint8_t>(p.interlaced ? 1 : 0)});
    appendPngChunk(out, "IHDR", header);
    if (!p.palette.empty())
        appendPngChunk(out, "PLTE", p.palette);
    if (!p.transparency.empty())
        appendPngChunk(out, "tRNS", p.transparency);
    for (const auto& [type, data] : extraChunks)
        appendPngChunk(out, type, data);
    std::vector<std::uint8_t> raw;
    if (!p.interlaced) {
        appendPngRows(raw, p, 0, 0, 1, 1);
    } else {
        // Adam7: the passes' first column and row, and their steps.
        const std::array<std::array<std::uint32_t, 4>, 7> passes = {
            {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
        for (const auto& pass : passes)
            appendPngRows(raw, p, pass[0], pass[1], pass[2], pass[3]);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> compressed(size);
    compress2(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    compressed.resize(size);
    appendPngChunk(out, "IDAT", compressed);
    appendPngChunk(out, "IEND", {});
    return out;
}

} // namespace kes::test
