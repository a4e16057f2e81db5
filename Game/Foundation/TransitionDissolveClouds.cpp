/*
 * Uses one animation section twice: paused on its first frame as the cover, then played through to
 * uncover, with its callback ending the transition.
 */
#include "Foundation/TransitionDissolveClouds.h"

#include "Foundation/SamAnimNode.h"

TransitionDissolveClouds* TransitionDissolveClouds::create(SceneCreator creator)
{
    return CreateWithClouds<TransitionDissolveClouds>(std::move(creator));
}

void TransitionDissolveClouds::hideOutScene()
{
    if (mpClouds == nullptr)
        return CoverWithColor();
    // The opening section's first frame shows the clouds closed.
    mpClouds->PlaySection("02", false);
    mpClouds->Pause();
    // A paused frame has no ending to wait for, so covering is reported at once.
    onHideOutSceneFinished();
}

void TransitionDissolveClouds::showInScene()
{
    if (mpClouds == nullptr)
        return UncoverColor();
    PlayTransitionSound();
    mpClouds->SkipNextAdvance();
    mpClouds->PlaySectionWithCallback("02", [this] { finishTransition(); }, false);
}
