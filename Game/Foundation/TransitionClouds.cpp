#include "Foundation/TransitionClouds.h"

#include "Foundation/SamAnimNode.h"

TransitionClouds* TransitionClouds::create(SceneCreator creator)
{
    return CreateWithClouds<TransitionClouds>(std::move(creator));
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
