#pragma once

#include "base/Ref.h"

#include <map>

namespace engine {

class Renderer;

// Hands out the ids of the renderer's render queues to group commands. Queue 0 is the renderer's
// main queue and never handed out; new queues are created only when every known id is in use.
class GroupCommandManager : public Ref
{
public:
    // `renderer` owns this manager and outlives it.
    explicit GroupCommandManager(Renderer* renderer);

    int getGroupID();
    void releaseGroupID(int groupID);

private:
    Renderer* _renderer;
    std::map<int, bool> _groupInUse;  // id -> in use; ordered, so the lowest free id is reused
};

} // namespace engine
