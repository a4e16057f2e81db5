#include "AppController.h"

#include "DemoApplication.h"
#include "PngWriter.h"
#include "RootViewController.h"

#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"
#include "platform/RunLoop.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t kDepth24Stencil8 = 0x88F0;
// As for any other refused argument.
constexpr int kRefusedStatus = 2;

} // namespace

int AppController::run(const Options& options)
{
    if (!options.resourcesDirectory.empty())
        engine::FileUtilsApple::getInstance()->setBundlePath(options.resourcesDirectory);
    if (!options.dataDirectory.empty())
        engine::FileUtilsApple::getInstance()->setWritablePath(options.dataDirectory);

    std::vector<std::uint8_t> lastFrame;
    int lastWidth = 0;
    int lastHeight = 0;
    engine::RunLoop::Options loopOptions;
    loopOptions.fixedFrames = options.frames;
    // Made first, so that with a fixed step every reading of the clock is the virtual one.
    engine::RunLoop runLoop(loopOptions);

    DemoApplication application;
    RootViewController rootViewController;

    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();

    const engine::Rect bounds(0.0f, 0.0f, static_cast<float>(options.widthPixels),
                              static_cast<float>(options.heightPixels));
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(
        bounds, engine::kEAGLColorFormatRGBA8, kDepth24Stencil8, false, nullptr, false, 0);
    if (eaglView == nullptr)
    {
        std::fprintf(stderr, "korvalle2: no drawing surface could be made\n");
        return 1;
    }
    // The window exists by now, at the asked size; what the GL can hold is only known here.
    GLint maxRenderbuffer = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    const int limit = std::min<int>(maxRenderbuffer, std::min(maxViewport[0], maxViewport[1]));
    const float scale = eaglView->getContentScaleFactor();
    if (limit > 0 && (options.widthPixels * scale > limit || options.heightPixels * scale > limit))
    {
        std::fprintf(stderr, "korvalle2: --size: %dx%d is beyond this GL's limit of %d pixels a side\n",
                     options.widthPixels, options.heightPixels, limit);
        return kRefusedStatus;
    }
    rootViewController.setView(eaglView);
    director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    eaglView->layoutSubviews();

    application.run();

    const int frames = runLoop.run();
    if (options.frames > 0 && frames > 0)
    {
        lastFrame = eaglView->readFramePixels();
        lastWidth = static_cast<int>(eaglView->getSurfaceSize().width);
        lastHeight = static_cast<int>(eaglView->getSurfaceSize().height);
    }

    // Shutdown as the platform does it: end, one more main loop for the purge, then the pools.
    if (engine::Director* running = engine::Director::getInstance())
    {
        running->end();
        running->mainLoop();
    }
    engine::AutoreleasePoolManager::destroyInstance();

    if (options.frames > 0)
    {
        if (lastFrame.empty())
        {
            std::fprintf(stderr, "korvalle2: no frame was drawn\n");
            return 1;
        }
        if (!writePng(options.screenshotPath, lastWidth, lastHeight, lastFrame))
        {
            std::fprintf(stderr, "korvalle2: cannot write %s\n", options.screenshotPath.c_str());
            return 1;
        }
        std::printf("korvalle2: %d frames, last frame written to %s\n", frames, options.screenshotPath.c_str());
    }
    return 0;
}
