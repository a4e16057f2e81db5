/*
 * Keeps one shared cache, made on first request and never autoreleased, so that it lives until
 * `destroyInstance` gives up the reference held here.
 */
#include "scene/AnimationCache.h"

#include "scene/Animation.h"

namespace engine {

namespace {

AnimationCache* s_sharedAnimationCache = nullptr;

} // namespace

AnimationCache* AnimationCache::getInstance()
{
    if (s_sharedAnimationCache == nullptr)
        s_sharedAnimationCache = new AnimationCache();
    return s_sharedAnimationCache;
}

void AnimationCache::destroyInstance()
{
    safeRelease(s_sharedAnimationCache);
}

AnimationCache::~AnimationCache() = default;

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    return _animations.at(name);
}

} // namespace engine
