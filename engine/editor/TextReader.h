#pragma once

#include "editor/WidgetReader.h"

namespace engine {
namespace ui {
class Text;
}
} // namespace engine

namespace editor {

// Touch zoom, string, font and the text area with its alignments.
class TextReader : public WidgetReader
{
public:
    static TextReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // The keys of this kind; both file generations apply them alike.
    static void applyTextKeys(engine::ui::Text* text, const rapidjson::Value& options);

protected:
    TextReader() = default;
};

} // namespace editor
