#pragma once

#include "base/Ref.h"

#include <rapidjson/document.h>

#include <string>

namespace engine {
namespace ui {
class Widget;
}
} // namespace engine

namespace editor {

class WidgetReaderProtocol;

// One generation of the layout file format. A generation reader lives for one file read.
class WidgetPropertiesReader : public engine::Ref
{
public:
    ~WidgetPropertiesReader() override = default;

    // Loads the sheets, records the design size, builds the tree and hands the "animation"
    // section to the action manager; null, without timelines, when no root can be made.
    virtual engine::ui::Widget* createWidgetFromDocument(const rapidjson::Value& document,
                                                          const std::string& filePath,
                                                          const std::string& fileName);
    // One widget with its subtree; null when its class gives no widget.
    virtual engine::ui::Widget* createWidgetFromTree(const rapidjson::Value& node) = 0;
    virtual void applyRegisteredReader(WidgetReaderProtocol* reader, engine::ui::Widget* widget,
                                       const rapidjson::Value& options) = 0;
    // `customOptions` is the null value when the node has no readable custom options.
    virtual void applyCustomProperties(const std::string& className, engine::ui::Widget* widget,
                                       const rapidjson::Value& customOptions) = 0;

    // Widgets nest no deeper than this in a file: scene-graph walks recurse through them.
    static constexpr int MAX_TREE_DEPTH = 64;

protected:
    WidgetPropertiesReader() = default;

    // Around the reading of a widget's children: false, logged once per file, when they would
    // lie deeper than MAX_TREE_DEPTH, and the subtree is dropped.
    bool enterChildren();
    void leaveChildren() { --_treeDepth; }

    std::string _filePath;

private:
    int _treeDepth = 1;
    bool _depthLogged = false;
};

} // namespace editor
