#pragma once

#include "math/Rect.h"
#include "math/Size.h"
#include "scene/Node.h"

#include <string>

namespace engine {
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
}

namespace engine::extension {

// One texture region drawn at any size with unscaled corners: the cap insets cut the region
// into a 3 x 3 grid whose edges and centre stretch. The nine pieces live in one batch node, so
// the node draws as one batch; layout waits for the next visit.
class Scale9Sprite : public Node
{
public:
    // No pieces until a frame is set.
    static Scale9Sprite* create();
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Logs "Could not allocate Scale9Sprite()" and answers null for a frame not in the cache.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);

    ~Scale9Sprite() override;

    void setContentSize(const Size& size) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    bool init() override;

    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    // Rebuilds the nine pieces; false, leaving no pieces, without a batch node.
    virtual bool updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);
    // Clears the four inset properties; the new frame is cut in thirds.
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual Size getRegionSize() const { return _originalSize; }
    virtual Size getPreferredSize() const { return _preferredSize; }
    virtual void setPreferredSize(const Size& size);
    virtual Rect getCapInsets() const { return _capInsets; }
    // Keeps the content size.
    virtual void setCapInsets(const Rect& capInsets);
    virtual float getInsetLeft() const { return _insetLeft; }
    virtual void setInsetLeft(float inset);
    virtual float getInsetTop() const { return _insetTop; }
    virtual void setInsetTop(float inset);
    virtual float getInsetRight() const { return _insetRight; }
    virtual void setInsetRight(float inset);
    virtual float getInsetBottom() const { return _insetBottom; }
    virtual void setInsetBottom(float inset);

    SpriteBatchNode* getBatchNode() const { return _scale9Image; }
    // The centre rectangle actually used for cutting.
    const Rect& getInternalCapInsets() const { return _capInsetsInternal; }
    enum Piece { CENTRE, TOP, LEFT, RIGHT, BOTTOM, TOP_RIGHT, TOP_LEFT, BOTTOM_RIGHT, BOTTOM_LEFT, PIECE_COUNT };
    // Null while there are no pieces.
    Sprite* getPiece(Piece piece) const { return _pieces[piece]; }

protected:
    Scale9Sprite() = default;

    void updatePositions();
    void updateCapInset();
    void releasePieces();

    bool _spritesGenerated = false;
    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Rect _capInsetsInternal;
    bool _positionsAreDirty = false;
    SpriteBatchNode* _scale9Image = nullptr; // retained
    Sprite* _pieces[PIECE_COUNT] = {};       // each retained; indexed by tag
    bool _opacityModifyRGB = false;
    Size _originalSize;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
};

} // namespace engine::extension
