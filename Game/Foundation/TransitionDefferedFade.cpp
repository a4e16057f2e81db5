/*
 * Builds the fade in a fixed order: a refused creator yields null before any colour layer exists,
 * and a finished transition is returned autoreleased.
 */
#include "Foundation/TransitionDefferedFade.h"

TransitionDefferedFade* TransitionDefferedFade::create(const engine::Color3B& color, SceneCreator creator,
                                                       float duration)
{
    auto* transition = new TransitionDefferedFade();
    if (!transition->InitWithCreator(std::move(creator)))
    {
        delete transition;
        return nullptr;
    }
    transition->AddColorLayer(color, duration);
    transition->autorelease();
    return transition;
}
