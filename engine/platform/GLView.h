#pragma once

#include "base/Ref.h"
#include "platform/GLViewProtocol.h"

#include <string>

namespace engine {

class ENEAGLView;

// The GL view of the running program, bound to its EAGL view. The Director retains it.
class GLView : public GLViewProtocol, public Ref
{
public:
    // Wraps a view made elsewhere; frame and design size become the view's pixel size.
    static GLView* createWithEAGLView(ENEAGLView* eaglView);
    // These make their own EAGL view (RGB565, 24-bit depth with 8-bit stencil). Null when no
    // window can be made.
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect);

    ~GLView() override;

    bool initWithRect(const std::string& viewName, const Rect& rect);
    // The size of the main screen: the desktop's display mode, or 1024 x 768 without one.
    bool initWithFullScreen(const std::string& viewName);

    void end() override;
    bool isOpenGLReady() override { return _eaglView != nullptr; }
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;

    float getContentScaleFactor() const;
    ENEAGLView* getEAGLView() const { return _eaglView; }

private:
    GLView() = default;
    void setEAGLView(ENEAGLView* eaglView);

    ENEAGLView* _eaglView = nullptr; // retained
};

} // namespace engine
