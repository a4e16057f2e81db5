#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class CheckBox;
}
} // namespace engine

namespace editor {

// The five images, each by its own call; the selected state stays as the box was made.
class CheckBoxReader : public WidgetReader
{
public:
    static CheckBoxReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    static void loadImages(engine::ui::CheckBox* box, const rapidjson::Value& options);

protected:
    CheckBoxReader() = default;
};

} // namespace editor
