/*
 * Registers a reader under the page view's own name and leaves all the work to LayoutReader.
 */
#include "editor/PageViewReader.h"

#include "editor/ObjectFactory.h"

namespace editor {

using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("PageViewReader", PageViewReader::createInstance);

} // namespace

PageViewReader* PageViewReader::getInstance()
{
    static PageViewReader* instance = new PageViewReader();
    return instance;
}

engine::Ref* PageViewReader::createInstance()
{
    return getInstance();
}

// Inherits the layout reader's type test: a widget that is no Layout gets only the common and
// colour steps.
void PageViewReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    LayoutReader::applyProperties(widget, options);
}

} // namespace editor
