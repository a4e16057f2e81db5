#pragma once

#include "Foundation/CloudSaveManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Node.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/ReadySave.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// The log lines since the last `openDemoPackView`.
inline std::vector<std::string>& demoPackLog()
{
    static std::vector<std::string> lines;
    return lines;
}

inline int countDemoPackLogLines(const std::string& text)
{
    const std::vector<std::string>& lines = demoPackLog();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// The start of a test on the demo pack: its log lines captured, the pack as the bundle, a real
// offscreen view of the size and a ready save over `documents`. Null when no view can be had.
inline engine::ENEAGLView* openDemoPackView(int width, int height, const std::string& documents)
{
    demoPackLog().clear();
    engine::setLogSink([](const char* text) { demoPackLog().emplace_back(text); });
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    engine::GL::invalidateStateCache();
    engine::ENEAGLView* view = support::openDirectorView(width, height);
    if (view == nullptr)
        return nullptr;
    useReadySave(documents);
    engine::clearShownMessageBoxes();
    return view;
}

// The end of such a test, after its own services are gone: the save container, the caches, the
// view and the bundle go, and the log is no longer captured.
inline void closeDemoPackView(engine::ENEAGLView* view)
{
    CloudSaveManager::DestroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::GL::invalidateStateCache();
    if (view != nullptr)
        view->release();
    engine::FileUtils::destroyInstance();
    engine::setLogSink(nullptr);
}

// A tap (touch began and ended) at a point in world space, through the director's dispatcher.
inline void tapAt(const engine::Vec2& world)
{
    const float height = engine::Director::getInstance()->getWinSize().height;
    engine::Touch* point = new engine::Touch();
    point->setTouchInfo(0, world.x, height - world.y);
    for (auto code : {engine::EventTouch::EventCode::BEGAN, engine::EventTouch::EventCode::ENDED})
    {
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({point});
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    point->release();
}

inline engine::Vec2 worldCentre(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

} // namespace testsupport
