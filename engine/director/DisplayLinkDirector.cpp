#include "director/DisplayLinkDirector.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "platform/Application.h"
#include "platform/HeapTrimmer.h"
#include "textures/HeldTextureStorage.h"

#include <cstdlib>

namespace engine {

void DisplayLinkDirector::mainLoop()
{
    if (_purgeRequested)
    {
        _purgeRequested = false;
        purgeDirector();
        return;
    }
    if (_stopped)
        return;

    drawScene();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    HeldTextureStorage::frameDone();
    // The allocator keeps what was freed for later use, and the process would stay as large as
    // the largest scene and popup it has shown.
    _heapTrimmer.frameDone(_sceneLeft);
    _sceneLeft = false;
    _heapPrefaulter.frameDone();
}

void DisplayLinkDirector::setAnimationInterval(double seconds)
{
    _frameInterval = seconds;
    if (!_stopped)
    {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::stopAnimation()
{
    _stopped = true;
}

void DisplayLinkDirector::startAnimation()
{
    Clock::now(&_lastFrameTime);
    _stopped = false;
    if (Application* application = Application::getInstance())
        application->setAnimationInterval(_frameInterval);
    _zeroNextDelta = true;
}

} // namespace engine
