#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class ImageView;
}
} // namespace engine

namespace editor {

// The image, the nine-slice switch, then size and insets while nine-slice is on.
class ImageViewReader : public WidgetReader
{
public:
    static ImageViewReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // Size and insets, only while nine-slice is on.
    static void applySizeAndInsets(engine::ui::ImageView* view, const rapidjson::Value& options);

protected:
    ImageViewReader() = default;
};

} // namespace editor
