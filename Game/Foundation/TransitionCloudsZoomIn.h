#pragma once

#include "Foundation/TransitionDeferredLoad.h"

#include "math/Vec2.h"

// The old scene zooms in on a point of its own while the clouds close; the new one appears
// as the clouds open.
class TransitionCloudsZoomIn : public TransitionDeferredLoad
{
public:
    // The point is in the outgoing scene's coordinates.
    static TransitionCloudsZoomIn* create(SceneCreator creator, const engine::Vec2& point, float zoomFactor);

protected:
    void hideOutScene() override;
    void showInScene() override;

private:
    TransitionCloudsZoomIn() = default;

    // How far the zoomed scene is moved: the point goes to the window's centre, magnified.
    engine::Vec2 ZoomOffset() const;

    engine::Vec2 mPoint;
    float mfZoomFactor = 1.0f;
};
