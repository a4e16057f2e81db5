/*
 * Keeps one textured quad up to date and shows it in one of two ways. On its own, a sprite holds
 * the quad in local coordinates, and draw queues it together with the transform. Under a batch
 * node, updateTransform instead writes the corners in the batch's space and copies the quad into a
 * slot of the shared atlas. Geometry setters therefore only mark the sprite and the sprites below
 * it dirty, and the work waits for updateTransform. Blending and colour mode follow the texture
 * whenever setTexture changes it.
 */
#include "scene/Sprite.h"

#include "base/Log.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/AnimationFrame.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <new>
#include <utility>

namespace engine {

namespace {

Rect rectOfSize(const Size& size)
{
    return Rect(0.0f, 0.0f, size.width, size.height);
}

const char* const WHITE_IMAGE_KEY = "/en_2x2_white_image";
const char* const ERROR_TEXTURE = "error_texture.png";

TextureCache* textureCache()
{
    Director* director = Director::getInstance();
    return director != nullptr ? director->getTextureCache() : nullptr;
}

float contentScaleFactor()
{
    Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// Built on first use and afterwards found in the cache under its key. Null without a texture cache
// or when the image cannot be made.
Texture2D* whiteTexture()
{
    TextureCache* cache = textureCache();
    if (cache == nullptr)
        return nullptr;
    if (Texture2D* texture = cache->getTextureForKey(WHITE_IMAGE_KEY))
        return texture;
    unsigned char pixels[16];
    for (unsigned char& byte : pixels)
        byte = 0xFF;
    auto* image = new (std::nothrow) Image();
    if (image == nullptr)
        return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false))
        texture = cache->addImage(image, WHITE_IMAGE_KEY);
    image->release();
    return texture;
}

} // namespace

// ---- factories ----

Sprite* Sprite::create()
{
    // The factories build in two steps: a sprite whose initialiser fails is deleted and null
    // returned, while one that succeeds is autoreleased, so a caller who keeps it must retain it.
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite != nullptr && sprite->init())
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename)
{
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite != nullptr && sprite->initWithFile(filename))
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite != nullptr && sprite->initWithFile(filename, rect))
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite != nullptr && sprite->initWithTexture(texture))
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite != nullptr && sprite->initWithTexture(texture, rect, rotated))
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite != nullptr && sprite->initWithSpriteFrame(frame))
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    // An unknown name yields a sprite of the error texture rather than null; null is returned when
    // that texture cannot be loaded either.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return createWithSpriteFrame(frame);

    TextureCache* cache = textureCache();
    Texture2D* errorTexture = cache != nullptr ? cache->addImage(ERROR_TEXTURE) : nullptr;
    if (errorTexture == nullptr)
        return nullptr;
    // The missing name is written on the placeholder so that missing art is seen, not hidden.
    Label* label = Label::createWithSystemFont(name, "Arial", 24, Size::ZERO, TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
    Sprite* sprite = createWithTexture(errorTexture, rectOfSize(errorTexture->getContentSize()), false);
    if (sprite != nullptr && label != nullptr)
    {
        sprite->addChild(label, 1);
        const Size& size = sprite->getContentSize();
        label->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    return sprite;
}

Sprite::~Sprite()
{
    safeRelease(_texture);
}

// ---- initialisers ----

bool Sprite::init()
{
    // For a null texture setTexture picks the white one, but the empty rectangle gives the quad no
    // area until a rectangle is set.
    return initWithTexture(nullptr, Rect::ZERO);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    const Size size = texture != nullptr ? texture->getContentSize() : Size::ZERO;
    return initWithTexture(texture, rectOfSize(size));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    bool result = false;
    if (Node::init())
    {
        // Cleared first, because setTexture ignores its argument while a batch node is set.
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        _opacityModifyRGB = true;
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = _flippedY = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;

        initQuad(_quad);
        _quad.bl.color = _quad.br.color = _quad.tl.color = _quad.tr.color = Color4B::WHITE;

        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        // The texture comes before the rectangle, as setTextureCoords divides by its pixel size.
        // Its blend choice can also switch _opacityModifyRGB off and recolour the quad.
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    // Marked after setBatchNode, which clears both flags, so that the first updateTransform under
    // a batch node computes the corners.
    _recursiveDirty = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
        return false;
    // Sets up the node with the plain rectangle; setSpriteFrame then adds the rotation, the trim
    // offset and the untrimmed size.
    const bool result = initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return result;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    // An unknown name fails here, whereas createWithSpriteFrameName falls back to the error
    // texture.
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::initWithFile(const std::string& filename)
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache != nullptr ? cache->addImage(filename) : nullptr;
    if (texture == nullptr)
        return false;
    return initWithTexture(texture, rectOfSize(texture->getContentSize()));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache != nullptr ? cache->addImage(filename) : nullptr;
    if (texture == nullptr)
        return false;
    return initWithTexture(texture, rect);
}

std::string Sprite::getDescription() const
{
    const Texture2D* texture = _texture;
    if (_batchNode != nullptr)
        texture = _batchNode->getTexture();
    const int name = texture != nullptr ? static_cast<int>(texture->getName()) : 0;
    return formatToString("<Sprite | Tag = %d, TextureID = %d>", _tag, name);
}

// ---- texture and rectangle ----

void Sprite::setTexture(const std::string& filename)
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache != nullptr ? cache->addImage(filename) : nullptr;
    setTexture(texture);
    // Read back from the member, since after a failed load setTexture puts the white texture there
    // instead of the null it was given.
    Texture2D* shown = _texture;
    setTextureRect(rectOfSize(shown != nullptr ? shown->getContentSize() : Size::ZERO));
}

// Null means the white texture. Under a batch node the call leaves the sprite unchanged, because
// its quad is drawn with the atlas texture.
void Sprite::setTexture(Texture2D* texture)
{
    if (texture == nullptr)
        texture = whiteTexture();
    if (_batchNode != nullptr)
        return;
    if (texture == _texture)
        return;
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
    updateBlendFunc();
}

// Blend function and colour mode must match: premultiplied texels need vertex colours multiplied
// by the opacity too, or a fading sprite would stay too bright. No texture counts as not
// premultiplied.
void Sprite::updateBlendFunc()
{
    if (_texture != nullptr && _texture->hasPremultipliedAlpha())
    {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
    else
    {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// rect is the trimmed image in points, its size measured upright even when the image is stored
// rotated. untrimmedSize becomes the content size, so layout does not notice the trimming.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Turns an offset between centres into one from the bottom left corner. A 60 x 40 image in a
    // 100 x 80 frame with offset (5, -10) starts at x = 5 + 20 = 25 and y = -10 + 20 = 10; flipped
    // in x it starts at -5 + 20 = 15.
    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX)
        relativeOffset.x = -relativeOffset.x;
    if (_flippedY)
        relativeOffset.y = -relativeOffset.y;
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

    // Corners in the batch's space depend on the parents' transforms, so they are left to
    // updateTransform.
    if (_batchNode != nullptr)
    {
        setDirty(true);
        return;
    }
    setVertexPositions();
}

void Sprite::setVertexPositions()
{
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.position = Vec3(x1, y1, 0);
    _quad.br.position = Vec3(x2, y1, 0);
    _quad.tl.position = Vec3(x1, y2, 0);
    _quad.tr.position = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& rectInPoints)
{
    // Points become pixels before the division. At factor 2 the rectangle (10, 20, 30, 40) is (20,
    // 40, 60, 80), which in a 200 x 200 texture spans u 0.1 to 0.4 and v 0.2 to 0.6.
    const float f = contentScaleFactor();
    const Rect rect(rectInPoints.origin.x * f, rectInPoints.origin.y * f,
                    rectInPoints.size.width * f, rectInPoints.size.height * f);

    Texture2D* texture = _batchNode != nullptr ? _textureAtlas->getTexture() : _texture;
    if (texture == nullptr)
        return;
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());

    float left, right, top, bottom;
    if (_rectRotated)
    {
        // The image is stored turned 90 degrees clockwise, so its height runs along u and its
        // width along v. The upright top left therefore lies at (right, top), and a flip in x
        // swaps the v pair instead of the u pair.
        left = rect.origin.x / width;
        right = (rect.origin.x + rect.size.height) / width;
        top = rect.origin.y / height;
        bottom = (rect.origin.y + rect.size.width) / height;
        if (_flippedX)
            std::swap(top, bottom);
        if (_flippedY)
            std::swap(left, right);
        _quad.bl.texCoord = {left, top};
        _quad.br.texCoord = {left, bottom};
        _quad.tl.texCoord = {right, top};
        _quad.tr.texCoord = {right, bottom};
    }
    else
    {
        left = rect.origin.x / width;
        right = (rect.origin.x + rect.size.width) / width;
        top = rect.origin.y / height;
        bottom = (rect.origin.y + rect.size.height) / height;
        if (_flippedX)
            std::swap(left, right);
        if (_flippedY)
            std::swap(top, bottom);
        // v grows downwards in the image, so the lower corners take bottom, the greater value
        // unless flipped.
        _quad.bl.texCoord = {left, bottom};
        _quad.br.texCoord = {right, bottom};
        _quad.tl.texCoord = {left, top};
        _quad.tr.texCoord = {right, top};
    }
}

void Sprite::setFlippedX(bool flippedX)
{
    if (_flippedX == flippedX)
        return;
    // Applying the stored rectangle again swaps the texture coordinates and mirrors the trim
    // offset.
    _flippedX = flippedX;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY == flippedY)
        return;
    _flippedY = flippedY;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

// ---- frames ----

SpriteFrame* Sprite::getErrorSpriteFrame()
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache != nullptr ? cache->addImage(ERROR_TEXTURE) : nullptr;
    if (texture == nullptr)
        return nullptr;
    return SpriteFrame::createWithTexture(texture, rectOfSize(texture->getContentSize()));
}

void Sprite::setSpriteFrame(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
        frame = getErrorSpriteFrame();
    // Without the error texture there is nothing better to show than what is shown.
    if (frame == nullptr)
        return;
    // Set before setTextureRect, which works out the quad's offset from it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // Under a batch node setTexture has no effect, so the frame has to lie on the atlas texture.
    if (texture != _texture)
        setTexture(texture);
    _sourceColorRect = frame->getSourceColorRect();
    _rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), _rectRotated, frame->getUntrimmedSize());
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    // The frame is made from the sprite's present state, converted to pixels; the content size
    // serves as the untrimmed size.
    const float f = contentScaleFactor();
    const Rect rectInPixels(_rect.origin.x * f, _rect.origin.y * f, _rect.size.width * f,
                            _rect.size.height * f);
    const Vec2 offsetInPixels(_unflippedOffsetPositionFromCenter.x * f,
                              _unflippedOffsetPositionFromCenter.y * f);
    return SpriteFrame::createWithTexture(_texture, rectInPixels, _rectRotated, offsetInPixels,
                                          _contentSize * f);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (frame == nullptr)
        return false;
    const Texture2D* texture = frame->getTexture();
    const GLuint frameName = texture != nullptr ? texture->getName() : 0;
    const GLuint shownName = _texture != nullptr ? _texture->getName() : 0;
    // The unflipped offset is compared, so a flipped sprite still matches its frame. Textures
    // match by GL name, with 0 for none.
    return frame->getRect().equals(_rect) && frameName == shownName &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName,
                                              std::int64_t frameIndex)
{
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (animation == nullptr || frameIndex < 0)
        return;
    const Vector<AnimationFrame*>& frames = animation->getFrames();
    if (static_cast<std::size_t>(frameIndex) >= frames.size())
        return;
    setSpriteFrame(frames.at(static_cast<std::size_t>(frameIndex))->getSpriteFrame());
}

// ---- colour ----

void Sprite::updateColor()
{
    // Starts from the displayed colour each time, so repeated calls do not darken it further. A
    // channel of 200 at opacity 128 becomes 200 * 128 / 255 = 100, the fraction being cut off.
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB)
    {
        const float alpha = static_cast<float>(_displayedOpacity) / 255.0f;
        color.r = static_cast<std::uint8_t>(static_cast<float>(color.r) * alpha);
        color.g = static_cast<std::uint8_t>(static_cast<float>(color.g) * alpha);
        color.b = static_cast<std::uint8_t>(static_cast<float>(color.b) * alpha);
    }
    _quad.bl.color = _quad.br.color = _quad.tl.color = _quad.tr.color = color;

    if (_batchNode == nullptr)
        return;
    // With a slot the atlas gets the new colour at once; without one the sprite is marked dirty
    // for updateTransform.
    if (_atlasIndex != INDEX_NOT_INITIALIZED)
        _textureAtlas->updateQuad(_quad, _atlasIndex);
    else
        setDirty(true);
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (_opacityModifyRGB == modify)
        return;
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::setSilhouette(bool silhouette)
{
    // Without this test a second true would save the black and the 70 as the values to restore.
    // Colours set while the silhouette is on are lost when it goes off.
    if (_silhouette == silhouette)
        return;
    _silhouette = silhouette;
    if (silhouette)
    {
        _savedColor = getColor();
        _savedOpacity = getOpacity();
        setOpacity(70);
        setColor(Color3B::BLACK);
    }
    else
    {
        setOpacity(_savedOpacity);
        setColor(_savedColor);
    }
}

// ---- geometry ----

void Sprite::markGeometryDirty()
{
    // A set flag means the subtree is marked already, so several setters between two updates cost
    // one walk. updateTransform clears it.
    if (_recursiveDirty)
        return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty())
        setDirtyRecursively(true);
}

// A child's corners are computed from its parent's batch transform, so a moved parent makes the
// sprites below it stale.
void Sprite::setDirtyRecursively(bool dirty)
{
    _recursiveDirty = dirty;
    setDirty(dirty);
    for (Node* child : _children)
    {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->setDirtyRecursively(true);
    }
}

// This and the setters below, up to setRotationSkewY, let Node store the value and then mark the
// sprite, as its corners under a batch node are computed from that state.
void Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(scaleX);
    markGeometryDirty();
}

void Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(scaleY);
    markGeometryDirty();
}

void Sprite::setScale(float scale)
{
    Node::setScale(scale);
    markGeometryDirty();
}

void Sprite::setScale(float scaleX, float scaleY)
{
    Node::setScale(scaleX, scaleY);
    markGeometryDirty();
}

void Sprite::setPosition(const Vec2& position)
{
    Node::setPosition(position);
    markGeometryDirty();
}

void Sprite::setPosition(float x, float y)
{
    Node::setPosition(x, y);
    markGeometryDirty();
}

void Sprite::setPositionZ(float positionZ)
{
    Node::setPositionZ(positionZ);
    markGeometryDirty();
}

void Sprite::setSkewX(float skewX)
{
    Node::setSkewX(skewX);
    markGeometryDirty();
}

void Sprite::setSkewY(float skewY)
{
    Node::setSkewY(skewY);
    markGeometryDirty();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    markGeometryDirty();
}

void Sprite::setVisible(bool visible)
{
    // Visibility counts as geometry, since updateTransform hides a sprite in the atlas by
    // collapsing its quad.
    Node::setVisible(visible);
    markGeometryDirty();
}

void Sprite::setRotation(float rotation)
{
    Node::setRotation(rotation);
    markGeometryDirty();
}

void Sprite::setRotationSkewX(float rotationX)
{
    Node::setRotationSkewX(rotationX);
    markGeometryDirty();
}

void Sprite::setRotationSkewY(float rotationY)
{
    Node::setRotationSkewY(rotationY);
    markGeometryDirty();
}

void Sprite::ignoreAnchorPointForPosition(bool ignore)
{
    Node::ignoreAnchorPointForPosition(ignore);
}

// ---- children ----

void Sprite::addChild(Node* child, std::int32_t localZOrder, std::int32_t tag)
{
    // Children of a batched sprite need slots in the same atlas, so a node that is no sprite, or a
    // sprite that finds no room, is logged and not added.
    if (_batchNode != nullptr)
    {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite == nullptr)
        {
            log("Sprite::addChild: a sprite under a batch node takes only sprites as children");
            return;
        }
        if (!_batchNode->hasRoomFor(sprite))
        {
            log("Sprite::addChild: the batch node's atlas is full");
            return;
        }
        _batchNode->appendChild(sprite);
        // Done before Node::addChild, because the upward marking stops at a flag that is already
        // set.
        if (!_reorderChildDirty)
            setReorderChildDirtyRecursively();
    }
    Node::addChild(child, localZOrder, tag);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    if (child == nullptr || !_children.contains(child))
        return;
    // The atlas slot is given up first, while the child is still held by the list;
    // Node::removeChild may drop the last reference.
    if (_batchNode != nullptr)
        _batchNode->removeSpriteFromAtlas(static_cast<Sprite*>(child));
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_batchNode != nullptr)
    {
        for (Node* child : _children)
        {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, std::int32_t localZOrder)
{
    // The first reorder since the last sort marks the sprites above and tells the batch node;
    // later ones find the flag set and skip this.
    if (_batchNode != nullptr && !_reorderChildDirty)
    {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    sortNodes(_children);
    if (_batchNode != nullptr)
    {
        for (Node* child : _children)
            child->sortAllChildren();
    }
    _reorderChildDirty = false;
}

void Sprite::setReorderChildDirtyRecursively()
{
    // A set flag is taken to mean that the sprites above are marked too, so the walk can stop. It
    // also ends below the batch node.
    if (_reorderChildDirty)
        return;
    _reorderChildDirty = true;
    Node* parent = _parent;
    if (parent != nullptr && parent != _batchNode)
    {
        if (auto* sprite = dynamic_cast<Sprite*>(parent))
            sprite->setReorderChildDirtyRecursively();
    }
}

// ---- batch-node mode ----

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
    if (batchNode != nullptr)
    {
        _transformToBatch = Mat4::IDENTITY;
        _textureAtlas = batchNode->getTextureAtlas();
        return;
    }
    _atlasIndex = INDEX_NOT_INITIALIZED;
    _textureAtlas = nullptr;
    _recursiveDirty = false;
    setDirty(false);
    // updateTransform may have left the corners in the batch's space, and draw needs them in local
    // coordinates again.
    setVertexPositions();
}

void Sprite::updateTransform()
{
    if (isDirty())
    {
        // A parent other than the batch node is taken to be a batched sprite. It must be updated
        // before this one, because its matrix and hidden flag are read here.
        const bool parentIsBatchRoot = _parent == nullptr || _parent == _batchNode;
        if (!_visible ||
            (!parentIsBatchRoot && static_cast<Sprite*>(_parent)->_shouldBeHidden))
        {
            // The slot stays occupied, but a quad with all corners on one point covers no pixels.
            // Child sprites read _shouldBeHidden and collapse too.
            _quad.br.position = _quad.tl.position = _quad.tr.position = _quad.bl.position =
                Vec3(0, 0, 0);
            _shouldBeHidden = true;
        }
        else
        {
            _shouldBeHidden = false;
            if (parentIsBatchRoot)
                _transformToBatch = getNodeToParentTransform();
            else
                _transformToBatch =
                    static_cast<Sprite*>(_parent)->_transformToBatch * getNodeToParentTransform();

            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            const float* m = _transformToBatch.m;
            // sr2 is negated here and again in corner, so x = px * m[0] + py * m[4] + tx and y =
            // px * m[1] + py * m[5] + ty. A counter-clockwise quarter turn with tx 10 and ty 0
            // moves the corner (2, 0) to (10, 2).
            const float cr = m[0], sr = m[1], cr2 = m[5], sr2 = -m[4];
            const float tx = m[12], ty = m[13];
            auto corner = [&](float px, float py) {
                return Vec3(px * cr - py * sr2 + tx, px * sr + py * cr2 + ty, _positionZ);
            };
            _quad.bl.position = corner(x1, y1);
            _quad.br.position = corner(x2, y1);
            _quad.tr.position = corner(x2, y2);
            _quad.tl.position = corner(x1, y2);
        }

        if (_textureAtlas != nullptr && _atlasIndex != INDEX_NOT_INITIALIZED)
            _textureAtlas->updateQuad(_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

// ---- drawing ----

void Sprite::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    // The bounds test is repeated only when the transform changed; otherwise the last answer
    // stands.
    if (transformUpdated)
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;
    // The command receives the address of _quad and is itself a member, so the sprite has to live
    // until the renderer has run it.
    _quadCommand.init(_globalZOrder, _texture != nullptr ? _texture->getName() : 0,
                      getGLProgramState(), _blendFunc, &_quad, 1, transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
