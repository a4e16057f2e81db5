/*
 * Draws a tree of sprites with a single batch command by keeping their quads in one TextureAtlas.
 * For sprites added through addChild, _descendants runs parallel to the atlas: a sprite's atlas
 * index is its slot in both, so adding, removing and swapping change the two together. New sprites
 * go in at the end and mark the order dirty; visit then sorts, renumbers the slots into paint
 * order and draws. Owners that place quads themselves use insertQuadFromSprite and
 * addSpriteWithoutQuad, which bypass that numbering. An init method must run first, since the rest
 * uses the atlas without a null check.
 */
#include "scene/SpriteBatchNode.h"

#include "base/Log.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "scene/Sprite.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <algorithm>
#include <new>
#include <utility>

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(Texture2D* texture, std::int64_t capacity)
{
    auto* node = new (std::nothrow) SpriteBatchNode();
    if (node == nullptr)
        return nullptr;
    node->initWithTexture(texture, capacity);
    node->autorelease();
    return node;
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, std::int64_t capacity)
{
    auto* node = new (std::nothrow) SpriteBatchNode();
    if (node == nullptr)
        return nullptr;
    node->initWithFile(imageFile, capacity);
    node->autorelease();
    return node;
}

SpriteBatchNode::~SpriteBatchNode()
{
    // Sprites that outlive the node must not keep pointing at it.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    safeRelease(_textureAtlas);
}

std::string SpriteBatchNode::getDescription() const
{
    return formatToString("<SpriteBatchNode | tag = %d>", _tag);
}

bool SpriteBatchNode::init()
{
    auto* texture = new (std::nothrow) Texture2D();
    if (texture == nullptr)
        return false;
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::int64_t capacity)
{
    if (capacity == 0)
        capacity = DEFAULT_CAPACITY;
    // Set before updateBlendFunc, which can only switch to the non-premultiplied mode and
    // otherwise keeps what it finds. That call in turn has to wait until the atlas holds the
    // texture, because it reads the texture from there.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    safeRelease(_textureAtlas);
    _textureAtlas = new TextureAtlas();
    _textureAtlas->initWithTexture(texture, capacity);
    updateBlendFunc();
    _children.reserve(static_cast<std::size_t>(capacity));
    _descendants.reserve(static_cast<std::size_t>(capacity));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& imageFile, std::int64_t capacity)
{
    Director* director = Director::getInstance();
    TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    Texture2D* texture = cache != nullptr ? cache->addImage(imageFile) : nullptr;
    // A missing director, cache or image ends in init(), which gives the node an empty texture and
    // the default capacity.
    if (texture == nullptr)
        return init();
    initWithTexture(texture, capacity);
    return true;
}

void SpriteBatchNode::updateBlendFunc()
{
    Texture2D* texture = _textureAtlas->getTexture();
    if (texture == nullptr || !texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas->getTexture();
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

bool SpriteBatchNode::increaseAtlasCapacity()
{
    const std::int64_t capacity = _textureAtlas->getCapacity();
    // Grows by about a third, in integer arithmetic: 30 becomes 124 / 3 = 41, then 168 / 3 = 56.
    // The added 4 makes growth work from tiny sizes too, as 0 becomes 1 and 1 becomes 2. At
    // MAX_CAPACITY the result no longer exceeds the capacity, so the call fails.
    const std::int64_t quantity = std::min((capacity * 4 + 4) / 3, TextureAtlas::MAX_CAPACITY);
    if (quantity > capacity && _textureAtlas->resizeCapacity(quantity))
        return true;
    log("SpriteBatchNode: cannot grow the atlas to %lld quads", static_cast<long long>(quantity));
    return false;
}

// ---- children ----

void SpriteBatchNode::addChild(Node* child, std::int32_t localZOrder, std::int32_t tag)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite == nullptr)
    {
        log("SpriteBatchNode::addChild: a batch node takes only sprites as children");
        return;
    }
    // Checked for the whole subtree before anything is attached, so a refused sprite leaves both
    // the child list and the atlas unchanged.
    if (!hasRoomFor(sprite))
    {
        log("SpriteBatchNode::addChild: the atlas is full at %lld quads",
            static_cast<long long>(_textureAtlas->getTotalQuads()));
        return;
    }
    Node::addChild(child, localZOrder, tag);
    appendChild(sprite);
}

namespace {

// Counts the sprite itself plus its sprite descendants. A child that is not a sprite is skipped
// with everything below it, matching how appendChild walks the tree.
std::int64_t spritesIn(const Sprite* sprite)
{
    std::int64_t count = 1;
    for (Node* child : sprite->getChildren())
    {
        if (const auto* childSprite = dynamic_cast<const Sprite*>(child))
            count += spritesIn(childSprite);
    }
    return count;
}

} // namespace

bool SpriteBatchNode::hasRoomFor(const Sprite* sprite) const
{
    // Compares with the largest possible size, not the current capacity, because appendChild grows
    // the atlas on demand. With room for two more quads, a sprite with two child sprites needs
    // three and is refused.
    return _textureAtlas->getTotalQuads() + spritesIn(sprite) <= TextureAtlas::MAX_CAPACITY;
}

// Gives the sprite and then its child sprites the next free slots, parent first whatever their z
// order. The dirty flag makes the next sortAllChildren move children with a negative z order in
// front of their parent.
void SpriteBatchNode::appendChild(Sprite* sprite)
{
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity() && !increaseAtlasCapacity())
        return;

    _descendants.push_back(sprite);
    const auto index = static_cast<std::int64_t>(_descendants.size() - 1);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(sprite->getQuad(), index);

    for (Node* child : sprite->getChildren())
    {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            appendChild(childSprite);
    }
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (child == nullptr || !_children.contains(child))
        return;
    // The cast relies on addChild accepting nothing but sprites. The atlas is cleaned up first
    // because Node::removeChild may drop the last reference to the child.
    removeSpriteFromAtlas(static_cast<Sprite*>(child));
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    const std::int64_t index = sprite->getAtlasIndex();
    if (index >= 0 && index < _textureAtlas->getTotalQuads())
        _textureAtlas->removeQuadAtIndex(index);
    sprite->setBatchNode(nullptr);

    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end())
    {
        // Closes the gap left by the removed quad: taking out index 1 of 0 to 4 turns 2, 3 and 4
        // into 1, 2 and 3. This must precede the recursion below, where each child sprite looks up
        // its own, already shifted index.
        for (auto later = it + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(it);
    }

    for (Node* child : sprite->getChildren())
    {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Done while the sprites are certain to exist, since removing the children may destroy them.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, std::int32_t localZOrder)
{
    ENGINE_ASSERT(child != nullptr);
    if (localZOrder == child->getLocalZOrder())
        return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    sortNodes(_children);
    if (!_children.empty())
    {
        // Every level has to be sorted before numbering starts, because updateAtlasIndex expects
        // children in ascending z order.
        for (Node* child : _children)
            child->sortAllChildren();
        std::int64_t index = 0;
        for (Node* child : _children)
            updateAtlasIndex(static_cast<Sprite*>(child), &index);
    }
    _reorderChildDirty = false;
}

// Numbers a subtree in paint order: children with negative z, the sprite itself, then the other
// children. With children A at z -1 and B at z 0 and a counter at 0, A gets 0, the sprite 1 and B
// 2. The counter is shared by the whole walk, so slots below it are final.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, std::int64_t* currentIndex)
{
    auto setIndex = [this, currentIndex](Sprite* target) {
        const std::int64_t old = target->getAtlasIndex();
        target->setAtlasIndex(*currentIndex);
        target->setOrderOfArrival(0);
        if (old != *currentIndex)
            swap(old, *currentIndex);
        ++*currentIndex;
    };

    const Vector<Node*>& children = sprite->getChildren();
    if (children.empty())
    {
        setIndex(sprite);
        return;
    }

    bool indexSet = false;
    if (children.front()->getLocalZOrder() >= 0)
    {
        setIndex(sprite);
        indexSet = true;
    }
    for (Node* child : children)
    {
        if (!indexSet && child->getLocalZOrder() >= 0)
        {
            setIndex(sprite);
            indexSet = true;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            updateAtlasIndex(childSprite, currentIndex);
    }
    // Reached when all children have a negative z order, so the sprite is painted after them.
    if (!indexSet)
        setIndex(sprite);
}

// Exchanges two slots in both the atlas and _descendants. The caller has already given the moving
// sprite its new index, so only the displaced one is updated here: moving slot 2 to 0 gives the
// sprite that was in slot 0 index 2.
void SpriteBatchNode::swap(std::int64_t oldIndex, std::int64_t newIndex)
{
    const auto count = static_cast<std::int64_t>(_descendants.size());
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count)
        return;
    TexturedQuad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    _descendants[static_cast<std::size_t>(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(_descendants[static_cast<std::size_t>(oldIndex)],
              _descendants[static_cast<std::size_t>(newIndex)]);
}

// ---- quads placed by the owner ----

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, std::int64_t index)
{
    ENGINE_ASSERT(sprite != nullptr && index >= 0);
    // One growth step may not reach the index: from 30, index 50 needs two, to 41 and then 56. If
    // growth fails, the sprite has not been touched yet.
    while (index >= _textureAtlas->getCapacity() ||
           _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads())
    {
        if (!increaseAtlasCapacity())
            return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    // Past the quads in use there is nothing to move up: the atlas just grows to cover it.
    if (index < _textureAtlas->getTotalQuads())
        _textureAtlas->insertQuad(sprite->getQuad(), index);
    else
        _textureAtlas->updateQuad(sprite->getQuad(), index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* sprite, std::int32_t z,
                                                       std::int32_t tag)
{
    ENGINE_ASSERT(sprite != nullptr);
    sprite->setAtlasIndex(z);
    // Keeps _descendants ordered by atlas index, with z serving as that index: among 0, 3 and 7, a
    // z of 5 goes in before 7. An equal index ends up behind the new sprite.
    auto it = std::find_if(_descendants.begin(), _descendants.end(),
                           [z](Sprite* other) { return other->getAtlasIndex() >= z; });
    _descendants.insert(it, sprite);
    // Calls the base version directly, as this class's own addChild would also insert a quad.
    Node::addChild(sprite, z, tag);
    // The owner adds the children in order; they must not be resorted.
    _reorderChildDirty = false;
    return this;
}

// ---- drawing ----

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform,
                            bool parentTransformUpdated)
{
    if (!_visible)
        return;
    // Must come before drawing, since quads are painted in atlas order. A hidden node returns
    // earlier and keeps its dirty flag until it is next visited while visible.
    sortAllChildren();

    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);
    draw(renderer, _modelViewTransform, updated);
    popVisitTransform();
    setOrderOfArrival(0);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, bool)
{
    if (_textureAtlas->getTotalQuads() == 0)
        return;
    // Lets dirty sprites write their quads into the atlas before the command is queued. Calling
    // the direct children is enough, because each sprite passes the update on to its own children.
    for (Node* child : _children)
        child->updateTransform();
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform);
    renderer->addCommand(&_batchCommand);
}

} // namespace engine
