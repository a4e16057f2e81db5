/*
 * Builds a root node the size of the window; creation yields null when init finds no director.
 */
#include "scene/Scene.h"

#include "base/Log.h"
#include "director/Director.h"

#include <new>

namespace engine {

Scene* Scene::create()
{
    auto* scene = new (std::nothrow) Scene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene::Scene()
{
    // With the anchor ignored, the position places the bottom left corner, while rotation and
    // scale still use the centre.
    _anchorIgnoredForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::string Scene::getDescription() const
{
    return formatToString("<Scene | tag = %d>", _tag);
}

bool Scene::init()
{
    Director* director = Director::getInstance();
    if (director == nullptr)
        return false;
    setContentSize(director->getWinSize());
    return true;
}

} // namespace engine
