#pragma once

#include "Foundation/TransitionDeferredLoad.h"

// The screen fades to a colour in half the duration, the new scene is built, and it fades in
// over the other half.
class TransitionDefferedFade : public TransitionDeferredLoad
{
public:
    static TransitionDefferedFade* create(const engine::Color3B& color, SceneCreator creator, float duration);

protected:
    void hideOutScene() override { CoverWithColor(); }
    void showInScene() override { UncoverColor(); }

private:
    TransitionDefferedFade() = default;
};
