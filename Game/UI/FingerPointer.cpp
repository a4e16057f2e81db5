#include "UI/FingerPointer.h"

#include "Foundation/LocalisationManager.h"
#include "UI/EntityBubble.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseQuadraticActionOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/RotateTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

#include <cmath>

using namespace engine;

namespace {

const float kPressTime = 0.4f;
const float kPressScale = 0.95f;
const float kSwipeAngle = -10.0f;
const float kSwipeDistance = 250.0f;

FiniteTimeAction* pressSpawn(const Vec2& offset)
{
    return Spawn::create(EaseSineInOut::create(MoveBy::create(kPressTime, -offset)),
                         EaseSineInOut::create(ScaleTo::create(kPressTime, kPressScale)));
}

FiniteTimeAction* releaseSpawn(const Vec2& offset)
{
    return Spawn::create(EaseSineInOut::create(MoveBy::create(kPressTime, offset)),
                         EaseSineInOut::create(ScaleTo::create(kPressTime, 1.0f)));
}

} // namespace

FingerPointer* FingerPointer::create(int kind, float angle)
{
    FingerPointer* pointer = new FingerPointer();
    if (!pointer->init(kind, angle))
    {
        delete pointer;
        return nullptr;
    }
    pointer->autorelease();
    return pointer;
}

bool FingerPointer::init(int kind, float angle)
{
    if (!Node::init())
        return false;
    mfAngle = angle;
    miKind = kind;
    mpHand = Sprite::createWithSpriteFrameName("tutorial_hand.png");
    if (mpHand != nullptr)
    {
        mpHand->setAnchorPoint(Vec2(0.41f, 0.95f)); // the fingertip
        mpHand->setRotation(angle);
        addChild(mpHand);
    }
    return true;
}

Vec2 FingerPointer::PressOffset(float angle)
{
    const float radians = -angle * static_cast<float>(M_PI) / 180.0f;
    return Vec2(15.0f * std::sin(radians), -15.0f * std::cos(radians));
}

void FingerPointer::setParent(Node* parent)
{
    Node::setParent(parent);
    if (mpHand == nullptr)
        return;
    mpHand->stopAllActions();
    if (parent != nullptr)
        scheduleAnimation();
}

void FingerPointer::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    if (mpHand != nullptr)
        mpHand->setOpacity(opacity);
}

void FingerPointer::setPositionToParentCenter()
{
    ENGINE_ASSERT(_parent != nullptr);
    const Size& size = _parent->getContentSize();
    setPosition(Vec2(size.width / 2, size.height / 2));
}

void FingerPointer::FadeIn()
{
    runAction(EaseSineInOut::create(FadeTo::create(0.3f, 255)));
}

void FingerPointer::FadeOut()
{
    runAction(EaseSineInOut::create(FadeTo::create(0.2f, 0)));
}

void FingerPointer::FadeOutAndRemove()
{
    runAction(Sequence::create(EaseSineInOut::create(FadeTo::create(0.2f, 0)),
                               CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}

void FingerPointer::setHandFlippedX(bool flipped)
{
    if (mpHand != nullptr)
        mpHand->setFlippedX(flipped);
}

bool FingerPointer::HandContains(const Vec2& worldPoint) const
{
    if (mpHand == nullptr || getOpacity() == 0 || !isVisible() || !isRunning())
        return false;
    return mpHand->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint));
}

void FingerPointer::ForwardTapsTo(std::function<void()> tap, std::function<bool(const Vec2&)> leave)
{
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->removeListenersForNode(this);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setConsumesTouches(true);
    listener->onTouchBegan = [this, leave = std::move(leave)](Touch* touch, Event*) {
        const Vec2 point = touch->getLocation();
        return HandContains(point) && !(leave && leave(point));
    };
    listener->onTouchEnded = [this, tap = std::move(tap)](Touch* touch, Event*) {
        if (tap && HandContains(touch->getLocation()))
            tap();
    };
    events->addListenerForNode(listener, this);
}

bool FingerPointer::HasItemAt(const Node* root, const Vec2& worldPoint, const Node* except)
{
    if (root == nullptr || !root->isVisible() || root == except || dynamic_cast<const FingerPointer*>(root) != nullptr)
        return false;
    if (const auto* item = dynamic_cast<const MenuItem*>(root))
    {
        const auto* menu = dynamic_cast<const Menu*>(item->getParent());
        if (item->isEnabled() && (menu == nullptr || menu->isEnabled()) && item->getParent() != nullptr &&
            item->getBoundingBox().containsPoint(item->getParent()->convertToNodeSpace(worldPoint)))
            return true;
    }
    for (const Node* child : root->getChildren())
        if (HasItemAt(child, worldPoint, except))
            return true;
    return false;
}

void FingerPointer::scheduleAnimation()
{
    switch (miKind)
    {
    case kFingerPointerTap: scheduleTapAnimation(); break;
    case kFingerPointerTouchAndHold: scheduleTouchAndHoldAnimation(); break;
    case kFingerPointerSwipe: scheduleSwipeAnimation(); break;
    default: break; // a still hand
    }
}

void FingerPointer::scheduleTapAnimation()
{
    const Vec2 offset = PressOffset(mfAngle);
    mpHand->setPosition(offset);
    mpHand->runAction(RepeatForever::create(Sequence::create(pressSpawn(offset), releaseSpawn(offset))));
}

void FingerPointer::scheduleTouchAndHoldAnimation()
{
    if (mpHoldBubble != nullptr)
    {
        mpHoldBubble->stopAllActions();
        mpHoldBubble->removeFromParentAndCleanup(true);
        mpHoldBubble = nullptr;
    }
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    mpHoldBubble = EntityBubble::createWithTexts("", strings != nullptr ? strings->GetString("hold_t") : "hold_t", false);
    if (mpHoldBubble != nullptr)
    {
        addChild(mpHoldBubble, 2);
        mpHoldBubble->setVisible(false);
        mpHoldBubble->setPosition(mpHand->getPosition() + Vec2(10.0f, -28.0f));
    }

    const Vec2 offset = PressOffset(mfAngle);
    mpHand->setPosition(offset);
    EntityBubble* bubble = mpHoldBubble;
    mpHand->runAction(RepeatForever::create(Sequence::create(
        pressSpawn(offset), CallFunc::create([bubble] {
            if (bubble != nullptr)
                bubble->popIn();
        }),
        DelayTime::create(0.87f), CallFunc::create([bubble] {
            if (bubble != nullptr)
                bubble->fadeOutAndCleanup(false);
        }),
        releaseSpawn(offset))));
}

void FingerPointer::scheduleSwipeAnimation()
{
    mfAngle = kSwipeAngle;
    mpHand->setRotation(kSwipeAngle);
    const Vec2 offset = PressOffset(kSwipeAngle);
    mpHand->setPosition(offset + Vec2(kSwipeDistance / 2, 0.0f));

    FiniteTimeAction* lift = Sequence::create(
        DelayTime::create(0.3f), Spawn::create(EaseSineOut::create(MoveBy::create(0.3f, offset)),
                                               EaseSineOut::create(ScaleTo::create(0.3f, 1.0f))));
    FiniteTimeAction* drag = Spawn::create(EaseQuadraticActionOut::create(MoveBy::create(0.6f, Vec2(-kSwipeDistance, 0))),
                                           EaseQuadraticActionOut::create(RotateTo::create(0.6f, -40.0f)), lift);
    FiniteTimeAction* jumpBack = Spawn::create(MoveBy::create(0.0f, Vec2(kSwipeDistance, 0)),
                                               RotateTo::create(0.0f, kSwipeAngle));
    mpHand->runAction(RepeatForever::create(Sequence::create(pressSpawn(offset), drag,
                                                             EaseSineInOut::create(engine::FadeOut::create(0.2f)),
                                                             jumpBack,
                                                             EaseSineInOut::create(engine::FadeIn::create(0.3f)))));
}
