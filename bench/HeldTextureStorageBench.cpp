/*
 * Times deleting a texture that has just been drawn, followed by HeldTextureStorage::frameDone,
 * with and without the deleting and deleted calls around the deletion. deleteSheet sets up the
 * context and the program once per run, then makes a new sheet through drawnSheet in each
 * iteration while the clock is stopped. drawnSheet draws with whatever program is current, so
 * glUseProgram has to come before it.
 */
#include "BenchContext.h"

#include "platform/HeapPolicy.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "textures/HeldTextureStorage.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr int SHEET = 2048;

GLuint drawnSheet(const std::vector<unsigned char>& texels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    GL::bindTexture2D(name);
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and would not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SHEET, SHEET, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Static because GL keeps the pointer and reads the corners at the draw, not at this call.
    static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
    // Two batches, as a frame that draws into a render texture sends them.
    for (int batch = 0; batch < 2; ++batch)
    {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFlush();
    }
    return name;
}

GLuint program()
{
    // The corners double as texture coordinates: -1 becomes 0 and 1 stays 1, so the strip covers
    // the viewport with the whole sheet.
    const char* vertex = "attribute vec2 p; varying vec2 t; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }";
    const char* fragment =
        "precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }";
    const GLuint linked = glCreateProgram();
    for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(linked, shader);
    }
    // Takes effect at the link, so it must come before it; index 0 is the one drawnSheet feeds.
    glBindAttribLocation(linked, 0, "p");
    glLinkProgram(linked);
    return linked;
}

// A drawn 2048 x 2048 sheet deleted, and the frame's end: as the driver leaves it, or with its
// storage given back. Argument 1: its draws are done (a scene's sheets go frames after their
// last draw); 0: they are still being drawn, which the markers wait for.
void deleteSheet(benchmark::State& state, bool giveBack)
{
    HeapPolicy::apply();
    BenchContext context(1136, 640);
    if (!context.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    // The context is new, so bindings remembered from an earlier run must not count.
    GL::invalidateStateCache();
    glUseProgram(program());
    const std::vector<unsigned char> texels(static_cast<std::size_t>(SHEET) * SHEET * 4, 0x7f);
    for (auto _ : state)
    {
        state.PauseTiming();
        const GLuint sheet = drawnSheet(texels);
        if (state.range(0) != 0)
            glFinish();
        state.ResumeTiming();
        if (giveBack)
            HeldTextureStorage::deleting(sheet, SHEET, SHEET);
        GL::deleteTexture(sheet);
        if (giveBack)
            HeldTextureStorage::deleted();
        benchmark::DoNotOptimize(HeldTextureStorage::frameDone());
        state.PauseTiming();
        // Leftover GPU work ends here, off the clock, and does not slow the next iteration.
        glFinish();
        state.ResumeTiming();
    }
}

void BM_DeleteDrawnSheet(benchmark::State& state)
{
    deleteSheet(state, false);
}
BENCHMARK(BM_DeleteDrawnSheet)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DeleteDrawnSheetGivingItsStorageBack(benchmark::State& state)
{
    deleteSheet(state, true);
}
BENCHMARK(BM_DeleteDrawnSheetGivingItsStorageBack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
