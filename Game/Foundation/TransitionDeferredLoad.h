#pragma once

#include "Foundation/MRWEventListener.h"

#include "scene/TransitionScene.h"
#include "text/Color3B.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace engine {
class LayerColor;
}

namespace SamAnim {
class SamAnimNode;
}

// A scene change that builds the next scene only once the old one is covered: cover, shut the
// old scene down, call the creator, uncover. Input is off from the start to the end.
class TransitionDeferredLoad : public engine::TransitionScene, public MRWEventListener
{
public:
    using SceneCreator = std::function<engine::Scene*()>;

    // The clouds' whoosh, played in the frame that builds the next scene.
    static constexpr int kCloudSound = 72;

    // Null until the creator has run.
    engine::Scene* GetInScene() const { return _inScene; }

    // Plain node behaviour: the engine transition's own timing is not used.
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated) override;
    using Node::draw;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    // The next scene is built only once `ready` holds, checked each frame after covering, or
    // `boundSeconds` later, with a log line, so that a sheet that never arrives cannot hold
    // the screen covered.
    void WaitBeforeBuilding(std::function<bool()> ready, float boundSeconds);

    // Called by the variants when covering, and uncovering, have ended.
    void onHideOutSceneFinished();
    void WaitStep(float dt);
    void finishTransition();

protected:
    // A transition of the clouds' kind, made, given its clouds and autoreleased; null when its
    // creator is refused.
    template <typename Transition>
    static Transition* CreateWithClouds(SceneCreator creator)
    {
        auto* transition = new Transition();
        if (!transition->InitWithCreator(std::move(creator)))
        {
            delete transition;
            return nullptr;
        }
        transition->AddClouds();
        transition->autorelease();
        return transition;
    }

    TransitionDeferredLoad() = default;

    bool InitWithCreator(SceneCreator creator);
    virtual void hideOutScene() = 0;
    virtual void showInScene() = 0;

    // The cloud node, added to the transition; when the animation cannot be loaded a 0.6 s
    // black fade takes its place so that the screen still changes.
    void AddClouds();
    // The window-sized layer of a fade, transparent at first.
    void AddColorLayer(const engine::Color3B& color, float duration);
    void CoverWithColor();
    void UncoverColor();
    static void PlayTransitionSound();

    void BuildInScene();

    SceneCreator mSceneCreator;
    std::function<bool()> mReady;
    float mfWaitBound = 0.0f;
    float mfWaited = 0.0f;
    bool mbWaiting = false;
    SamAnim::SamAnimNode* mpClouds = nullptr;  // child
    engine::LayerColor* mpColorLayer = nullptr; // child
    float mfFadeDuration = 0.0f;
    // The director's frame the new scene was built in, which draws only the cover over it.
    std::uint32_t muBuiltInFrame = 0;
    bool mbBuilt = false;
};
