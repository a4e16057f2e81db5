#pragma once

#include "math/Rect.h"
#include "renderer/GLContextSerial.h"
#include "renderer/OpenGL.h"
#include "renderer/QuadCommand.h"
#include "scene/ParticleSystem.h"

#include <cstdint>
#include <string>

namespace engine {

struct TexturedQuad;

// A particle system that draws every live particle as one square quad of its texture, all
// with one quad command. Needs a current GL context from initialisation on.
class ParticleSystemQuad : public ParticleSystem
{
public:
    // Null when the property list cannot be read or does not initialise a system.
    static ParticleSystemQuad* create(const std::string& filename);
    // 150 particles, no texture.
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* createWithTotalParticles(std::int32_t count);

    ~ParticleSystemQuad() override;

    std::string getDescription() const override;
    // A system without a texture draws nothing.
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    void updateQuadWithParticle(Particle& particle, const Vec2& position) override;
    // Uploads all quads to the vertex buffer.
    void postStep() override;
    void setBatchNode(ParticleBatchNode* batchNode) override;
    // A count above the allocation grows it; a smaller one keeps it. Both restart the system.
    void setTotalParticles(std::int32_t count) override;
    // The whole texture becomes the particle image.
    void setTexture(Texture2D* texture) override;
    bool initWithTotalParticles(std::int32_t count) override;

    // `rect` is in points.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void initTexCoordsWithRect(const Rect& rect);

    // One quad per particle slot, in the order of the live records; the first getQuadCount()
    // hold this frame's particles. Null while a batch node holds the quads.
    const TexturedQuad* getQuads() const { return _quads; }
    std::int32_t getQuadCount() const { return _particleIdx; }

protected:
    ParticleSystemQuad() = default;

    // Autoreleases an initialised system; deletes one that failed.
    static ParticleSystemQuad* finishCreate(ParticleSystemQuad* system, bool initialised);

    // False when memory runs out; the old arrays are then kept.
    bool allocMemory();
    void initIndices();
    // Deletes any earlier buffers first.
    void setupBuffers();
    void deleteBuffers();

    TexturedQuad* _quads = nullptr; // malloc-ed, one per particle slot
    GLushort* _indices = nullptr;   // malloc-ed, six per particle slot
    GLuint _vao = 0;
    GLuint _buffersVBO[2] = {0, 0}; // vertices, indices
    // The context its GL names were made in: they are deleted only there.
    std::uint64_t _glContext = GL::currentContextSerial();
    QuadCommand _quadCommand;
};

} // namespace engine
