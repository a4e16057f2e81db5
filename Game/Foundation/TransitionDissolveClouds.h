#pragma once

#include "Foundation/TransitionDeferredLoad.h"

// Closed clouds appear at a stroke over the old scene, then open over the new one.
class TransitionDissolveClouds : public TransitionDeferredLoad
{
public:
    static TransitionDissolveClouds* create(SceneCreator creator);

protected:
    void hideOutScene() override;
    void showInScene() override;

private:
    friend class TransitionDeferredLoad;
    TransitionDissolveClouds() = default;
};
