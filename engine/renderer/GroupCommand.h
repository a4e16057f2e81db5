#pragma once

#include "renderer/RenderCommand.h"

namespace engine {

class GroupCommandManager;

// Opens a render queue of its own: what is added while its id is pushed on the renderer's group
// stack is drawn at the group's place. Needs the Director's renderer at construction.
class GroupCommand : public RenderCommand
{
public:
    GroupCommand();
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;
    ~GroupCommand() override;

    // Sets the order and trades the render-queue id for a free one (possibly the same).
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

private:
    // Retained, so that a command outliving the Director can still give its id back.
    GroupCommandManager* _manager = nullptr;
    int _renderQueueID = 0;
};

} // namespace engine
