#pragma once

#include "Foundation/TransitionCloudsZoom.h"

// The clouds close over the old scene; the new one zooms out from a point of its own while
// they open.
class TransitionCloudsZoomOut : public TransitionCloudsZoom
{
public:
    // The point is in the incoming scene's coordinates.
    static TransitionCloudsZoomOut* create(SceneCreator creator, const engine::Vec2& point, float zoomFactor);

protected:
    void hideOutScene() override;
    void showInScene() override;

private:
    friend class TransitionCloudsZoom;
    TransitionCloudsZoomOut() = default;
};
