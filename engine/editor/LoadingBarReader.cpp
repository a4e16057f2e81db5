/*
 * Applies a loading bar's options between the common widget step and the colour step, and
 * registers the reader's singleton with the object factory. Image, nine-slice and size come first,
 * then direction and percent through a static step that can be called by itself.
 */
#include "editor/LoadingBarReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/LoadingBar.h"

namespace editor {

using engine::ui::LoadingBar;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("LoadingBarReader", LoadingBarReader::createInstance);

} // namespace

LoadingBarReader* LoadingBarReader::getInstance()
{
    static LoadingBarReader* instance = new LoadingBarReader();
    return instance;
}

engine::Ref* LoadingBarReader::createInstance()
{
    return getInstance();
}

void LoadingBarReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    if (auto* bar = dynamic_cast<LoadingBar*>(widget))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        const Image texture = readImage(options, "textureData");
        bar->loadTexture(texture.path, texture.kind);
        const bool scale9 = json->getBoolValue(options, "scale9Enable");
        bar->setScale9Enabled(scale9);
        // Insets and size are read only for a nine-slice bar; a plain one keeps the size it has
        // after the earlier steps.
        if (scale9)
        {
            bar->setCapInsets(readCapInsets(options));
            bar->setSize(engine::Size(json->getFloatValue(options, "width"), json->getFloatValue(options, "height")));
        }
        applyDirectionAndPercent(bar, options);
    }
    // Outside the cast test, so a widget that is no LoadingBar still gets its colours.
    applyColorProperties(widget, options);
}

void LoadingBarReader::applyDirectionAndPercent(LoadingBar* bar, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    bar->setDirection(static_cast<LoadingBar::Direction>(json->getIntValue(options, "direction")));
    // Read as a whole number and only then widened to the float the bar takes.
    bar->setPercent(static_cast<float>(json->getIntValue(options, "percent")));
}

} // namespace editor
