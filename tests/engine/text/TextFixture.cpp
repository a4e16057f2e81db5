#include "TextFixture.h"

#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Configuration.h"
#include "core/Director.h"
#include "renderer/GLStateCache.h"

void TextFixture::SetUp()
{
    ASSERT_TRUE(_context.isValid()) << _context.error();
    engine::Configuration::getInstance()->gatherGPUInfo();
    engine::GL::invalidateStateCache();
    engine::Director::createInstance();
}

void TextFixture::TearDown()
{
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::GL::invalidateStateCache();
}
