#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class TextAtlas;
}
} // namespace engine

namespace editor {

// The character map, only when all five of its members are there and the map is a file.
class TextAtlasReader : public WidgetReader
{
public:
    static TextAtlasReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // "stringValue", "charMapFile", "itemWidth", "itemHeight" and "startCharMap" all present.
    static bool hasCharMap(const rapidjson::Value& options);

protected:
    TextAtlasReader() = default;
};

} // namespace editor
