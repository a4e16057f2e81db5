/*
 * Keeps an array of textured quads on the CPU with a matching pair of GL buffers, and draws any
 * range of them with one call and one texture. Edits change the array and set a dirty flag; the
 * next draw uploads the quads in use and clears it. `initWithTexture` has to succeed before quads
 * are edited or drawn, and `resizeCapacity` reallocates both the arrays and the GL storage. Shader
 * and blending are not set here, so the caller prepares them before drawing.
 */
#include "renderer/TextureAtlas.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "textures/Texture2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr GLsizei VERTEX_STRIDE = sizeof(TexturedVertex);
constexpr std::size_t INDICES_PER_QUAD = 6;

// Needs the quad buffer bound to GL_ARRAY_BUFFER: GL takes the buffer from that binding and reads
// the last argument as a byte offset into it.
void setQuadAttribPointers()
{
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, VERTEX_STRIDE,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          VERTEX_STRIDE,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE,
                          VERTEX_STRIDE,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, texCoord)));
}

// Grows or shrinks a block, zero-filling what is new; null on failure, the old block then freed.
void* reallocZeroed(void* block, std::size_t oldBytes, std::size_t newBytes)
{
    void* grown = std::realloc(block, newBytes);
    if (grown == nullptr)
    {
        std::free(block);
        return nullptr;
    }
    // The bytes carried over by realloc are kept; the added tail is cleared, so new quads start
    // out as zeros like those from calloc.
    if (newBytes > oldBytes)
        std::memset(static_cast<char*>(grown) + oldBytes, 0, newBytes - oldBytes);
    return grown;
}

} // namespace

// The arrays and the texture reference are given up in any case, the GL names just in the context
// they were made in. Elsewhere the same numbers could name other objects.
TextureAtlas::~TextureAtlas()
{
    freeArrays();
    if (GL::isCurrentContext(_glContext))
    {
        if (_buffersVBO[0] != 0 || _buffersVBO[1] != 0)
            glDeleteBuffers(2, _buffersVBO);
        if (_vao != 0)
        {
            glDeleteVertexArraysOES(1, &_vao);
            GL::bindVAO(0);
        }
    }
    safeRelease(_texture);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, std::int64_t capacity)
{
    // Checked before anything is changed, so a refused call leaves an atlas that was already set
    // up as it was.
    if (capacity < 0 || capacity > MAX_CAPACITY)
    {
        // 16-bit indices cannot reach the vertices of more quads.
        log("TextureAtlas::initWithTexture: capacity %lld is outside 0 to %lld",
            static_cast<long long>(capacity), static_cast<long long>(MAX_CAPACITY));
        return false;
    }
    // Initialising again replaces the earlier buffers rather than leaking them.
    const bool ours = GL::isCurrentContext(_glContext);
    if (ours && (_buffersVBO[0] != 0 || _buffersVBO[1] != 0))
        glDeleteBuffers(2, _buffersVBO);
    // Zeroed even when the names could not be deleted, because names from a lost context must not
    // be used in this one.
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
    _glContext = GL::currentContextSerial();
    _totalQuads = 0;
    _capacity = capacity;
    // Retaining first keeps the texture alive when the same one is passed again and the atlas
    // holds its last reference.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;

    freeArrays();
    const auto count = static_cast<std::size_t>(capacity);
    _quads = static_cast<TexturedQuad*>(std::calloc(count, sizeof(TexturedQuad)));
    _indices = static_cast<GLushort*>(std::calloc(count * INDICES_PER_QUAD, sizeof(GLushort)));
    // calloc may return null for zero elements, so null counts as a failure just for a capacity
    // above 0. By now the earlier contents are gone; a failed call leaves the atlas with capacity
    // 0.
    if (capacity > 0 && (_quads == nullptr || _indices == nullptr))
    {
        freeArrays();
        safeRelease(_texture);
        _capacity = 0;
        return false;
    }

    // Must precede both buffer paths, which copy the index array to GL.
    setupIndices();
    _usesVertexArrayObjects = Configuration::getInstance()->supportsVertexArrayObjects();
    if (_usesVertexArrayObjects)
    {
        setupVBOandVAO();
    }
    else
    {
        glGenBuffers(2, _buffersVBO);
        mapBuffers();
    }
    _dirty = true;
    return true;
}

void TextureAtlas::freeArrays()
{
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

void TextureAtlas::setupIndices()
{
    for (std::int64_t i = 0; i < _capacity; ++i)
    {
        // Quad 2 gets 8, 9, 10 and 11, 10, 9: two triangles sharing an edge. The values depend on
        // position alone, so inserting, moving or removing quads leaves the indices untouched.
        const auto first = static_cast<GLushort>(i * 4);
        GLushort* index = &_indices[static_cast<std::size_t>(i) * INDICES_PER_QUAD];
        index[0] = first;
        index[1] = first + 1;
        index[2] = first + 2;
        index[3] = first + 3;
        index[4] = first + 2;
        index[5] = first + 1;
    }
}

void TextureAtlas::setupVBOandVAO()
{
    glGenVertexArraysOES(1, &_vao);
    GL::bindVAO(_vao);
    glGenBuffers(2, _buffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _capacity),
                 _quads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    // The vertex array object records these pointers together with the buffer bound now, so a draw
    // with it just binds the object.
    setQuadAttribPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(GLushort) * INDICES_PER_QUAD * _capacity),
                 _indices, GL_STATIC_DRAW);

    // Unbound before the index buffer, whose binding belongs to the vertex array object and would
    // otherwise be lost from it.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Gives both buffers fresh storage of the current capacity and fills it from the arrays. The
// buffer names stay the same, so a vertex array object that refers to them remains usable after a
// resize.
void TextureAtlas::mapBuffers()
{
    // Otherwise the index buffer bindings below would alter whichever vertex array object is
    // bound.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _capacity),
                 _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(GLushort) * INDICES_PER_QUAD * _capacity),
                 _indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The atlas holds its own reference to the texture. Null is accepted, and drawing then binds
// texture 0. The quads are not marked dirty, as their data does not change.
void TextureAtlas::setTexture(Texture2D* texture)
{
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

TexturedQuad* TextureAtlas::getQuads()
{
    // The caller may write through the pointer, which cannot be noticed later. Writes made after
    // another draw need a new call, and the pointer goes stale when the atlas is resized or
    // initialised again.
    _dirty = true;
    return _quads;
}

void TextureAtlas::updateQuad(const TexturedQuad& quad, std::int64_t index)
{
    ENGINE_ASSERT(index >= 0 && index < _capacity && "updateQuad index beyond the capacity");
    // Writing past the end extends the range in use. With 2 quads in use, index 5 makes it 6, and
    // quads 2 to 4 are drawn with whatever they hold.
    if (index + 1 > _totalQuads)
        _totalQuads = index + 1;
    _quads[index] = quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const TexturedQuad& quad, std::int64_t index)
{
    ENGINE_ASSERT(index >= 0 && index <= _totalQuads && _totalQuads < _capacity &&
                  "insertQuad into a full atlas or past the quads in use");
    const std::int64_t moving = _totalQuads - index;
    // Opens a gap: inserting at 2 among 5 quads moves 2 to 4 up to 3 to 5. The ranges overlap,
    // hence memmove. Inserting at the end moves nothing.
    if (moving > 0)
        std::memmove(static_cast<void*>(&_quads[index + 1]), &_quads[index],
                     static_cast<std::size_t>(moving) * sizeof(TexturedQuad));
    _quads[index] = quad;
    ++_totalQuads;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(std::int64_t index)
{
    ENGINE_ASSERT(index >= 0 && index < _totalQuads && "removeQuadAtIndex of a quad not in use");
    const std::int64_t moving = _totalQuads - index - 1;
    // Closes the gap and keeps the drawing order: removing 1 of 5 quads moves 2 to 4 down to 1 to
    // 3. The freed last slot keeps its old bytes but is no longer counted.
    if (moving > 0)
        std::memmove(static_cast<void*>(&_quads[index]), &_quads[index + 1],
                     static_cast<std::size_t>(moving) * sizeof(TexturedQuad));
    --_totalQuads;
    _dirty = true;
}

void TextureAtlas::removeAllQuads()
{
    // Resets the count alone. The arrays, the capacity and the GL storage remain for reuse, and
    // nothing needs uploading.
    _totalQuads = 0;
}

void TextureAtlas::increaseTotalQuadsWith(std::int64_t amount)
{
    // Brings quads written through `getQuads` into use. The caller keeps the total between 0 and
    // the capacity, as no check is made here.
    _totalQuads += amount;
}

bool TextureAtlas::resizeCapacity(std::int64_t capacity)
{
    if (capacity == _capacity)
        return true;
    if (capacity < 0 || capacity > MAX_CAPACITY)
    {
        log("TextureAtlas::resizeCapacity: capacity %lld is outside 0 to %lld",
            static_cast<long long>(capacity), static_cast<long long>(MAX_CAPACITY));
        return false;
    }
    const auto oldCount = static_cast<std::size_t>(_capacity);
    const auto newCount = static_cast<std::size_t>(capacity);
    // Shrinking drops the quads at the end: 10 in use with a new capacity of 6 leaves the first 6.
    if (_totalQuads > capacity)
        _totalQuads = capacity;
    _capacity = capacity;

    _quads = static_cast<TexturedQuad*>(reallocZeroed(_quads, oldCount * sizeof(TexturedQuad),
                                                      newCount * sizeof(TexturedQuad)));
    _indices = static_cast<GLushort*>(
        reallocZeroed(_indices, oldCount * INDICES_PER_QUAD * sizeof(GLushort),
                      newCount * INDICES_PER_QUAD * sizeof(GLushort)));
    if (newCount > 0 && (_quads == nullptr || _indices == nullptr))
    {
        // If one array could not be had, the other is freed too, so the atlas ends up empty rather
        // than with arrays of different sizes.
        freeArrays();
        _totalQuads = 0;
        _capacity = 0;
        return false;
    }

    setupIndices();
    if (_buffersVBO[0] == 0)
        glGenBuffers(2, _buffersVBO);
    // The GL storage has to follow the capacity, because drawing writes into it with
    // glBufferSubData, which cannot enlarge a buffer.
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads()
{
    drawNumberOfQuads(_totalQuads, 0);
}

// Draws `count` quads from quad `start` on, uploading first if something changed. A count of 0 or
// less returns before any GL call, so the texture binding and the dirty flag stay as they were.
void TextureAtlas::drawNumberOfQuads(std::int64_t count, std::int64_t start)
{
    if (count <= 0)
        return;
    ENGINE_ASSERT(start >= 0 && start + count <= _capacity && "drawing quads beyond the capacity");

    GL::bindTexture2D(_texture != nullptr ? _texture->getName() : 0);
    // Once clean, every quad in use must be on the GPU, not only the ones drawn now: a later
    // draw of other quads uploads nothing.
    const std::int64_t uploaded = std::max(_totalQuads, start + count);
    // With 10 quads in use, drawing 3 from quad 8 uploads max(10, 11) = 11 quads.
    const auto bytes = static_cast<GLsizeiptr>(sizeof(TexturedQuad) * uploaded);
    if (_usesVertexArrayObjects)
    {
        if (_dirty)
        {
            // The storage sized to the capacity is kept: orphaning it made the software
            // rasterizer fault in fresh pages for every upload.
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _quads);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            _dirty = false;
        }
        GL::bindVAO(_vao);
        // Starting at quad 2 skips 2 * 6 * 2 = 24 bytes of the index buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * INDICES_PER_QUAD),
                       GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(start * INDICES_PER_QUAD * sizeof(GLushort)));
    }
    else
    {
        // Bound even when nothing is uploaded, since the attribute pointers set below refer to
        // this buffer.
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty)
        {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _quads);
            _dirty = false;
        }
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setQuadAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * INDICES_PER_QUAD),
                       GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(start * INDICES_PER_QUAD * sizeof(GLushort)));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    Director* director = Director::getInstance();
    // These draws bypass the renderer's quad batch, so they are added to its statistics here: one
    // call and 6 indices per quad. Without a Director or renderer the drawing still happens,
    // uncounted.
    if (director != nullptr && director->getRenderer() != nullptr)
    {
        director->getRenderer()->addDrawnBatches(1);
        director->getRenderer()->addDrawnVertices(count * static_cast<std::int64_t>(INDICES_PER_QUAD));
    }
}

std::string TextureAtlas::getDescription() const
{
    return formatToString("<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
}

} // namespace engine
