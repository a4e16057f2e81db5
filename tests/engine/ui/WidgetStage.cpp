#include "WidgetStage.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

using namespace engine;

void WidgetStage::SetUp()
{
    GL::invalidateStateCache();
    _view = support::openDirectorView(WIDTH, HEIGHT);
    ASSERT_NE(_view, nullptr);
    _scene = Scene::create();
    support::runScene(_scene);
}

void WidgetStage::TearDown()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    GL::invalidateStateCache();
    safeRelease(_view);
    _touch.reset();
}

void WidgetStage::send(int code, float x, float y)
{
    if (!_touch || code == 0)
        _touch = std::make_unique<Touch>(); // a new finger captures a new start point
    // View points run from the top.
    _touch->setTouchInfo(0, x, HEIGHT - y);
    EventTouch event;
    event.setEventCode(static_cast<EventTouch::EventCode>(code));
    event.setTouches({_touch.get()});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void WidgetStage::touchBegan(float x, float y) { send(0, x, y); }
void WidgetStage::touchMoved(float x, float y) { send(1, x, y); }
void WidgetStage::touchEnded(float x, float y) { send(2, x, y); }
void WidgetStage::touchCancelled(float x, float y) { send(3, x, y); }

testsupport::Pixel WidgetStage::drawAndRead(int x, int y)
{
    support::drawIntoView(_view, _scene);
    return support::viewPixel(_view, x, y);
}
