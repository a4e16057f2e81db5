#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstdint>
#include <string>

namespace engine {
class ActionInterval;
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

class KVScene;

// The banner kinds of the banner queue, by value (1007 is the dialog banner).
using NotificationType = std::int32_t;

// The screen edge a banner's character peeks in from: bits 1 top, 2 right, 4 bottom, 8 left.
using BannerEdge = std::int32_t;

// Base of every in-game banner. Busy while a show or hide animation runs, so that the back key
// and taps cannot cut one short. When a banner has hidden itself it sends "Notification hidden"
// (193) with itself as payload.
class Notification : public engine::Node
{
public:
    static constexpr std::int32_t kZOrder = 200;
    static constexpr std::int32_t kCharacterSpriteTag = 1010;

    NotificationType GetNotificationType() const { return meType; }
    bool IsBusy() const { return mbBusy; }
    bool IsTouchEnabled() const { return mpTouchListener != nullptr; }

    bool init() override;

    virtual void Show(KVScene* scene);
    virtual void Hide();
    virtual void HideIfNotBusy();
    virtual void SetTouchEnabled(bool enabled);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void OnShowFinish();
    virtual void OnHideFinished();

    // An autoreleased holder whose picture peeks in from `edge` and wobbles.
    static engine::Node* CreatePeekingCharacter(const std::string& frameName, BannerEdge edge);
    static float GetEdgeRotation(BannerEdge edge);
    static void StartWobble(engine::Node* node);
    static engine::ActionInterval* CreateWobbleAction();

protected:
    explicit Notification(NotificationType type) : meType(type) {}

    // The speech-bubble banners' entrance: the banner slides in by `slide` and its bubble pops up
    // to `bubbleScale`, then OnShowFinish. The exit runs it backwards, then OnHideFinished.
    void RunBubbleSlideIn(engine::Node* bubble, const engine::Vec2& slide, const engine::Vec2& bubbleScale);
    void RunBubbleSlideOut(engine::Node* bubble, const engine::Vec2& slide, const engine::Vec2& bubbleScale);

    // A speaker peeking from the edge is read as cut off, and one left on the edge before its
    // entrance or after its exit as a stray: the banner for `slot` is placed where the whole of
    // `character` shows, with room for its sway, and `slide` (at least as long as given) grows
    // until the speaker starts wholly outside the screen. Answers the start position.
    static engine::Vec2 PlaceSpeaker(const engine::Node* character, const engine::Vec2& slot, engine::Vec2& slide);
    // The speaker's drawn box (left, bottom, right, top) with the banner at `position`.
    static void SpeakerBox(const engine::Node* character, const engine::Vec2& position, float (&box)[4]);

    NotificationType meType;
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    bool mbBusy = false;
};
