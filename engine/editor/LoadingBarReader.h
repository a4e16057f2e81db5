#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class LoadingBar;
}
} // namespace engine

namespace editor {

// The bar image, nine-slice with its insets and size, then direction and percent.
class LoadingBarReader : public WidgetReader
{
public:
    static LoadingBarReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    static void applyDirectionAndPercent(engine::ui::LoadingBar* bar, const rapidjson::Value& options);

protected:
    LoadingBarReader() = default;
};

} // namespace editor
