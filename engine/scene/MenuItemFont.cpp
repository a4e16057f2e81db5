/*
 * Builds a system-font label from shared defaults and hands it to the label item, which does the
 * rest.
 */
#include "scene/MenuItemFont.h"

#include "text/Label.h"

#include <new>

namespace engine {

namespace {

std::int32_t s_fontSize = 32;

const std::string& defaultFontName()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static const std::string name = "Marker Felt";
    return name;
}

} // namespace

MenuItemFont* MenuItemFont::create(const std::string& text, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemFont();
    if (item == nullptr)
        return nullptr;
    item->initWithString(text, callback);
    item->autorelease();
    return item;
}

void MenuItemFont::setFontSize(std::int32_t size)
{
    s_fontSize = size;
}

std::int32_t MenuItemFont::getFontSize()
{
    return s_fontSize;
}

const std::string& MenuItemFont::getFontName()
{
    return defaultFontName();
}

bool MenuItemFont::initWithString(const std::string& text, const MenuCallback& callback)
{
    // The defaults are copied into the item, so a later setFontSize affects new items and leaves
    // this one at its size.
    _fontName = defaultFontName();
    _fontSize = s_fontSize;
    Label* label = Label::createWithSystemFont(text, _fontName, static_cast<float>(_fontSize),
                                               Size(0, 0), TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
    initWithLabel(label, callback);
    return true;
}

} // namespace engine
