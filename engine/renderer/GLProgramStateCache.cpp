/*
 * Maps each program to one shared state, created at the first request and owned by the cache until
 * its destruction.
 */
#include "renderer/GLProgramStateCache.h"

#include "renderer/GLProgramState.h"

#include <new>

namespace engine {

namespace {

GLProgramStateCache* sharedCache = nullptr;

} // namespace

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (sharedCache == nullptr)
        sharedCache = new GLProgramStateCache();
    return sharedCache;
}

void GLProgramStateCache::destroyInstance()
{
    delete sharedCache;
    // Cleared so that a later `getInstance` makes a new cache.
    sharedCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    for (auto& entry : _states)
        entry.second->release();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    // The key is a bare address; the stored state retains its program, so that address cannot pass
    // to another program while the entry exists.
    auto it = _states.find(program);
    if (it != _states.end())
        return it->second;

    auto* state = new (std::nothrow) GLProgramState();
    if (state == nullptr)
        return nullptr;
    if (!state->init(program))
    {
        state->release();
        return nullptr;
    }
    _states[program] = state;  // the creation reference becomes the cache's
    return state;
}

} // namespace engine
