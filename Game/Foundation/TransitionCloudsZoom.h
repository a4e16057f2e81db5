#pragma once

#include "Foundation/TransitionDeferredLoad.h"

#include "math/Vec2.h"

// What the two zooming cloud transitions share: the point zoomed on and by how much.
class TransitionCloudsZoom : public TransitionDeferredLoad
{
protected:
    TransitionCloudsZoom() = default;

    bool InitWithZoom(SceneCreator creator, const engine::Vec2& point, float zoomFactor);

    // How far the zoomed scene is moved: the point goes to the window's centre, magnified.
    engine::Vec2 ZoomOffset() const;

    // The transition made and autoreleased, or null when its creator is refused.
    template <typename Transition>
    static Transition* CreateZoom(SceneCreator creator, const engine::Vec2& point, float zoomFactor)
    {
        auto* transition = new Transition();
        if (!transition->InitWithZoom(std::move(creator), point, zoomFactor))
        {
            delete transition;
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }

    engine::Vec2 mPoint;
    float mfZoomFactor = 1.0f;
};
