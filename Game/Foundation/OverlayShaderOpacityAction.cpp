/*
 * Blends an alpha over the action's progress and writes it, with black, into the overlay uniform
 * of the target's program state on each update; without a target or a state the step does nothing.
 */
#include "Foundation/OverlayShaderOpacityAction.h"

#include "renderer/GLProgramState.h"
#include "scene/Node.h"

OverlayShaderOpacityAction* OverlayShaderOpacityAction::create(float fromAlpha, float toAlpha, float duration)
{
    auto* action = new OverlayShaderOpacityAction();
    action->initWithDuration(duration);
    action->mfFrom = fromAlpha;
    action->mfTo = toAlpha;
    action->autorelease();
    return action;
}

OverlayShaderOpacityAction* OverlayShaderOpacityAction::clone() const
{
    return create(mfFrom, mfTo, _duration);
}

OverlayShaderOpacityAction* OverlayShaderOpacityAction::reverse() const
{
    return nullptr;
}

void OverlayShaderOpacityAction::update(float t)
{
    if (_target == nullptr)
        return;
    engine::GLProgramState* state = _target->getGLProgramState();
    // From 0 to 0.6, a t of 0.5 writes an alpha of 0.3.
    if (state != nullptr)
        state->setUniformVec4("u_overlayColor", 0.0f, 0.0f, 0.0f, mfFrom + (mfTo - mfFrom) * t);
}
