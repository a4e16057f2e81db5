/*
 * Captures in init what one atlas draw needs and replays it in execute, so init comes first. The
 * program and atlas are held as plain pointers and must still be alive when execute runs.
 */
#include "renderer/BatchCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/TextureAtlas.h"
#include "textures/Texture2D.h"

namespace engine {

BatchCommand::BatchCommand()
{
    _type = Type::BATCH_COMMAND;
}

void BatchCommand::init(float globalOrder, GLProgram* program, const BlendFunc& blendFunc,
                        TextureAtlas* textureAtlas, const Mat4& modelView)
{
    _globalOrder = globalOrder;
    Texture2D* texture = textureAtlas != nullptr ? textureAtlas->getTexture() : nullptr;
    // An atlas without a texture gives name 0, which execute then binds as it stands.
    _textureName = texture != nullptr ? texture->getName() : 0;
    _program = program;
    _blendFunc = blendFunc;
    _textureAtlas = textureAtlas;
    _modelView = modelView;
}

void BatchCommand::execute() const
{
    if (_program == nullptr || _textureAtlas == nullptr)
        return;
    _program->use();
    _program->setUniformsForBuiltins(_modelView);
    GL::bindTexture2D(_textureName);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    _textureAtlas->drawQuads();
}

} // namespace engine
