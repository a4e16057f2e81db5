/*
 * Builds a panel background from three horizontal bars of the same width, with the bottom and top
 * rows at their own height and the middle row stretched between them. The top row's pictures come
 * from one of two sets, and the height query reads the same sets so that it agrees with what a
 * later background shows.
 */
#include "UI/KVGUIBackground.h"

#include "UI/KVScaleBar.h"

#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace {

const char* const kTopPieces[] = {"info_bg_01.png", "info_bg_02.png", "info_bg_03.png"};
const char* const kPlainTopPieces[] = {"info_bg_13.png", "info_bg_14.png", "info_bg_15.png"};

} // namespace

KVGUIBackground* KVGUIBackground::create(const engine::Size& size, bool topStyle)
{
    auto* background = new KVGUIBackground();
    if (!background->init(size, topStyle))
    {
        delete background;
        return nullptr;
    }
    background->autorelease();
    return background;
}

bool KVGUIBackground::init(const engine::Size& size, bool topStyle)
{
    if (!Node::init())
        return false;
    setContentSize(size);

    // The middle row's height depends on the other two, so the bars are made first and measured
    // afterwards.
    mpBottom = KVScaleBar::createWithThreePieces("info_bg_10.png", "info_bg_11.png", "info_bg_12.png", size.width);
    const char* const* top = topStyle ? kTopPieces : kPlainTopPieces;
    mpTop = KVScaleBar::createWithThreePieces(top[0], top[1], top[2], size.width);
    mpMiddle = KVScaleBar::createWithThreePieces("info_bg_04.png", "info_bg_05.png", "info_bg_06.png", size.width);
    if (mpBottom == nullptr || mpTop == nullptr || mpMiddle == nullptr)
        return false;

    addChild(mpBottom);
    mpBottom->setPosition(0, 0);
    addChild(mpTop);
    mpTop->setPosition(0, size.height - mpTop->getContentSize().height);
    addChild(mpMiddle);
    // For a panel 200 high with a bottom row of 40 and a top row of 50, the gap is 110; a middle
    // bar 20 high is scaled by 5.5 and starts at y 40.
    const float gap = size.height - mpBottom->getContentSize().height - mpTop->getContentSize().height;
    const float middleHeight = mpMiddle->getContentSize().height;
    // A bar without height cannot be stretched, and the test keeps the division from running on
    // zero.
    mpMiddle->setScaleY(middleHeight > 0 ? gap / middleHeight : 0.0f);
    mpMiddle->setPosition(0, mpBottom->getPositionY() + mpBottom->getContentSize().height);
    return true;
}

float KVGUIBackground::TopRowHeight(bool topStyle)
{
    // A bar is as high as its left piece.
    const char* left = (topStyle ? kTopPieces : kPlainTopPieces)[0];
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(left);
    return frame != nullptr ? frame->getOriginalSize().height : 0.0f;
}
