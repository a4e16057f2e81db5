/*
 * Runs a banner's life cycle and supplies the motion that concrete banners share. Show and Hide
 * only raise the busy flag; an animation such as the bubble slides must end in OnShowFinish or
 * OnHideFinished, which lower it again. OnHideFinished also takes the banner off the scene tree
 * and announces it. PlaceSpeaker works out the start position and slide vector for an entrance,
 * measuring the rotated character with SpeakerBox.
 */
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

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesToRadians = 0.017453292519943295f;

} // namespace

bool Notification::init()
{
    if (!engine::Node::init())
        return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

// Starts no motion itself. An override that calls this must see to it that OnShowFinish runs
// later, or the banner stays busy and HideIfNotBusy never hides it.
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

// The listener pointer doubles as the enabled state, so enabling twice registers one listener and
// disabling twice does nothing.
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

// Returning true claims the touch. That brings the matching onTouchEnded here and, as the listener
// consumes touches, keeps the touch from listeners behind the banner.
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
    // The banner leaves the tree before the event goes out, so a listener already finds it without
    // a parent.
    removeFromParent();
    sendEvent(new MRWEvent("Notification hidden", kMRWEventNotificationHidden, new MRWEventData<Notification*>(this)));
    release();
}

// Degrees clockwise for a picture drawn upright. From the left, 30 leans its top right into the
// screen; corners add their bits, so top and left, 1 + 8 = 9, gives 150. The bottom edge and
// unlisted combinations stay upright.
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
    // Anchored at its foot so that the wobble pivots there; half its width to the right puts it
    // exactly over the holder's box.
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    sprite->setPosition(0.5f * sprite->getContentSize().width, 0.0f);
    StartWobble(sprite);

    // The edge rotation sits on the holder and the wobble on the sprite, so the relative wobble
    // turns never disturb the lean.
    engine::Node* holder = engine::Node::create();
    holder->setAnchorPoint(engine::Vec2(0.5f, 0.75f));
    holder->setContentSize(sprite->getContentSize());
    holder->addChild(sprite, 0, kCharacterSpriteTag);
    holder->setRotation(GetEdgeRotation(edge));
    return holder;
}

void Notification::StartWobble(engine::Node* node)
{
    // The action turns by -10 and then +10, so starting 5 degrees ahead makes the sway even: +5 to
    // -5 around the original angle.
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
    // The bubble finishes at 0.2 + 0.3 = 0.5 s, after the 0.4 s slide, so it is the bubble's
    // sequence that reports the end of the show.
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
    // The slide takes 0.3 s against the bubble's 0.2 s, so it finishes last and carries
    // OnHideFinished, which may release the banner. Pass the same slide as on entry, since it is
    // negated here to return to the start.
    runAction(engine::Sequence::create(engine::EaseBackIn::create(engine::MoveBy::create(0.3f, -slide)),
                                       engine::CallFunc::create([this] { OnHideFinished(); })));
}

// The holder's own position is ignored; its anchor is taken to lie at `position`. A 100 x 200
// holder anchored at (50, 150) and turned 180 degrees spans -50 to 50 across and -50 to 150 up,
// relative to `position`.
void Notification::SpeakerBox(const engine::Node* character, const engine::Vec2& position, float (&box)[4])
{
    // The holder turned about its anchor, as the banner at `position` draws it.
    const engine::Size size = character->getContentSize();
    const engine::Vec2 anchor = character->getAnchorPointInPoints();
    const float radians = character->getRotation() * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Starts inside out so that the first corner replaces all four sides.
    box[0] = box[1] = 1e9f;
    box[2] = box[3] = -1e9f;
    for (const engine::Vec2& corner : {engine::Vec2(0.0f, 0.0f), engine::Vec2(size.width, 0.0f),
                                       engine::Vec2(0.0f, size.height), engine::Vec2(size.width, size.height)})
    {
        const engine::Vec2 local = corner - anchor;
        const engine::Vec2 world = position + engine::Vec2(local.x * c + local.y * s, -local.x * s + local.y * c);
        box[0] = std::min(box[0], world.x);
        box[1] = std::min(box[1], world.y);
        box[2] = std::max(box[2], world.x);
        box[3] = std::max(box[3], world.y);
    }
}

engine::Vec2 Notification::PlaceSpeaker(const engine::Node* character, const engine::Vec2& slot, engine::Vec2& slide)
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float height = character->getContentSize().height;
    const float least = slide.length();
    // A zero slide has no direction to normalise, so it falls back to straight up, which avoids
    // dividing by zero.
    const engine::Vec2 direction = least > 0.0f ? slide * (1.0f / least) : engine::Vec2(0.0f, 1.0f);

    // The sway turns the picture 5 degrees each way about its foot.
    const float margin = 0.1f * height;
    engine::Vec2 shown = slot + slide * 0.47f;
    float box[4];
    SpeakerBox(character, shown, box);
    // Answers how far to move one axis so that low..high fits inside the margins. On a screen from
    // 0 to 1000 with margin 20, a box from -30 to 70 moves by 50, to 20..120. A box too large for
    // the margins is centred instead.
    const auto shift = [margin](float low, float high, float from, float to) {
        if (high - low > to - from - 2.0f * margin)
            return (from + to) / 2.0f - (low + high) / 2.0f;
        if (low < from + margin)
            return from + margin - low;
        if (high > to - margin)
            return to - margin - high;
        return 0.0f;
    };
    shown.x += shift(box[0], box[2], origin.x, origin.x + visible.width);
    shown.y += shift(box[1], box[3], origin.y, origin.y + visible.height);

    // The step is at least 1, so the search advances even for a character of no height; the loop's
    // cap bounds it.
    const float step = std::max(1.0f, 0.05f * height);
    float reach = least;
    for (int i = 0; i < 200; ++i, reach += step)
    {
        // Tests the start position for this reach: the slide is long enough once the box lies
        // wholly beyond one screen side, touching included.
        SpeakerBox(character, shown - direction * reach, box);
        if (box[2] <= origin.x || box[0] >= origin.x + visible.width || box[3] <= origin.y ||
            box[1] >= origin.y + visible.height)
            break;
    }
    slide = direction * reach;
    // Start plus slide equals `shown`, so a MoveBy of the updated slide ends exactly at the fitted
    // place.
    return shown - slide;
}
