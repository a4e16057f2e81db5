// Built like the game executable: reads the class factory first thing in `main`, so every
// registration it finds ran before `main`.
#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "editor/ObjectFactory.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "ui/Widget.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    editor::ObjectFactory* factory = editor::ObjectFactory::getInstance();
    int failures = 0;
    engine::ui::Widget* probe = factory->createWidget("LinkProbe");
    if (probe == nullptr)
    {
        std::fprintf(stderr, "the unreferenced registration \"LinkProbe\" was dropped at link time\n");
        ++failures;
    }
    // Widgets that draw with sprites compile their shaders as they are made: give them a view.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director::createInstance();
    engine::ENEAGLView* view =
        engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 16, 16), engine::kEAGLColorFormatRGBA8, 0x88F0);
    if (view != nullptr)
    {
        view->retain();
        view->layoutSubviews();
        engine::Director::getInstance()->setOpenGLView(engine::GLView::createWithEAGLView(view));
    }
    // The widget classes register themselves; a missing name means its registration was dropped.
    for (const char* name : {"Layout", "Text", "TextAtlas", "TextBMFont", "CheckBox", "LoadingBar", "Button",
                              "ImageView"})
    {
        if (factory->createWidget(name) == nullptr)
        {
            std::fprintf(stderr, "the widget class \"%s\" is not registered\n", name);
            ++failures;
        }
    }
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::Director::getInstance()->purgeDirector();
    engine::safeRelease(view);
    if (failures == 0)
        std::printf("registrations present at the start of main\n");
    return failures == 0 ? 0 : 1;
}
