/*
 * Makes the controller component for the factory and, when it enters the scene, asks the node that
 * owns it for per-frame updates.
 */
#include "editor/ComController.h"

#include "editor/ObjectFactory.h"
#include "scene/Node.h"

#include <new>

namespace editor {

namespace {

engine::Ref* createComController()
{
    return ComController::create();
}

const ObjectFactory::TypeInfo comControllerRegistration("ComController", createComController);

} // namespace

ComController* ComController::create()
{
    auto* component = new (std::nothrow) ComController();
    if (component != nullptr && component->init())
    {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool ComController::init()
{
    _name = "ENComController";
    return true;
}

void ComController::onEnter()
{
    // A component not yet attached to a node has no owner, and entering then does nothing.
    if (_owner != nullptr)
        _owner->scheduleUpdate();
}

} // namespace editor
