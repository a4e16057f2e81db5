/*
 * Owns the engine's central objects and drives one frame at a time: measure the elapsed time, poll
 * input, update the scheduler, switch scenes, visit and render the running scene, swap buffers.
 * createInstance must come first, then setOpenGLView, which sets the window size that the
 * projection is built from, then runWithScene. Scene changes are only recorded when requested and
 * take effect inside the next drawn frame. Three matrix stacks hold the transforms used for
 * drawing and for turning view points into world points. Shutdown follows a fixed order, so that
 * GL objects go before the view and the director releases itself last.
 */
#include "director/Director.h"

#include "actions/ActionManager.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "base/Log.h"
#include "director/Console.h"
#include "director/DirectorStats.h"
#include "director/DisplayLinkDirector.h"
#include "director/RunningSceneGraph.h"
#include "events/EventCustom.h"
#include "events/EventDispatcher.h"
#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/AnimationCache.h"
#include "scene/DrawPrimitives.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "text/FontFNT.h"
#include "text/FontFreeType.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"
#include "scene/TransitionScene.h"

#include <cfloat>

namespace engine {
namespace {

Director* s_sharedDirector = nullptr;

constexpr std::size_t kSceneStackCapacity = 15;

EventCustom* makeDirectorEvent(const char* name, Director* director)
{
    // Each event is made once and dispatched again whenever it is needed; the destructor releases
    // it. The user data is a plain pointer to the director.
    auto* event = new EventCustom(name);
    event->setUserData(director);
    return event;
}

// Whichever director there is when a line is written.
void logToConsole(const char* text)
{
    // Lines written while there is no director or no console are dropped.
    if (const Director* director = Director::getInstance())
        if (Console* console = director->getConsole())
            console->log(text);
}

// The frames, program states and programs made in a GL context, and the state cache's record of it.
void dropObjectsOfContext()
{
    SpriteFrameCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();
}

} // namespace

void Director::createInstance()
{
    // A second call keeps the existing director.
    if (s_sharedDirector != nullptr)
        return;
    setConsoleLogSink(logToConsole);
    // The pointer is set before init() runs, so whatever init() calls can already reach the
    // director through getInstance().
    s_sharedDirector = new DisplayLinkDirector();
    s_sharedDirector->init();
}

Director* Director::getInstance()
{
    // Does not create anything: null before createInstance and again after the director's
    // destruction, so callers have to expect null.
    return s_sharedDirector;
}

Director::Director() = default;

bool Director::init()
{
    initDefaultValues();

    _runningScene = nullptr;
    _pendingScene = nullptr;
    _sceneStack.reserve(kSceneStackCapacity);

    _rateTime = 0.0f;
    _frameRate = 0.0f;
    _rateFrames = 0;
    _frameCount = 0;
    Clock::now(&_lastFrameTime);
    _paused = false;
    _purgeRequested = false;
    _windowSize = Size::ZERO;
    // There is no view yet. Everything that needs a GL context waits for setOpenGLView, including
    // the renderer's own initGLView.
    _glView = nullptr;
    _contentScaleFactor = 1.0f;

    _scheduler = new Scheduler();
    // Actions are stepped before every other per-frame update.
    _actionManager = new ActionManager();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::kPrioritySystem, false);

    _eventDispatcher = new EventDispatcher();
    _eventDispatcher->setSceneGraph(&getRunningSceneGraph());

    _afterDrawEvent = makeDirectorEvent(EVENT_AFTER_DRAW, this);
    _afterVisitEvent = makeDirectorEvent(EVENT_AFTER_VISIT, this);
    _afterUpdateEvent = makeDirectorEvent(EVENT_AFTER_UPDATE, this);
    _projectionChangedEvent = makeDirectorEvent(EVENT_PROJECTION_CHANGED, this);

    _textureCache = new TextureCache();
    initMatrixStack();

    _renderer = new Renderer();
    // The console's constructor asks FileUtils for the writable path, so the file utilities are in
    // use from here on.
    _console = new Console();
    return true;
}

void Director::initDefaultValues()
{
    Configuration* configuration = Configuration::getInstance();

    const double fps = configuration->getValue("engine.fps", Variant(60)).asDouble();
    // Frames per second become seconds per frame: 60 gives about 0.0167.
    _frameInterval = 1.0 / fps;
    _intervalBeforePause = _frameInterval;

    _showStatistics = configuration->getValue("engine.display_fps", Variant(false)).asBool();

    const std::string projection =
        configuration->getValue("engine.gl.projection", Variant("3d")).asString();
    if (projection == "2d")
        _projection = Projection::TWO_D;
    else if (projection == "custom")
        _projection = Projection::CUSTOM;
    else
        _projection = Projection::THREE_D; // "3d", and the default for texts nobody defined

    const std::string pngFormat =
        configuration->getValue("engine.texture.pixel_format_for_png", Variant("rgba8888")).asString();
    // A text other than these three leaves Texture2D's current default as it is.
    if (pngFormat == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    else if (pngFormat == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (pngFormat == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);

    Texture2D::setPVRv2HasAlphaPremultiplied(
        configuration->getValue("engine.texture.pvrv2_has_alpha_premultiplied", Variant(false)).asBool());
}

Director::~Director()
{
    // Nodes hold the director's tables and the tables hold nodes (a target with actions, a
    // timer's callback keeping a node): the tables let go first, or neither is ever freed.
    // The dispatcher keeps its listeners: their nodes remove them by pointer when they go.
    if (_actionManager != nullptr)
        _actionManager->removeAllActions();
    if (_scheduler != nullptr)
        _scheduler->unscheduleAll();
    releaseStatsLabels(_rateLabel, _batchesLabel, _verticesLabel);
    safeRelease(_runningScene);
    safeRelease(_scheduler);
    safeRelease(_actionManager);
    // A Director released without the purge still owns these; textures go while the view's
    // context exists.
    purgeTextureCache();
    // Named in the view's context, which goes with it: a later view's would find them stale.
    if (_glView != nullptr)
        dropObjectsOfContext();

    safeRelease(_afterDrawEvent);
    safeRelease(_afterVisitEvent);
    safeRelease(_afterUpdateEvent);
    safeRelease(_projectionChangedEvent);
    delete _renderer;
    _renderer = nullptr;
    delete _console;
    _console = nullptr;
    safeRelease(_glView);

    safeRelease(_eventDispatcher);
    AutoreleasePoolManager::destroyInstance();
    // Compared with `this`, so that destroying some other director does not clear the shared
    // pointer.
    if (s_sharedDirector == this)
        s_sharedDirector = nullptr;
}

void Director::dispatch(EventCustom* event)
{
    if (_eventDispatcher != nullptr)
        _eventDispatcher->dispatchEvent(event);
}

void Director::calculateDeltaTime()
{
    ClockTime now;
    // When the clock fails, the delta of 0 makes drawScene skip the frame. _lastFrameTime stays as
    // it was, so the next good reading covers the whole gap.
    if (!Clock::now(&now))
    {
        _frameDelta = 0.0f;
        return;
    }

    if (_zeroNextDelta)
    {
        // Works for one frame only. Without it the time since the last frame before a resume would
        // be passed to timers and actions as elapsed time.
        _zeroNextDelta = false;
        _frameDelta = 0.0f;
    }
    else
    {
        // A clock that was set back gives 0 instead of a negative step, which timers would
        // otherwise receive.
        _frameDelta = std::max(0.0f, Clock::secondsBetween(_lastFrameTime, now));
    }
    // Also updated when the delta was forced to 0, so the following frame measures from this one.
    _lastFrameTime = now;
}

void Director::drawScene()
{
    calculateDeltaTime();
    // The first frame after a start or a resume has no elapsed time: nothing to show yet.
    if (_frameDelta < FLT_EPSILON)
        return;

    // Input comes before the update, so this frame's update already sees what it changed.
    if (_glView != nullptr)
        _glView->pollInputEvents();

    // While paused, timers and actions stand still, but the scene is still visited, rendered and
    // swapped.
    if (!_paused)
    {
        _scheduler->update(_frameDelta);
        dispatch(_afterUpdateEvent);
    }

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The switch comes after the update and before the visit. A timer callback that asks for a new
    // scene therefore does not have the running one taken away beneath it, and the new scene is
    // drawn in this same frame.
    if (_pendingScene != nullptr)
        setNextScene();

    // Works on a copy of the top matrix. The pop after rendering restores the stack; a return
    // added between the two would leave one entry behind per frame.
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    if (_runningScene != nullptr)
    {
        _runningScene->visit(_renderer, Mat4::IDENTITY, false);
        dispatch(_afterVisitEvent);
    }

    if (_showStatistics)
        showStats();

    _renderer->render();
    dispatch(_afterDrawEvent);

    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    ++_frameCount;

    if (_glView != nullptr)
        _glView->swapBuffers();

    if (_showStatistics)
    {
        ClockTime now;
        // _lastFrameTime was taken at the start of this frame, so this is the time the frame's own
        // work took, the swap included, and not the interval between frames.
        if (Clock::now(&now))
            _frameDuration = Clock::secondsBetween(_lastFrameTime, now);
    }
}

void Director::setNextScene()
{
    // Expects a pending scene; drawScene checks that. Going from scene A through transition T to
    // scene B takes two switches: at the first, A is not exited here but T is entered; at the
    // second, T is exited here but B is not entered.
    const bool runningIsTransition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(_pendingScene) != nullptr;

    // A transition takes over the exit of the outgoing scene.
    if (!nextIsTransition && _runningScene != nullptr)
    {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        // Set by replaceScene, whose outgoing scene does not come back; runWithScene clears it.
        if (_cleanupOutgoingScene)
            _runningScene->cleanup();
    }
    safeRelease(_runningScene);
    _sceneLeft = true;

    _runningScene = _pendingScene;
    // _pendingScene holds no reference of its own; the running scene does, and the next switch or
    // the teardown releases it.
    _runningScene->retain();
    _pendingScene = nullptr;

    // ... and a finishing transition takes over the entry of the incoming one.
    if (!runningIsTransition && _runningScene != nullptr)
    {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::runWithScene(Scene* scene)
{
    ENGINE_ASSERT(scene != nullptr && "runWithScene needs a scene");
    ENGINE_ASSERT(_runningScene == nullptr && _sceneStack.empty() &&
                  "runWithScene is for the first scene; use replaceScene afterwards");
    // Nothing is running yet, so there is no outgoing scene to clean up.
    _cleanupOutgoingScene = false;
    _sceneStack.pushBack(scene);
    // Only recorded: the scene is entered by setNextScene during the next drawn frame.
    _pendingScene = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene)
{
    ENGINE_ASSERT(scene != nullptr && "replaceScene needs a scene");
    ENGINE_ASSERT(!_sceneStack.empty() && "call runWithScene before replaceScene");

    // Asking twice for the same scene before the switch changes nothing; going on would clean up
    // the very scene that is about to be shown.
    if (scene == _pendingScene)
        return;

    // A scene that was waiting is given up without having been switched in. Its cleanup has to
    // come before the stack entry is replaced below, which may drop the last reference to it.
    if (_pendingScene != nullptr)
    {
        if (_pendingScene->isRunning())
            _pendingScene->onExit();
        _pendingScene->cleanup();
        _pendingScene = nullptr;
    }

    _cleanupOutgoingScene = true;
    // Only the top entry is exchanged, so the depth of the stack stays the same.
    _sceneStack.replace(_sceneStack.size() - 1, scene);
    _pendingScene = scene;
}

void Director::pause()
{
    // A second pause would store the slow interval as the one to return to, and resume would then
    // stay at four frames a second.
    if (_paused)
        return;
    _intervalBeforePause = _frameInterval;
    // A quarter of a second per frame is four frames a second.
    setAnimationInterval(0.25);
    _paused = true;
}

void Director::resume()
{
    if (!_paused)
        return;
    setAnimationInterval(_intervalBeforePause);
    _paused = false;
    _frameDelta = 0.0f;
    // The next drawScene sees a delta of 0 and skips its frame; normal timing starts with the one
    // after it.
    _zeroNextDelta = true;
}

void Director::end()
{
    // Only a flag is raised, so scene code or a console command that calls this can finish with
    // its objects still alive.
    _purgeRequested = true;
}

void Director::purgeDirector()
{
    // Timers and events are shut off first, so that neither calls into scenes that are being taken
    // apart below.
    _scheduler->unscheduleAll();
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setEnabled(false);

    if (_runningScene != nullptr)
    {
        _runningScene->onExit();
        _runningScene->cleanup();
        safeRelease(_runningScene);
    }
    // Just forgotten, not released: the pointer holds no reference.
    _pendingScene = nullptr;
    _sceneStack.clear();

    stopAnimation();

    releaseStatsLabels(_rateLabel, _batchesLabel, _verticesLabel);

    // The image loader reads the file utilities and the configuration while it decodes: it
    // stops before they go.
    if (_textureCache != nullptr)
        _textureCache->waitForQuit();
    FontFNT::purgeCachedData();
    FontFreeType::shutdownFreeType();
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    Configuration::destroyInstance();
    GL::invalidateStateCache(); // also resets the matrix stacks
    // The textures go while the view still exists, since deleting them needs its GL context; the
    // view is ended after that.
    purgeTextureCache();

    if (_glView != nullptr)
    {
        _glView->end();
        safeRelease(_glView);
    }

    // May destroy this object. Nothing after this line may touch a member.
    release();
}

void Director::purgeTextureCache()
{
    if (_textureCache == nullptr)
        return;
    // The loader has to be finished before the cache it works for is released.
    _textureCache->waitForQuit();
    safeRelease(_textureCache);
}

void Director::setOpenGLView(GLView* view)
{
    ENGINE_ASSERT(view != nullptr && "setOpenGLView needs a view");
    // Setting the same view again changes nothing, not even the GL defaults.
    if (view == _glView)
        return;

    Configuration::getInstance()->setGPUInfo(readGPUInfo());

    if (_glView != nullptr)
    {
        // Their GL names belong to the old view's context; here they name nothing, or another
        // object.
        if (_textureCache != nullptr)
            _textureCache->removeAllTextures();
        dropObjectsOfContext();
    }
    // The new view is retained before the old one is released.
    view->retain();
    safeRelease(_glView);
    _glView = view;

    // Must come before setGLDefaults, because setProjection builds its viewport and matrices from
    // this size.
    _windowSize = _glView->getDesignResolutionSize();
    const Size frame = _glView->getFrameSize();
    Configuration::getInstance()->setScreenPixels(static_cast<int>(frame.width), static_cast<int>(frame.height));

    createStatsLabel();
    setGLDefaults();

    _renderer->initGLView();
    // Undoes the disabling done by purgeDirector.
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setEnabled(true);
}

void Director::setGLDefaults()
{
    // For colours already multiplied by their alpha: half-transparent red is (0.5, 0, 0, 0.5), and
    // over white it gives 0.5 + 0.5 = 1 for red and 0.5 for green and blue.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Without the depth test, what is drawn later covers what was drawn earlier.
    glDisable(GL_DEPTH_TEST);
    setProjection(_projection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::setProjection(Projection projection)
{
    const float width = _windowSize.width;
    const float height = _windowSize.height;

    setViewport();

    switch (projection)
    {
    case Projection::THREE_D:
    {
        // At this distance a 60-degree view covers about the window's height on the plane z = 0.
        // For a height of 640 the eye stands at about 553.3, and 2 * 553.3 * tan(30°) is about
        // 639, so one unit there is close to one point.
        const float zEye = height / 1.1566f;
        Mat4 perspective;
        // The far plane lies half a window height behind z = 0; for a height of 640 that is 553.3
        // + 320 = 873.3 from the eye.
        Mat4::createPerspective(60.0f, width / height, 10.0f, zEye + height / 2.0f, &perspective);
        Mat4 lookAt;
        Mat4::createLookAt(Vec3(width / 2.0f, height / 2.0f, zEye),
                           Vec3(width / 2.0f, height / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), &lookAt);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        // The perspective goes on first and the look-at second, so a point passes through the
        // look-at and then the perspective. The other order would give a wrong picture.
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective);
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, lookAt);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::TWO_D:
    {
        Mat4 orthographic;
        // The origin is the lower left corner and one unit is one point, whatever the depth.
        Mat4::createOrthographicOffCenter(0.0f, width, 0.0f, height, -1024.0f, 1024.0f, &orthographic);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::CUSTOM:
        // The viewport was still set above and the event below still goes out, so a listener can
        // load its matrices then.
        break; // the game's own matrices stay
    }

    // Stored before the event is sent, so listeners that ask for the projection get the new one.
    _projection = projection;
    GL::markProjectionChanged();
    dispatch(_projectionChangedEvent);
}

void Director::setViewport()
{
    if (_glView != nullptr)
        _glView->setViewPortInPoints(0.0f, 0.0f, _windowSize.width, _windowSize.height);
}

std::deque<Mat4>* Director::stackFor(MATRIX_STACK_TYPE type)
{
    switch (type)
    {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
        return &_modelViewStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return &_projectionStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return &_textureStack;
    }
    // Reached only for a value outside the enumeration; the callers then do nothing.
    return nullptr;
}

void Director::initMatrixStack()
{
    resetMatrixStacks();
}

void Director::resetMatrixStacks()
{
    for (std::deque<Mat4>* stack : {&_modelViewStack, &_projectionStack, &_textureStack})
    {
        stack->clear();
        // Each stack starts with one identity matrix and popMatrix insists on leaving one, so
        // back() can be used without a check everywhere else.
        stack->push_back(Mat4::IDENTITY);
    }
}

void Director::pushMatrix(MATRIX_STACK_TYPE type)
{
    // Pushes a copy of the top, so a child starts from its parent's transform.
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->push_back(stack->back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type)
{
    if (std::deque<Mat4>* stack = stackFor(type))
    {
        ENGINE_ASSERT(stack->size() > 1 && "unbalanced popMatrix: every push needs one pop");
        stack->pop_back();
    }
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type)
{
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->back() = Mat4::IDENTITY;
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix)
{
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->back() = matrix;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix)
{
    // Multiplies on the right: the new matrix is applied to a point before those already on the
    // stack.
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->back() *= matrix;
}

Mat4 Director::getMatrix(MATRIX_STACK_TYPE type) const
{
    switch (type)
    {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return _projectionStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return _textureStack.back();
    default:
        // Any other value gives the model-view matrix, whereas the functions that change a stack
        // ignore it. Returned as a copy, so changing it does not touch the stack.
        return _modelViewStack.back();
    }
}

Mat4 Director::getClipTransform() const
{
    // Model-view first, projection second, as applied to a point.
    return _projectionStack.back() * _modelViewStack.back();
}

Size Director::getWinSizeInPixels() const
{
    return _windowSize * _contentScaleFactor;
}

Size Director::getVisibleSize() const
{
    return _glView != nullptr ? _glView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _glView != nullptr ? _glView->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& point) const
{
    ENGINE_ASSERT(_glView != nullptr && "convertToGL needs the GL view");
    const Mat4 transform = getClipTransform();
    const Mat4 inverse = transform.getInversed();
    // The fourth column is where the world origin lands, so this is its depth after the division
    // by w. A view point has no depth of its own, and this one puts it on the origin's plane.
    const float zClip = transform.m[14] / transform.m[15];

    const Size design = _glView->getDesignResolutionSize();
    // Maps the design area to -1..1 and turns y over, since view points count downwards from the
    // top. In a 960 x 640 design, (240, 160) becomes (-0.5, 0.5), which the 2D projection with an
    // identity model-view turns into (240, 480).
    Vec4 clip(2.0f * point.x / design.width - 1.0f, 1.0f - 2.0f * point.y / design.height, zClip, 1.0f);
    Vec4 world;
    inverse.transformVector4(clip, &world);
    // With a perspective matrix w is not 1 after the inverse, so x and y only become world
    // coordinates through this division.
    return Vec2(world.x / world.w, world.y / world.w);
}

} // namespace engine
