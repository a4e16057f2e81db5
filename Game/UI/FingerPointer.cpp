/*
 * Draws a hand that plays a looping gesture and can take taps for the control beneath it. Being
 * given a parent starts the loop: setParent stops the hand's actions and scheduleAnimation picks
 * the loop by kind. The loops run on the hand, while the fades run on the pointer and reach the
 * hand through setOpacity. Separately, Forward stores the callbacks, and a touch then passes
 * through BeginForwardedTap and either EndForwardedTap or CancelForwardedTap, with mbForwarding
 * set in between.
 */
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
#include <utility>

using namespace engine;

namespace {

const float kPressTime = 0.4f;
const float kPressScale = 0.95f;
const float kSwipeAngle = -10.0f;
const float kSwipeDistance = 250.0f;

// Moves by the reverse of the offset, so a hand that starts at the offset ends with its fingertip
// on the target. releaseSpawn undoes exactly this move, which keeps a repeated press from
// drifting.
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
    // Both are stored before the hand is made because the animation starts later, in setParent,
    // and reads them there.
    mfAngle = angle;
    miKind = kind;
    mpHand = Sprite::createWithSpriteFrameName("tutorial_hand.png");
    // Without the picture the pointer is still valid but has no hand, so the methods that can be
    // called from outside test mpHand first.
    if (mpHand != nullptr)
    {
        // With the anchor here, the hand's position is the fingertip's position, and rotating or
        // scaling the hand leaves the fingertip in place.
        mpHand->setAnchorPoint(Vec2(0.41f, 0.95f)); // the fingertip
        mpHand->setRotation(angle);
        addChild(mpHand);
    }
    return true;
}

// The result is 15 points long. Angle 0 gives (0, -15), straight below the target, and angle 90
// gives (-15, 0).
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
    // Adding the pointer again must not run a second loop beside the first. The early return above
    // also lets the schedule methods use mpHand without a test.
    mpHand->stopAllActions();
    if (parent != nullptr)
        scheduleAnimation();
}

void FingerPointer::setOpacity(std::uint8_t opacity)
{
    // The fades animate the pointer's own opacity, and each step has to be passed on for the hand
    // to fade with it.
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

// FadeTo starts from the present opacity, so a pointer already at 255 shows no change.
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
    // The removal is the last step of an action run by the pointer itself, so `this` is still
    // alive when the callback runs.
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
    // The hand's bounding box is in the space of its parent, this node, so the point is converted
    // to this node's space and not to the hand's.
    return mpHand->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint));
}

void FingerPointer::ForwardTapsTo(std::function<void()> tap, std::function<bool(const Vec2&)> leave)
{
    Forward(std::move(tap), {}, std::move(leave), true);
}

void FingerPointer::ForwardTapsTo(MenuItem* item, std::function<bool(const Vec2&)> leave)
{
    ForwardToItem(item, std::move(leave), true);
}

void FingerPointer::ForwardHeldTapsTo(MenuItem* item)
{
    ForwardToItem(item, {}, false);
}

void FingerPointer::ForwardToItem(MenuItem* item, std::function<bool(const Vec2&)> leave, bool ownListener)
{
    // A null item leaves the forwarding set up earlier as it was.
    if (item == nullptr)
        return;
    // The callbacks hold the item as a plain pointer without retaining it, so it must stay alive
    // for as long as the hand forwards to it.
    Forward(
        [item] {
            if (!TakesTaps(item))
                return;
            // What it opens may take the hand, and the item's holder, away.
            item->retain();
            item->activate();
            item->release();
        },
        [item](bool pressed) {
            if (pressed)
                item->selected();
            else
                item->unselected();
        },
        std::move(leave), ownListener);
}

void FingerPointer::Forward(std::function<void()> tap, std::function<void(bool)> press, std::function<bool(const Vec2&)> leave,
                            bool ownListener)
{
    // Comes before the callbacks are replaced, so that the old press callback gets its release and
    // an old item does not stay selected.
    CancelForwardedTap();
    mfnTap = std::move(tap);
    mfnPress = std::move(press);
    mfnLeave = std::move(leave);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // Runs even when no new listener is wanted, so switching to held taps also drops the listener
    // of an earlier ForwardTapsTo.
    events->removeListenersForNode(this);
    if (!ownListener)
        return;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setConsumesTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return BeginForwardedTap(touch->getLocation()); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { EndForwardedTap(touch->getLocation()); };
    listener->onTouchCancelled = [this](Touch*, Event*) { CancelForwardedTap(); };
    events->addListenerForNode(listener, this);
}

bool FingerPointer::BeginForwardedTap(const Vec2& worldPoint)
{
    mbForwarding = false;
    // An empty tap refuses the touch, so forwarding an empty function turns forwarding off.
    if (!mfnTap || !HandContains(worldPoint) || (mfnLeave && mfnLeave(worldPoint)))
        return false;
    mbForwarding = true;
    if (mfnPress)
        mfnPress(true);
    return true;
}

void FingerPointer::EndForwardedTap(const Vec2& worldPoint)
{
    if (!mbForwarding)
        return;
    // Cleared before any callback runs, so a callback that leads back to CancelForwardedTap finds
    // nothing to cancel.
    mbForwarding = false;
    // The tap may take the hand away.
    retain();
    // The press look ends even if the finger has left the hand; only the tap depends on where the
    // touch ended.
    if (mfnPress)
        mfnPress(false);
    if (mfnTap && HandContains(worldPoint))
    {
        // The tap may set up new forwarding and so replace mfnTap; the copy keeps the running
        // function alive.
        const std::function<void()> tap = mfnTap;
        tap();
    }
    release();
}

void FingerPointer::CancelForwardedTap()
{
    if (!mbForwarding)
        return;
    mbForwarding = false;
    if (mfnPress)
        mfnPress(false);
}

bool FingerPointer::TakesTaps(const MenuItem* item)
{
    // An item whose parent is not a Menu is judged by its own enabled state alone.
    const auto* menu = item != nullptr ? dynamic_cast<const Menu*>(item->getParent()) : nullptr;
    return item != nullptr && item->isEnabled() && (menu == nullptr || menu->isEnabled());
}

// Walks the tree depth first and stops at the first hit. A hidden node, `except` or a finger
// pointer is skipped with everything under it. Children are searched even when the point is
// outside their parent, whose size need not cover them.
bool FingerPointer::HasItemAt(const Node* root, const Vec2& worldPoint, const Node* except)
{
    if (root == nullptr || !root->isVisible() || root == except || dynamic_cast<const FingerPointer*>(root) != nullptr)
        return false;
    if (const auto* item = dynamic_cast<const MenuItem*>(root))
    {
        if (TakesTaps(item) && item->getParent() != nullptr &&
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
    // The hand starts off the target, touches it after 0.4 s and is back after 0.8 s.
    const Vec2 offset = PressOffset(mfAngle);
    mpHand->setPosition(offset);
    mpHand->runAction(RepeatForever::create(Sequence::create(pressSpawn(offset), releaseSpawn(offset))));
}

void FingerPointer::scheduleTouchAndHoldAnimation()
{
    // A pointer added a second time still has the bubble of the first time, which would otherwise
    // stay as an extra child.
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
    // The loop reuses this one bubble on each round, so the bubble must outlive the loop.
    // setParent stops the hand's actions before this method replaces the bubble.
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
    // The angle given to create is replaced here, since the swipe has a fixed tilt.
    mfAngle = kSwipeAngle;
    mpHand->setRotation(kSwipeAngle);
    const Vec2 offset = PressOffset(kSwipeAngle);
    // With the offset at about (2.6, -14.8), the press brings the fingertip to (125, 0) and the
    // drag takes it to (-125, 0).
    mpHand->setPosition(offset + Vec2(kSwipeDistance / 2, 0.0f));

    // Waits out the first half of the 0.6 s drag, then lifts during the second half, so both end
    // together.
    FiniteTimeAction* lift = Sequence::create(
        DelayTime::create(0.3f), Spawn::create(EaseSineOut::create(MoveBy::create(0.3f, offset)),
                                               EaseSineOut::create(ScaleTo::create(0.3f, 1.0f))));
    FiniteTimeAction* drag = Spawn::create(EaseQuadraticActionOut::create(MoveBy::create(0.6f, Vec2(-kSwipeDistance, 0))),
                                           EaseQuadraticActionOut::create(RotateTo::create(0.6f, -40.0f)), lift);
    // Takes no time and runs while the hand is faded out, so the return is not seen. It cancels
    // the drag's -250, as the lift cancels the press, and each round starts at the same place.
    FiniteTimeAction* jumpBack = Spawn::create(MoveBy::create(0.0f, Vec2(kSwipeDistance, 0)),
                                               RotateTo::create(0.0f, kSwipeAngle));
    // The engine's fades need their namespace here, because the plain names find this class's own
    // FadeIn and FadeOut.
    mpHand->runAction(RepeatForever::create(Sequence::create(pressSpawn(offset), drag,
                                                             EaseSineInOut::create(engine::FadeOut::create(0.2f)),
                                                             jumpBack,
                                                             EaseSineInOut::create(engine::FadeIn::create(0.3f)))));
}
