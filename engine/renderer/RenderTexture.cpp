/*
 * Redirects drawing into a texture through a framebuffer object and shows the result with a child
 * sprite. begin() and end() only queue commands, in a render queue of their own, and what is added
 * between them lands there too; onBegin(), onClear() and onEnd() do the GL work later, when that
 * queue executes. Matrices are therefore saved twice, once for each phase. Every begin() needs its
 * end(), or the group and both matrix stacks stay pushed. The queued commands are members whose
 * callbacks capture `this`, so the object must live until they have run.
 */
#include "renderer/RenderTexture.h"

#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"
#include "textures/Image.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {

namespace {

void attachColor(GLuint texture)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

// The binding is read instead of assumed to be 0: on iOS the window's framebuffer has another
// name, and another capture may be active.
GLint currentFramebuffer()
{
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height)
{
    return create(width, height, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     GLenum depthStencilFormat)
{
    auto* texture = new (std::nothrow) RenderTexture();
    if (texture != nullptr && texture->initWithWidthAndHeight(width, height, format,
                                                              depthStencilFormat))
    {
        texture->autorelease();
        return texture;
    }
    // Either null, for which delete does nothing, or an object whose setup stopped before it
    // created any GL object.
    delete texture;
    return nullptr;
}

RenderTexture::~RenderTexture()
{
    // _texture has no release of its own here, since setup left its reference to the sprite.
    safeRelease(_sprite);
    safeRelease(_textureCopy);
    // GL names mean something only in their own context: in another one the same numbers may
    // belong to other objects, which deleting them would destroy.
    if (!GL::isCurrentContext(_glContext))
        return;
    if (_FBO != 0)
        glDeleteFramebuffers(1, &_FBO);
    if (_depthRenderBuffer != 0)
        glDeleteRenderbuffers(1, &_depthRenderBuffer);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           GLenum depthStencilFormat)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    _rtTextureRect = Rect(0, 0, w, h);
    _fullRect = _rtTextureRect;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Sizes come in points and the storage is in pixels: 100 x 50 at a scale of 2 gives 200 x 100.
    // A fraction is cut off, so 33 at 1.5 gives 49.
    const int pixelsWide = static_cast<int>(w * scale);
    const int pixelsHigh = static_cast<int>(h * scale);
    _fullViewport = Rect(0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));

    _oldFBO = currentFramebuffer();

    int storageWide = pixelsWide;
    int storageHigh = pixelsHigh;
    Configuration* configuration = Configuration::getInstance();
    // Only the storage grows: 200 x 100 is kept in 256 x 128, while pixelSize stays 200 x 100 as
    // the size of the content.
    if (!configuration->supportsNPOT())
    {
        storageWide = static_cast<int>(Texture2D::nextPowerOfTwo(static_cast<std::uint32_t>(storageWide)));
        storageHigh = static_cast<int>(Texture2D::nextPowerOfTwo(static_cast<std::uint32_t>(storageHigh)));
    }

    const std::size_t length =
        static_cast<std::size_t>(storageWide) * static_cast<std::size_t>(storageHigh) * 4;
    // Zeroed memory gives the texture a defined start, transparent black in RGBA8888. At least one
    // byte is requested, because calloc may return null for a size of 0 and that would read as a
    // failed allocation.
    void* zeros = std::calloc(length > 0 ? length : 1, 1);
    if (zeros == nullptr)
        return false;

    _pixelFormat = format;
    const Size pixelSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _texture = new Texture2D();
    _texture->initWithData(zeros, static_cast<std::int64_t>(length), format, storageWide,
                           storageHigh, pixelSize);

    // Setup changes the renderbuffer and framebuffer bindings; both are read beforehand and put
    // back at the end, so that the caller's drawing goes on where it was.
    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
    // The second texture is only for clearThroughTextureCopy(). It has the size and format of the
    // first, so that either can serve as the color attachment beside the same depth buffer.
    if (configuration->checkGLExtension("GL_QCOM"))
    {
        _textureCopy = new Texture2D();
        _textureCopy->initWithData(zeros, static_cast<std::int64_t>(length), format, storageWide,
                                   storageHigh, pixelSize);
    }

    glGenFramebuffers(1, &_FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    attachColor(_texture->getName());

    if (depthStencilFormat != 0)
    {
        glGenRenderbuffers(1, &_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
        // Uses the storage size, not the content size, as OpenGL ES 2.0 wants all attachments of a
        // framebuffer to have equal dimensions.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, storageWide, storageHigh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  _depthRenderBuffer);
        // This packed format holds depth and stencil together, so the same renderbuffer is
        // attached a second time. Other formats are attached as depth only.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      _depthRenderBuffer);
    }

    _texture->setAliasTexParameters();

    safeRelease(_sprite);
    _sprite = Sprite::createWithTexture(_texture);
    _sprite->retain();
    _texture->release(); // the sprite holds it from here on
    // GL puts the first row of a framebuffer at the bottom, the reverse of textures loaded from
    // top-down images, so the sprite is flipped to show the capture upright.
    _sprite->setFlippedY(true);
    // Colors blended onto a transparent texture already carry their alpha; multiplying by it again
    // would darken soft edges.
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);

    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    addChild(_sprite);
    std::free(zeros);
    return true;
}

// Builds a matrix that enlarges x and y by window / texture, so that things keep their pixel size
// in the smaller viewport. A window 800 wide and a texture 200 wide give a ratio of 4, bounds of
// -0.25 and 0.25, and so a scale of 4: one clip unit, 100 pixels in the texture's viewport,
// becomes 400, as in the window.
Mat4 RenderTexture::captureProjection() const
{
    const Size window = Director::getInstance()->getWinSizeInPixels();
    const Size texture = _texture->getContentSizeInPixels();
    const float widthRatio = window.width / texture.width;
    const float heightRatio = window.height / texture.height;
    Mat4 orthographic;
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                      1.0f / heightRatio, -1.0f, 1.0f, &orthographic);
    return orthographic;
}

void RenderTexture::begin()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Kept for onBegin(), because the stacks will have moved on when the queue executes. Taken
    // before the capture's factor is multiplied in, since onBegin() does that again.
    _projectionMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _transformMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    // Done now as well as in onBegin(), so that whatever reads the projection between begin() and
    // end() sees the capture's.
    director->setProjection(director->getProjection());
    director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, captureProjection());

    Renderer* renderer = director->getRenderer();
    _groupCommand.init(_globalZOrder);
    // Added before its id is pushed, so the group itself lands in the enclosing queue, and the
    // begin command below becomes the first one added to the new queue.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this]() { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // Only color is in the flags, so onClear() does not use the zeros for depth and stencil.
    beginWithClear(r, g, b, a, 0.0f, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue,
                                   int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue,
                                   int stencilValue, GLbitfield flags)
{
    // Held in members because onClear() reads them when the queue executes; they must not change
    // before that.
    _clearColor = Color4F(r, g, b, a);
    _clearDepth = depthValue;
    _clearStencil = stencilValue;
    _clearFlags = flags;
    begin();
    // Queued after begin(), so that onBegin() has bound the texture's framebuffer by the time the
    // clear runs.
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.func = [this]() { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&_beginWithClearCommand);
}

void RenderTexture::end()
{
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this]() { onEnd(); };
    // Must be added before popGroup(), or it would go to the enclosing queue instead of closing
    // this one.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// A complete capture of its own that reuses the member commands and saved matrices, so it does not
// belong between a begin() and its end().
void RenderTexture::clearDepth(float depthValue)
{
    _clearDepth = depthValue;
    begin();
    _clearDepthCommand.init(_globalZOrder);
    _clearDepthCommand.func = [this]() { onClearDepth(); };
    Director::getInstance()->getRenderer()->addCommand(&_clearDepthCommand);
    end();
}

// Runs at once instead of being queued: it needs a current GL context and clears the framebuffer
// bound at the call.
void RenderTexture::clearStencil(int stencilValue)
{
    GLint saved = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &saved);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(saved);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform,
                          bool parentTransformUpdated)
{
    if (!_visible)
        return;
    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);
    // The sprite is the only child visited from here.
    _sprite->visit(renderer, _modelViewTransform, updated);
    draw(renderer, _modelViewTransform, updated);
    popVisitTransform();
    _orderOfArrival = 0;
}

// Nothing is left to draw: the sprite, visited just before, shows the texture.
void RenderTexture::draw(Renderer*, const Mat4&, bool)
{
}

void RenderTexture::onBegin()
{
    Director* director = Director::getInstance();
    // The second save: these are the matrices in force while the renderer executes, which onEnd()
    // puts back. The ones loaded in their place are those begin() saw.
    _oldProjMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _projectionMatrix);
    _oldTransMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _transformMatrix);

    director->setProjection(director->getProjection());
    director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, captureProjection());

    // Pixels per point, 200 / 100 = 2 for the example in setup. Both rectangles are equal after
    // setup, which puts the viewport at 0, 0; a _fullRect starting 10 points further right would
    // move it by 20 pixels.
    const float widthRatio = _fullViewport.size.width / _fullRect.size.width;
    const float heightRatio = _fullViewport.size.height / _fullRect.size.height;
    const float x = (_fullRect.origin.x - _rtTextureRect.origin.x) * widthRatio;
    const float y = (_fullRect.origin.y - _rtTextureRect.origin.y) * heightRatio;
    glViewport(static_cast<GLint>(x), static_cast<GLint>(y),
               static_cast<GLsizei>(_fullViewport.size.width),
               static_cast<GLsizei>(_fullViewport.size.height));

    // Read again right before binding, since the target at execution need not be the one found
    // during setup.
    _oldFBO = currentFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    if (_textureCopy != nullptr)
        clearThroughTextureCopy();
}

// Needs _FBO bound, since attachColor() acts on the bound framebuffer. The color clear hits the
// copy, so the texture keeps its pixels, but the depth buffer is shared by both and really is
// cleared.
void RenderTexture::clearThroughTextureCopy()
{
    attachColor(_textureCopy->getName());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    attachColor(_texture->getName());
}

void RenderTexture::onEnd()
{
    Director* director = Director::getInstance();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    // The viewport is not part of a framebuffer's state, so binding the old one does not undo the
    // size onBegin() set.
    director->setViewport();
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _oldProjMatrix);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _oldTransMatrix);
}

void RenderTexture::onClear()
{
    // Clear values are context state that later clears would inherit, so those the flags select
    // are saved, replaced and put back after the clear.
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0.0f;
    GLint oldStencil = 0;
    if ((_clearFlags & GL_COLOR_BUFFER_BIT) != 0)
    {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if ((_clearFlags & GL_DEPTH_BUFFER_BIT) != 0)
    {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(_clearDepth);
    }
    if ((_clearFlags & GL_STENCIL_BUFFER_BIT) != 0)
    {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(_clearStencil);
    }

    glClear(_clearFlags);

    if ((_clearFlags & GL_COLOR_BUFFER_BIT) != 0)
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if ((_clearFlags & GL_DEPTH_BUFFER_BIT) != 0)
        glClearDepthf(oldDepth);
    if ((_clearFlags & GL_STENCIL_BUFFER_BIT) != 0)
        glClearStencil(oldStencil);
}

// Executes between the onBegin() and onEnd() that clearDepth() queued around it, so it is the
// texture's framebuffer that is cleared.
void RenderTexture::onClearDepth()
{
    GLfloat oldDepth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepthf(_clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(oldDepth);
}

// Reads the texture back into an image the caller owns and must release, or returns null on
// failure. It reads at once, so drawing that is still queued is not in the picture.
Image* RenderTexture::newImage(bool flip)
{
    if (_texture == nullptr)
        return nullptr;

    const Size size = _texture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t length = rowBytes * static_cast<std::size_t>(height);
    auto* read = static_cast<unsigned char*>(std::malloc(length));
    auto* flipped = static_cast<unsigned char*>(std::malloc(length));
    // free() accepts null, so whichever buffer was obtained is released without testing which one
    // failed.
    if (read == nullptr || flipped == nullptr)
    {
        std::free(read);
        std::free(flipped);
        return nullptr;
    }

    const GLint oldFBO = currentFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    if (_textureCopy != nullptr)
        clearThroughTextureCopy();
    // Rows must come without padding, as rowBytes assumes. The setting stays in force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));

    const unsigned char* rows = read;
    if (flip)
    {
        // GL delivers the bottom row first: for a height of 3, rows 0, 1 and 2 are copied from 2,
        // 1 and 0.
        for (int i = 0; i < height; ++i)
            std::memcpy(flipped + static_cast<std::size_t>(i) * rowBytes,
                        read + static_cast<std::size_t>(height - 1 - i) * rowBytes, rowBytes);
        rows = flipped;
    }

    auto* image = new (std::nothrow) Image();
    if (image != nullptr &&
        !image->initWithRawData(rows, static_cast<std::int64_t>(length), width, height, 8, false))
    {
        image->release();
        image = nullptr;
    }
    std::free(read);
    std::free(flipped);
    return image;
}

} // namespace engine
