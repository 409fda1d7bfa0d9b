// Feeds arbitrary bytes to the PNG reader. Besides the sanitizers' checks:
// nothing is allocated beyond what the file's compressed pixels can make
// (deflate makes at most about 1032 bytes of one, and a pixel of one bit
// becomes three bytes), a decoded image has sides within the level file's
// limits and exactly width x height x 3 pixel bytes; a refused file leaves
// the image empty with a reason.
#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/png_reader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kes::BitmapImage image;
    kesgen_fuzz::LargestAllocation watch;
    const std::span<const std::uint8_t> bytes(data, size);
    const kes::Status status = kes::decodePng(bytes, "fuzz.png", image);
    KESGEN_FUZZ_CHECK(watch.bytes() <= 64 * 1024 + (1033 * size + 1024) * 8 * 3);
    if (status) {
        KESGEN_FUZZ_CHECK(image.width > 0 && image.width <= 65535);
        KESGEN_FUZZ_CHECK(image.height > 0 && image.height <= 65535);
        KESGEN_FUZZ_CHECK(image.pixels.size() == std::size_t(image.width) * std::size_t(image.height) * 3);
    } else {
        KESGEN_FUZZ_CHECK(!status.reason().empty());
        KESGEN_FUZZ_CHECK(image.pixels.empty() && image.width == 0 && image.height == 0);
    }
    // inspectPng refuses no more than decodePng does.
    std::int32_t width = 0, height = 0;
    const kes::Status inspected = kes::inspectPng(bytes, "fuzz.png", width, height);
    if (status)
        KESGEN_FUZZ_CHECK(inspected && width == image.width && height == image.height);
    return 0;
}
