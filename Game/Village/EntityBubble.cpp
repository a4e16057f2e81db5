#include "Village/EntityBubble.h"

#include "Foundation/LocalisationManager.h"

#include "actions/CallFunc.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "scene/Sprite.h"
#include "text/Label.h"

EntityBubble* EntityBubble::createWithTexts(const std::string& imageName, const std::string& text, int style)
{
    EntityBubble* bubble = new EntityBubble();
    if (!bubble->initWithTexts(imageName, text, style))
    {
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
                                           setVisible(false);
                                           if (remove)
                                               removeFromParentAndCleanup(true);
                                       })));
}
