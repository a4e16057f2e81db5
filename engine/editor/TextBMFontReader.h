#pragma once

#include "editor/WidgetReader.h"

namespace editor {

// The font file (a file only, never a frame), then the string.
class TextBMFontReader : public WidgetReader
{
public:
    static TextBMFontReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

protected:
    TextBMFontReader() = default;
};

} // namespace editor
