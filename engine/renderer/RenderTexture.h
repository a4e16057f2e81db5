#pragma once

#include "math/Mat4.h"
#include "math/Rect.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLContextSerial.h"
#include "renderer/GroupCommand.h"
#include "renderer/OpenGL.h"
#include "scene/Node.h"
#include "text/Color4F.h"
#include "textures/Texture2D.h"

namespace engine {

class Image;
class Sprite;

// A node owning an off-screen frame buffer whose colour attachment is a texture. Whatever is
// visited between `begin` (or a `beginWithClear`) and `end` draws into the texture; the GL work
// runs as render commands, in draw order, when the renderer executes them. The texture is shown
// through a vertically flipped sprite child; `newImage` reads it back. Main thread only.
class RenderTexture : public Node
{
public:
    // RGBA8888 without depth or stencil; null when the pixel buffer cannot be allocated.
    static RenderTexture* create(int width, int height);
    // `depthStencilFormat` 0 means none; GL_DEPTH24_STENCIL8_OES also gives a stencil buffer.
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format,
                                 GLenum depthStencilFormat = 0);

    ~RenderTexture() override;

    // Sizes in points.
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                GLenum depthStencilFormat);

    // Every `begin` needs its `end` in the same visit pass: both touch the Director's matrix
    // stacks and the renderer's group stack.
    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue,
                                int stencilValue);
    virtual void end();
    // A begin-end pair of its own that clears the depth buffer.
    virtual void clearDepth(float depthValue);
    // Immediately, outside the render queues: clears whatever frame buffer is bound now.
    virtual void clearStencil(int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue,
                                int stencilValue, GLbitfield flags);

    // Visits only the sprite; other children are neither visited nor drawn.
    void visit(Renderer* renderer, const Mat4& parentTransform,
               bool parentTransformUpdated) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;

    // The pixels as they are now, read synchronously; with `flip` the first row is the top of
    // the picture. The caller owns the image; null without a texture.
    Image* newImage(bool flip = true);

    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const { return _texture; }

protected:
    RenderTexture() = default;

private:
    Mat4 captureProjection() const;
    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    // The copy texture works around tile-based GPUs keeping stale tiles.
    void clearThroughTextureCopy();

    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullViewport;
    GLuint _FBO = 0;
    GLuint _depthRenderBuffer = 0;
    // The context its GL names were made in: they are deleted only there.
    std::uint64_t _glContext = GL::currentContextSerial();
    GLint _oldFBO = 0;
    Texture2D* _texture = nullptr;     // owned by the sprite
    Texture2D* _textureCopy = nullptr; // retained
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    GLbitfield _clearFlags = 0;
    Color4F _clearColor;
    float _clearDepth = 0.0f;
    int _clearStencil = 0;
    Sprite* _sprite = nullptr; // retained, also a child
    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _clearCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    Mat4 _oldTransMatrix;
    Mat4 _oldProjMatrix;
    Mat4 _transformMatrix;
    Mat4 _projectionMatrix;
};

} // namespace engine
