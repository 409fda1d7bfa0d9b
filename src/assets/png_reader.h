// Reads PNG textures into the same packed red, green, blue rows as a BMP.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "assets/bmp_reader.h"
#include "model/status.h"

namespace kes {

// Whether this build reads PNG files (it is built with libpng unless
// KESGEN_PNG is off, as in the Windows build, for which Debian has no libpng).
bool pngSupported();

// Whether `bytes` begin with the eight bytes every PNG file begins with.
bool hasPngSignature(std::span<const std::uint8_t> bytes);

// Reads a PNG held in memory. `fileName` only names the file in the reason of
// a failure.
//
// Takes 1, 2, 4, 8 and 16-bit grey, 8 and 16-bit RGB, palette images, and grey
// or RGB with alpha (or a transparent colour) only when every pixel is fully
// opaque; interlaced or not. The pixels are those of the 24-bit BMP that
// `convert in.png -type truecolor BMP3:out.bmp` makes of the file, rows in that
// BMP's order: bottom row first. 16-bit samples are rounded to 8 bits as
// ImageMagick rounds them (to the nearest of v / 257). No colour or gamma
// correction is applied. Fails, with a reason naming the file, for a damaged
// file, a side above 65535, a pixel that is not fully opaque (saying how to
// flatten the picture), and compressed pixel data too short to hold the
// pixels the header announces; nothing is allocated for the pixels before
// that is known. `image` is then empty.
Status decodePng(std::span<const std::uint8_t> bytes, const std::string& fileName, BitmapImage& image);

// The failures of decodePng but those only its pixel data can show, unless
// the picture can hold transparency: then its pixels are read (a few rows at
// a time, none kept) to find a pixel that is not opaque. `width` and
// `height` get the picture's size.
Status inspectPng(std::span<const std::uint8_t> bytes, const std::string& fileName, std::int32_t& width,
                  std::int32_t& height);

} // namespace kes
