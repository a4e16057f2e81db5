#pragma once

namespace engine {

// One unit of drawing work, borrowed by the renderer from its owning node for one frame.
class RenderCommand
{
public:
    enum class Type
    {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
    };

    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

protected:
    RenderCommand() = default;

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
};

} // namespace engine
