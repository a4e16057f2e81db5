#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class Layout;
}
} // namespace engine

namespace editor {

// Size again, clipping, the background (nine-slice, colours, image, insets) and the layout type.
// The scroll, page and list view readers build on it.
class LayoutReader : public WidgetReader
{
public:
    static LayoutReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // Everything between the common and the colour step; `imageColour` false leaves out the
    // background image's colour, which the current generation's own operations do not read.
    static void applyLayoutKeys(engine::ui::Layout* layout, const rapidjson::Value& options, bool imageColour);
    // Nine-slice switch, gradient vector, colour type, the colours and their opacity.
    static void applyBackGroundColours(engine::ui::Layout* layout, const rapidjson::Value& options);
    // Only with "backGroundScale9Enable".
    static void applyBackGroundCapInsets(engine::ui::Layout* layout, const rapidjson::Value& options);

protected:
    LayoutReader() = default;
};

} // namespace editor
