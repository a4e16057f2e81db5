#pragma once

#include "scene/MenuItemLabel.h"

#include <cstdint>
#include <string>

namespace engine {

// A label item drawn with a system font; the font comes from process-wide defaults taken when
// the item is made.
class MenuItemFont : public MenuItemLabel
{
public:
    static MenuItemFont* create(const std::string& text, const MenuCallback& callback);

    // For items made afterwards; "Marker Felt" at 32 until changed.
    static void setFontSize(std::int32_t size);
    static std::int32_t getFontSize();
    static const std::string& getFontName();

    bool initWithString(const std::string& text, const MenuCallback& callback);

    std::int32_t getItemFontSize() const { return _fontSize; }
    const std::string& getItemFontName() const { return _fontName; }

protected:
    MenuItemFont() = default;

    std::int32_t _fontSize = 0;
    std::string _fontName;
};

} // namespace engine
