/*
 * Fills a quad command and derives its material id, a hash of what decides whether neighbors can
 * share a draw call: program, texture and blend. init() derives the id again only when one of its
 * inputs changes, and useMaterial() sets the state those inputs describe.
 */
#include "renderer/QuadCommand.h"

#include "base/Macros.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

#include <xxhash.h>

namespace engine {

QuadCommand::QuadCommand()
{
    _type = Type::QUAD_COMMAND;
}

void QuadCommand::init(float globalOrder, GLuint textureName, GLProgramState* programState,
                       const BlendFunc& blendFunc, const TexturedQuad* quads,
                       std::int64_t quadCount, const Mat4& modelView)
{
    _globalOrder = globalOrder;
    _quads = quads;
    _quadCount = quadCount;
    _modelView = modelView;

    // The id is cached: a static sprite pays no hashing per frame.
    if (textureName == _textureName && blendFunc == _blendFunc && programState == _programState)
        return;
    _textureName = textureName;
    _blendFunc = blendFunc;
    _programState = programState;
    generateMaterialID();
}

void QuadCommand::generateMaterialID()
{
    // Uniforms of its own can make two draws differ although their keys are equal, so id 0 keeps
    // such a command out of any batch.
    if (_programState != nullptr && _programState->getUniformCount() > 0)
    {
        _materialID = 0;
        return;
    }
    const GLProgram* program = _programState != nullptr ? _programState->getGLProgram() : nullptr;
    // Four 32-bit words leave no padding, so each hashed byte has a defined value. Two program
    // states of one GL program get the same id.
    const std::uint32_t key[4] = {program != nullptr ? program->getProgram() : 0u, _textureName,
                                  _blendFunc.src, _blendFunc.dst};
    _materialID = XXH32(key, sizeof(key), 0);
}

void QuadCommand::useMaterial() const
{
    ENGINE_ASSERT(_programState != nullptr && "a quad command needs a program state to draw");
    GL::bindTexture2D(_textureName);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    _programState->apply(_modelView);
}

} // namespace engine
