/*
 * Runs a scene change in which the next scene is built only once the old one is covered. onEnter
 * disables the event dispatcher and calls hideOutScene; when the cover has closed,
 * onHideOutSceneFinished waits for the ready check, if one is set, and BuildInScene drops the old
 * scene, makes the new one and calls showInScene. That has to lead to finishTransition, which
 * enables events again and hands the new scene to the director. The cover is the cloud animation
 * or, failing that, a black layer.
 */
#include "Foundation/TransitionDeferredLoad.h"

#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"

#include "actions/CallFunc.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "platform/Clock.h"
#include "scene/LayerColor.h"
#include "textures/TextureCache.h"

namespace {

constexpr float kFallbackFadeDuration = 0.6f;

} // namespace

bool TransitionDeferredLoad::InitWithCreator(SceneCreator creator)
{
    ENGINE_ASSERT(creator && "mSceneCreator");
    if (!Scene::init())
        return false;
    mSceneCreator = std::move(creator);
    engine::Director* director = engine::Director::getInstance();
    _outScene = director != nullptr ? director->getRunningScene() : nullptr;
    // An empty scene stands in when nothing is running, so the later steps need no special case.
    if (_outScene == nullptr)
        _outScene = engine::Scene::create();
    _outScene->retain();
    return true;
}

void TransitionDeferredLoad::onEnter()
{
    Node::onEnter();
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    hideOutScene();
}

void TransitionDeferredLoad::onExit()
{
    // Neither scene is told here: BuildInScene has already made the old one exit, and the new one
    // has to stay entered.
    Node::onExit();
}

void TransitionDeferredLoad::cleanup()
{
    Node::cleanup();
}

void TransitionDeferredLoad::draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated)
{
    Node::draw(renderer, transform, transformUpdated);
    if (_outScene != nullptr)
        _outScene->visit(renderer, transform, transformUpdated);
    // Under a whole colour the first draw of a scene (where a software driver compiles its new
    // shader states) waits for the next frame, so that it is not paid in the frame that built it.
    // The clouds' sheet may not cover every pixel, so under them the scene is drawn at once.
    const bool coveredByColour = mpClouds == nullptr && mpColorLayer != nullptr;
    if (_inScene != nullptr &&
        !(coveredByColour && mbBuilt && engine::Director::getInstance()->getTotalFrames() == muBuiltInFrame))
        _inScene->visit(renderer, transform, transformUpdated);
}

bool TransitionDeferredLoad::HandleEvent(const MRWEvent&)
{
    return false;
}

void TransitionDeferredLoad::RegisterEvents() {}

// The check is read when the cover has closed, so it has to be set before then.
void TransitionDeferredLoad::WaitBeforeBuilding(std::function<bool()> ready, float boundSeconds)
{
    mReady = std::move(ready);
    mfWaitBound = boundSeconds;
}

void TransitionDeferredLoad::onHideOutSceneFinished()
{
    // Counted frames must not depend on how fast the machine decodes.
    if (mReady && !mReady() && engine::Clock::isVirtual())
        engine::Director::getInstance()->getTextureCache()->finishAsyncLoads();
    // Asked again, as the loads may just have been finished. A node that is not running would get
    // no scheduled steps, so it builds at once.
    if (mReady && !mReady() && isRunning())
    {
        if (!mbWaiting)
        {
            mbWaiting = true;
            mfWaited = 0.0f;
            schedule(static_cast<engine::ScheduleSelector>(&TransitionDeferredLoad::WaitStep));
        }
        return;
    }
    BuildInScene();
}

void TransitionDeferredLoad::WaitStep(float dt)
{
    mfWaited += dt;
    const bool ready = mReady();
    // With a bound of 2 seconds and steps of 0.5, the fourth step builds even if the check still
    // fails.
    if (!ready && mfWaited < mfWaitBound)
        return;
    if (!ready)
        engine::log("TransitionDeferredLoad: the next scene's sheets are not ready after %.1f s - building it anyway",
                    static_cast<double>(mfWaited));
    // Unscheduled before building, or the next step would build a second scene.
    unschedule(static_cast<engine::ScheduleSelector>(&TransitionDeferredLoad::WaitStep));
    mbWaiting = false;
    mReady = nullptr;
    BuildInScene();
}

void TransitionDeferredLoad::BuildInScene()
{
    // The old scene exits and is released before the creator runs, so this transition does not
    // hold both at once. Cleanup is left to the director's setting.
    if (_outScene != nullptr)
    {
        _outScene->onExit();
        engine::Director* director = engine::Director::getInstance();
        if (director != nullptr && director->isSendCleanupToScene())
            _outScene->cleanup();
        _outScene->release();
        _outScene = nullptr;
    }

    engine::Scene* mpInScene = mSceneCreator();
    ENGINE_ASSERT(mpInScene);
    mbBuilt = true;
    // draw compares this with the current frame to put off the first visit under a colour layer.
    muBuiltInFrame = engine::Director::getInstance()->getTotalFrames();
    _inScene = mpInScene;
    _inScene->retain();
    _inScene->onEnter();
    showInScene();
}

void TransitionDeferredLoad::finishTransition()
{
    // Events were off since onEnter, and the new scene needs them from here on.
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setEnabled(true);
    engine::Director::getInstance()->replaceScene(_inScene);
    _inScene->onEnterTransitionDidFinish();
}

void TransitionDeferredLoad::AddClouds()
{
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("Animations/cloud_transition.sam");
    mpClouds = SamAnim::SamAnimNode::Create(path);
    // Without the animation mpClouds stays null, which is what hideOutScene and showInScene test
    // before they use the colour layer instead.
    if (mpClouds == nullptr)
    {
        AddColorLayer(engine::Color3B(0, 0, 0), kFallbackFadeDuration);
        return;
    }
    mpClouds->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    mpClouds->setPosition(window.width / 2.0f, window.height / 2.0f);
    addChild(mpClouds);
}

void TransitionDeferredLoad::AddColorLayer(const engine::Color3B& color, float duration)
{
    mfFadeDuration = duration;
    mpColorLayer = engine::LayerColor::create(engine::Color4B(color.r, color.g, color.b, 255));
    // Starts invisible, so that CoverWithColor can fade it in.
    mpColorLayer->setOpacity(0);
    mpColorLayer->setPosition(0, 0);
    addChild(mpColorLayer);
}

void TransitionDeferredLoad::CoverWithColor()
{
    // Covering and uncovering each take half of the duration: 0.6 gives 0.3 seconds each way. The
    // colour layer has to exist by now.
    mpColorLayer->runAction(engine::Sequence::create(engine::FadeTo::create(mfFadeDuration / 2.0f, 255),
                                                     engine::CallFunc::create([this] { onHideOutSceneFinished(); })));
}

void TransitionDeferredLoad::UncoverColor()
{
    mpColorLayer->runAction(engine::Sequence::create(engine::FadeTo::create(mfFadeDuration / 2.0f, 0),
                                                     engine::CallFunc::create([this] { finishTransition(); })));
}

void TransitionDeferredLoad::PlayTransitionSound()
{
    SoundPlayHook::PlaySound(kCloudSound, false, 0.0f, 1.0f);
}
