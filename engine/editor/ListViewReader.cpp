/*
 * Adds a list view's direction, gravity and item margin to what the scroll view reader applies,
 * and registers the reader's singleton with the object factory.
 */
#include "editor/ListViewReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/ListView.h"

namespace editor {

using engine::ui::ListView;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("ListViewReader", ListViewReader::createInstance);

} // namespace

ListViewReader* ListViewReader::getInstance()
{
    static ListViewReader* instance = new ListViewReader();
    return instance;
}

engine::Ref* ListViewReader::createInstance()
{
    return getInstance();
}

void ListViewReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    ScrollViewReader::applyProperties(widget, options);
    if (auto* list = dynamic_cast<ListView*>(widget))
    {
        // Shares the scroll view's parsing, so a fraction is cut off and a number outside the int
        // range gives NONE here too.
        list->setDirection(readDirection(options));
        applyListKeys(list, options);
    }
}

// Leaves the direction out, so a caller using this step alone has to set it separately.
void ListViewReader::applyListKeys(ListView* list, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    list->setGravity(static_cast<ListView::Gravity>(json->getIntValue(options, "gravity")));
    list->setItemMargin(json->getFloatValue(options, "itemMargin"));
}

} // namespace editor
