#pragma once

#include "base/Ref.h"
#include "data/Variant.h"
#include "math/Size.h"

#include <rapidjson/document.h>

#include <map>
#include <string>

namespace engine {
namespace ui {
class Widget;
}
} // namespace engine

namespace editor {

// Builds widget trees from UI layout files of the editor. Files before version 0.2.5.0 are read
// with the old generation's fixed list of classes; newer ones make widgets and their readers by
// class name through the class factory.
class GUIReader : public engine::Ref
{
public:
    // Called on a custom-class target with the class name, the widget and the custom options.
    using CustomCallback = void (engine::Ref::*)(const std::string& className, engine::Ref* widget,
                                                 const rapidjson::Value& customOptions);

    // The first call also registers the widget readers and widgets with the class factory once
    // more; names already there keep their entries.
    static GUIReader* getInstance();

    // The root widget, autoreleased; null for a missing or unreadable file, a file without a
    // "widgetTree" or a root class that cannot be made (the "animation" section is then not read).
    engine::ui::Widget* createWidgetFromFile(const char* fileName);

    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; 0 for a text shorter than seven characters.
    int parseVersion(const std::string& version) const;
    // Recorded under `fileName` + "width" and `fileName` + "height"; a later read overwrites.
    void storeDesignSize(const char* fileName, const engine::Size& size);
    const engine::VariantMap& getDesignSizes() const { return _fileDesignSizes; }

    void applyAnchorPoint(engine::ui::Widget* widget, const rapidjson::Value& options) const;

    // The directory of the file being read, or last read, ending in "/".
    const std::string& getFilePath() const { return _filePath; }

    std::map<std::string, engine::Ref*> getCustomObjects() const { return _customObjects; }
    std::map<std::string, CustomCallback> getCustomCallbacks() const { return _customCallbacks; }

private:
    GUIReader() = default;

    void registerClassesAgain() const;

    std::string _filePath;
    engine::VariantMap _fileDesignSizes;
    // Nothing in this system fills these; the custom step then calls nothing.
    std::map<std::string, CustomCallback> _customCallbacks;
    std::map<std::string, engine::Ref*> _customObjects;
};

} // namespace editor
