/*
 * Fills a requested width with as many whole segment sprites as fit between two caps. init creates
 * the caps once and stores the segment's frame name. SetBarWidth does all the layout and can be
 * called again later: it removes the old segments and lays new ones, while the caps stay and are
 * only moved. Segments are found by their shared tag, so no list of them is kept.
 */
#include "UI/KVRepetitiveBar.h"

#include "scene/Sprite.h"

#include <algorithm>

using engine::Sprite;

KVRepetitiveBar* KVRepetitiveBar::create(const std::string& leftCapName, const std::string& segmentName,
                                         const std::string& rightCapName, float width)
{
    auto* bar = new KVRepetitiveBar();
    if (!bar->init(leftCapName, segmentName, rightCapName, width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool KVRepetitiveBar::init(const std::string& leftCapName, const std::string& segmentName,
                           const std::string& rightCapName, float width)
{
    if (!Node::init())
        return false;
    if (!leftCapName.empty())
    {
        mpLeftCap = Sprite::createWithSpriteFrameName(leftCapName);
        if (mpLeftCap == nullptr)
            return false;
        addChild(mpLeftCap);
    }
    if (!rightCapName.empty())
    {
        mpRightCap = Sprite::createWithSpriteFrameName(rightCapName);
        if (mpRightCap == nullptr)
            return false;
        addChild(mpRightCap);
    }
    msSegmentName = segmentName;
    SetBarWidth(width);
    return true;
}

void KVRepetitiveBar::SetBarWidth(float width)
{
    if (width == mfBarWidth)
        return;

    while (Node* segment = getChildByTag(kSegmentTag))
        segment->removeFromParent();

    Sprite* measure = Sprite::createWithSpriteFrameName(msSegmentName);
    if (measure == nullptr)
        return;
    const engine::Size segmentSize = measure->getContentSize();
    const float segmentWidth = segmentSize.width;
    const bool bothCaps = mpLeftCap != nullptr && mpRightCap != nullptr;
    const float capsWidth = bothCaps ? mpLeftCap->getContentSize().width + mpRightCap->getContentSize().width : 0.0f;
    // Caps take up width only as a pair. With caps of 10 each, a segment of 16 and a width of 95,
    // 75 is available, 4 segments fit and the bar becomes 84 wide. A width smaller than the caps
    // gives no segments.
    const float available = bothCaps ? std::max(width - capsWidth, 0.0f) : width;
    const int count = segmentWidth > 0 && available > 0 ? static_cast<int>(available / segmentWidth) : 0;

    mfBarWidth = capsWidth + static_cast<float>(count) * segmentWidth;
    setContentSize(engine::Size(mfBarWidth, mpLeftCap != nullptr ? mpLeftCap->getContentSize().height
                                                                 : segmentSize.height));

    float x = 0.0f;
    float y = 0.0f;
    if (bothCaps)
    {
        const engine::Size& left = mpLeftCap->getContentSize();
        mpLeftCap->setPosition(left.width / 2, left.height / 2);
        x = left.width;
        y = mpLeftCap->getPositionY();
    }
    for (int i = 0; i < count; ++i)
    {
        // The sprite made for measuring becomes the first segment. With a count of 0 it gets no
        // parent, and the autorelease pool frees it.
        Sprite* segment = i == 0 ? measure : Sprite::createWithSpriteFrameName(msSegmentName);
        if (segment == nullptr)
            break;
        addChild(segment, 0, kSegmentTag);
        segment->setPosition(x + segmentWidth / 2, y);
        x += segmentWidth;
    }
    if (bothCaps)
        mpRightCap->setPosition(x + mpRightCap->getContentSize().width / 2, y);
}
