#pragma once

#include "renderer/BatchCommand.h"
#include "scene/Node.h"

#include <cstdint>

namespace engine {

class Texture2D;
class TextureAtlas;

// Holds the quads of particle systems that share one texture in one atlas, so they draw with
// one call. Systems that use it write their quads into its atlas from their atlas index on.
class ParticleBatchNode : public Node
{
public:
    // Null when the atlas cannot be made.
    static ParticleBatchNode* create(Texture2D* texture, std::int64_t capacity);

    ~ParticleBatchNode() override;

    bool initWithTexture(Texture2D* texture, std::int64_t capacity);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    Texture2D* getTexture() const;

    // The quad keeps its place but covers no area.
    void disableParticle(std::int32_t particleIndex);

    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;

protected:
    ParticleBatchNode() = default;

    TextureAtlas* _textureAtlas = nullptr; // owned
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
};

} // namespace engine
