/*
 * Applies image options to an image view between the shared widget properties and the colour ones.
 * The reader is a single shared instance, reached directly or by name through the class factory.
 */
#include "editor/ImageViewReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/ImageView.h"

namespace editor {

using engine::ui::ImageView;
using engine::ui::Widget;

namespace {

// Constructed during static initialisation; it passes only the function, so the reader itself
// isn't created yet.
const ObjectFactory::TypeInfo registration("ImageViewReader", ImageViewReader::createInstance);

} // namespace

ImageViewReader* ImageViewReader::getInstance()
{
    static ImageViewReader* instance = new ImageViewReader();
    return instance;
}

engine::Ref* ImageViewReader::createInstance()
{
    return getInstance();
}

void ImageViewReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class still gets the base and colour properties.
    if (auto* view = dynamic_cast<ImageView*>(widget))
    {
        const Image image = readImage(options, "fileNameData");
        view->loadImage(image.path, image.kind);
        view->setScale9Enabled(EditorJsonAccess::getInstance()->getBoolValue(options, "scale9Enable"));
        applySizeAndInsets(view, options);
    }
    applyColorProperties(widget, options);
}

void ImageViewReader::applySizeAndInsets(ImageView* view, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    // Checked again here because this public step can also be called on its own.
    if (!json->getBoolValue(options, "scale9Enable"))
        return;
    // Both sides are needed; with only one given, the size is left alone but the insets are still
    // set.
    if (json->isPresent(options, "scale9Width") && json->isPresent(options, "scale9Height"))
        view->setSize(
            engine::Size(json->getFloatValue(options, "scale9Width"), json->getFloatValue(options, "scale9Height")));
    view->setCapInsets(readCapInsets(options));
}

} // namespace editor
