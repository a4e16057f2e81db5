#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class Button;
}
} // namespace engine

namespace editor {

// Nine-slice switch, the three state images, then insets, size and title.
class ButtonReader : public WidgetReader
{
public:
    static ButtonReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // From the cap insets on; the old generation shares these after its own image call.
    static void applyInsetsSizeAndTitle(engine::ui::Button* button, const rapidjson::Value& options);

protected:
    ButtonReader() = default;
};

} // namespace editor
