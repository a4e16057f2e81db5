/*
 * Maps class names to creation functions and makes objects from them. Static TypeInfo records fill
 * the map as they are constructed; createWidget and createReader then look a name up through
 * createObject and narrow the result by a cast. Only createWidget translates old names first.
 */
#include "editor/ObjectFactory.h"

#include "base/Ref.h"
#include "editor/WidgetReaderProtocol.h"
#include "ui/Widget.h"


namespace editor {

namespace {

// Class names of the old file generation and what they are called now.
const char* renamedClass(const std::string& name)
{
    // Several old names may share a current one: "TextArea" and "Label" both give "Text", so the
    // mapping cannot be reversed.
    static const struct
    {
        const char* old;
        const char* current;
    } renamed[] = {
        {"Panel", "Layout"},         {"TextArea", "Text"},     {"TextButton", "Button"},
        {"Label", "Text"},           {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"},
    };
    for (const auto& entry : renamed)
    {
        if (name == entry.old)
            return entry.current;
    }
    return nullptr;
}

} // namespace

ObjectFactory::TypeInfo::TypeInfo(const std::string& className, CreateFunction function)
    : _class(className), _fun(function)
{
    // Runs after both members are set, because the factory copies the record.
    ObjectFactory::getInstance()->registerClass(*this);
}

// Clears this record alone; the factory's map holds its own copy, so the class stays registered.
ObjectFactory::TypeInfo::~TypeInfo()
{
    _class.clear();
    _fun = nullptr;
}

ObjectFactory* ObjectFactory::getInstance()
{
    // Built on first call, so records in other source files can register whatever order static
    // initialisation takes.
    static ObjectFactory* instance = new ObjectFactory();
    return instance;
}

void ObjectFactory::registerClass(const TypeInfo& typeInfo)
{
    _typeMap.emplace(typeInfo._class, typeInfo);
}

engine::Ref* ObjectFactory::createObject(const std::string& name) const
{
    const auto it = _typeMap.find(name);
    // An unknown name and a record without a function both give null, which the casts in
    // createWidget and createReader pass on as null.
    if (it == _typeMap.end() || it->second._fun == nullptr)
        return nullptr;
    return it->second._fun();
}

engine::ui::Widget* ObjectFactory::createWidget(std::string name)
{
    // "Panel" is looked up as "Layout", for example.
    name = currentClassName(name);
    return dynamic_cast<engine::ui::Widget*>(createObject(name));
}

std::string ObjectFactory::currentClassName(const std::string& name)
{
    const char* current = renamedClass(name);
    return current != nullptr ? current : name;
}

WidgetReaderProtocol* ObjectFactory::createReader(const std::string& name)
{
    return dynamic_cast<WidgetReaderProtocol*>(createObject(name));
}

} // namespace editor
