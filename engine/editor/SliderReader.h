#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class Slider;
}
} // namespace engine

namespace editor {

// Nine-slice, percent, the bar with its length, the three balls and the progress bar.
class SliderReader : public WidgetReader
{
public:
    static SliderReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // The bar only when "barFileName" is named; with nine-slice on, "length" wide and as high as the
    // bar made the slider.
    static void loadBar(engine::ui::Slider* slider, const rapidjson::Value& options);
    static void loadBalls(engine::ui::Slider* slider, const rapidjson::Value& options);
    static void loadProgressBar(engine::ui::Slider* slider, const rapidjson::Value& options);

protected:
    SliderReader() = default;
};

} // namespace editor
