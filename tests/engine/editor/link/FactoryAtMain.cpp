// Built like the game executable: reads the class factory first thing in `main`, so every
// registration it finds ran before `main`.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "editor/ComAttribute.h"
#include "editor/ComAudio.h"
#include "editor/ComController.h"
#include "editor/ComRender.h"
#include "editor/ObjectFactory.h"
#include "editor/WidgetReaderProtocol.h"
#include "support/GLContext.h"
#include "ui/Widget.h"

#include <cstdio>

int main()
{
    // Widgets with sprites compile their shaders when made; the context registers nothing.
    testsupport::GLContext context;
    editor::ObjectFactory* factory = editor::ObjectFactory::getInstance();
    int failures = 0;
    engine::ui::Widget* probe = factory->createWidget("LinkProbe");
    if (probe == nullptr)
    {
        std::fprintf(stderr, "the unreferenced registration \"LinkProbe\" was dropped at link time\n");
        ++failures;
    }
    // The widget classes register themselves; a missing name means its registration was dropped.
    for (const char* name : {"Layout", "Slider", "TextField", "ScrollView", "ListView", "PageView", "Text",
                              "TextAtlas", "TextBMFont", "CheckBox", "LoadingBar", "Button", "ImageView"})
    {
        if (factory->createWidget(name) == nullptr)
        {
            std::fprintf(stderr, "the widget class \"%s\" is not registered\n", name);
            ++failures;
        }
    }
    for (const char* name : {"WidgetReader", "ButtonReader", "CheckBoxReader", "SliderReader", "ImageViewReader",
                              "LoadingBarReader", "TextAtlasReader", "TextReader", "TextBMFontReader",
                              "TextFieldReader", "LayoutReader", "PageViewReader", "ScrollViewReader",
                              "ListViewReader"})
    {
        if (factory->createReader(name) == nullptr)
        {
            std::fprintf(stderr, "the widget reader \"%s\" is not registered\n", name);
            ++failures;
        }
    }
    // The scene components, each made as its own class.
    const struct
    {
        const char* name;
        bool (*isClass)(engine::Ref*);
    } components[] = {
        {"ComAttribute", [](engine::Ref* r) { return dynamic_cast<editor::ComAttribute*>(r) != nullptr; }},
        {"ComAudio", [](engine::Ref* r) { return dynamic_cast<editor::ComAudio*>(r) != nullptr; }},
        {"ComController", [](engine::Ref* r) { return dynamic_cast<editor::ComController*>(r) != nullptr; }},
        {"ComRender", [](engine::Ref* r) { return dynamic_cast<editor::ComRender*>(r) != nullptr; }},
    };
    for (const auto& component : components)
    {
        if (!component.isClass(factory->createObject(component.name)))
        {
            std::fprintf(stderr, "the component class \"%s\" is not registered as itself\n", component.name);
            ++failures;
        }
    }
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    if (failures == 0)
        std::printf("registrations present at the start of main\n");
    return failures == 0 ? 0 : 1;
}
