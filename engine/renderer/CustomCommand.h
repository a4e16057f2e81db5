#pragma once

#include "renderer/RenderCommand.h"

#include <functional>

namespace engine {

// Runs `func` in draw order, after the renderer has flushed its pending quads. GL state other
// than the state cache's may change only inside such callbacks.
class CustomCommand : public RenderCommand
{
public:
    CustomCommand();

    // Sets the order only; `func` is left as it is.
    void init(float globalOrder);
    // Calls `func` when one is set.
    void execute() const;

    std::function<void()> func;
};

} // namespace engine
