#pragma once

#include "Foundation/TransitionDeferredLoad.h"

#include "math/Vec2.h"

// The clouds close over the old scene; the new one zooms out from a point of its own while
// they open.
class TransitionCloudsZoomOut : public TransitionDeferredLoad
{
public:
    // The point is in the incoming scene's coordinates.
    static TransitionCloudsZoomOut* create(SceneCreator creator, const engine::Vec2& point, float zoomFactor);

protected:
    void hideOutScene() override;
    void showInScene() override;

private:
    TransitionCloudsZoomOut() = default;

    // How far the zoomed scene is moved: the point goes to the window's centre, magnified.
    engine::Vec2 ZoomOffset() const;

    engine::Vec2 mPoint;
    float mfZoomFactor = 1.0f;
};
