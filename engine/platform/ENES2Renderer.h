#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// The OpenGL ES 2.0 context of the drawing surface and its frame buffers: the default frame
// buffer with its colour render buffer, an optional depth buffer (with stencil for the combined
// format) and, when asked, a multisampled frame buffer. Drawing goes into these buffers; the
// EAGL view presents them to the window. Main thread only, with the context current.
class ENES2Renderer
{
public:
    // Null when no ES 2 context can be made current on `window`. `shareContext` may be null.
    static std::unique_ptr<ENES2Renderer> create(std::uint32_t depthFormat, std::uint32_t pixelFormat,
                                                 void* shareContext, bool multiSampling,
                                                 std::uint32_t requestedSamples, SDL_Window* window);
    ENES2Renderer(const ENES2Renderer&) = delete;
    ENES2Renderer& operator=(const ENES2Renderer&) = delete;
    ~ENES2Renderer();

    // (Re)allocates the buffers at the window's drawable size; whether the frame buffer is
    // complete.
    bool resizeFromLayer(SDL_Window* layer);

    void* context() const { return _context; }
    int backingWidth() const { return _backingWidth; }
    int backingHeight() const { return _backingHeight; }
    std::uint32_t colorRenderBuffer() const { return _colorRenderbuffer; }
    // The frame buffer drawing goes to: the window's own (0) while drawing to the window.
    std::uint32_t defaultFrameBuffer() const { return _drawsToWindow ? 0 : _defaultFramebuffer; }
    // Drawing straight into the window saves copying each frame; the offscreen buffers stay
    // for whoever reads frames back after they were shown. Not with multisampling, which
    // resolves into the offscreen buffer. Takes effect with the next resize.
    void setDrawsToWindow(bool drawsToWindow) { _drawsToWindow = drawsToWindow && !_multiSampling; }
    bool drawsToWindow() const { return _drawsToWindow; }
    std::uint32_t msaaFrameBuffer() const { return _msaaFramebuffer; }
    std::uint32_t msaaColorBuffer() const { return _msaaColorbuffer; }
    std::uint32_t depthBuffer() const { return _depthBuffer; }
    std::uint32_t samplesToUse() const { return _samplesToUse; }
    bool isMultiSampling() const { return _multiSampling; }
    std::uint32_t depthFormat() const { return _depthFormat; }
    std::uint32_t pixelFormat() const { return _pixelFormat; }
    SDL_Window* window() const { return _window; }

    // "<ENES2Renderer = %08X | size = %ix%i>".
    std::string description() const;

private:
    ENES2Renderer() = default;
    bool init(std::uint32_t depthFormat, std::uint32_t pixelFormat, void* shareContext, bool multiSampling,
              std::uint32_t requestedSamples, SDL_Window* window);

    int _backingWidth = 0;
    int _backingHeight = 0;
    std::uint32_t _samplesToUse = 0;
    bool _multiSampling = false;
    bool _drawsToWindow = false;
    std::uint32_t _depthFormat = 0;
    std::uint32_t _pixelFormat = 0;
    std::uint32_t _defaultFramebuffer = 0;
    std::uint32_t _colorRenderbuffer = 0;
    std::uint32_t _depthBuffer = 0;
    std::uint32_t _msaaFramebuffer = 0;
    std::uint32_t _msaaColorbuffer = 0;
    void* _context = nullptr; // owned SDL GL context
    SDL_Window* _window = nullptr; // borrowed: the view's window outlives its renderer
};

// Prints "OpenGL error 0x%04X in %s %d\n" when GL has an error pending.
void printPendingGLError(const char* method, int line);

} // namespace engine
