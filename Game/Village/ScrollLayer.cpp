/*
 * Moves a content node under a finger and keeps its bounds over the visible screen. A touch begins
 * idle, becomes a drag once it passes a threshold, and on lifting either stops or goes into a
 * glide run by an action. Drag and clamp work on the centre of the bounds, or on the content's
 * anchor while no bounds are set, through boundsPosition and placeBounds. During a glide the
 * scheduled update clamps every frame, and the action's end unschedules it and reports the end of
 * the scroll.
 */
#include "Village/ScrollLayer.h"

#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "actions/CallFunc.h"
#include "actions/EaseCubicActionInOut.h"
#include "actions/EaseCubicActionOut.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "events/Touch.h"

#include <algorithm>

#include <cmath>

using engine::Size;
using engine::Vec2;

namespace {

constexpr float kDragThreshold = 20.0f;
constexpr float kRestBeforeLift = 0.05f;
constexpr float kGlideDuration = 0.6f;
// Turns speed into glide distance, 0.21 in all: a release at 1000 units per second glides 210
// units.
constexpr float kGlideFactor = 0.35f * 0.6f;
constexpr float kDoubleTapSeconds = 0.4f;
constexpr float kDoubleTapDistance = 10.0f;

} // namespace

engine::ClockTime ScrollLayer::now()
{
    engine::ClockTime time;
    engine::Clock::now(&time);
    return time;
}

void ScrollLayer::Stopwatch::restart()
{
    start = now();
    accumulated = 0.0f;
}

float ScrollLayer::Stopwatch::seconds() const
{
    return accumulated + engine::Clock::secondsBetween(start, now());
}

// A null content is allowed; the public methods and touch handlers then leave the content alone.
// The layer is autoreleased, so it must be added to a parent or retained to live on.
ScrollLayer* ScrollLayer::create(engine::Node* content)
{
    auto* layer = new ScrollLayer();
    if (!layer->init())
    {
        delete layer;
        return nullptr;
    }
    layer->mpContent = content;
    if (content != nullptr)
        layer->addChild(content);
    layer->autorelease();
    return layer;
}

bool ScrollLayer::init()
{
    return Layer::init();
}

// The content may be scaled up to cover a screen wider than its layout: the bounds are measured
// in the layer's space, where the clamp compares them with the screen.
Size ScrollLayer::boundsSize() const
{
    const Size size = mbHasBounds ? mBoundsSize : mpContent->getContentSize();
    return Size(size.width * mpContent->getScaleX(), size.height * mpContent->getScaleY());
}

Vec2 ScrollLayer::boundsAnchor() const
{
    return mbHasBounds ? Vec2(0.5f, 0.5f) : mpContent->getAnchorPoint();
}

// Distance from the content's position to the centre of the bounds, in the layer's space. For
// content 1000 wide with anchor 0.5 and bounds from 100 to 700, it is 400 - 500 = -100, or -200 at
// scale 2.
Vec2 ScrollLayer::boundsOffset() const
{
    if (!mbHasBounds)
        return Vec2::ZERO;
    const Size& size = mpContent->getContentSize();
    const Vec2& anchor = mpContent->getAnchorPoint();
    const Vec2 offset = mBoundsOrigin + Vec2(mBoundsSize.width / 2, mBoundsSize.height / 2)
                        - Vec2(anchor.x * size.width, anchor.y * size.height);
    return Vec2(offset.x * mpContent->getScaleX(), offset.y * mpContent->getScaleY());
}

Vec2 ScrollLayer::boundsPosition() const
{
    return mpContent->getPosition() + boundsOffset();
}

// The inverse of boundsPosition: takes where the bounds should be and moves the content to match.
void ScrollLayer::placeBounds(const Vec2& position)
{
    mpContent->setPosition(position - boundsOffset());
}

void ScrollLayer::SetBounds(const Vec2& origin, const Size& size)
{
    mbHasBounds = true;
    mBoundsOrigin = origin;
    mBoundsSize = size;
    ClampContent();
}

// Bounds 1000 high on a screen 600 high exceed it by 400; a share of 0.25 puts 100 below the lower
// edge and 300 above the top. Shares outside 0 to 1 are clamped, and bounds that fit the screen
// are left alone.
void ScrollLayer::RestOnBottomEdge(float shareBelow)
{
    if (mpContent == nullptr)
        return;
    const float bottom = engine::Director::getInstance()->getVisibleOrigin().y;
    const Size size = boundsSize();
    const float excess = size.height - engine::Director::getInstance()->getVisibleSize().height;
    if (excess <= 0.0f)
        return;
    const Vec2 position = boundsPosition();
    const float low = position.y - boundsAnchor().y * size.height;
    placeBounds(position + Vec2(0.0f, bottom - excess * std::clamp(shareBelow, 0.0f, 1.0f) - low));
    ClampContent();
}

// Handles each axis by itself. Larger bounds are shifted just enough to close a gap at one edge:
// with 1000 on a screen of 600, a low edge at 50 moves back to 0. Both edges cannot gap at once,
// so one correction per axis is enough.
void ScrollLayer::ClampContent()
{
    if (mpContent == nullptr)
        return;
    const engine::Director* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Vec2 top = origin + Vec2(visible.width, visible.height);
    const Size size = boundsSize();
    const Vec2 anchor = boundsAnchor();
    Vec2 position = boundsPosition();
    const Vec2 low = position - Vec2(anchor.x * size.width, anchor.y * size.height);
    const Vec2 high = low + Vec2(size.width, size.height);

    if (size.height <= visible.height)
        position.y = visible.height / 2;
    else if (high.y < top.y)
        position.y += top.y - high.y;
    else if (origin.y < low.y)
        position.y += origin.y - low.y;

    if (size.width <= visible.width)
        position.x = visible.width / 2;
    else if (high.x < top.x)
        position.x += top.x - high.x;
    else if (origin.x < low.x)
        position.x += origin.x - low.x;

    placeBounds(position);
}

void ScrollLayer::update(float)
{
    ClampContent();
}

bool ScrollLayer::onTouchBegan(engine::Touch*, engine::Event*)
{
    mTouchTime = now();
    miState = kStateIdle;
    if (mpContent != nullptr)
    {
        mDragStart = boundsPosition();
        // Catches a running glide. Its closing callback will then not run, so the state and the
        // update are reset here and onScrollEnded is not called for that glide.
        mpContent->stopAllActions();
    }
    unscheduleUpdate();
    return true;
}

void ScrollLayer::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    if (mpContent == nullptr)
        return;
    const Vec2 moved = touch->getLocation() - touch->getStartLocation();
    if (miState == kStateIdle)
    {
        // Small movements leave the state idle, so a slightly shaky tap can still count towards a
        // double tap.
        if (std::fabs(moved.x) <= kDragThreshold && std::fabs(moved.y) <= kDragThreshold)
            return;
        mDragClock.restart();
        miState = kStateDragging;
        postEvent("VillageScrollStarted", kMRWEventVillageScrollStarted);
    }
    // A centring started by other code during the touch changes the state, and the finger then no
    // longer moves the map.
    if (miState != kStateDragging)
        return;
    const float t = mDragClock.seconds();
    const float dt = t - mfLastMoveTime;
    // Speed over the latest step; the lower limit on dt avoids dividing by zero when two moves
    // share a time.
    mVelocity = dt >= 0.00001f ? touch->getDelta() * (1.0f / dt) : Vec2::ZERO;
    mfLastMoveTime = t;
    // Placed from the drag's start instead of step by step, so clamping adds no drift: a finger
    // that went 30 past an edge must come back 30 before the map follows.
    placeBounds(mDragStart + moved);
    ClampContent();
    if (onScrollMoved)
        onScrollMoved();
}

void ScrollLayer::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    const engine::ClockTime ended = now();
    const Vec2 start = touch->getStartLocationInView();
    // The time runs from the start of the previous touch to the lift of this one, so both taps
    // must fit into 0.4 seconds. The distance is taken between the two starting points.
    if (miState == kStateIdle && engine::Clock::secondsBetween(mPreviousTouchTime, ended) < kDoubleTapSeconds
        && start.distance(mPreviousTouchStart) <= kDoubleTapDistance && mpContent != nullptr)
    {
        scrollToCenterOnPoint(mpContent->convertToNodeSpace(touch->getLocation()), 0.6f);
    }
    mPreviousTouchTime = mTouchTime;
    mPreviousTouchStart = start;
    if (miState == kStateIdle || mpContent == nullptr)
        return;
    // A finger that rested at least 0.05 seconds before lifting ends the scroll without a glide,
    // since the last speed no longer describes it.
    if (mDragClock.seconds() - mfLastMoveTime >= kRestBeforeLift)
    {
        if (onScrollEnded)
            onScrollEnded();
        return;
    }
    runMove(mVelocity * kGlideFactor, kGlideDuration, false);
}

void ScrollLayer::scrollToCenterOnPoint(const Vec2& point, float duration)
{
    if (mpContent == nullptr)
        return;
    mpContent->stopAllActions();
    unscheduleUpdate();
    const engine::Director* director = engine::Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 centre =
        mpContent->convertToNodeSpace(director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
    // Moves the content opposite to the wanted point: with the screen's centre at 500 and the
    // point at 700, at scale 1, the content goes 200 to the left.
    runMove(centre - point, duration, true);
}

// Callers must have checked mpContent. A glide after a fling eases out only, so it starts fast,
// while centring eases at both ends.
void ScrollLayer::runMove(Vec2 displacement, float duration, bool easeInOut)
{
    miState = kStateGliding;
    engine::ActionInterval* move = engine::MoveBy::create(duration, displacement);
    engine::ActionInterval* eased = easeInOut ? static_cast<engine::ActionInterval*>(engine::EaseCubicActionInOut::create(move))
                                              : static_cast<engine::ActionInterval*>(engine::EaseCubicActionOut::create(move));
    mpContent->runAction(engine::Sequence::create(eased, engine::CallFunc::create([this] {
        // The clamp runs once more after the update stops, so the final position is within bounds,
        // and the state is idle before onScrollEnded, so a listener sees the finished state.
        unscheduleUpdate();
        ClampContent();
        miState = kStateIdle;
        if (onScrollEnded)
            onScrollEnded();
    })));
    scheduleUpdate();
}
