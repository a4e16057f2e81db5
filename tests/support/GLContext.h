#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct SDL_Window;

namespace testsupport {

struct Pixel
{
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Pixel& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Pixel& other) const { return !(*this == other); }
    // Every channel within `tolerance` of the other's: rasterisers round differently.
    bool near(const Pixel& other, int tolerance) const;
};

std::ostream& operator<<(std::ostream& out, const Pixel& pixel);

// An OpenGL ES 2.0 context on SDL's offscreen driver (RGBA8 colour, 24-bit depth, 8-bit
// stencil), current on the calling thread from construction to destruction. Tests that draw make
// one, draw into its default frame buffer and read the pixels back. The driver is the one ctest
// sets (SDL_VIDEODRIVER=offscreen); without it SDL's own choice is used, hidden.
class GLContext
{
public:
    explicit GLContext(int widthPixels = 64, int heightPixels = 64);
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;
    ~GLContext();

    // False when SDL could not make the window or the context; `error` says why.
    bool isValid() const { return _context != nullptr; }
    const std::string& error() const { return _error; }

    int widthPixels() const { return _widthPixels; }
    int heightPixels() const { return _heightPixels; }
    SDL_Window* window() const { return _window; }

    void makeCurrent() const;

    // Pixel (x, y) of the bound frame buffer, y counted from the bottom as GL does.
    Pixel readPixel(int x, int y) const;
    // The whole frame buffer, rows bottom first, four bytes per pixel.
    std::vector<std::uint8_t> readPixels() const;

    // Clears colour, depth and stencil with the given colour (0..1 per channel).
    void clear(float r, float g, float b, float a) const;

private:
    int _widthPixels;
    int _heightPixels;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _error;
};

} // namespace testsupport
