#pragma once

#include "Foundation/TransitionDeferredLoad.h"

// Clouds close over the old scene and open over the new one.
class TransitionClouds : public TransitionDeferredLoad
{
public:
    static TransitionClouds* create(SceneCreator creator);

protected:
    void hideOutScene() override;
    void showInScene() override;

private:
    friend class TransitionDeferredLoad;
    TransitionClouds() = default;
};
