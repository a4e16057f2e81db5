/*
 * Draws text from a character-map image through one label, which the widget adds as a protected
 * child. All content arrives through a single call that stores the request, hands the map and
 * string to the label, and takes the widget's size from the result. That call, like a size change,
 * only marks the label for refitting; the scaling happens in refreshRenderers(), which
 * Widget::visit() runs before drawing.
 */
#include "ui/TextAtlas.h"

#include "base/Log.h"
#include "editor/ObjectFactory.h"
#include "text/Label.h"
#include "ui/WidgetImage.h"

#include <new>

namespace engine {
namespace ui {

namespace {

engine::Ref* createTextAtlas()
{
    return TextAtlas::create();
}

// A namespace-scope object, so its constructor runs during static initialization. The name is the
// one getDescription() returns.
const editor::ObjectFactory::TypeInfo textAtlasRegistration("TextAtlas", createTextAtlas);

} // namespace

TextAtlas* TextAtlas::create()
{
    return initAndAutorelease(new (std::nothrow) TextAtlas());
}

TextAtlas::~TextAtlas() = default;

std::string TextAtlas::getDescription() const
{
    return "TextAtlas";
}

void TextAtlas::initRenderer()
{
    _labelAtlasRenderer = Label::create();
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelAtlasRenderer, -1, -1);
}

Node* TextAtlas::getRenderer()
{
    return _labelAtlasRenderer;
}

const Size& TextAtlas::getRendererSize() const
{
    return _labelAtlasRenderer->getContentSize();
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap)
{
    // The request is stored before the map is tried, so the getters and a clone see it even when
    // the map is refused.
    _stringValue = text;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // The cast keeps bytes above 127 positive: a first character of "0" gives code 48, and a byte
    // of 0xC0 gives 192 instead of a negative number.
    const int firstCode = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    // Without a map of whole cells there is nothing to draw the characters from.
    const bool cells = itemWidth > 0 && itemHeight > 0;
    // The test of the cells comes first, so setCharMap() is not called with a zero or negative
    // cell size.
    if (!cells || !_labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, firstCode))
    {
        engine::log("TextAtlas: character map '%s' with cells of %d x %d refused", charMapFile.c_str(),
                    itemWidth, itemHeight);
        _labelAtlasRenderer->setString("");
        updateSizeFromRenderer(_labelAtlasRenderer->getContentSize());
        _labelAtlasRendererAdaptDirty = true;
        return;
    }
    _labelAtlasRenderer->setString(text);
    updateSizeFromRenderer(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::applyColorToRenderer()
{
    colorTo(_labelAtlasRenderer);
}

void TextAtlas::applyOpacityToRenderer()
{
    opacityTo(_labelAtlasRenderer);
}

void TextAtlas::applyColorAndOpacityToRenderer()
{
    colorAndOpacityTo(_labelAtlasRenderer);
}

Widget* TextAtlas::createCloneInstance()
{
    return TextAtlas::create();
}

void TextAtlas::copySpecialProperties(Widget* model)
{
    if (auto* atlas = dynamic_cast<TextAtlas*>(model))
        setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth, atlas->_itemHeight,
                    atlas->_startCharMap);
}

void TextAtlas::refreshRenderers()
{
    if (!_labelAtlasRendererAdaptDirty)
        return;
    // Cleared here and set again by the next text or size change, so frames without one skip the
    // fitting.
    _labelAtlasRendererAdaptDirty = false;
    WidgetImage::fitByScale(_labelAtlasRenderer, _ignoreSize, _contentSize);
}

} // namespace ui
} // namespace engine
