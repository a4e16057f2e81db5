/*
 * Builds speech bubbles out of child nodes and animates them in and out by scale. Both factories
 * allocate, run the matching init, then hand the node to the autorelease pool. Either init leaves
 * the bubble hidden, and that visibility flag is what the two animations test: popIn acts only on
 * a hidden bubble, fadeOutAndCleanup only on a visible one. Each stops the running actions before
 * starting its own, so two scale animations never compete.
 */
#include "Village/EntityBubble.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVGUIBackground.h"

#include "actions/CallFunc.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

EntityBubble* EntityBubble::createWithTexts(const std::string& imageName, const std::string& text, int style)
{
    EntityBubble* bubble = new EntityBubble();
    if (!bubble->initWithTexts(imageName, text, style))
    {
        // Not yet in the autorelease pool, so it can be deleted directly.
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool EntityBubble::initWithTexts(const std::string& imageName, const std::string& text, int style)
{
    if (!Node::init())
        return false;
    mText = text;
    // Image and label are both optional: when either can't be made the bubble is still valid, and
    // mText holds the text regardless.
    if (!imageName.empty())
    {
        if (engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(imageName))
            addChild(image);
    }
    if (const LocalisationManager* strings = LocalisationManager::GetInstance())
    {
        if (engine::Label* label = strings->CreateLabel(text, style, engine::TextHAlignment::CENTER, 0))
            addChild(label, 1);
    }
    setVisible(false);
    return true;
}

EntityBubble* EntityBubble::createForEntity(const std::string& title, engine::Node* content, const BaseEntity*)
{
    EntityBubble* bubble = new EntityBubble();
    if (!bubble->initForEntity(title, content))
    {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool EntityBubble::initForEntity(const std::string& title, engine::Node* content)
{
    constexpr float kPadding = 16.0f;
    constexpr float kTitleGap = 8.0f;
    constexpr float kAbovePoint = 25.0f;
    if (!Node::init())
        return false;
    mText = title;
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* heading =
        strings != nullptr ? strings->CreateLabel(title, 7, engine::TextHAlignment::CENTER, 0) : nullptr;
    const engine::Size contentSize = content != nullptr ? content->getContentSize() : engine::Size();
    const engine::Size headingSize = heading != nullptr ? heading->getContentSize() : engine::Size();
    // With content 120 x 60 and a heading 100 x 20 the body is 152 x 120: the wider of the two
    // plus padding, and both heights plus gap and padding. A missing heading or content counts as
    // zero size, but the gap stays.
    const engine::Size body(std::max(contentSize.width, headingSize.width) + 2 * kPadding,
                            contentSize.height + headingSize.height + kTitleGap + 2 * kPadding);
    KVGUIBackground* panel = KVGUIBackground::create(body, false);
    if (panel == nullptr)
        return false;
    // The body's bottom middle stands above the point the bubble is placed at.
    const engine::Vec2 origin(-body.width / 2, kAbovePoint);
    panel->setPosition(origin);
    addChild(panel);
    if (engine::Sprite* tail = engine::Sprite::createWithSpriteFrameName("text_bubble_tail.png"))
    {
        // In the panel's wood, so the point reads as part of the panel and not as a sign of its own.
        tail->setColor(engine::Color3B(150, 100, 55));
        tail->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        // The tail hangs from its top edge, which reaches 2 units into the panel so that the two
        // overlap.
        tail->setPosition(engine::Vec2(0, kAbovePoint + 2));
        addChild(tail, 1);
    }
    if (heading != nullptr)
    {
        heading->setTextColor(engine::Color4B(99, 63, 39, 255));
        heading->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        heading->setPosition(engine::Vec2(0, origin.y + body.height - kPadding));
        addChild(heading, 2);
    }
    if (content != nullptr)
    {
        // Placed by its lower left corner: in the 152 x 120 body that is (-60, 41). The content
        // then ends at 101 and the heading's bottom is at 109, which leaves the 8 unit gap.
        content->setAnchorPoint(engine::Vec2::ZERO);
        content->setPosition(origin + engine::Vec2((body.width - contentSize.width) / 2, kPadding));
        addChild(content, 2);
    }
    setContentSize(engine::Size(body.width, body.height + kAbovePoint));
    setVisible(false);
    return true;
}

void EntityBubble::popIn()
{
    if (isVisible())
        return;
    stopAllActions();
    setVisible(true);
    setScale(0.5f);
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.05f), engine::ScaleTo::create(0.1f, 1.0f)));
}

void EntityBubble::fadeOutAndCleanup(bool remove)
{
    if (!isVisible())
        return;
    stopAllActions();
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.5f), engine::CallFunc::create([this, remove] {
                                           // Hiding comes first because the removal may release
                                           // the last reference to the bubble, after which it
                                           // can't be touched.
                                           setVisible(false);
                                           if (remove)
                                               removeFromParentAndCleanup(true);
                                       })));
}
