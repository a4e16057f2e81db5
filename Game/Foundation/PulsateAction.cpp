#include "Foundation/PulsateAction.h"

#include "actions/ActionManager.h"
#include "scene/Node.h"

PulsateAction::~PulsateAction()
{
    if (mpIntro != nullptr)
        mpIntro->release();
    // The target may be gone by now (its clean-up drops its actions without stopping them), so
    // the loop leaves through the manager, which finds it by key alone.
    if (mpLoopManager != nullptr)
    {
        mpLoopManager->removeAction(mpLoop);
        mpLoopManager->release();
    }
    if (mpLoop != nullptr)
        mpLoop->release();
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
    if (_target == nullptr || mpLoop == nullptr || mpLoopManager != nullptr)
        return;
    mpLoopManager = _target->getActionManager();
    if (mpLoopManager != nullptr)
        mpLoopManager->retain();
    _target->runAction(mpLoop);
}
