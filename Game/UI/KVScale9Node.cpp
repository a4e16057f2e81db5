/*
 * Builds a panel from eight or nine sprites and stretches it to a requested size. Both factories
 * go through build, whose init step fills the mpPieces slots with AddPiece and then calls SetSize
 * for the first layout. SetSize places the corners unscaled and stretches the edges and the centre
 * over the gap that InnerSize derives from the content size and the corners. The eight border
 * slots are filled before init can succeed and are used without a null check afterwards; the
 * centre slot alone may stay empty.
 */
#include "UI/KVScale9Node.h"

#include "base/Log.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"

#include <algorithm>

using engine::Size;
using engine::Sprite;

namespace {

// The init step comes in as a lambda written inside the class's own factories, because the init
// methods are private and this free function could not call them itself.
template <typename Init>
KVScale9Node* build(KVScale9Node* node, Init init)
{
    if (!init(node))
    {
        // The node is not in the autorelease pool yet, so deleting it directly is correct; once
        // autoreleased, the pool would release it a second time.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Scale factor that makes a piece of pieceLength cover length: a gap of 60 and a piece 10 wide
// give 6. An image without extent gives 0 instead of a division by zero.
float ratio(float length, float pieceLength)
{
    return pieceLength > 0 ? length / pieceLength : 0.0f;
}

} // namespace

KVScale9Node* KVScale9Node::create(const std::string& cornerName, const std::string& edgeName,
                                   const std::string& centreName, const Size& size)
{
    return build(new KVScale9Node(), [&](KVScale9Node* node) {
        return node->initWithThreePieces(cornerName, edgeName, centreName, size);
    });
}

KVScale9Node* KVScale9Node::createWithSixPieces(const std::string& topCornerName, const std::string& bottomCornerName,
                                                const std::string& sideEdgeName, const std::string& topEdgeName,
                                                const std::string& bottomEdgeName, const std::string& centreName,
                                                const Size& size)
{
    return build(new KVScale9Node(), [&](KVScale9Node* node) {
        return node->initWithSixPieces(topCornerName, bottomCornerName, sideEdgeName, topEdgeName, bottomEdgeName,
                                       centreName, size);
    });
}

bool KVScale9Node::initWithThreePieces(const std::string& cornerName, const std::string& edgeName,
                                       const std::string& centreName, const Size& size)
{
    if (!Node::init())
        return false;
    // The chain stops at the first piece that cannot be made. The top-left corner goes first, so
    // its texture decides which sheet the batch node draws. The edge image is turned by -90 for
    // the left side and by 90 for the right, and SetSize later tells turned edges from upright
    // ones by that rotation.
    const bool built = AddPiece(kTopLeft, cornerName, false, false, 0) &&
                       AddPiece(kTopRight, cornerName, true, false, 0) &&
                       AddPiece(kBottomLeft, cornerName, false, true, 0) &&
                       AddPiece(kBottomRight, cornerName, true, true, 0) &&
                       AddPiece(kTop, edgeName, false, false, 0) &&
                       AddPiece(kBottom, edgeName, false, true, 0) &&
                       AddPiece(kLeft, edgeName, false, false, -90) &&
                       AddPiece(kRight, edgeName, false, false, 90) &&
                       (centreName.empty() || AddPiece(kCentre, centreName, false, false, 0));
    // Leaving before SetSize matters here, since it dereferences all eight border pieces.
    if (!built)
        return false;
    SetSize(size);
    return true;
}

bool KVScale9Node::initWithSixPieces(const std::string& topCornerName, const std::string& bottomCornerName,
                                     const std::string& sideEdgeName, const std::string& topEdgeName,
                                     const std::string& bottomEdgeName, const std::string& centreName,
                                     const Size& size)
{
    if (!Node::init())
        return false;
    // Top and bottom have their own images, so nothing is flipped vertically; the right side
    // mirrors the left one. The side edges are upright images with rotation 0, which makes SetSize
    // stretch them along y.
    const bool built = AddPiece(kTopLeft, topCornerName, false, false, 0) &&
                       AddPiece(kTopRight, topCornerName, true, false, 0) &&
                       AddPiece(kBottomLeft, bottomCornerName, false, false, 0) &&
                       AddPiece(kBottomRight, bottomCornerName, true, false, 0) &&
                       AddPiece(kTop, topEdgeName, false, false, 0) &&
                       AddPiece(kBottom, bottomEdgeName, false, false, 0) &&
                       AddPiece(kLeft, sideEdgeName, false, false, 0) &&
                       AddPiece(kRight, sideEdgeName, true, false, 0) &&
                       (centreName.empty() || AddPiece(kCentre, centreName, false, false, 0));
    if (!built)
        return false;
    SetSize(size);
    return true;
}

bool KVScale9Node::AddPiece(Piece piece, const std::string& name, bool flipX, bool flipY, float rotation)
{
    // Null only when even the error frame is missing.
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    if (sprite == nullptr)
        return false;
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
    if (rotation != 0)
        sprite->setRotation(rotation);
    // Made on demand because the texture is known only once a sprite exists; later pieces,
    // including a centre added by SetPieceImages, reuse the same node.
    if (mpBatchNode == nullptr)
    {
        mpBatchNode = engine::SpriteBatchNode::create(sprite->getTexture(), engine::SpriteBatchNode::DEFAULT_CAPACITY);
        if (mpBatchNode == nullptr)
            return false;
        addChild(mpBatchNode);
    }
    // A batch node draws only its own texture; a piece from elsewhere (the error frame of a
    // missing name) draws on its own, at the same place.
    if (sprite->getTexture() == mpBatchNode->getTexture())
        mpBatchNode->addChild(sprite, 0);
    else
    {
        engine::log("KVScale9Node::AddPiece '%s' is not on the panel's sprite sheet; it is drawn apart", name.c_str());
        addChild(sprite, 0);
    }
    // The slot is written only after the sprite has a parent, so a failed call leaves it as it
    // was.
    mpPieces[piece] = sprite;
    return true;
}

// The gap between the corners: the width is taken along the bottom row and the height along the
// right column. A 100 by 60 panel with 20 by 20 corners leaves 60 by 20.
Size KVScale9Node::InnerSize() const
{
    const Size& size = getContentSize();
    return Size(size.width - mpPieces[kBottomLeft]->getContentSize().width -
                    mpPieces[kBottomRight]->getContentSize().width,
                size.height - mpPieces[kBottomRight]->getContentSize().height -
                    mpPieces[kTopRight]->getContentSize().height);
}

// Lays out every piece again on each call, even for an unchanged size, so it can also be used
// after the images have changed. Positions are sprite centres measured from the panel's bottom
// left, hence the halved sizes.
void KVScale9Node::SetSize(const Size& requested)
{
    const Size& bottomLeft = mpPieces[kBottomLeft]->getContentSize();
    const Size& bottomRight = mpPieces[kBottomRight]->getContentSize();
    const Size& topRight = mpPieces[kTopRight]->getContentSize();
    // Keeps the gap from going negative, which would mirror the edges. With corners 20 wide, a
    // request of 30 becomes 40 and the horizontal edges shrink to scale 0.
    const float width = std::max(requested.width, bottomLeft.width + bottomRight.width);
    const float height = std::max(requested.height, bottomLeft.height + topRight.height);
    // Must come before InnerSize, which reads the content size back.
    setContentSize(Size(width, height));
    const Size inner = InnerSize();

    mpPieces[kBottomLeft]->setPosition(bottomLeft.width / 2, bottomLeft.height / 2);

    Sprite* left = mpPieces[kLeft];
    const Size& leftSize = left->getContentSize();
    // A rotated edge stretches along its own x, and its width on screen is its height.
    if (left->getRotation() == 0)
    {
        left->setScaleY(ratio(inner.height, leftSize.height));
        left->setPosition(leftSize.width / 2, height / 2);
    }
    else
    {
        // For a gap 20 high and an edge image 10 wide and 8 high, the x scale is 2 and the piece
        // is centred 4 from the left border.
        left->setScaleX(ratio(inner.height, leftSize.width));
        left->setPosition(leftSize.height / 2, height / 2);
    }

    const Size& topLeft = mpPieces[kTopLeft]->getContentSize();
    mpPieces[kTopLeft]->setPosition(topLeft.width / 2, height - topLeft.height / 2);

    Sprite* bottom = mpPieces[kBottom];
    bottom->setScaleX(ratio(inner.width, bottom->getContentSize().width));
    bottom->setPosition(width / 2, bottom->getContentSize().height / 2);

    if (Sprite* centre = mpPieces[kCentre])
    {
        centre->setScaleX(ratio(inner.width, centre->getContentSize().width));
        centre->setScaleY(ratio(inner.height, centre->getContentSize().height));
        centre->setPosition(width / 2, height / 2);
    }

    Sprite* top = mpPieces[kTop];
    top->setScaleX(ratio(inner.width, top->getContentSize().width));
    top->setPosition(width / 2, height - top->getContentSize().height / 2);

    mpPieces[kBottomRight]->setPosition(width - bottomRight.width / 2, bottomRight.height / 2);

    Sprite* right = mpPieces[kRight];
    const Size& rightSize = right->getContentSize();
    if (right->getRotation() == 0)
    {
        right->setScaleY(ratio(inner.height, rightSize.height));
        right->setPosition(width - rightSize.width / 2, height / 2);
    }
    else
    {
        right->setScaleX(ratio(inner.height, rightSize.width));
        right->setPosition(width - rightSize.height / 2, height / 2);
    }

    mpPieces[kTopRight]->setPosition(width - topRight.width / 2, height - topRight.height / 2);
}

// Flips, rotations and the layout of the border pieces are not set again here. When the new images
// differ in size from the old ones, a SetSize call is needed to fit them.
void KVScale9Node::SetPieceImages(const std::string& cornerName, const std::string& edgeName,
                                  const std::string& centreName)
{
    for (Piece corner : {kTopLeft, kTopRight, kBottomLeft, kBottomRight})
        mpPieces[corner]->setSpriteFrame(cornerName);
    for (Piece edge : {kTop, kBottom, kLeft, kRight})
        mpPieces[edge]->setSpriteFrame(edgeName);

    // A reference to the slot itself: clearing it below empties the array entry, and the sprite
    // stored by AddPiece shows up through the same name.
    Sprite*& centre = mpPieces[kCentre];
    if (centreName.empty())
    {
        if (centre != nullptr)
        {
            centre->removeFromParent();
            // The parent held the sprite, so the slot must be cleared or later layout and colour
            // calls would reach a released object.
            centre = nullptr;
        }
        return;
    }
    if (centre != nullptr)
    {
        centre->setSpriteFrame(centreName);
        return;
    }
    if (!AddPiece(kCentre, centreName, false, false, 0))
        return;
    // InnerSize reads the corners after their images were swapped, so the new centre is fitted to
    // the new corner sizes within the unchanged panel size.
    const Size inner = InnerSize();
    centre->setScaleX(ratio(inner.width, centre->getContentSize().width));
    centre->setScaleY(ratio(inner.height, centre->getContentSize().height));
    centre->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void KVScale9Node::SetPiecesColor(const engine::Color3B& color)
{
    for (Sprite* piece : mpPieces)
    {
        // A frame without a centre has a null entry in the middle of the array.
        if (piece != nullptr)
            piece->setColor(color);
    }
}

void KVScale9Node::setOpacity(std::uint8_t opacity)
{
    for (Sprite* piece : mpPieces)
    {
        if (piece != nullptr)
            piece->setOpacity(opacity);
    }
}
