/*
 * Builds a horizontal bar from two end caps of fixed width and a middle piece stretched between
 * them. The factories differ only in how they pick the three sprites; they all end in
 * createWithSprites, which rejects a missing one. Init stores and parents the pieces and then
 * calls SetBarWidth, the one place where scale, positions and content size are worked out.
 */
#include "UI/KVScaleBar.h"

#include "base/Log.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"

#include <algorithm>

using engine::Sprite;

namespace {

// Indexed by style, and the number in a file name is not the style: style 1 uses button_06. An
// entry here and the one at the same index in kMiddleNames belong together, so both tables must
// change in step.
const char* const kEndCapNames[KVScaleBar::kStyleCount] = {
    "button_01_01.png", "button_06_01.png", "button_02_01.png", "button_03_01.png",
    "button_04_01.png", "button_05_01.png", "button_10_01.png", "button_11_01.png",
    "button_09_01.png", "button_12_01.png", "button_13_01.png", "button_14_01.png",
};

const char* const kMiddleNames[KVScaleBar::kStyleCount] = {
    "button_01_02.png", "button_06_02.png", "button_02_02.png", "button_03_02.png",
    "button_04_02.png", "button_05_02.png", "button_10_02.png", "button_11_02.png",
    "button_09_02.png", "button_12_02.png", "button_13_02.png", "button_14_02.png",
};

// Unsigned, so negative styles are refused too.
bool isValidStyle(int style)
{
    // A style of -1 turns into the largest unsigned value and fails the same comparison that
    // catches styles past the end.
    return static_cast<unsigned int>(style) < static_cast<unsigned int>(KVScaleBar::kStyleCount);
}

} // namespace

KVScaleBar* KVScaleBar::create(const std::string& endCapName, const std::string& middleName, float width)
{
    Sprite* left = Sprite::createWithSpriteFrameName(endCapName);
    Sprite* right = Sprite::createWithSpriteFrameName(endCapName);
    // One image serves both ends, mirrored on the right. The check only protects this call; a null
    // sprite is passed on and makes createWithSprites return null.
    if (right != nullptr)
        right->setFlippedX(true);
    return createWithSprites(left, Sprite::createWithSpriteFrameName(middleName), right, width);
}

KVScaleBar* KVScaleBar::createWithThreePieces(const std::string& leftName, const std::string& middleName,
                                              const std::string& rightName, float width)
{
    return createWithSprites(Sprite::createWithSpriteFrameName(leftName), Sprite::createWithSpriteFrameName(middleName),
                             Sprite::createWithSpriteFrameName(rightName), width);
}

KVScaleBar* KVScaleBar::createWithStyle(int style, float width)
{
    if (!isValidStyle(style))
        return nullptr;
    return create(kEndCapNames[style], kMiddleNames[style], width);
}

std::string KVScaleBar::GetStyleEndCapName(int style)
{
    return isValidStyle(style) ? kEndCapNames[style] : std::string();
}

std::string KVScaleBar::GetStyleMiddleName(int style)
{
    return isValidStyle(style) ? kMiddleNames[style] : std::string();
}

KVScaleBar* KVScaleBar::createWithSprites(Sprite* left, Sprite* middle, Sprite* right, float width)
{
    auto* bar = new KVScaleBar();
    if (!bar->initWithSprites(left, middle, right, width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool KVScaleBar::initWithSprites(Sprite* left, Sprite* middle, Sprite* right, float width)
{
    // Checked before anything else, as the batch node takes its texture from the left cap and the
    // layout reads all three sizes.
    if (left == nullptr || middle == nullptr || right == nullptr)
        return false;
    if (!Node::init())
        return false;
    mpBatchNode = engine::SpriteBatchNode::create(left->getTexture(), engine::SpriteBatchNode::DEFAULT_CAPACITY);
    if (mpBatchNode == nullptr)
        return false;
    addChild(mpBatchNode);
    mpLeft = left;
    mpMiddle = middle;
    mpRight = right;
    AddPiece(left);
    AddPiece(middle);
    AddPiece(right);
    // Needs the three piece members set above, because it measures them.
    SetBarWidth(width);
    return true;
}

void KVScaleBar::AddPiece(Sprite* piece)
{
    // A batch node draws only its own texture; a piece from elsewhere (the error frame of a
    // missing name) draws on its own, at the same place.
    if (piece->getTexture() == mpBatchNode->getTexture())
    {
        mpBatchNode->addChild(piece);
        return;
    }
    engine::log("KVScaleBar::AddPiece a piece is not on the bar's sprite sheet; it is drawn apart");
    addChild(piece);
}

// With caps 20 wide, a middle image 10 wide and a width of 100, the middle is scaled by 6; the
// centres land at x 10, 50 and 90.
void KVScaleBar::SetBarWidth(float width)
{
    // Compares with the stored width, which may have been raised to fit the caps. With two caps of
    // 20, a request of 30 stores 40, so asking for 30 again repeats the layout while asking for 40
    // returns here.
    if (width == mfBarWidth)
        return;

    const engine::Size& left = mpLeft->getContentSize();
    const engine::Size& middle = mpMiddle->getContentSize();
    const engine::Size& right = mpRight->getContentSize();
    mfBarWidth = std::max(width, left.width + right.width);

    mpLeft->setPosition(left.width / 2, left.height / 2);
    const float scale = middle.width > 0 ? (mfBarWidth - left.width - right.width) / middle.width : 0.0f;
    mpMiddle->setScaleX(scale);
    // All pieces share the left cap's centre line, and the bar's height below is the left cap's
    // too.
    const float y = mpLeft->getPositionY();
    mpMiddle->setPosition(mpLeft->getPositionX() + left.width / 2 + scale * middle.width / 2, y);
    // Chained from the middle's scaled right end, so the middle must be placed first.
    mpRight->setPosition(mpMiddle->getPositionX() + scale * middle.width / 2 + right.width / 2, y);
    setContentSize(engine::Size(mfBarWidth, left.height));
}

void KVScaleBar::setOpacity(std::uint8_t opacity)
{
    for (Sprite* piece : {mpLeft, mpMiddle, mpRight})
    {
        if (piece != nullptr)
            piece->setOpacity(opacity);
    }
}

void KVScaleBar::setColor(const engine::Color3B& color)
{
    for (Sprite* piece : {mpMiddle, mpLeft, mpRight})
    {
        if (piece != nullptr)
            piece->setColor(color);
    }
}
