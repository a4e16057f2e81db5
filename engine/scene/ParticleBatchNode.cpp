/*
 * Owns one texture atlas that particle systems fill with quads, and queues the whole atlas as a
 * single command when drawn. initWithTexture has to succeed first; until then the atlas pointer is
 * null, which getTexture, disableParticle and draw each check.
 */
#include "scene/ParticleBatchNode.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"

#include <new>

namespace engine {

ParticleBatchNode* ParticleBatchNode::create(Texture2D* texture, std::int64_t capacity)
{
    auto* node = new (std::nothrow) ParticleBatchNode();
    if (node != nullptr && node->initWithTexture(texture, capacity))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ParticleBatchNode::~ParticleBatchNode()
{
    safeRelease(_textureAtlas);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, std::int64_t capacity)
{
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (atlas == nullptr || !atlas->initWithTexture(texture, capacity))
    {
        delete atlas;
        return false;
    }
    // The old atlas is released only once the new one is ready, so a failed call leaves the node
    // as it was.
    safeRelease(_textureAtlas);
    _textureAtlas = atlas;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

Texture2D* ParticleBatchNode::getTexture() const
{
    return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
}

void ParticleBatchNode::disableParticle(std::int32_t particleIndex)
{
    // The bound is the capacity, not the number of quads in use.
    if (_textureAtlas == nullptr || particleIndex < 0 || particleIndex >= _textureAtlas->getCapacity())
        return;
    TexturedQuad& quad = _textureAtlas->getQuads()[particleIndex];
    quad.tl.position.x = quad.tl.position.y = 0.0f;
    quad.bl.position.x = quad.bl.position.y = 0.0f;
    quad.tr.position.x = quad.tr.position.y = 0.0f;
    quad.br.position.x = quad.br.position.y = 0.0f;
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, bool)
{
    if (_textureAtlas == nullptr || _textureAtlas->getTotalQuads() == 0 || getGLProgram() == nullptr)
        return;
    // The renderer gets the command by address; as a member it outlives this call, which a local
    // would not.
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform);
    renderer->addCommand(&_batchCommand);
}

} // namespace engine
