#pragma once

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class EventTouch;
class Touch;

enum class ResolutionPolicy : std::uint32_t
{
    EXACT_FIT = 0,
    NO_BORDER = 1,
    SHOW_ALL = 2,
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

// The platform-independent side of the drawing surface: the frame size in pixels, the design
// resolution the game lays out in, the scales and viewport that map one onto the other, and the
// five touch slots that turn platform touches into engine touch events. Main thread only.
class GLViewProtocol
{
public:
    // Touch slots: at most this many fingers are tracked at a time.
    static constexpr int MAX_TOUCHES = 5;

    GLViewProtocol() = default;
    GLViewProtocol(const GLViewProtocol&) = delete;
    GLViewProtocol& operator=(const GLViewProtocol&) = delete;
    // Releases the touches of fingers still down.
    virtual ~GLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    // Called by the Director before each drawn frame; the run loop pumps platform events itself.
    virtual void pollInputEvents() {}

    virtual Size getFrameSize() const { return _screenSize; }
    // Both the frame and the design size.
    virtual void setFrameSize(float width, float height);
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;
    // A zero width or height is ignored; so is any size while the frame or design size has a
    // side that is not positive.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual Size getDesignResolutionSize() const { return _designResolutionSize; }
    // Design points to GL pixels, through the scales and the viewport's offset.
    virtual void setViewPortInPoints(float x, float y, float width, float height);
    virtual void setScissorInPoints(float x, float y, float width, float height);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect();
    virtual void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    // Positions in frame pixels, origin top left. Ids are the platform's; unknown or extra ids
    // are ignored, and a sixth finger is never reported.
    virtual void handleTouchesBegin(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    virtual void platformHook(void* argument) {}

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    // Fingers down now; for the run loop and tests.
    int getTouchCount() const { return static_cast<int>(_touchIdToSlot.size()); }

protected:
    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(int eventCode, int count, const std::intptr_t ids[], const float xs[],
                                    const float ys[]);
    Vec2 toDesign(float x, float y) const;
    void dispatchTouches(EventTouch* event);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;

private:
    // Slot i holds a touch (one reference) exactly while bit i is set and an id maps to i.
    Touch* _touches[MAX_TOUCHES] = {};
    std::uint32_t _usedSlots = 0;
    std::map<std::intptr_t, int> _touchIdToSlot;
};

} // namespace engine
