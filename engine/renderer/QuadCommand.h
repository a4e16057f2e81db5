#pragma once

#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

#include <cstdint>

namespace engine {

class GLProgramState;
struct TexturedQuad;

// Quads of one texture, program state and blend. Consecutive commands with the same non-zero
// material id are drawn in one call.
class QuadCommand : public RenderCommand
{
public:
    QuadCommand();

    // `quads` must stay valid and unchanged until the renderer has drawn the frame; neither the
    // program state nor the texture is retained.
    void init(float globalOrder, GLuint textureName, GLProgramState* programState,
              const BlendFunc& blendFunc, const TexturedQuad* quads, std::int64_t quadCount,
              const Mat4& modelView);

    // Binds the texture, sets the blend and applies the program state with the model-view.
    void useMaterial() const;

    std::uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureName() const { return _textureName; }
    GLProgramState* getGLProgramState() const { return _programState; }
    const BlendFunc& getBlendType() const { return _blendFunc; }
    const TexturedQuad* getQuads() const { return _quads; }
    std::int64_t getQuadCount() const { return _quadCount; }
    const Mat4& getModelView() const { return _modelView; }

private:
    void generateMaterialID();

    std::uint32_t _materialID = 0;
    GLuint _textureName = 0;
    GLProgramState* _programState = nullptr;
    BlendFunc _blendFunc;
    const TexturedQuad* _quads = nullptr;
    std::int64_t _quadCount = 0;
    Mat4 _modelView;
};

} // namespace engine
