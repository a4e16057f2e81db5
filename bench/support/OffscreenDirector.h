/*
 * Creates the director, gives it a retained offscreen view and releases both in turn at the end;
 * callers check isValid() before drawing.
 */
#pragma once

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"

#include <cstdio>

// A director drawing into an offscreen view of the size, with the 2-D projection, for as long as
// it lives.
class OffscreenDirector
{
public:
    explicit OffscreenDirector(float width, float height)
    {
        engine::Director::createInstance();
        _view = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, width, height), engine::kEAGLColorFormatRGBA8,
                                                  0x88F0);
        if (_view == nullptr)
        {
            std::fprintf(stderr, "no offscreen view\n");
            return;
        }
        // Our own reference, given back in the destructor, so the view outlives the purge of the
        // director.
        _view->retain();
        _view->layoutSubviews();
        engine::Director::getInstance()->setOpenGLView(engine::GLView::createWithEAGLView(_view));
        engine::Director::getInstance()->setProjection(engine::Director::Projection::TWO_D);
    }
    OffscreenDirector(const OffscreenDirector&) = delete;
    OffscreenDirector& operator=(const OffscreenDirector&) = delete;
    ~OffscreenDirector()
    {
        // Cleared before the purge for objects already waiting, and again after it for those the
        // purge itself leaves in the pool.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::getInstance()->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // The view is null here if it could not be made; the director was created all the same and
        // is purged in both cases.
        engine::safeRelease(_view);
    }
    bool isValid() const { return _view != nullptr; }

private:
    engine::ENEAGLView* _view = nullptr;
};
