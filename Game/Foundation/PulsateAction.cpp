#include "Foundation/PulsateAction.h"

#include "scene/Node.h"

PulsateAction::~PulsateAction()
{
    if (mpIntro != nullptr)
        mpIntro->release();
    if (mpLoop != nullptr)
    {
        // The target's clean-up drops every action and stops none, so the loop may still name it.
        if (mpLoopTarget != nullptr && mpLoop->getTarget() == mpLoopTarget)
            mpLoopTarget->stopAction(mpLoop);
        mpLoop->release();
    }
}

void PulsateAction::SetActions(engine::ActionInterval* intro, engine::ActionInterval* loop)
{
    intro->retain();
    loop->retain();
    mpIntro = intro;
    mpLoop = loop;
}

void PulsateAction::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    if (mpIntro != nullptr)
        mpIntro->startWithTarget(target);
}

void PulsateAction::step(float dt)
{
    // Stepping a finished intro again would call its last step again and restart the loop.
    if (mpIntro != nullptr && !mpIntro->isDone())
        mpIntro->step(dt);
}

void PulsateAction::RunLoop()
{
    if (_target == nullptr || mpLoop == nullptr)
        return;
    mpLoopTarget = _target;
    _target->runAction(mpLoop);
}
