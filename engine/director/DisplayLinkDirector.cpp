#include "director/DisplayLinkDirector.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "platform/Application.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
#if defined(__GLIBC__)
    // The allocator keeps what a scene freed for later use, and the process stays as large as
    // the largest scene it has shown.
    if (_sceneLeft)
        ::malloc_trim(0);
#endif
    _sceneLeft = false;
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
