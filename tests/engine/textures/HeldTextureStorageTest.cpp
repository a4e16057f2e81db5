#include "textures/HeldTextureStorage.h"

#include "platform/HeapPolicy.h"
#include "renderer/GLStateCache.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using testsupport::Pixel;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV2_SANITIZED_ALLOCATOR 1
#else
#define KV2_SANITIZED_ALLOCATOR 0
#endif

namespace {

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The texels come from one buffer made before the count starts: a sanitizer's allocator keeps
// freed blocks a while, and a staging buffer per texture would count as held.
std::vector<unsigned char>& staging(int largest)
{
    static std::vector<unsigned char> texels;
    const std::size_t bytes = static_cast<std::size_t>(largest) * largest * 4;
    if (texels.size() < bytes)
        texels.resize(bytes);
    return texels;
}

GLuint filledTexture(int size, unsigned char value)
{
    std::vector<unsigned char>& texels = staging(size);
    const std::size_t bytes = static_cast<std::size_t>(size) * size * 4;
    std::fill(texels.begin(), texels.begin() + static_cast<std::ptrdiff_t>(bytes), value);
    GLuint name = 0;
    glGenTextures(1, &name);
    GL::bindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

GLuint texturingProgram()
{
    const char* vertex = "attribute vec2 p; varying vec2 t; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }";
    const char* fragment =
        "precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    return program;
}

void drawWith(GLuint texture)
{
    static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GL::bindTexture2D(texture);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace

// A frame that sends its draws in several batches leaves the driver holding the sheets it sampled.
TEST(HeldTextureStorageTest, ADeletedSheetLeavesTheProcessAfterTheFrameAndTheOthersDrawAsBefore)
{
    HeapPolicy::apply();
    testsupport::GLContext context(64, 64);
    ASSERT_TRUE(context.isValid()) << context.error();
    GL::invalidateStateCache();
    HeldTextureStorage::frameDone(); // what earlier tests' textures left
    const GLuint program = texturingProgram();
    glUseProgram(program);
    constexpr int SHEET = 2048;
    constexpr long SHEET_KIB = SHEET * SHEET * 4 / 1024;

    staging(SHEET);
    const GLuint small = filledTexture(512, 0x80);
    // The driver's own first costs (the compiled program, its batches) before the count starts.
    for (int frame = 0; frame < 20; ++frame)
    {
        drawWith(small);
        glFlush();
    }
    glFinish();
    const long before = residentKiB();
    const GLuint kept = filledTexture(SHEET, 0xc0);
    HeldTextureStorage::deleting(small, 512, 512);
    EXPECT_EQ(HeldTextureStorage::pending(), 0u) << "a small texture goes as it always did";
    // The driver's threads may have recycled every batch that sampled a sheet by the time it is
    // deleted; such a sheet leaves the process in its delete, and the next one is drawn.
    for (int tries = 0; tries < 8 && HeldTextureStorage::pending() == 0; ++tries)
    {
        const GLuint gone = filledTexture(SHEET, 0x40);
        for (int frame = 0; frame < 20; ++frame)
        {
            drawWith(gone);
            glFlush();
            drawWith(kept);
            glFlush();
            drawWith(small);
        }
        glFinish();
        HeldTextureStorage::deleting(gone, SHEET, SHEET);
        GL::deleteTexture(gone);
        HeldTextureStorage::deleted();
    }
    ASSERT_EQ(HeldTextureStorage::pending(), 1u) << "the driver held none of the sheets its batches sampled";
    // Left alone in the frame that deleted it, found at its mapping's head at the end of the next,
    // or page by page over a few more.
    std::size_t given = 0;
    int frames = 0;
    for (; frames < 200 && HeldTextureStorage::pending() > 0; ++frames)
        given += HeldTextureStorage::frameDone();
    EXPECT_EQ(HeldTextureStorage::pending(), 0u);
#if !KV2_SANITIZED_ALLOCATOR
    // A sanitizer's allocator puts its red zone ahead of the storage, where it is not looked for,
    // and adds its shadow and keeps freed blocks, which the count would read: there the pages
    // stay, and only the pixels are checked.
    EXPECT_EQ(given, 1u) << "the deleted sheet's storage was not found";
    EXPECT_EQ(frames, 2) << "not found at the head of its mapping";
    EXPECT_LT(residentKiB() - before, SHEET_KIB + SHEET_KIB / 2) << "the deleted sheet is still resident";
#else
    (void)given;
    (void)frames;
    (void)before;
    (void)SHEET_KIB;
#endif

    context.clear(0, 0, 0, 1);
    drawWith(kept);
    EXPECT_EQ(context.readPixel(10, 50), (Pixel{0xc0, 0xc0, 0xc0, 0xc0}));
    const GLuint next = filledTexture(SHEET, 0x20);
    drawWith(next);
    EXPECT_EQ(context.readPixel(50, 10), (Pixel{0x20, 0x20, 0x20, 0x20}));
    EXPECT_EQ(HeldTextureStorage::frameDone(), 0u) << "nothing marked, nothing looked for";

    // A sheet no batch sampled goes in its delete, and is not looked for.
    const GLuint undrawn = filledTexture(SHEET, 0x60);
    glFinish();
    HeldTextureStorage::deleting(undrawn, SHEET, SHEET);
    GL::deleteTexture(undrawn);
    HeldTextureStorage::deleted();
#if !KV2_SANITIZED_ALLOCATOR
    EXPECT_EQ(HeldTextureStorage::pending(), 0u) << "a storage freed in its delete was looked for";
#endif
    HeldTextureStorage::frameDone();

    for (const GLuint name : {kept, small, next})
        GL::deleteTexture(name);
    glDeleteProgram(program);
    GL::invalidateStateCache();
}
