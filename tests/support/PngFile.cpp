/*
 * Turns packed RGBA8 pixels into a PNG file through libpng's simplified API, and makes
 * single-colour pixel vectors of exactly the size that writer needs.
 */
#include "support/PngFile.h"

#include <png.h>

namespace testsupport {

bool writePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // The cast makes the product size_t, not int. A 2 x 3 picture needs 24 bytes; a longer vector
    // is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // Stride 0 means rows of width * 4 bytes without padding.
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

std::vector<std::uint8_t> solidPixels(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                      std::uint8_t a)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return pixels;
}

} // namespace testsupport
