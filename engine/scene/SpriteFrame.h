#pragma once

#include "actions/Clonable.h"
#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <string>

namespace engine {

class Texture2D;

// One picture inside a texture: where it lies, whether it lies turned by a quarter turn, how it
// was trimmed and how large it was before trimming. Point values are the pixel values divided by
// the director's content scale factor at the moment they are set.
class SpriteFrame : public Ref, public Clonable
{
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels,
                                          const Size& untrimmedSizeInPixels);

    ~SpriteFrame() override;

    // `rect` in points.
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    // Retains `texture` (null allowed); `sourceColorRect` keeps its value.
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                         const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    // No texture yet: getTexture loads the file through the texture cache on demand.
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

    SpriteFrame* clone() const override;

    // The texture, or the texture cache's texture of the file name (not kept in the frame).
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Size& getOriginalSize() const { return _untrimmedSize; }
    const Size& getUntrimmedSize() const { return _untrimmedSize; }
    void setUntrimmedSize(const Size& size) { _untrimmedSize = size; }
    const Size& getUntrimmedSizeInPixels() const { return _untrimmedSizeInPixels; }
    void setUntrimmedSizeInPixels(const Size& size) { _untrimmedSizeInPixels = size; }
    // The trimmed image inside the untrimmed picture, origin bottom-left, in the sheet's pixels.
    const Rect& getSourceColorRect() const { return _sourceColorRect; }
    void setSourceColorRect(const Rect& rect) { _sourceColorRect = rect; }
    const std::string& getTextureFilename() const { return _textureFilename; }

protected:
    SpriteFrame() = default;

    Vec2 _offset;
    Size _untrimmedSize;
    Rect _rectInPixels;
    Rect _sourceColorRect;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _untrimmedSizeInPixels;
    Texture2D* _texture = nullptr; // retained
    std::string _textureFilename;
};

} // namespace engine
