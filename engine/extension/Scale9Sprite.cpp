/*
 * Draws an image region at a chosen size while its corners keep theirs, by cutting it into nine
 * pieces. The init variants end in updateWithBatchNode, which cuts the region and hangs the pieces
 * under a batch node, itself a child of this sprite. Size changes only set a dirty flag, and visit
 * lays the pieces out before drawing. New cap insets or a new frame rebuild the pieces from
 * scratch. Colour and opacity are handed to the pieces directly, and are ignored while there is no
 * image.
 */
#include "extension/Scale9Sprite.h"

#include "base/Log.h"
#include "math/AffineTransform.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Texture2D.h"

namespace engine::extension {

namespace {

constexpr std::int64_t PIECE_CAPACITY = 9;

// A zero rect serves as "not given": as a region it means the whole texture, as cap insets it
// means equal thirds.
bool isZeroRect(const Rect& rect)
{
    return rect.equals(Rect::ZERO);
}

// A stretch over a centre of no size has nothing to scale: leave the piece as it is.
float stretchScale(float stretched, float centre)
{
    // A centre 40 wide that has to fill 176 gets a scale of 4.4.
    return centre != 0.0f ? stretched / centre : 1.0f;
}

// Takes over a freshly allocated object: it is deleted when its init failed, otherwise handed to
// the autorelease pool, so callers must retain what they want to keep.
template <class T>
T* finish(T* object, bool initialised)
{
    if (!initialised)
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace

Scale9Sprite* Scale9Sprite::create()
{
    auto* sprite = new Scale9Sprite();
    return finish(sprite, sprite->init());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    auto* sprite = new Scale9Sprite();
    return finish(sprite, sprite->initWithSpriteFrame(frame));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    auto* sprite = new Scale9Sprite();
    Scale9Sprite* made = finish(sprite, sprite->initWithSpriteFrameName(name));
    if (!made)
        log("Could not allocate Scale9Sprite()");
    return made;
}

Scale9Sprite::~Scale9Sprite()
{
    // The pieces are retained here as well as by the batch node that holds them, so both
    // references have to be given back.
    releasePieces();
    safeRelease(_scale9Image);
}

void Scale9Sprite::releasePieces()
{
    for (Sprite*& piece : _pieces)
        safeRelease(piece);
}

bool Scale9Sprite::init()
{
    return initWithBatchNode(nullptr, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNode(SpriteBatchNode::create(file, PIECE_CAPACITY), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    return initWithFile(file, rect, Rect::ZERO);
}

// The insets come first here because (file, rect) already means a region of the texture; swapping
// the arguments changes the meaning without an error.
bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file)
{
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    // A frame without a texture is refused, since the batch node is built from that texture.
    if (!frame || !frame->getTexture())
        return false;
    SpriteBatchNode* batch = SpriteBatchNode::create(frame->getTexture(), PIECE_CAPACITY);
    return initWithBatchNode(batch, frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    return initWithSpriteFrame(frame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame)
        return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name)
{
    return initWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets)
{
    // A null batch node is not a failure: init relies on this to make an empty sprite that can get
    // its image later from setSpriteFrame.
    if (batchNode)
        updateWithBatchNode(batchNode, rect, rotated, capInsets);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _positionsAreDirty = true;
    return true;
}

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& originalRect, bool rotated,
                                       const Rect& capInsets)
{
    // Remembered because the new pieces start with their own default look; both are applied again
    // at the end of a rebuild.
    const std::uint8_t opacity = getOpacity();
    const Color3B color = getColor();

    // This detaches the batch node too. When setCapInsets passes in the current one, the reference
    // held in _scale9Image keeps it alive until it is added back below.
    removeAllChildrenWithCleanup(true);
    releasePieces();

    // The same node is neither released nor retained again, so its reference count stays balanced
    // across rebuilds.
    if (_scale9Image != batchNode)
    {
        safeRelease(_scale9Image);
        _scale9Image = batchNode;
        if (!_scale9Image)
            return false;
        _scale9Image->retain();
    }
    if (!_scale9Image)
        return false;

    // A reused batch node still holds the pieces of the last build, which would otherwise be drawn
    // under the new ones.
    _scale9Image->removeAllChildrenWithCleanup(true);
    _capInsets = capInsets;
    _spriteFrameRotated = rotated;

    Rect rect = originalRect;
    if (isZeroRect(rect))
    {
        const Size textureSize = _scale9Image->getTexture()->getContentSize();
        rect = Rect(0, 0, textureSize.width, textureSize.height);
    }

    _spriteRect = rect;
    _originalSize = rect.size;
    _preferredSize = _originalSize;
    _capInsetsInternal = capInsets;
    const float w = rect.size.width;
    const float h = rect.size.height;
    // A region of 90 by 60 gets the centre Rect(30, 20, 30, 20).
    if (isZeroRect(_capInsetsInternal))
        _capInsetsInternal = Rect(w / 3, h / 3, w / 3, h / 3);

    const float left = _capInsetsInternal.origin.x;
    const float top = _capInsetsInternal.origin.y;
    const float centreW = _capInsetsInternal.size.width;
    const float centreH = _capInsetsInternal.size.height;
    // The insets rect describes the centre, and the right and bottom borders are what remains. For
    // a 64 by 64 region with insets Rect(10, 12, 40, 30) the right border is 64 - 50 = 14 and the
    // bottom one 64 - 42 = 22.
    const float right = w - (left + centreW);
    const float bottom = h - (top + centreH);

    // Relative to the region's top-left corner, y downwards.
    Rect rects[PIECE_COUNT];
    rects[TOP_LEFT] = Rect(0, 0, left, top);
    rects[TOP] = Rect(left, 0, centreW, top);
    rects[TOP_RIGHT] = Rect(left + centreW, 0, right, top);
    rects[LEFT] = Rect(0, top, left, centreH);
    rects[CENTRE] = Rect(left, top, centreW, centreH);
    rects[RIGHT] = Rect(left + centreW, top, right, centreH);
    rects[BOTTOM_LEFT] = Rect(0, top + centreH, left, bottom);
    rects[BOTTOM] = Rect(left, top + centreH, centreW, bottom);
    rects[BOTTOM_RIGHT] = Rect(left + centreW, top + centreH, right, bottom);

    Texture2D* texture = _scale9Image->getTexture();
    // A rotated frame lies in the texture turned by a quarter, so a point (x, y) of the upright
    // region is found at (origin.x + height - y, origin.y + x).
    AffineTransform rotation = affineTransformTranslate(AffineTransform::IDENTITY, rect.size.height + rect.origin.x,
                                                        rect.origin.y);
    rotation = affineTransformRotate(rotation, 1.5707964f);
    for (int i = 0; i < PIECE_COUNT; ++i)
    {
        Rect pieceRect = rects[i];
        if (!rotated)
        {
            pieceRect.origin.x += rect.origin.x;
            pieceRect.origin.y += rect.origin.y;
        }
        else
        {
            const Rect mapped = applyAffineTransformToRect(pieceRect, rotation);
            // Only the origin of the mapped rect is used. Its sides are swapped, while the sprite
            // is given the upright size together with the rotated flag. With a region 64 high at
            // (100, 50), the corner piece Rect(0, 0, 10, 12) maps to x 152 to 164 and y 50 to 60,
            // and becomes Rect(152, 50, 10, 12).
            pieceRect = Rect(mapped.origin.x, mapped.origin.y, pieceRect.size.width, pieceRect.size.height);
        }
        _pieces[i] = Sprite::createWithTexture(texture, pieceRect, rotated);
        // Retained because the layout keeps using these pointers on later visits.
        _pieces[i]->retain();
    }

    struct Placement
    {
        Piece piece;
        int z;
    };
    // The stretched centre lies lowest, the edges above it and the corners on top, so where pieces
    // meet the unscaled corners win.
    static constexpr Placement ORDER[PIECE_COUNT] = {
        {CENTRE, 0},   {TOP, 1},       {BOTTOM, 1},      {LEFT, 1},          {RIGHT, 1},
        {TOP_LEFT, 2}, {TOP_RIGHT, 2}, {BOTTOM_LEFT, 2}, {BOTTOM_RIGHT, 2},
    };
    for (const Placement& placement : ORDER)
        _scale9Image->addChild(_pieces[placement.piece], placement.z, placement.piece);

    // Resets the sprite to the size of the region and marks the layout dirty; a caller that wants
    // another size has to set it afterwards.
    setContentSize(rect.size);
    addChild(_scale9Image);

    // Skipped on the first build, when there is no earlier look to carry over.
    if (_spritesGenerated)
    {
        setOpacity(opacity);
        setColor(color);
    }
    _spritesGenerated = true;
    return true;
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    // The layout waits for the next visit, so several size changes in one frame cost one layout.
    _positionsAreDirty = true;
}

void Scale9Sprite::updatePositions()
{
    Sprite* topLeft = _pieces[TOP_LEFT];
    Sprite* topRight = _pieces[TOP_RIGHT];
    Sprite* bottomRight = _pieces[BOTTOM_RIGHT];
    Sprite* bottomLeft = _pieces[BOTTOM_LEFT];
    Sprite* centre = _pieces[CENTRE];
    // A sprite without an image has no pieces to place. The nine are built together, so testing
    // these five is enough.
    if (!topLeft || !topRight || !bottomRight || !bottomLeft || !centre)
        return;

    const Size size = _contentSize;
    // What is left for the centre once the corners have their own size. With the 64 by 64 example
    // above and a size of 200 by 100, this is 200 - 10 - 14 = 176 wide and 100 - 12 - 22 = 66
    // high, so the scales are 4.4 and 2.2.
    const float stretchWidth = size.width - topLeft->getContentSize().width - topRight->getContentSize().width;
    const float stretchHeight = size.height - topLeft->getContentSize().height - bottomRight->getContentSize().height;
    const float horizontalScale = stretchScale(stretchWidth, centre->getContentSize().width);
    const float verticalScale = stretchScale(stretchHeight, centre->getContentSize().height);
    centre->setScaleX(horizontalScale);
    centre->setScaleY(verticalScale);

    const float centreWidth = centre->getContentSize().width * horizontalScale;
    const float centreHeight = centre->getContentSize().height * verticalScale;
    const float leftWidth = bottomLeft->getContentSize().width;
    const float bottomHeight = bottomLeft->getContentSize().height;

    // With the anchor at the bottom left, each position below is simply the lower left corner of
    // the piece, whatever its scale.
    for (Piece piece : {BOTTOM_LEFT, BOTTOM_RIGHT, TOP_LEFT, TOP_RIGHT, LEFT, RIGHT, TOP, BOTTOM, CENTRE})
        _pieces[piece]->setAnchorPoint(Vec2(0.0f, 0.0f));

    bottomLeft->setPosition(Vec2(0.0f, 0.0f));
    bottomRight->setPosition(Vec2(leftWidth + centreWidth, 0.0f));
    // Here y grows upwards, unlike in the texture rects, so the top row sits above the bottom and
    // centre rows: 22 + 66 = 88 in the example, and 12 more reach 100.
    topLeft->setPosition(Vec2(0.0f, bottomHeight + centreHeight));
    topRight->setPosition(Vec2(leftWidth + centreWidth, bottomHeight + centreHeight));
    _pieces[LEFT]->setPosition(Vec2(0.0f, bottomHeight));
    // Side pieces stretch only in height, and the top and bottom pieces only in width, so borders
    // keep their thickness.
    _pieces[LEFT]->setScaleY(verticalScale);
    _pieces[RIGHT]->setPosition(Vec2(leftWidth + centreWidth, bottomHeight));
    _pieces[RIGHT]->setScaleY(verticalScale);
    _pieces[BOTTOM]->setPosition(Vec2(leftWidth, 0.0f));
    _pieces[BOTTOM]->setScaleX(horizontalScale);
    _pieces[TOP]->setPosition(Vec2(leftWidth, bottomHeight + centreHeight));
    _pieces[TOP]->setScaleX(horizontalScale);
    centre->setPosition(Vec2(leftWidth, bottomHeight));
}

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // Must come before Node::visit, which draws the pieces where they stand.
    if (_positionsAreDirty)
    {
        updatePositions();
        _positionsAreDirty = false;
    }
    Node::visit(renderer, parentTransform, parentTransformUpdated);
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
    _preferredSize = size;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    // Saved because the rebuild sets the size back to that of the region.
    const Size contentSize = _contentSize;
    updateWithBatchNode(_scale9Image, _spriteRect, _spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void Scale9Sprite::updateCapInset()
{
    Rect insets;
    // Four zero insets select the default thirds, not a centre that covers the whole region.
    // Otherwise the borders are turned into a centre rect: left 10, top 12, right 14 and bottom 22
    // on 64 by 64 give Rect(10, 12, 40, 30).
    if (_insetLeft == 0 && _insetTop == 0 && _insetRight == 0 && _insetBottom == 0)
        insets = Rect::ZERO;
    else
        insets = Rect(_insetLeft, _insetTop, _spriteRect.size.width - _insetLeft - _insetRight,
                      _spriteRect.size.height - _insetTop - _insetBottom);
    setCapInsets(insets);
}

// Like the three setters below, this rebuilds the pieces at once, using the other insets as they
// stand. Setting the four of them costs four rebuilds; setCapInsets does it in one.
void Scale9Sprite::setInsetLeft(float inset)
{
    _insetLeft = inset;
    updateCapInset();
}

void Scale9Sprite::setInsetTop(float inset)
{
    _insetTop = inset;
    updateCapInset();
}

void Scale9Sprite::setInsetRight(float inset)
{
    _insetRight = inset;
    updateCapInset();
}

void Scale9Sprite::setInsetBottom(float inset)
{
    _insetBottom = inset;
    updateCapInset();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !frame->getTexture())
        return;
    SpriteBatchNode* batch = SpriteBatchNode::create(frame->getTexture(), PIECE_CAPACITY);
    updateWithBatchNode(batch, frame->getRect(), frame->isRotated(), Rect::ZERO);
    // Written to the fields directly, as the setters would rebuild again. The old borders belonged
    // to the old frame, and the new one has just been cut into thirds.
    _insetLeft = _insetTop = _insetRight = _insetBottom = 0.0f;
}

void Scale9Sprite::setOpacityModifyRGB(bool modify)
{
    if (!_scale9Image)
        return;
    _opacityModifyRGB = modify;
    for (Node* child : _scale9Image->getChildren())
        child->setOpacityModifyRGB(modify);
}

void Scale9Sprite::setOpacity(std::uint8_t opacity)
{
    if (!_scale9Image)
        return;
    Node::setOpacity(opacity);
    // The pieces are children of the batch node, not of this sprite, so they are reached through
    // it.
    for (Node* child : _scale9Image->getChildren())
        child->setOpacity(opacity);
}

void Scale9Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    if (!_scale9Image)
        return;
    Node::updateDisplayedOpacity(parentOpacity);
    // The parent's value is passed on as it came: setOpacity has already given the pieces this
    // sprite's own opacity, and handing down the combined value would count it twice.
    for (Node* child : _scale9Image->getChildren())
        child->updateDisplayedOpacity(parentOpacity);
}

void Scale9Sprite::setColor(const Color3B& color)
{
    if (!_scale9Image)
        return;
    Node::setColor(color);
    for (Node* child : _scale9Image->getChildren())
        child->setColor(color);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    if (!_scale9Image)
        return;
    Node::updateDisplayedColor(parentColor);
    // As with opacity, the pieces already hold this sprite's colour, so they get only the
    // parent's.
    for (Node* child : _scale9Image->getChildren())
        child->updateDisplayedColor(parentColor);
}

} // namespace engine::extension
