/*
 * Ties a render queue id to the lifetime of a command: the constructor takes one from the manager
 * it retains, init() trades it, and the destructor gives it back before letting go of the manager.
 */
#include "renderer/GroupCommand.h"

#include "base/Macros.h"
#include "director/Director.h"
#include "renderer/GroupCommandManager.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {

GroupCommandManager* directorGroupManager()
{
    Director* director = Director::getInstance();
    ENGINE_ASSERT(director != nullptr && director->getRenderer() != nullptr &&
                  "group commands need the Director and its renderer: create them first");
    return director->getRenderer()->getGroupCommandManager();
}

} // namespace

GroupCommand::GroupCommand() : _manager(directorGroupManager())
{
    _type = Type::GROUP_COMMAND;
    _manager->retain();
    _renderQueueID = _manager->getGroupID();
}

GroupCommand::~GroupCommand()
{
    _manager->releaseGroupID(_renderQueueID);
    _manager->release();
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    // Released before asking again: with ids 1 and 2 in use, a command holding 1 gets 1 back
    // instead of making the manager create a third queue.
    _manager->releaseGroupID(_renderQueueID);
    _renderQueueID = _manager->getGroupID();
}

} // namespace engine
