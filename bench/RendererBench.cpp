// Frame cost of the quad batch: 10,000 and 50,000 quads of one material (one draw call per full
// batch), moving a full batch to world space and uploading it, and a board's frame whose cells
// are visited one by one against the same quads visited sheet by sheet.
#include "base/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "renderer/OpenGL.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"

#include "BenchContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace engine;

namespace {


TexturedQuad unitQuad(float x, float y)
{
    TexturedQuad quad;
    initQuad(quad);
    const Color4B white(255, 255, 255, 255);
    quad.tl = {Vec3(x, y + 1, 0), white, {0, 0}};
    quad.bl = {Vec3(x, y, 0), white, {0, 1}};
    quad.tr = {Vec3(x + 1, y + 1, 0), white, {1, 0}};
    quad.br = {Vec3(x + 1, y, 0), white, {1, 1}};
    return quad;
}

struct Scene
{
    std::unique_ptr<Renderer> renderer;
    std::vector<TexturedQuad> quads;
    std::vector<QuadCommand> commands;
    GLuint texture = 0;
};

// `commandCount` commands of `quadsPerCommand` quads each, one texture, program and blend.
void makeScene(Scene& scene, int commandCount, int quadsPerCommand)
{
    Configuration::getInstance()->setGPUInfo(readGPUInfo());
    scene.renderer = std::make_unique<Renderer>();
    scene.renderer->initGLView();
    glGenTextures(1, &scene.texture);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    scene.quads.resize(static_cast<std::size_t>(commandCount) * quadsPerCommand);
    for (std::size_t i = 0; i < scene.quads.size(); ++i)
        scene.quads[i] = unitQuad(static_cast<float>(i % 200), static_cast<float>(i / 200 % 200));
    Mat4 modelView;
    Mat4::createTranslation(0.5f, 0.25f, 0, &modelView);
    scene.commands.resize(static_cast<std::size_t>(commandCount));
    for (int i = 0; i < commandCount; ++i)
        scene.commands[static_cast<std::size_t>(i)].init(
            0, scene.texture, state, BlendFunc::ALPHA_PREMULTIPLIED,
            &scene.quads[static_cast<std::size_t>(i) * quadsPerCommand], quadsPerCommand, modelView);
}

void runFrames(benchmark::State& state, int commandCount, int quadsPerCommand)
{
    BenchContext context(256, 256);
    if (!context.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    Scene scene;
    makeScene(scene, commandCount, quadsPerCommand);
    for (auto _ : state)
    {
        for (QuadCommand& command : scene.commands)
            scene.renderer->addCommand(&command);
        scene.renderer->render();
        glFinish();
    }
    state.counters["draw calls"] = static_cast<double>(scene.renderer->getDrawnBatches());
    state.SetItemsProcessed(state.iterations() * commandCount * quadsPerCommand);
    glDeleteTextures(1, &scene.texture);
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();  // the next run has a context of its own
}

// Sprites as nodes issue them: one quad per command.
void BM_FrameOfTenThousandQuadsOfOneMaterial(benchmark::State& state)
{
    runFrames(state, 10000, 1);
}
BENCHMARK(BM_FrameOfTenThousandQuadsOfOneMaterial)->Unit(benchmark::kMicrosecond);

// Several full batches a frame, each drawn by the driver while the next is written.
void BM_FrameOfFiftyThousandQuadsOfOneMaterial(benchmark::State& state)
{
    runFrames(state, 50000, 1);
}
BENCHMARK(BM_FrameOfFiftyThousandQuadsOfOneMaterial)->Unit(benchmark::kMicrosecond);

// One command that fills the batch: conversion to world space and the upload dominate.
void BM_WorldSpaceAndUploadOfAFullBatch(benchmark::State& state)
{
    runFrames(state, 1, Renderer::VBO_SIZE);
}
BENCHMARK(BM_WorldSpaceAndUploadOfAFullBatch)->Unit(benchmark::kMicrosecond);

// A board of 8 x 8 cells, each a piece from one sheet, a mark from another over it and a label
// of its own texture, 32 px apart, in the order `cellByCell` says.
void runBoardFrames(benchmark::State& state, bool cellByCell)
{
    BenchContext context(256, 256);
    if (!context.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    Configuration::getInstance()->setGPUInfo(readGPUInfo());
    Renderer renderer;
    renderer.initGLView();
    constexpr int kCells = 64;
    std::vector<GLuint> textures(2 + kCells);
    glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    GLProgramState* program = GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    std::vector<TexturedQuad> quads(3 * kCells);
    std::vector<QuadCommand> commands(3 * kCells);
    for (int cell = 0; cell < kCells; ++cell)
    {
        const float x = static_cast<float>(cell % 8) * 32.0f, y = static_cast<float>(cell / 8) * 32.0f;
        for (int layer = 0; layer < 3; ++layer)
        {
            const std::size_t index = static_cast<std::size_t>(3 * cell + layer);
            quads[index] = unitQuad(0, 0);
            Mat4 place;
            Mat4::createTranslation(x + 4.0f * static_cast<float>(layer), y, 0, &place);
            place.m[0] = place.m[5] = 30.0f - 8.0f * static_cast<float>(layer);
            const GLuint texture = layer < 2 ? textures[static_cast<std::size_t>(layer)]
                                             : textures[static_cast<std::size_t>(2 + cell)];
            commands[index].init(0, texture, program, BlendFunc::ALPHA_PREMULTIPLIED, &quads[index], 1, place);
        }
    }
    std::vector<QuadCommand*> order;
    if (cellByCell)
        for (QuadCommand& command : commands)
            order.push_back(&command);
    else
        for (int layer = 0; layer < 3; ++layer)
            for (int cell = 0; cell < kCells; ++cell)
                order.push_back(&commands[static_cast<std::size_t>(3 * cell + layer)]);
    for (auto _ : state)
    {
        for (QuadCommand* command : order)
            renderer.addCommand(command);
        renderer.render();
        glFinish();
    }
    state.counters["draw calls"] = static_cast<double>(renderer.getDrawnBatches());
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();
}

void BM_BoardFrameVisitedCellByCell(benchmark::State& state)
{
    runBoardFrames(state, true);
}
BENCHMARK(BM_BoardFrameVisitedCellByCell)->Unit(benchmark::kMicrosecond);

void BM_BoardFrameVisitedSheetBySheet(benchmark::State& state)
{
    runBoardFrames(state, false);
}
BENCHMARK(BM_BoardFrameVisitedSheetBySheet)->Unit(benchmark::kMicrosecond);

} // namespace
