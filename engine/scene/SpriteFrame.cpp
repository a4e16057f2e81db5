/*
 * Holds the place of a picture in a texture both in pixels and in points, converting with the
 * director's content scale factor. The factories build an autoreleased frame through
 * initWithTexture, which takes pixel values and works out the points. A frame either retains its
 * texture or has just a file name, which getTexture resolves on each call. Stored values do not
 * follow a later change of the factor until they are set again.
 */
#include "scene/SpriteFrame.h"

#include "director/Director.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <new>

namespace engine {

namespace {

// Read at each conversion: the factor may change between frames.
float contentScaleFactor()
{
    // Without a director the factor is 1, so points and pixels coincide.
    Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// With a factor of 2, a rect of 64 x 32 pixels at (10, 20) becomes 32 x 16 points at (5, 10).
Rect rectInPoints(const Rect& pixels)
{
    const float f = contentScaleFactor();
    return Rect(pixels.origin.x / f, pixels.origin.y / f, pixels.size.width / f,
                pixels.size.height / f);
}

Rect rectInPixels(const Rect& points)
{
    const float f = contentScaleFactor();
    return Rect(points.origin.x * f, points.origin.y * f, points.size.width * f,
                points.size.height * f);
}

} // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    auto* frame = new (std::nothrow) SpriteFrame();
    if (frame == nullptr)
        return nullptr;
    frame->initWithTexture(texture, rect);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels,
                                            bool rotated, const Vec2& offsetInPixels,
                                            const Size& untrimmedSizeInPixels)
{
    auto* frame = new (std::nothrow) SpriteFrame();
    if (frame == nullptr)
        return nullptr;
    frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame()
{
    safeRelease(_texture);
}

// A rect alone describes an untrimmed, unturned picture: the offset is zero and the untrimmed size
// is the rect's own size in pixels.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    const Rect pixels = rectInPixels(rect);
    return initWithTexture(texture, pixels, false, Vec2::ZERO, pixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels)
{
    // Retained before the old one is released, so passing the texture already held cannot drop its
    // last reference in between.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
    const float f = contentScaleFactor();
    _rectInPixels = rectInPixels;
    _rect = rectInPoints(rectInPixels);
    _offsetInPixels = offsetInPixels;
    _offset = Vec2(offsetInPixels.x / f, offsetInPixels.y / f);
    _untrimmedSizeInPixels = untrimmedSizeInPixels;
    _untrimmedSize = untrimmedSizeInPixels / f;
    _rotated = rotated;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels,
                                          bool rotated, const Vec2& offsetInPixels,
                                          const Size& untrimmedSizeInPixels)
{
    initWithTexture(nullptr, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    _textureFilename = filename;
    return true;
}

SpriteFrame* SpriteFrame::clone() const
{
    auto* copy = new (std::nothrow) SpriteFrame();
    if (copy == nullptr)
        return nullptr;
    // This leaves the copy without a texture, so setTexture has to come after it. The point values
    // are worked out again from the pixels with the current factor and can differ from those of
    // the source frame.
    copy->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels,
                                  _untrimmedSizeInPixels);
    copy->setTexture(_texture);
    copy->_sourceColorRect = _sourceColorRect;
    copy->autorelease();
    return copy;
}

// A texture that was set wins over the file name. One found by name is not retained here, so a
// caller that keeps it must retain it.
Texture2D* SpriteFrame::getTexture() const
{
    if (_texture != nullptr)
        return _texture;
    if (_textureFilename.empty())
        return nullptr;
    Director* director = Director::getInstance();
    TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    return cache != nullptr ? cache->addImage(_textureFilename) : nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _rectInPixels = rectInPixels(rect);
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = rectInPoints(rectInPixels);
}

void SpriteFrame::setOffset(const Vec2& offset)
{
    const float f = contentScaleFactor();
    _offset = offset;
    // With a factor of 2, an offset of (3, -4) points is stored as (6, -8) pixels.
    _offsetInPixels = Vec2(offset.x * f, offset.y * f);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    const float f = contentScaleFactor();
    _offsetInPixels = offsetInPixels;
    _offset = Vec2(offsetInPixels.x / f, offsetInPixels.y / f);
}

} // namespace engine
