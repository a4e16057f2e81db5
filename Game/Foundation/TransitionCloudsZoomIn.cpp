/*
 * Enlarges the outgoing scene while the clouds close over it. When section "01" ends,
 * onHideOutSceneFinished leads to the new scene being built and to showInScene, where the end of
 * section "02" finishes the transition.
 */
#include "Foundation/TransitionCloudsZoomIn.h"

#include "Foundation/SamAnimNode.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseInOut.h"
#include "actions/MoveBy.h"
#include "actions/ScaleBy.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"

TransitionCloudsZoomIn* TransitionCloudsZoomIn::create(SceneCreator creator, const engine::Vec2& point, float zoomFactor)
{
    return CreateZoom<TransitionCloudsZoomIn>(std::move(creator), point, zoomFactor);
}

void TransitionCloudsZoomIn::hideOutScene()
{
    if (mpClouds == nullptr)
        return CoverWithColor();
    PlayTransitionSound();
    // Move and scale share one duration and one easing, so that shift and size stay in step. The
    // clouds start 0.3 seconds in, over a scene already moving.
    _outScene->runAction(engine::Spawn::create(
        engine::EaseInOut::create(engine::MoveBy::create(1.0f, ZoomOffset()), 4.0f),
        engine::EaseInOut::create(engine::ScaleBy::create(1.0f, mfZoomFactor), 4.0f),
        engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([this] {
            mpClouds->PlaySectionWithCallback("01", [this] { onHideOutSceneFinished(); }, false);
        }))));
    // The outgoing scene's exit may have paused it.
    _outScene->resume();
}

void TransitionCloudsZoomIn::showInScene()
{
    if (mpClouds == nullptr)
        return UncoverColor();
    // The frame that built the new scene was long, and its time must not count for the clouds.
    mpClouds->SkipNextAdvance();
    mpClouds->PlaySectionWithCallback("02", [this] { finishTransition(); }, false);
}
