#pragma once

#include "scene/Node.h"

#include <functional>

namespace engine {
class Sprite;
}

class EntityBubble;

enum FingerPointerKind
{
    kFingerPointerTap = 0,
    kFingerPointerTouchAndHold = 1,
    kFingerPointerSwipe = 2,
};

// A hand that shows the player what to touch. Its animation runs while the pointer has a
// parent: adding it starts the animation of its kind, removing it stops the hand.
class FingerPointer : public engine::Node
{
public:
    static FingerPointer* create(int kind, float angle);

    virtual bool init(int kind, float angle);

    void setParent(engine::Node* parent) override;
    void setOpacity(std::uint8_t opacity) override;

    void setPositionToParentCenter();
    void FadeIn();
    void FadeOut();
    void FadeOutAndRemove();
    void setHandFlippedX(bool flipped);
    // Whether the hand, as drawn now and not faded out, covers the point (world space).
    bool HandContains(const engine::Vec2& worldPoint) const;
    // Players tap the hand rather than what it points at: a tap begun and ended on the hand is
    // taken and runs `tap`, the tap on the target, unless `leave` says another control under the
    // hand takes it.
    void ForwardTapsTo(std::function<void()> tap, std::function<bool(const engine::Vec2& worldPoint)> leave = {});
    // Whether a shown, enabled menu item under `root`, other than `except`, covers the point.
    static bool HasItemAt(const engine::Node* root, const engine::Vec2& worldPoint, const engine::Node* except);

    engine::Sprite* getHand() const { return mpHand; }
    EntityBubble* getHoldBubble() const { return mpHoldBubble; }

    // The hand's offset from the target point for a press along `angle` degrees.
    static engine::Vec2 PressOffset(float angle);

private:
    void scheduleAnimation();
    void scheduleTapAnimation();
    void scheduleTouchAndHoldAnimation();
    void scheduleSwipeAnimation();

    engine::Sprite* mpHand = nullptr;
    EntityBubble* mpHoldBubble = nullptr;
    float mfAngle = 0.0f;
    int miKind = kFingerPointerTap;
};
