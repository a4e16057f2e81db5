#include "Foundation/TransitionClouds.h"

#include "Foundation/SamAnimNode.h"

TransitionClouds* TransitionClouds::create(SceneCreator creator)
{
    auto* transition = new TransitionClouds();
    if (!transition->InitWithCreator(std::move(creator)))
    {
        delete transition;
        return nullptr;
    }
    transition->AddClouds();
    transition->autorelease();
    return transition;
}

void TransitionClouds::hideOutScene()
{
    if (mpClouds == nullptr)
        return CoverWithColor();
    PlayTransitionSound();
    mpClouds->PlaySectionWithCallback("01", [this] { onHideOutSceneFinished(); }, false);
}

void TransitionClouds::showInScene()
{
    if (mpClouds == nullptr)
        return UncoverColor();
    // The frame that built the new scene was long; it must not carry the clouds ahead.
    mpClouds->SkipNextAdvance();
    mpClouds->PlaySectionWithCallback("02", [this] { finishTransition(); }, false);
}
