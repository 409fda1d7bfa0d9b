// Reads a layer's texture, a BMP or a PNG file, whichever its first bytes
// say it is (not its name).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "assets/bmp_reader.h"
#include "model/status.h"

namespace kes {

// decodePng for bytes that begin as a PNG does, decodeBitmap for the rest.
Status decodeTexture(std::span<const std::uint8_t> bytes, const std::string& fileName, BitmapImage& image);

// loadBitmap, or decodePng of the whole file for a PNG.
Status loadTexture(const std::string& path, BitmapImage& image);

// inspectBitmap, or inspectPng of the whole file for a PNG.
Status inspectTexture(const std::string& path, std::int32_t& width, std::int32_t& height);

// streamBitmap, or for a PNG its whole picture read, then handed over row by
// row (a PNG stores its rows top row first, and the receiver takes them
// bottom row first).
Status streamTexture(const std::string& path, BitmapRowReceiver& receiver);

} // namespace kes
