#pragma once

#include "scene/Node.h"

#include <functional>

namespace engine {
class MenuItem;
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
    // The same for an item: it looks pressed while the hand is, and a tap ended on the hand
    // activates it when it takes taps then.
    void ForwardTapsTo(engine::MenuItem* item, std::function<bool(const engine::Vec2& worldPoint)> leave = {});
    // For a holder whose listener takes every touch (a lesson that holds the screen): the same
    // forwarding with no listener of the hand's own; the holder hands it its touches through the
    // three below. Began answers whether the hand took the touch; the others act only on one it took.
    void ForwardHeldTapsTo(engine::MenuItem* item);
    bool BeginForwardedTap(const engine::Vec2& worldPoint);
    void EndForwardedTap(const engine::Vec2& worldPoint);
    void CancelForwardedTap();
    bool IsForwardingTap() const { return mbForwarding; }
    // Whether the item and the menu it stands in take taps.
    static bool TakesTaps(const engine::MenuItem* item);
    // Whether a shown menu item that takes taps, under `root` and other than `except`, covers the point.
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

    void Forward(std::function<void()> tap, std::function<void(bool pressed)> press,
                 std::function<bool(const engine::Vec2& worldPoint)> leave, bool ownListener);
    void ForwardToItem(engine::MenuItem* item, std::function<bool(const engine::Vec2& worldPoint)> leave, bool ownListener);

    std::function<void()> mfnTap;
    std::function<void(bool pressed)> mfnPress; // may be empty
    std::function<bool(const engine::Vec2& worldPoint)> mfnLeave; // may be empty
    bool mbForwarding = false; // a touch begun on the hand is on its way

    engine::Sprite* mpHand = nullptr;
    EntityBubble* mpHoldBubble = nullptr;
    float mfAngle = 0.0f;
    int miKind = kFingerPointerTap;
};
