#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class TextField;
}
} // namespace engine

namespace editor {

// Place holder, text, font, touch area, length limit and password mode.
class TextFieldReader : public WidgetReader
{
public:
    static TextFieldReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // The keys of this kind; both file generations apply them alike.
    static void applyTextFieldKeys(engine::ui::TextField* field, const rapidjson::Value& options);

protected:
    TextFieldReader() = default;
};

} // namespace editor
