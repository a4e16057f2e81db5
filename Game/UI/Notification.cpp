#include "UI/Notification.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseBackIn.h"
#include "actions/EaseBackOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/Sprite.h"

bool Notification::init()
{
    if (!engine::Node::init())
        return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void Notification::Show(KVScene*)
{
    setLocalZOrder(kZOrder);
    mbBusy = true;
}

void Notification::Hide()
{
    mbBusy = true;
}

void Notification::HideIfNotBusy()
{
    if (!mbBusy)
        Hide();
}

void Notification::SetTouchEnabled(bool enabled)
{
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (enabled)
    {
        if (mpTouchListener != nullptr)
            return;
        mpTouchListener = engine::EventListenerTouchOneByOne::create();
        mpTouchListener->setConsumesTouches(true);
        mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            return onTouchBegan(touch, event);
        };
        mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
        dispatcher->addListenerForNode(mpTouchListener, this);
    }
    else if (mpTouchListener != nullptr)
    {
        dispatcher->removeListener(mpTouchListener);
        mpTouchListener = nullptr;
    }
}

bool Notification::onTouchBegan(engine::Touch*, engine::Event*)
{
    return true;
}

void Notification::onTouchEnded(engine::Touch*, engine::Event*) {}

void Notification::OnShowFinish()
{
    mbBusy = false;
}

void Notification::OnHideFinished()
{
    mbBusy = false;
    // Listeners may drop the last other reference; the banner must outlive the event.
    retain();
    removeFromParent();
    sendEvent(new MRWEvent("Notification hidden", kMRWEventNotificationHidden, new MRWEventData<Notification*>(this)));
    release();
}

float Notification::GetEdgeRotation(BannerEdge edge)
{
    switch (edge)
    {
    case 1: return 180.0f;
    case 2: return -30.0f;
    case 3: return 210.0f;
    case 8: return 30.0f;
    case 9: return 150.0f;
    default: return 0.0f;
    }
}

engine::Node* Notification::CreatePeekingCharacter(const std::string& frameName, BannerEdge edge)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (sprite == nullptr)
        sprite = engine::Sprite::create();
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    sprite->setPosition(0.5f * sprite->getContentSize().width, 0.0f);
    StartWobble(sprite);

    engine::Node* holder = engine::Node::create();
    holder->setAnchorPoint(engine::Vec2(0.5f, 0.75f));
    holder->setContentSize(sprite->getContentSize());
    holder->addChild(sprite, 0, kCharacterSpriteTag);
    holder->setRotation(GetEdgeRotation(edge));
    return holder;
}

void Notification::StartWobble(engine::Node* node)
{
    node->setRotation(node->getRotation() + 5.0f);
    node->runAction(CreateWobbleAction());
}

engine::ActionInterval* Notification::CreateWobbleAction()
{
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineInOut::create(engine::RotateBy::create(0.7f, -10.0f)),
                                 engine::EaseSineInOut::create(engine::RotateBy::create(0.7f, 10.0f))));
}

void Notification::RunBubbleSlideIn(engine::Node* bubble, const engine::Vec2& slide, const engine::Vec2& bubbleScale)
{
    runAction(engine::EaseBackOut::create(engine::MoveBy::create(0.4f, slide)));
    bubble->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::CallFunc::create([bubble] { bubble->setVisible(true); }),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, bubbleScale.x, bubbleScale.y)),
        engine::CallFunc::create([this] { OnShowFinish(); })));
}

void Notification::RunBubbleSlideOut(engine::Node* bubble, const engine::Vec2& slide, const engine::Vec2& bubbleScale)
{
    bubble->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, bubbleScale.x * 0.1f, bubbleScale.y * 0.1f)),
        engine::CallFunc::create([bubble] { bubble->setVisible(false); })));
    runAction(engine::Sequence::create(engine::EaseBackIn::create(engine::MoveBy::create(0.3f, -slide)),
                                       engine::CallFunc::create([this] { OnHideFinished(); })));
}
