/*
 * Closes the clouds over a still scene, then shrinks the new scene to its normal size as they
 * open. The end of section "01" leads to building the new scene, and the end of section "02"
 * finishes the transition.
 */
#include "Foundation/TransitionCloudsZoomOut.h"

#include "Foundation/SamAnimNode.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseInOut.h"
#include "actions/MoveBy.h"
#include "actions/ScaleBy.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"

TransitionCloudsZoomOut* TransitionCloudsZoomOut::create(SceneCreator creator, const engine::Vec2& point, float zoomFactor)
{
    return CreateZoom<TransitionCloudsZoomOut>(std::move(creator), point, zoomFactor);
}

void TransitionCloudsZoomOut::hideOutScene()
{
    if (mpClouds == nullptr)
        return CoverWithColor();
    PlayTransitionSound();
    mpClouds->PlaySectionWithCallback("01", [this] { onHideOutSceneFinished(); }, false);
}

void TransitionCloudsZoomOut::showInScene()
{
    if (mpClouds == nullptr)
        return UncoverColor();
    const engine::Vec2 offset = ZoomOffset();
    // The scene starts enlarged and shifted, and the relative actions below undo both: with factor
    // 2 a scale of 1 becomes 2, and ScaleBy 0.5 brings it back to 1. The factor must not be zero.
    _inScene->setScale(_inScene->getScale() * mfZoomFactor);
    _inScene->setPosition(_inScene->getPosition() + offset);
    _inScene->runAction(engine::Spawn::create(
        engine::EaseInOut::create(engine::MoveBy::create(1.0f, -offset), 4.0f),
        engine::EaseInOut::create(engine::ScaleBy::create(1.0f, 1.0f / mfZoomFactor), 4.0f),
        engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([this] {
            // Called here because the clouds start only now, 0.3 seconds into the zoom.
            mpClouds->SkipNextAdvance();
            mpClouds->PlaySectionWithCallback("02", [this] { finishTransition(); }, false);
        }))));
}
