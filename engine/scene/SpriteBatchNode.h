#pragma once

#include "renderer/BatchCommand.h"
#include "renderer/BlendFunc.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

// Draws many sprites of one texture with one batch command. Its sprite children, at any depth,
// keep their quads in the node's atlas in drawing order and are never visited themselves.
class SpriteBatchNode : public Node, public TextureProtocol
{
public:
    static constexpr std::int64_t DEFAULT_CAPACITY = 29;

    // A capacity of 0 means 29.
    static SpriteBatchNode* create(Texture2D* texture, std::int64_t capacity = DEFAULT_CAPACITY);
    // An image that cannot be loaded gives a node of an empty texture.
    static SpriteBatchNode* create(const std::string& imageFile,
                                   std::int64_t capacity = DEFAULT_CAPACITY);

    ~SpriteBatchNode() override;

    std::string getDescription() const override;

    using Node::addChild;
    // Only sprites are taken, and only while the atlas has room; anything else is refused with a
    // message.
    void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, std::int32_t localZOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    bool init() override;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    bool initWithTexture(Texture2D* texture, std::int64_t capacity = DEFAULT_CAPACITY);
    bool initWithFile(const std::string& imageFile, std::int64_t capacity = DEFAULT_CAPACITY);

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    // Whether the atlas can still take the sprite with all its sprite children.
    bool hasRoomFor(const Sprite* sprite) const;

    // The quad-level operations, for sprites placed by their owner (the label's letters).
    void appendChild(Sprite* sprite);
    void removeSpriteFromAtlas(Sprite* sprite);
    void insertQuadFromSprite(Sprite* sprite, std::int64_t index);
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* sprite, std::int32_t z, std::int32_t tag);
    void updateAtlasIndex(Sprite* sprite, std::int64_t* currentIndex);
    void swap(std::int64_t oldIndex, std::int64_t newIndex);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

protected:
    SpriteBatchNode() = default;

    void updateBlendFunc();
    // Grows the atlas by a third plus one, up to what 16-bit indices address; false when it
    // cannot grow further or memory runs out.
    bool increaseAtlasCapacity();

    TextureAtlas* _textureAtlas = nullptr; // owned
    BlendFunc _blendFunc;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants; // in atlas order; the scene graph holds them
};

} // namespace engine
