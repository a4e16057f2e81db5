#include "support/DirectorView.h"

#include "core/Director.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"

namespace support {

engine::ENEAGLView* openDirectorView(int widthPixels, int heightPixels)
{
    engine::Director::createInstance();
    engine::ENEAGLView* view =
        engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, static_cast<float>(widthPixels),
                                                       static_cast<float>(heightPixels)),
                                          engine::kEAGLColorFormatRGBA8, 0x88F0);
    if (view == nullptr)
        return nullptr;
    view->retain();
    view->layoutSubviews();
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::createWithEAGLView(view));
    director->setProjection(engine::Director::Projection::TWO_D);
    return view;
}

} // namespace support
