/*
 * Applies a JSON options object to a check box through one shared reader, which the factory also
 * gets from the registered creator. The shared widget properties come first, the images next and
 * the colour properties last.
 */
#include "editor/CheckBoxReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/CheckBox.h"

namespace editor {

using engine::ui::CheckBox;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("CheckBoxReader", CheckBoxReader::createInstance);

} // namespace

CheckBoxReader* CheckBoxReader::getInstance()
{
    static CheckBoxReader* instance = new CheckBoxReader();
    return instance;
}

engine::Ref* CheckBoxReader::createInstance()
{
    return getInstance();
}

void CheckBoxReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget that is not a check box gets no images but still takes the colour properties below.
    if (auto* box = dynamic_cast<CheckBox*>(widget))
        loadImages(box, options);
    applyColorProperties(widget, options);
}

void CheckBoxReader::loadImages(CheckBox* box, const rapidjson::Value& options)
{
    const Image boxImage = readImage(options, "backGroundBoxData");
    box->loadBoxTexture(boxImage.path, boxImage.kind);
    const Image pressed = readImage(options, "backGroundBoxSelectedData");
    box->loadPressedBoxTexture(pressed.path, pressed.kind);
    const Image cross = readImage(options, "frontCrossData");
    box->loadCrossTexture(cross.path, cross.kind);
    // The disabled state has its own box and cross, read from their own keys; neither falls back
    // here on the normal images.
    const Image disabledBox = readImage(options, "backGroundBoxDisabledData");
    box->loadDisabledBoxTexture(disabledBox.path, disabledBox.kind);
    const Image disabledCross = readImage(options, "frontCrossDisabledData");
    box->loadDisabledCrossTexture(disabledCross.path, disabledCross.kind);
}

} // namespace editor
