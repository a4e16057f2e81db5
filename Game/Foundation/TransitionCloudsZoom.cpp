/*
 * Stores the point and factor of a zooming cloud transition and derives the shift that centres the
 * point.
 */
#include "Foundation/TransitionCloudsZoom.h"

#include "director/Director.h"

bool TransitionCloudsZoom::InitWithZoom(SceneCreator creator, const engine::Vec2& point, float zoomFactor)
{
    if (!InitWithCreator(std::move(creator)))
        return false;
    mPoint = point;
    mfZoomFactor = zoomFactor;
    AddClouds();
    return true;
}

engine::Vec2 TransitionCloudsZoom::ZoomOffset() const
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(window.width / 2.0f, window.height / 2.0f);
    // In a window 800 by 600, point (300, 300) and factor 2 give (200, 0).
    return (centre - mPoint) * mfZoomFactor;
}
