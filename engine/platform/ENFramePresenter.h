#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Copies the finished frame from the renderer's frame buffers to the window. ES 2.0 has neither
// the blit that resolves and copies frame buffers nor the call that discards their contents; they
// come from ES 3.0 or from an ES 2.0 extension, looked up once the context is current. Without a
// blit the frame is drawn to the window as a textured quad. Main thread, context current.
class ENFramePresenter
{
public:
    using BlitFunction = void (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t);
    // glInvalidateFramebuffer and glDiscardFramebufferEXT take the same arguments.
    using DiscardFunction = void (*)(std::uint32_t, std::int32_t, const std::uint32_t*);

    struct Functions
    {
        BlitFunction blit = nullptr;
        DiscardFunction discard = nullptr;
        // Multisampled render-buffer storage is ES 3.0's.
        bool multisampling = false;
    };

    // What a context of that GL_VERSION and GL_EXTENSIONS offers; `lookup` resolves a name.
    static Functions find(const char* version, const char* extensions, void* (*lookup)(const char* name));
    // The same for the current context.
    static Functions findCurrent();

    explicit ENFramePresenter(const Functions& functions) : _functions(functions) {}
    ENFramePresenter(const ENFramePresenter&) = delete;
    ENFramePresenter& operator=(const ENFramePresenter&) = delete;
    ~ENFramePresenter();

    const Functions& functions() const { return _functions; }

    // Multisampled `from` into `to`, both of the size; false without a blit.
    bool resolve(std::uint32_t from, std::uint32_t to, int width, int height) const;
    // Whether anything was discarded.
    bool discard(std::uint32_t target, int count, const std::uint32_t* attachments) const;
    // The colour of `framebuffer` (width x height) stretched over the window's frame buffer (0).
    void present(std::uint32_t framebuffer, int width, int height, int windowWidth, int windowHeight);

private:
    bool makeQuadResources();
    void drawQuad(std::uint32_t framebuffer, int width, int height, int windowWidth, int windowHeight);

    Functions _functions;
    std::uint32_t _program = 0;
    std::uint32_t _texture = 0;
    int _textureWidth = 0;
    int _textureHeight = 0;
};

} // namespace engine
