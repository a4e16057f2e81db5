#include "scene/TransitionScene.h"

#include "events/EventDispatcher.h"

namespace engine {

TransitionScene::~TransitionScene()
{
    safeRelease(_inScene);
    safeRelease(_outScene);
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    Node::draw(renderer, transform, transformUpdated);
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* last = _isInSceneOnTop ? _inScene : _outScene;
    if (first != nullptr)
        first->visit(renderer, transform, transformUpdated);
    if (last != nullptr)
        last->visit(renderer, transform, transformUpdated);
}

void TransitionScene::onEnter()
{
    Node::onEnter();
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setEnabled(false);
    if (_outScene != nullptr)
        _outScene->onExitTransitionDidStart();
    if (_inScene != nullptr)
        _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Node::onExit();
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setEnabled(true);
    if (_outScene != nullptr)
        _outScene->onExit();
    if (_inScene != nullptr)
        _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Node::cleanup();
    if (_isSendCleanupToScene && _outScene != nullptr)
        _outScene->cleanup();
}

} // namespace engine
