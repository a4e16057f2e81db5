/*
 * Puts the engine's Director on top of a BenchContext, so nodes can be drawn offscreen with one
 * unit per pixel and the origin at the bottom left. Without a context the constructor stops early
 * and no Director is made, so callers check isValid() first. Teardown mirrors this and touches the
 * engine only when the context exists.
 */
#pragma once

#include "BenchContext.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "renderer/GPUInfo.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/DrawPrimitives.h"
#include "scene/SpriteFrameCache.h"

// An offscreen context with the Director drawing into it in a 2-D projection of its size, for
// benchmarks of nodes that draw; made once and kept for the whole run.
class BenchStage
{
public:
    BenchStage(int width, int height, bool withStencil) : _context(width, height, withStencil)
    {
        if (!_context.isValid())
            return;
        engine::Configuration::getInstance()->setGPUInfo(engine::readGPUInfo());
        engine::Director::createInstance();
        engine::Director* director = engine::Director::getInstance();
        director->setWindowSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
        director->getRenderer()->initGLView();
        engine::Mat4 projection;
        // At 1024 x 768, x runs from 0 to 1024 and y from 0 to 768; nodes with z between -1024 and
        // 1024 stay visible.
        engine::Mat4::createOrthographicOffCenter(0, static_cast<float>(width), 0, static_cast<float>(height), -1024,
                                                  1024, &projection);
        director->loadMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        glViewport(0, 0, width, height);
    }
    BenchStage(const BenchStage&) = delete;
    BenchStage& operator=(const BenchStage&) = delete;
    ~BenchStage()
    {
        if (!_context.isValid())
            return;
        // The context is a member, so it outlives this body and is still current while the engine
        // frees its GL objects.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::DrawPrimitives::free();
        engine::Director::getInstance()->purgeDirector();
    }
    bool isValid() const { return _context.isValid(); }

private:
    BenchContext _context;
};
