#pragma once

#include "base/Ref.h"
#include "renderer/GLContextSerial.h"
#include "renderer/OpenGL.h"
#include "renderer/TexturedQuad.h"

#include <cstdint>
#include <string>

namespace engine {

class Texture2D;

// A fixed-capacity array of quads of one texture, kept in local coordinates between frames with
// its own buffers, uploaded only when changed and drawn with one call. Owners make it with new and
// `initWithTexture` and release it.
class TextureAtlas : public Ref
{
public:
    // 16-bit indices address 65536 vertices: four per quad.
    static constexpr std::int64_t MAX_CAPACITY = 65536 / 4;

    TextureAtlas() = default;
    ~TextureAtlas() override;

    // Retains `texture` (may be null). False for a capacity above MAX_CAPACITY or when memory
    // runs out; the atlas is then empty.
    bool initWithTexture(Texture2D* texture, std::int64_t capacity);

    std::int64_t getTotalQuads() const { return _totalQuads; }
    std::int64_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    // For changing quads in place: marks the atlas changed.
    TexturedQuad* getQuads();

    // `index` below the capacity; the total grows to cover it.
    void updateQuad(const TexturedQuad& quad, std::int64_t index);
    // Moves the quads from `index` up by one; the total must be below the capacity.
    void insertQuad(const TexturedQuad& quad, std::int64_t index);
    void removeQuadAtIndex(std::int64_t index);
    void removeAllQuads();
    void increaseTotalQuadsWith(std::int64_t amount);
    // False, leaving an empty atlas, when memory runs out or `capacity` is above MAX_CAPACITY.
    bool resizeCapacity(std::int64_t capacity);

    void drawQuads();
    void drawNumberOfQuads(std::int64_t count, std::int64_t start);

    std::string getDescription() const;

private:
    void setupIndices();
    void setupVBOandVAO();
    void mapBuffers();
    void freeArrays();

    GLushort* _indices = nullptr;
    GLuint _vao = 0;
    GLuint _buffersVBO[2] = {0, 0};
    // The context its GL names were made in: they are deleted only there.
    std::uint64_t _glContext = GL::currentContextSerial();
    bool _dirty = false;
    std::int64_t _totalQuads = 0;
    std::int64_t _capacity = 0;
    Texture2D* _texture = nullptr;  // retained
    TexturedQuad* _quads = nullptr;
    bool _usesVertexArrayObjects = false;
};

} // namespace engine
