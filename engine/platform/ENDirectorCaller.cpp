/*
 * Drives the Director's main loop one tick at a time and keeps the timing of those ticks. A
 * display link here is just a flag and a counter, so whatever calls doCaller has to pace itself by
 * getTickSeconds.
 */
#include "platform/ENDirectorCaller.h"

#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"

namespace engine {
namespace {

ENDirectorCaller* s_sharedDirectorCaller = nullptr;

} // namespace

ENDirectorCaller* ENDirectorCaller::sharedDirectorCaller()
{
    if (s_sharedDirectorCaller == nullptr)
        s_sharedDirectorCaller = new ENDirectorCaller();
    return s_sharedDirectorCaller;
}

void ENDirectorCaller::destroy()
{
    delete s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
}

void ENDirectorCaller::createDisplayLink()
{
    // Only one link at a time: the new one replaces the old.
    _displayLinkActive = true;
    ++_displayLinkCount;
}

void ENDirectorCaller::startMainLoop()
{
    _displayLinkActive = false;
    createDisplayLink();
}

void ENDirectorCaller::setAnimationInterval(double seconds)
{
    _displayLinkActive = false;
    // 0.04 s gives 2.4, kept as 2; 0.01 s gives 0, which getTickSeconds reads as 1.
    _interval = static_cast<int>(seconds * kRefreshRate);
    createDisplayLink();
}

double ENDirectorCaller::getTickSeconds() const
{
    return (_interval < 1 ? 1 : _interval) / kRefreshRate;
}

void ENDirectorCaller::doCaller()
{
    Director* director = Director::getInstance();
    if (director == nullptr)
        return;
    // The main loop's GL calls go to whichever context is current, so the view's is selected
    // first.
    if (GLView* glView = director->getOpenGLView())
    {
        if (ENEAGLView* eaglView = glView->getEAGLView())
            eaglView->makeCurrent();
    }
    director->mainLoop();
}

} // namespace engine
