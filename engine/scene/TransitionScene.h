#pragma once

#include "scene/Scene.h"

namespace engine {

// Holds the outgoing and the incoming scene while one replaces the other. Subclasses set the
// scenes, the duration and the flags, and finish the switch themselves. Input is off while it runs.
class TransitionScene : public Scene
{
public:
    ~TransitionScene() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Draws both scenes: the incoming one last when it is on top.
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;

    virtual void sceneOrder() { _isInSceneOnTop = true; }

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }

protected:
    TransitionScene() = default;

    Scene* _inScene = nullptr;  // retained
    Scene* _outScene = nullptr; // retained
    float _duration = 0.0f;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;
};

} // namespace engine
