#pragma once

#include <unordered_map>

namespace engine {

class GLProgram;
class GLProgramState;

// One shared program state per program, retained until the cache goes with the Director.
class GLProgramStateCache
{
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    // The program's shared state, made on the first request; null when it cannot be made.
    GLProgramState* getGLProgramState(GLProgram* program);

    ~GLProgramStateCache();

private:
    GLProgramStateCache() = default;

    std::unordered_map<GLProgram*, GLProgramState*> _states;
};

} // namespace engine
