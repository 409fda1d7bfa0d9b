// The names of an animated layer's numbered mesh files, made and read in one
// place: generation, the preview, extraction and the editor's field marks
// all take them from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kes {

// The mesh file of frame `frame` (1-based) of an animation whose mesh is
// `objPath`: `objPath` without its last four characters (normally ".obj"),
// an underscore, the frame number in six digits and ".obj": "wave.obj" gives
// "wave_000001.obj", "wave_000002.obj", ... A path of fewer than four
// characters is used whole before the suffix. Paths of any length work.
std::string numberedFramePath(const std::string& objPath, int frame);

// The mesh file of frame `frame` of a layer of `frameCount` frames: with one
// frame `objPath` itself, with more numberedFramePath.
std::string frameMeshPath(const std::string& objPath, std::uint16_t frameCount, int frame);

// The base path of a numbered frame file: "meshes/wave.obj" for
// "meshes/wave_000001.obj" (any frame number, six digits, ".obj" in any
// case); none for a path that is not a numbered frame file.
std::optional<std::string> frameBasePath(const std::string& path);

} // namespace kes
