#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "platform/Clock.h"

#include <cstdint>
#include <deque>

namespace engine {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MATRIX_STACK_TYPE : int
{
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

// The engine's conductor: owns the running scene, the scene stack, the matrix stacks, the GL
// view and the services every frame needs, and runs one frame per `mainLoop`. One instance, made
// by `createInstance`; main thread only.
class Director : public Ref
{
public:
    enum class Projection : int
    {
        TWO_D = 0,
        THREE_D = 1,
        CUSTOM = 2,
    };

    static constexpr const char* EVENT_PROJECTION_CHANGED = "director_projection_changed";
    static constexpr const char* EVENT_AFTER_DRAW = "director_after_draw";
    static constexpr const char* EVENT_AFTER_VISIT = "director_after_visit";
    static constexpr const char* EVENT_AFTER_UPDATE = "director_after_update";

    // Makes the one Director when there is none; a second call does nothing.
    static void createInstance();
    // Null before `createInstance` and after the purge.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();

    // Frame driving, done by the display-link director.
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One frame; after `end`, the purge instead.
    virtual void mainLoop() = 0;

    // The frame's work; the platform view also calls it when its layout changes.
    void drawScene();
    // While paused, frames come every 0.25 s and the scheduler is not updated.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // The next `mainLoop` purges the Director, which destroys it.
    void end();
    void purgeDirector();

    double getAnimationInterval() const { return _frameInterval; }
    float getDeltaTime() const { return _frameDelta; }
    std::uint32_t getTotalFrames() const { return _frameCount; }

    // The first scene; `replaceScene` needs it to have run.
    void runWithScene(Scene* scene);
    // The switch happens in the next drawn frame, after the scheduler's update.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    // Whether the scene being replaced is cleaned up as well as exited (set by `replaceScene`).
    bool isSendCleanupToScene() const { return _cleanupOutgoingScene; }

    // Retains the view; reads its design size as the window size. Not null.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _glView; }
    // Blending, depth test off, the projection and the clear colour; again after each
    // change of the design resolution.
    void setGLDefaults();
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    void setViewport();

    // Kinds other than the three stacks are ignored; `getMatrix` then reads the model-view.
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix);
    Mat4 getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStacks();

    // The design resolution, in points; the GL view sets it when its design resolution changes.
    const Size& getWinSize() const { return _windowSize; }
    void setWindowSize(const Size& size) { _windowSize = size; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View coordinates (top left, y down) to scene coordinates. Needs a view.
    Vec2 convertToGL(const Vec2& point) const;
    Mat4 getClipTransform() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float factor) { _contentScaleFactor = factor; }

    void setDisplayStats(bool displayStats) { _showStatistics = displayStats; }
    bool isDisplayStats() const { return _showStatistics; }
    void createStatsLabel();
    void showStats();
    float getFrameRate() const { return _frameRate; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }
    Console* getConsole() const { return _console; }
    void purgeTextureCache();

protected:
    Director();

    void initDefaultValues();
    void initMatrixStack();
    void calculateDeltaTime();
    void setNextScene();
    void dispatch(EventCustom* event);
    std::deque<Mat4>* stackFor(MATRIX_STACK_TYPE type);

    std::deque<Mat4> _modelViewStack;
    std::deque<Mat4> _projectionStack;
    std::deque<Mat4> _textureStack;
    bool _purgeRequested = false;
    // A scene was let go this frame: once the frame's pool is drained, the memory it held goes
    // back to the system.
    bool _sceneLeft = false;
    Scheduler* _scheduler = nullptr;           // owned
    ActionManager* _actionManager = nullptr;   // owned
    EventDispatcher* _eventDispatcher = nullptr; // owned
    EventCustom* _projectionChangedEvent = nullptr;
    EventCustom* _afterDrawEvent = nullptr;
    EventCustom* _afterVisitEvent = nullptr;
    EventCustom* _afterUpdateEvent = nullptr;
    float _frameDelta = 0.0f;
    GLView* _glView = nullptr;                 // retained
    TextureCache* _textureCache = nullptr;     // owned
    double _frameInterval = 1.0 / 60.0;
    double _intervalBeforePause = 1.0 / 60.0;
    bool _showStatistics = false;
    float _rateTime = 0.0f;
    float _frameRate = 0.0f;
    LabelAtlas* _rateLabel = nullptr;          // retained
    LabelAtlas* _batchesLabel = nullptr;       // retained
    LabelAtlas* _verticesLabel = nullptr;      // retained
    bool _paused = false;
    std::uint32_t _frameCount = 0;
    std::uint32_t _rateFrames = 0;
    float _frameDuration = 0.0f;
    Scene* _runningScene = nullptr;            // retained
    Scene* _pendingScene = nullptr;            // the reference held by _sceneStack
    bool _cleanupOutgoingScene = false;
    Vector<Scene*> _sceneStack;
    ClockTime _lastFrameTime;
    bool _zeroNextDelta = false;
    Projection _projection = Projection::THREE_D;
    Size _windowSize;
    float _contentScaleFactor = 1.0f;
    Renderer* _renderer = nullptr;             // owned
    Console* _console = nullptr;               // owned
};

} // namespace engine
