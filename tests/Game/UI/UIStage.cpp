/*
 * Gives each UI test its own engine environment, built from emptied state and taken down again
 * with the view released near the end. The log sink goes in before anything loads and comes out
 * last, so messages from set-up and tear-down are collected too. Its lambda captures nothing, so
 * the list it fills is a static one, emptied at each SetUp. Drawing and pixel reads share one
 * view, so a pixel is meaningful only after a draw.
 */
#include "UIStage.h"

#include "Foundation/LocalisationManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/TestSheet.h"

std::vector<std::string>& UIStage::logged()
{
    static std::vector<std::string> lines;
    return lines;
}

void UIStage::SetUp()
{
    logged().clear();
    engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    engine::FileUtils::destroyInstance();
    // Set on a fresh FileUtils and before the view opens, because later loading looks its files up
    // under this path.
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    engine::GL::invalidateStateCache();
    _view = support::openDirectorView(kViewSize, kViewSize);
    ASSERT_NE(_view, nullptr);
    _sheet = support::loadTestSheet();
    ASSERT_NE(_sheet, nullptr);
    LocalisationManager::Create();
}

void UIStage::TearDown()
{
    LocalisationManager::Destroy();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::SpriteFrameCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    // Drained again for whatever the purge autoreleased, before the view's own reference is
    // dropped.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::GL::invalidateStateCache();
    if (_view != nullptr)
        _view->release();
    engine::FileUtils::destroyInstance();
    engine::setLogSink(nullptr);
}

void UIStage::draw(engine::Node* node)
{
    support::drawIntoView(_view, node);
}

testsupport::Pixel UIStage::pixel(int x, int y) const
{
    return support::viewPixel(_view, x, y);
}

long long UIStage::drawnBatches() const
{
    return static_cast<long long>(engine::Director::getInstance()->getRenderer()->getDrawnBatches());
}
