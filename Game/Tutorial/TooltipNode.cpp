/*
 * Builds one bubble from strings and an optional node, animates it and gives it a tail. Creation
 * measures the labels, fixes the box size from them and stacks the contents downwards inside the
 * background. The tail is added separately, because its side is known only after the bubble has
 * been placed. Two flags keep a running pop-in or shrink from being started again.
 */
#include "Tutorial/TooltipNode.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVScale9Node.h"

#include "actions/CallFunc.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>

using engine::Vec2;

namespace {

constexpr int kTitleFontStyle = 5;
constexpr int kTextFontStyle = 2;
constexpr float kMargin = 12.0f;
constexpr float kGap = 8.0f;
const engine::Color4B kTextColour(97, 62, 34, 255);

engine::Label* makeLabel(const std::string& text, int style, const Vec2& anchor)
{
    engine::Label* label = LocalisationManager::MakeLabel(text, style);
    label->setTextColor(kTextColour);
    label->setAnchorPoint(anchor);
    return label;
}

// A label's height once laid out; an empty text takes no room.
float heightOf(engine::Node* node)
{
    return node != nullptr ? node->getContentSize().height : 0.0f;
}

} // namespace

TooltipsManager::TooltipNode* TooltipsManager::TooltipNode::create(int id, const std::string& title,
                                                                   const std::string& text, const std::string& text2,
                                                                   engine::Node* node)
{
    auto* bubble = new TooltipNode();
    if (!bubble->init(id, title, text, text2, node))
    {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool TooltipsManager::TooltipNode::init(int id, const std::string& title, const std::string& text,
                                        const std::string& text2, engine::Node* node)
{
    if (!Node::init())
        return false;
    miId = id;

    // The anchors sit on the bottom edge, so the positions set below are bottom edges: centred for
    // the title, left for the texts.
    engine::Label* titleLabel = makeLabel(title, kTitleFontStyle, Vec2(0.5f, 0.0f));
    engine::Label* textLabel = makeLabel(text, kTextFontStyle, Vec2(0.0f, 0.0f));
    engine::Label* text2Label = makeLabel(text2, kTextFontStyle, Vec2(0.0f, 0.0f));

    // The title wraps to the body's width rather than widening the bubble.
    float width = std::max(textLabel->getContentSize().width, text2Label->getContentSize().width);
    if (node != nullptr)
        width = std::max(width, node->getContentSize().width);
    // The texts are still unwrapped when measured, so a long line gives its full length here.
    // Bodies of 600 and 300 give a width of 470, and the box becomes 470 + 2 * 12 = 494 wide.
    width = std::min(width, static_cast<float>(kMaxTextWidth));
    const auto lineWidth = static_cast<unsigned int>(width);
    for (engine::Label* label : {titleLabel, textLabel, text2Label})
        label->setMaxLineWidth(lineWidth);

    // Heights are read only after the line width is set, since wrapping adds lines.
    const float titleHeight = heightOf(titleLabel);
    const float textHeight = heightOf(textLabel);
    const float nodeHeight = heightOf(node);
    // There is one gap between neighbours: title, text and second text need two, and the extra
    // node adds a third.
    const engine::Size size(width + 2 * kMargin, titleHeight + textHeight + heightOf(text2Label) + nodeHeight +
                                                     2 * kMargin + (node != nullptr ? 3 : 2) * kGap);

    mpBackground = KVScale9Node::createWithSixPieces("bonustime_tooltip_01.png", "bonustime_tooltip_05.png",
                                                     "bonustime_tooltip_03.png", "bonustime_tooltip_02.png",
                                                     "bonustime_tooltip_06.png", "bonustime_tooltip_04.png", size);
    // Nothing has been attached yet, so a failure here leaves the caller's node without a parent.
    if (mpBackground == nullptr)
        return false;
    setContentSize(size);
    addChild(mpBackground);

    // The cursor walks down from the upper margin. With a title of 30, texts of 20 each and no
    // node, the height is 110: the title stands at 68, the text at 40 and the second text at 12,
    // exactly the lower margin. A change to the order or gaps must be matched in the size above.
    float top = size.height - kMargin;
    titleLabel->setPosition(Vec2(size.width / 2, top - titleHeight));
    mpBackground->addChild(titleLabel, 1);
    top -= titleHeight + kGap;
    if (node != nullptr)
    {
        node->setAnchorPoint(Vec2(0.0f, 0.0f));
        node->setPosition(Vec2(kMargin, top - nodeHeight));
        mpBackground->addChild(node, 1);
        top -= nodeHeight + kGap;
    }
    textLabel->setPosition(Vec2(kMargin, top - textHeight));
    mpBackground->addChild(textLabel, 1);
    top -= textHeight + kGap;
    text2Label->setPosition(Vec2(kMargin, top - heightOf(text2Label)));
    mpBackground->addChild(text2Label, 1);

    setVisible(false);
    return true;
}

void TooltipsManager::TooltipNode::Show()
{
    if (mbShowing)
        return;
    stopAllActions();
    setVisible(true);
    setScale(0.5f);
    // The pop-in overshoots to 1.05 and settles at 1 after 0.2 seconds. The callback runs on a
    // later frame, so it clears the flag after the assignment below has set it.
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.05f), engine::ScaleTo::create(0.1f, 1.0f),
                                       engine::CallFunc::create([this] { mbShowing = false; })));
    mbShowing = true;
}

void TooltipsManager::TooltipNode::Hide()
{
    if (mbHiding)
        return;
    stopAllActions();
    // The removal drops the parent's reference, so whoever still needs the bubble after the shrink
    // must hold its own.
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.5f), engine::RemoveSelf::create(true)));
    mbHiding = true;
}

void TooltipsManager::TooltipNode::AddTail(int direction)
{
    // A pack without the tail's frame shows the box alone.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bonustime_tooltip_07.png") == nullptr)
        return;
    engine::Sprite* tail = engine::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png");
    if (tail == nullptr)
        return;
    const engine::Size size = getContentSize();
    tail->setAnchorPoint(Vec2(0.5f, 0.5f));
    switch (direction)
    {
    // The tail goes on the edge facing the touch, opposite the bubble's side: a bubble above the
    // point has it at the bottom. The unrotated frame serves that case and the others turn or flip
    // it.
    case kTooltipAbove:
        tail->setPosition(Vec2(size.width / 2, -4.0f));
        break;
    case kTooltipRight:
        tail->setPosition(Vec2(-4.0f, size.height / 2));
        tail->setRotation(90.0f);
        break;
    case kTooltipBelow:
        tail->setPosition(Vec2(size.width / 2, size.height + 4.0f));
        tail->setFlippedY(true);
        break;
    case kTooltipLeft:
        tail->setPosition(Vec2(size.width + 4.0f, size.height / 2));
        tail->setRotation(-90.0f);
        break;
    default:
        tail->setPosition(Vec2(0.0f, 0.0f));
        break;
    }
    // The tail is a child of the bubble, not of the background, and its order of 2 draws it over
    // the box.
    addChild(tail, 2);
    mpTail = tail;
}
