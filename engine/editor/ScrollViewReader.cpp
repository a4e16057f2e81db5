/*
 * Applies a scroll view's options after the layout reader's full pass, which includes a colour
 * step, and then runs the colour step again. The scroll keys and the direction parsing are static,
 * so derived readers and other callers can use them separately. The reader's singleton is
 * registered with the object factory by name.
 */
#include "editor/ScrollViewReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/ScrollView.h"

namespace editor {

using engine::ui::ScrollView;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("ScrollViewReader", ScrollViewReader::createInstance);

} // namespace

ScrollViewReader* ScrollViewReader::getInstance()
{
    static ScrollViewReader* instance = new ScrollViewReader();
    return instance;
}

engine::Ref* ScrollViewReader::createInstance()
{
    return getInstance();
}

void ScrollViewReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    LayoutReader::applyProperties(widget, options);
    // A widget that is no ScrollView passes through with the layout and colour steps only.
    if (auto* view = dynamic_cast<ScrollView*>(widget))
        applyScrollKeys(view, options, true);
    applyColorProperties(widget, options);
}

void ScrollViewReader::applyScrollKeys(ScrollView* view, const rapidjson::Value& options, bool bounce)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    view->setInnerContainerSize(
        engine::Size(json->getFloatValue(options, "innerWidth"), json->getFloatValue(options, "innerHeight")));
    view->setDirection(readDirection(options));
    // Without `bounce` the key is not even read and the view keeps its current setting.
    if (bounce)
        view->setBounceEnabled(json->getBoolValue(options, "bounceEnable"));
}

engine::ui::ScrollView::Direction ScrollViewReader::readDirection(const rapidjson::Value& options)
{
    // A number in the file; the fraction is dropped.
    const float direction = EditorJsonAccess::getInstance()->getFloatValue(options, "direction");
    // Converting a float outside the int range is undefined in C++, so the range is tested first.
    // The test is negated so that NaN, which fails both comparisons, also ends as NONE; 1.9 passes
    // and becomes 1.
    if (!(direction > -2147483648.0f && direction < 2147483648.0f))
        return ScrollView::Direction::NONE;
    return static_cast<ScrollView::Direction>(static_cast<int>(direction));
}

} // namespace editor
