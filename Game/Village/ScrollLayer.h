#pragma once

#include "math/Size.h"
#include "math/Vec2.h"
#include "platform/Clock.h"
#include "scene/Layer.h"

#include <functional>

// The full-screen layer that holds the village map: one-finger drags, a short glide after a
// fling, a clamp that keeps the map over the screen, and a double tap that centres the tapped
// point. Its owner forwards the touches.
class ScrollLayer : public engine::Layer
{
public:
    static constexpr int kStateIdle = 0;
    static constexpr int kStateDragging = 1;
    static constexpr int kStateGliding = 2;

    // Autoreleased; the content becomes a child.
    static ScrollLayer* create(engine::Node* content);

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch*, engine::Event*) override {}

    // Origin relative to the content's bottom-left corner.
    void SetBounds(const engine::Vec2& origin, const engine::Size& size);
    // Bounds taller than the screen lose the given share of what does not fit below the screen's
    // lower edge, the rest above its top.
    void RestOnBottomEdge(float shareBelow);
    // `point` in the content's space.
    void scrollToCenterOnPoint(const engine::Vec2& point, float duration);
    void ClampContent();

    // Other than idle while a drag, glide or centring is under way; a drag that ended without a
    // glide stays dragging until the next touch.
    int GetState() const { return miState; }
    engine::Node* GetContent() const { return mpContent; }

    std::function<void()> onScrollMoved;
    std::function<void()> onScrollEnded;

private:
    // Seconds on the product's clock, accumulated since the last restart.
    struct Stopwatch
    {
        engine::ClockTime start;
        float accumulated = 0.0f;
        void restart();
        float seconds() const;
    };

    ScrollLayer() = default;

    engine::Size boundsSize() const;
    engine::Vec2 boundsAnchor() const;
    engine::Vec2 boundsPosition() const;
    engine::Vec2 boundsOffset() const;
    void placeBounds(const engine::Vec2& position);
    void runMove(engine::Vec2 displacement, float duration, bool easeInOut);
    static engine::ClockTime now();

    bool mbHasBounds = false;
    engine::Vec2 mBoundsOrigin;
    engine::Size mBoundsSize;
    engine::Node* mpContent = nullptr;
    int miState = kStateIdle;
    engine::Vec2 mDragStart;
    engine::ClockTime mPreviousTouchTime;
    engine::ClockTime mTouchTime;
    engine::Vec2 mPreviousTouchStart;
    engine::Vec2 mVelocity;
    Stopwatch mDragClock;
    float mfLastMoveTime = 0.0f;
};
