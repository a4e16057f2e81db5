/*
 * Turns the simulated particles into textured quads and hands them to the renderer. Initialisation
 * allocates a quad array and an index array and uploads both to GL buffers. On each update the
 * base class has quads written one by one, then postStep uploads the array and draw queues a
 * command for it. When a batch node is set, the system gives up its own arrays and buffers and
 * writes into the batch's atlas instead, starting at _atlasIndex. A null _quads therefore means
 * there is nothing of its own to upload or draw.
 */
#include "scene/ParticleSystemQuad.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"
#include "scene/ParticleBatchNode.h"
#include "textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace engine {

// Quads pass through calloc, realloc, memset and memcpy here, which is valid only for a trivially
// copyable type.
static_assert(std::is_trivially_copyable<TexturedQuad>::value, "quads are moved as plain bytes");

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr GLsizei kVertexStride = sizeof(TexturedVertex);
constexpr std::size_t kIndicesPerQuad = 6;

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// Colours are not clamped while they change, so a short-lived particle may overshoot.
std::uint8_t colourByte(float value)
{
    // The clamp comes before the cast because converting an out-of-range float to an integer is
    // undefined. 1.2 gives 306 and is cut to 255, -0.1 becomes 0, and 0.5 gives 127.5, truncated
    // to 127.
    return static_cast<std::uint8_t>(std::min(std::max(value * 255.0f, 0.0f), 255.0f));
}

template <typename T>
T* allocZeroed(std::int32_t count, std::size_t perSlot = 1)
{
    // The extra element keeps the request above zero: calloc may return null for an empty request,
    // and callers read null as out of memory. For 150 particles with 6 indices each, 901 elements
    // are requested.
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(count) * perSlot + 1, sizeof(T)));
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& filename)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return finishCreate(system, system != nullptr && system->initWithFile(filename));
}

ParticleSystemQuad* ParticleSystemQuad::create()
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return finishCreate(system, system != nullptr && system->init());
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(std::int32_t count)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return finishCreate(system, system != nullptr && system->initWithTotalParticles(count));
}

// Shared end of the create functions. A system that failed to initialise is deleted, and deleting
// null is harmless when the allocation itself failed. A successful one is autoreleased, so a
// caller that wants to keep it must retain it.
ParticleSystemQuad* ParticleSystemQuad::finishCreate(ParticleSystemQuad* system, bool initialised)
{
    if (initialised)
    {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystemQuad::~ParticleSystemQuad()
{
    std::free(_quads);
    std::free(_indices);
    deleteBuffers();
}

std::string ParticleSystemQuad::getDescription() const
{
    return formatToString("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag, _totalParticles);
}

bool ParticleSystemQuad::initWithTotalParticles(std::int32_t count)
{
    // The base class goes first because allocMemory, initIndices and setupBuffers all size their
    // work by _totalParticles. The indices must be filled before setupBuffers, which copies them
    // to the GL buffer.
    if (!ParticleSystem::initWithTotalParticles(count))
        return false;
    if (!allocMemory())
        return false;
    initIndices();
    setupBuffers();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

bool ParticleSystemQuad::allocMemory()
{
    auto* quads = allocZeroed<TexturedQuad>(_totalParticles);
    auto* indices = allocZeroed<GLushort>(_totalParticles, kIndicesPerQuad);
    // Both new arrays must exist before the old ones are freed, so a failure leaves the members as
    // they were. Freeing the null one of the pair does nothing.
    if (quads == nullptr || indices == nullptr)
    {
        std::free(quads);
        std::free(indices);
        return false;
    }
    std::free(_quads);
    std::free(_indices);
    _quads = quads;
    _indices = indices;
    return true;
}

void ParticleSystemQuad::initIndices()
{
    for (std::int32_t i = 0; i < _totalParticles; ++i)
    {
        // Each quad owns four consecutive vertices and is drawn as two triangles that share its
        // vertices 1 and 2. Quad 2 starts at vertex 8 and gets the indices 8, 9, 10 and 11, 10, 9.
        const auto first = static_cast<GLushort>(i * 4);
        GLushort* index = _indices + static_cast<std::size_t>(i) * kIndicesPerQuad;
        index[0] = first;
        index[1] = static_cast<GLushort>(first + 1);
        index[2] = static_cast<GLushort>(first + 2);
        index[3] = static_cast<GLushort>(first + 3);
        index[4] = static_cast<GLushort>(first + 2);
        index[5] = static_cast<GLushort>(first + 1);
    }
}

void ParticleSystemQuad::deleteBuffers()
{
    // GL names mean something only in the context that created them. After a context change the
    // same numbers may belong to other objects, so they are forgotten without being deleted.
    const bool ours = GL::isCurrentContext(_glContext);
    if (ours && (_buffersVBO[0] != 0 || _buffersVBO[1] != 0))
        glDeleteBuffers(2, _buffersVBO);
    _buffersVBO[0] = _buffersVBO[1] = 0;
    if (_vao != 0)
    {
        if (ours)
        {
            glDeleteVertexArraysOES(1, &_vao);
            GL::bindVAO(0);
        }
        _vao = 0;
    }
    // Tags the object with the current context, so that buffers created right after this call, as
    // in setupBuffers, are recognised as belonging to it later.
    _glContext = GL::currentContextSerial();
}

void ParticleSystemQuad::setupBuffers()
{
    deleteBuffers();
    const bool useVAO = Configuration::getInstance()->supportsVertexArrayObjects();
    if (useVAO)
    {
        glGenVertexArraysOES(1, &_vao);
        GL::bindVAO(_vao);
    }
    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // The vertex data is rewritten by postStep, hence the dynamic hint. The indices below change
    // only when the arrays are rebuilt, hence the static one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _totalParticles), _quads,
                 GL_DYNAMIC_DRAW);
    if (useVAO)
    {
        // Attribute pointers refer to the array buffer bound at the time of the call, so the
        // vertex buffer has to be bound before these lines. The vertex array object then remembers
        // the whole layout.
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                              reinterpret_cast<const void*>(offsetof(TexturedVertex, position)));
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                              reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                              reinterpret_cast<const void*>(offsetof(TexturedVertex, texCoord)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(GLushort) * kIndicesPerQuad * _totalParticles), _indices,
                 GL_STATIC_DRAW);
    // The vertex array object records the element buffer binding. It is released before that
    // buffer is unbound, since the reverse order would leave it without indices.
    if (useVAO)
        GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::updateQuadWithParticle(Particle& particle, const Vec2& position)
{
    TexturedQuad* quad = nullptr;
    if (_batchNode != nullptr)
    {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        // In a batch, the system's first slot plus the particle's own slot gives the quad: 100 and
        // 5 select quad 105. The sum is taken in 64 bits so it can't wrap, and a particle beyond
        // the atlas capacity is not written.
        const std::int64_t index = std::int64_t(_atlasIndex) + particle.atlasIndex;
        if (atlas == nullptr || index >= atlas->getCapacity())
            return;
        quad = atlas->getQuads() + index;
    }
    else
    {
        quad = _quads + _particleIdx;
    }

    const Color4F& c = particle.color;
    // With _opacityModifyRGB set, the colour is multiplied by its alpha before conversion: red 1.0
    // at alpha 0.5 is stored as 127. All four corners share the result.
    const Color4B colour = _opacityModifyRGB
                               ? Color4B(colourByte(c.r * c.a), colourByte(c.g * c.a), colourByte(c.b * c.a),
                                         colourByte(c.a))
                               : Color4B(colourByte(c.r), colourByte(c.g), colourByte(c.b), colourByte(c.a));
    quad->bl.color = quad->br.color = quad->tl.color = quad->tr.color = colour;

    const float h = particle.size / 2.0f;
    const float x = position.x;
    const float y = position.y;
    // Unrotated particles skip the sine and cosine.
    if (particle.rotation == 0.0f)
    {
        quad->bl.position.x = x - h;
        quad->bl.position.y = y - h;
        quad->br.position.x = x + h;
        quad->br.position.y = y - h;
        quad->tl.position.x = x - h;
        quad->tl.position.y = y + h;
        quad->tr.position.x = x + h;
        quad->tr.position.y = y + h;
        return;
    }

    // The sign is flipped so that positive rotation turns clockwise with y pointing up. At 90
    // degrees cr is 0 and sr is -1, which takes the bottom left corner (-h, -h) to (-h, h), the
    // top left.
    const float t = -particle.rotation * kRadiansPerDegree;
    const float cr = std::cos(t);
    const float sr = std::sin(t);
    auto corner = [&](TexturedVertex& vertex, float dx, float dy) {
        vertex.position.x = dx * cr - dy * sr + x;
        vertex.position.y = dx * sr + dy * cr + y;
    };
    corner(quad->bl, -h, -h);
    corner(quad->br, h, -h);
    corner(quad->tr, h, h);
    corner(quad->tl, -h, h);
}

void ParticleSystemQuad::postStep()
{
    // A batched system has neither quads nor buffers of its own, so there is nothing to upload.
    if (_quads == nullptr || _buffersVBO[0] == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _totalParticles), _quads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, bool)
{
    // _particleIdx serves here as the number of quads to draw, counted from the start of _quads.
    if (_particleIdx <= 0 || _quads == nullptr || _texture == nullptr || renderer == nullptr)
        return;
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads, _particleIdx,
                      transform);
    renderer->addCommand(&_quadCommand);
}

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    // Without a texture there is no size to build a rectangle from, so the texture coordinates
    // stay as they are.
    if (texture == nullptr)
    {
        ParticleSystem::setTexture(nullptr);
        return;
    }
    const Size size = texture->getContentSize();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    // The base setter is skipped when the same GL texture is already set, as when only the
    // rectangle changes. The coordinates are recomputed either way, and after the texture is in
    // place because they depend on its pixel size.
    if (_texture == nullptr || texture == nullptr || texture->getName() != _texture->getName())
        ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    // The rectangle comes in points while the texture is measured in pixels. With a scale of 2, a
    // 16 point wide rectangle at x 0 covers 32 pixels, so on a 64 pixel texture left is 0 and
    // right is 0.5.
    const float scale = contentScaleFactor();
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (_texture != nullptr)
    {
        wide = static_cast<float>(_texture->getPixelsWide());
        high = static_cast<float>(_texture->getPixelsHigh());
    }
    if (wide == 0.0f || high == 0.0f)
        return;

    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    const float upper = rect.origin.y / high;
    const float lower = upper + rect.size.height / high;

    TexturedQuad* quads = _quads;
    std::int64_t count = _totalParticles;
    if (_batchNode != nullptr)
    {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        if (atlas == nullptr)
            return;
        quads = atlas->getQuads() + _atlasIndex;
        // A system placed near the end of the atlas fills only the slots that remain. If the
        // difference is negative the loop does not run.
        count = std::min<std::int64_t>(count, atlas->getCapacity() - _atlasIndex);
    }
    if (quads == nullptr)
        return;
    for (std::int64_t i = 0; i < count; ++i)
    {
        // The rectangle's origin is its top edge, so the bottom corners take the larger vertical
        // coordinate.
        quads[i].bl.texCoord = {left, lower};
        quads[i].br.texCoord = {right, lower};
        quads[i].tl.texCoord = {left, upper};
        quads[i].tr.texCoord = {right, upper};
    }
}

void ParticleSystemQuad::setTotalParticles(std::int32_t count)
{
    if (count < 0)
        return;
    if (count <= _allocatedParticles)
    {
        _totalParticles = count;
        resetSystem();
        return;
    }

    const bool ownQuads = _batchNode == nullptr;
    // Each successful realloc is stored at once because the old pointer is no longer valid. If a
    // later one fails, the counts keep their old values and the arrays that did grow simply have
    // spare room.
    auto* particles = static_cast<Particle*>(std::realloc(_particles, sizeof(Particle) * std::size_t(count)));
    if (particles != nullptr)
        _particles = particles;
    TexturedQuad* quads = nullptr;
    GLushort* indices = nullptr;
    if (ownQuads)
    {
        quads = static_cast<TexturedQuad*>(std::realloc(_quads, sizeof(TexturedQuad) * std::size_t(count)));
        if (quads != nullptr)
            _quads = quads;
        indices = static_cast<GLushort*>(std::realloc(_indices, sizeof(GLushort) * kIndicesPerQuad * std::size_t(count)));
        if (indices != nullptr)
            _indices = indices;
    }
    if (particles == nullptr || (ownQuads && (quads == nullptr || indices == nullptr)))
    {
        log("Particle system: out of memory for %d particles", count);
        return;
    }

    std::memset(static_cast<void*>(_particles), 0, sizeof(Particle) * std::size_t(count));
    if (ownQuads)
    {
        std::memset(static_cast<void*>(_quads), 0, sizeof(TexturedQuad) * std::size_t(count));
        std::memset(_indices, 0, sizeof(GLushort) * kIndicesPerQuad * std::size_t(count));
    }
    _allocatedParticles = _totalParticles = count;
    if (_batchNode != nullptr)
    {
        // Clearing the records also cleared their atlas slots, which a batched system needs to be
        // distinct, so they are numbered from 0 again.
        for (std::int32_t i = 0; i < count; ++i)
            _particles[i].atlasIndex = static_cast<std::uint32_t>(i);
    }
    if (ownQuads)
    {
        initIndices();
        setupBuffers();
    }
    // The quads were zeroed in the unbatched case, and a batched system now covers more atlas
    // slots, so texture coordinates are written again, spanning the whole texture.
    if (_texture != nullptr)
    {
        const Size size = _texture->getContentSize();
        initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
    }
    resetSystem();
}

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode)
{
    if (_batchNode == batchNode)
        return;
    ParticleBatchNode* oldBatch = _batchNode;
    ParticleSystem::setBatchNode(batchNode);

    // Joining a batch moves the current quads into the atlas and gives up the private storage.
    // Going straight from one batch to another matches neither branch, so no quads are copied.
    if (batchNode != nullptr && oldBatch == nullptr)
    {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        if (atlas != nullptr && _quads != nullptr)
        {
            // The copy is limited to the slots left in the atlas: with capacity 200, _atlasIndex
            // 120 and 150 particles, 80 quads are copied. A start beyond the capacity gives 0.
            const std::int64_t room = std::max<std::int64_t>(atlas->getCapacity() - _atlasIndex, 0);
            const std::int64_t count = std::min<std::int64_t>(_totalParticles, room);
            std::memcpy(static_cast<void*>(atlas->getQuads() + _atlasIndex), _quads,
                        sizeof(TexturedQuad) * static_cast<std::size_t>(count));
        }
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        deleteBuffers();
    }
    else if (batchNode == nullptr && oldBatch != nullptr)
    {
        if (!allocMemory())
            return;
        initIndices();
        // _batchNode is already null, so setTexture writes the coordinates into the new private
        // quads. It needs allocMemory to have run, and going before setupBuffers puts those
        // coordinates in the first upload.
        setTexture(oldBatch->getTexture());
        setupBuffers();
    }
}

} // namespace engine
