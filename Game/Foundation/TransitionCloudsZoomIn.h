#pragma once

#include "Foundation/TransitionCloudsZoom.h"

// The old scene zooms in on a point of its own while the clouds close; the new one appears
// as the clouds open.
class TransitionCloudsZoomIn : public TransitionCloudsZoom
{
public:
    // The point is in the outgoing scene's coordinates.
    static TransitionCloudsZoomIn* create(SceneCreator creator, const engine::Vec2& point, float zoomFactor);

protected:
    void hideOutScene() override;
    void showInScene() override;

private:
    friend class TransitionCloudsZoom;
    TransitionCloudsZoomIn() = default;
};
