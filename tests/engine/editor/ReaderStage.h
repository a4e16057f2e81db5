#pragma once

#include "SheetStage.h"

#include <rapidjson/document.h>

#include <string>

namespace editor {
class WidgetPropertiesReader0250;
class WidgetPropertiesReader0300;
} // namespace editor

// The stage with a layout directory "ui/" under the bundle, made the reader's current directory:
//   ui/btn_n.png    16 x 8, green          ui/bar.png     40 x 12, cyan
//   ui/digits.png   a character map of four 10 x 16 cells
//   ui/font.fnt     a bitmap font (ui/font.png) whose "A" is a 10 x 12 cell
//   error_texture.png  the engine's image for missing ones
//   sheet.plist     frames "btn_n.png" and "btn_p.png", 8 x 8 red (not loaded until asked)
// and generation readers whose own file path is that directory.
class ReaderStage : public SheetStage
{
protected:
    void SetUp() override;
    void TearDown() override;

    static rapidjson::Document parse(const std::string& text);
    // The layout directory, ending in "/".
    std::string dir() const;
    // A TrueType face that fontconfig picks for "sans"; empty when there is none.
    static std::string trueTypeFace();
    void loadSheet();

    editor::WidgetPropertiesReader0250* _old = nullptr;
    editor::WidgetPropertiesReader0300* _current = nullptr;
};
