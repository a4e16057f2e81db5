#pragma once

#include "base/Ref.h"
#include "events/IMEDelegate.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "platform/ENFramePresenter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class ENES2Renderer;

// Colour formats of the drawing surface, as the platform names them.
extern const char* const kEAGLColorFormatRGBA8;
extern const char* const kEAGLColorFormatRGB565;

// One platform touch: its id and its position in view points (origin top left).
struct PlatformTouch
{
    std::intptr_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The view that carries the drawing surface: an SDL window (SDL's offscreen surface without a
// display) with its ES2 renderer. It presents each frame and hands platform touches to the GL
// view in pixels. Main thread only.
class ENEAGLView : public Ref
{
public:
    // Most touches one platform call hands on; later ones are dropped.
    static constexpr int MAX_TOUCHES_PER_CALL = 10;

    // Autoreleased views; null when the window cannot be made. No ES 2 context stops the program.
    static ENEAGLView* viewWithFrame(const Rect& frame);
    static ENEAGLView* viewWithFrame(const Rect& frame, const std::string& pixelFormat);
    static ENEAGLView* viewWithFrame(const Rect& frame, const std::string& pixelFormat, std::uint32_t depthFormat);
    static ENEAGLView* viewWithFrame(const Rect& frame, const std::string& pixelFormat, std::uint32_t depthFormat,
                                     bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                                     std::uint32_t numberOfSamples);

    ~ENEAGLView() override;

    // Pixels: the bounds times the content scale factor, each truncated.
    int getWidth() const;
    int getHeight() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    const Rect& getBounds() const { return _bounds; }

    // Resolves the multisampled picture, discards what the next frame does not need and
    // presents the frame to the window.
    void swapBuffers();
    // Reallocates the surface at the window's size and draws one frame through the Director.
    void layoutSubviews();
    // Frames go straight into the window (no copy) or into the offscreen buffers, which are
    // then copied to the window; a view laid out already redraws at once. The window's pixels are 8 bits a channel, so
    // a 16-bit view draws finer there than offscreen.
    void setDrawsToWindow(bool drawsToWindow);
    bool drawsToWindow() const;
    // The frame just drawn, rows bottom first, RGBA.
    std::vector<std::uint8_t> readFramePixels() const;

    static std::uint32_t convertPixelFormat(const std::string& pixelFormat);

    // Positions in view points; handed on in calls of at most MAX_TOUCHES_PER_CALL entries.
    void touchesBegan(const std::vector<PlatformTouch>& touches);
    void touchesMoved(const std::vector<PlatformTouch>& touches);
    void touchesEnded(const std::vector<PlatformTouch>& touches);
    void touchesCancelled(const std::vector<PlatformTouch>& touches);

    // Text input from the keyboard goes to the engine only while this is true.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return _firstResponder; }

    // The view leaves its window: nothing is presented afterwards.
    void removeFromSuperview();

    // The platform's keyboard notices, with rectangles in view points (origin top left). They
    // reach the input dispatcher in design points.
    enum class KeyboardNotification { WILL_SHOW, DID_SHOW, WILL_HIDE, DID_HIDE };
    void onKeyboardNotification(KeyboardNotification kind, const Rect& begin, const Rect& end, float duration);
    bool isKeyboardShown() const { return _keyboardShown; }
    const Rect& getCaretRect() const { return _caretRect; }

    // Shifts the view up by `distance` design points over `duration`, as an edit box asks so that
    // it stays above the keyboard; 0 or less puts the view back where it was made.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Posts the kept keyboard-will-show notice again, so a newly focused edit box moves the view.
    void doAnimationWhenAnotherEditBeClicked();
    const Rect& getFrame() const { return _frame; }

    const std::string& getPixelFormat() const { return _pixelFormat; }
    std::uint32_t getDepthFormat() const { return _depthFormat; }
    Size getSurfaceSize() const { return _size; }
    void* getContext() const { return _context; }
    bool isMultiSampling() const { return _multiSampling; }
    ENES2Renderer* getRenderer() const { return _renderer.get(); }
    // The frame-buffer calls presenting uses; a test narrows them to what a strict ES 2.0
    // driver has.
    const ENFramePresenter::Functions& getPresenterFunctions() const { return _presenter->functions(); }
    void setPresenterFunctions(const ENFramePresenter::Functions& functions);
    SDL_Window* getWindow() const { return _window; }
    // Makes the view's context current on this thread.
    void makeCurrent() const;

private:
    ENEAGLView() = default;
    bool initWithFrame(const Rect& frame, const std::string& pixelFormat, std::uint32_t depthFormat,
                       bool preserveBackbuffer, void* sharegroup, bool multiSampling, std::uint32_t numberOfSamples);
    bool setupSurfaceWithSharegroup(void* sharegroup);
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };
    void handleTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches);
    void handleTouchesAfterKeyboardShow();

    std::unique_ptr<ENES2Renderer> _renderer;
    std::unique_ptr<ENFramePresenter> _presenter;
    void* _context = nullptr; // the renderer's
    std::string _pixelFormat;
    std::uint32_t _depthFormat = 0;
    bool _preserveBackbuffer = false;
    Size _size;
    bool _discardFramebufferSupported = false;
    bool _multiSampling = false;
    std::uint32_t _requestedSamples = 0;
    Rect _bounds;
    float _contentScaleFactor = 1.0f;
    bool _firstResponder = false;
    Rect _originalRect; // the frame the view was made with
    Rect _frame;
    bool _keyboardShown = false;
    Rect _caretRect;
    bool _hasKeyboardShowNotification = false;
    IMEKeyboardNotificationInfo _keyboardShowNotification;
    bool _videoStarted = false;
    SDL_Window* _window = nullptr; // owned
};

} // namespace engine
