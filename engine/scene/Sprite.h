#pragma once

#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "renderer/QuadCommand.h"
#include "renderer/TexturedQuad.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"
#include "text/Color3B.h"

#include <cstdint>
#include <string>

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// One textured quad: a whole image, a rectangle of a texture or a sprite frame. A sprite draws
// itself with one quad command, or, under a sprite batch node, only keeps its quad in the batch
// node's atlas up to date. A frame that is not cached shows "error_texture.png" instead.
class Sprite : public Node, public TextureProtocol
{
public:
    static constexpr std::int64_t INDEX_NOT_INITIALIZED = -1;

    // The 2 x 2 white image with a zero rectangle.
    static Sprite* create();
    // Null when the image cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A name that is not cached gives the error texture with the name written on it; null only
    // when the error texture is missing too.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    ~Sprite() override;

    std::string getDescription() const override;

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    using Node::setAnchorPoint;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void ignoreAnchorPointForPosition(bool ignore) override;

    using Node::addChild;
    // Under a batch node only sprites may be added.
    void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, std::int32_t localZOrder) override;
    void sortAllChildren() override;

    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    // Pushes the quad into the batch node's atlas when dirty, then passes on to the children.
    void updateTransform() override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    bool init() override;
    void updateColor() override;

    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    // Null switches the sprite back to drawing itself.
    virtual void setBatchNode(SpriteBatchNode* batchNode);

    // The texture cache's image; an image that cannot be loaded shows the white image.
    virtual void setTexture(const std::string& filename);
    // Null means the built-in 2 x 2 white image. Under a batch node the atlas texture stays.
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    // A name that is not cached shows the error frame.
    virtual void setSpriteFrame(const std::string& name);
    // Null shows the error frame.
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame of what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    // Nothing happens for an animation that is not cached or an index beyond its frames.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName,
                                                  std::int64_t frameIndex);
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    virtual void setTextureCoords(const Rect& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool dirty);

    const Rect& getSourceColorRect() const { return _sourceColorRect; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    const TexturedQuad& getQuad() const { return _quad; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    std::int64_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(std::int64_t atlasIndex) { _atlasIndex = atlasIndex; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flippedX);
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flippedY);
    // Black at opacity 70; switching off restores the colour and opacity from before.
    bool isSilhouette() const { return _silhouette; }
    void setSilhouette(bool silhouette);

protected:
    Sprite() = default;

    // The frame "error_texture.png" stands for; null when that file is missing too.
    static SpriteFrame* getErrorSpriteFrame();

    void setVertexPositions();
    // After a geometry change: the quad must be rebuilt before the next draw.
    void markGeometryDirty();

    TextureAtlas* _textureAtlas = nullptr; // the batch node's; not retained
    std::int64_t _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr; // not retained
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _shouldBeHidden = false;
    Mat4 _transformToBatch;
    BlendFunc _blendFunc;
    Texture2D* _texture = nullptr; // retained
    QuadCommand _quadCommand;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    TexturedQuad _quad;
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _insideBounds = true;
    bool _silhouette = false;
    Color3B _savedColor = Color3B::BLACK;
    std::uint8_t _savedOpacity = 255;
    Rect _sourceColorRect;
};

} // namespace engine
