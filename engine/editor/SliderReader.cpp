/*
 * Fills a slider from its editor JSON in a fixed order: the base widget keys, nine-slice and
 * percent, the bar, ball and progress images, and the colours last. The object factory is given
 * createInstance, which hands out the one shared reader. The load helpers are static and keep no
 * state of their own, so loadBar relies on what was already set on the slider.
 */
#include "editor/SliderReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/Slider.h"

namespace editor {

using engine::ui::Slider;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("SliderReader", SliderReader::createInstance);

} // namespace

SliderReader* SliderReader::getInstance()
{
    static SliderReader* instance = new SliderReader();
    return instance;
}

engine::Ref* SliderReader::createInstance()
{
    return getInstance();
}

void SliderReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    if (auto* slider = dynamic_cast<Slider*>(widget))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        // Must come before loadBar, which asks the slider whether nine-slice is on before it
        // applies "length".
        slider->setScale9Enabled(json->getBoolValue(options, "scale9Enable"));
        slider->setPercent(json->getIntValue(options, "percent"));
        loadBar(slider, options);
        loadBalls(slider, options);
        loadProgressBar(slider, options);
    }
    applyColorProperties(widget, options);
}

void SliderReader::loadBar(Slider* slider, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    // The test looks at "barFileName" while the image is read from "barFileNameData"; without the
    // first key the slider's size is left alone too.
    if (!json->isPresent(options, "barFileName"))
        return;
    const Image bar = readImage(options, "barFileNameData");
    slider->loadBarImage(bar.path, bar.kind);
    if (slider->isScale9Enabled())
        slider->setSize(engine::Size(json->getFloatValue(options, "length"), slider->getContentSize().height));
}

void SliderReader::loadBalls(Slider* slider, const rapidjson::Value& options)
{
    // There is no presence test for the balls: all three images are set on each call.
    const Image normal = readImage(options, "ballNormalData");
    slider->loadBallNormalImage(normal.path, normal.kind);
    const Image pressed = readImage(options, "ballPressedData");
    slider->loadBallPressedImage(pressed.path, pressed.kind);
    const Image disabled = readImage(options, "ballDisabledData");
    slider->loadBallDisabledImage(disabled.path, disabled.kind);
}

void SliderReader::loadProgressBar(Slider* slider, const rapidjson::Value& options)
{
    const Image progress = readImage(options, "progressBarData");
    slider->loadProgressBarImage(progress.path, progress.kind);
}

} // namespace editor
