#pragma once

#include "actions/ActionInterval.h"
#include "scene/AnimationFrame.h"

#include <memory>
#include <vector>

namespace engine {

class Animation;
class EventCustom;
class SpriteFrame;

// Shows the frames of a frame animation on a sprite, each at its share of one loop. A frame
// with user information sends "ENAnimationFrameDisplayedNotification" each time it is shown;
// the event's user data is an AnimationFrame::DisplayedEventInfo.
class Animate : public ActionInterval
{
public:
    static constexpr const char* FRAME_DISPLAYED_EVENT = "ENAnimationFrameDisplayedNotification";

    static Animate* create(Animation* animation);

    ~Animate() override;

    // The duration is one loop times the loops.
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    // Retained.
    void setAnimation(Animation* animation);

    // Over a clone of the animation.
    Animate* clone() const override;
    // The frames in reverse order, each a clone.
    Animate* reverse() const override;
    // The target must be a sprite; other nodes show nothing.
    void startWithTarget(Node* target) override;
    // Puts the frame from before the start back when the animation asks for it.
    void stop() override;
    void update(float t) override;

protected:
    Animate() = default;

    void sendFrameDisplayedEvent(AnimationFrame* frame);

    std::vector<float> _frameStartTimes;
    int _nextFrameIndex = 0;
    SpriteFrame* _frameAtStart = nullptr; // retained
    unsigned int _loopsBegun = 0;
    Animation* _animation = nullptr; // retained
    std::unique_ptr<EventCustom> _frameDisplayedEvent;
    AnimationFrame::DisplayedEventInfo _frameDisplayedEventInfo;
};

} // namespace engine
