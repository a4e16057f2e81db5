#pragma once

#include <string>
#include <unordered_map>

namespace engine {
class Ref;
namespace ui {
class Widget;
}
} // namespace engine

namespace editor {

class WidgetReaderProtocol;

// From a class name in an editor file to a live object. Classes register through static
// `TypeInfo` records before `main`; the first registration of a name stays.
class ObjectFactory
{
public:
    // Makes an autoreleased object (a reader's singleton for readers); null when that fails.
    using CreateFunction = engine::Ref* (*)();

    struct TypeInfo
    {
        TypeInfo() = default;
        // Registers itself with the factory singleton at once.
        TypeInfo(const std::string& className, CreateFunction function);
        TypeInfo(const TypeInfo& other) = default;
        TypeInfo& operator=(const TypeInfo& other) = default;
        ~TypeInfo();

        std::string _class;
        CreateFunction _fun = nullptr;
    };

    ObjectFactory() = default;
    virtual ~ObjectFactory() = default;

    // Created empty on first use and never destroyed, so registrations at exit stay safe.
    static ObjectFactory* getInstance();

    void registerClass(const TypeInfo& typeInfo);
    // Old-generation names such as "Panel" and "Label" become their current ones first.
    engine::ui::Widget* createWidget(std::string name);
    // The exact name; null when the object made is no widget reader.
    WidgetReaderProtocol* createReader(const std::string& name);
    // Any registered class by its exact name, such as a scene component; null when there is none.
    engine::Ref* createObject(const std::string& name) const;

    // The current name of an old-generation class name; any other name as it stands.
    static std::string currentClassName(const std::string& name);

private:
    std::unordered_map<std::string, TypeInfo> _typeMap;
};

} // namespace editor
