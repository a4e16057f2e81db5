#pragma once

#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

namespace engine {

class GLProgram;
class TextureAtlas;

// Draws every quad in use of a texture atlas with one program and the owner's model-view.
class BatchCommand : public RenderCommand
{
public:
    BatchCommand();

    // Takes the atlas texture's GL name now; nothing is retained.
    void init(float globalOrder, GLProgram* program, const BlendFunc& blendFunc,
              TextureAtlas* textureAtlas, const Mat4& modelView);
    void execute() const;

private:
    GLuint _textureName = 0;
    GLProgram* _program = nullptr;
    BlendFunc _blendFunc;
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _modelView;
};

} // namespace engine
