/*
 * Keeps a pool of render queue ids that grows on demand and never shrinks: a released id is only
 * marked free for a later getGroupID().
 */
#include "renderer/GroupCommandManager.h"

#include "renderer/Renderer.h"

namespace engine {

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer)
{
}

int GroupCommandManager::getGroupID()
{
    for (auto& [id, inUse] : _groupInUse)
    {
        if (!inUse)
        {
            inUse = true;
            return id;
        }
    }
    const int id = _renderer->createRenderQueue();
    _groupInUse[id] = true;
    return id;
}

void GroupCommandManager::releaseGroupID(int groupID)
{
    auto it = _groupInUse.find(groupID);
    // An id the pool does not know is ignored; operator[] would insert it.
    if (it != _groupInUse.end())
        it->second = false;
}

} // namespace engine
