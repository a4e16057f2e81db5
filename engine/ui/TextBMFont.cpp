/*
 * Shows text in a bitmap font through one label held as a protected child. The string is kept in
 * the widget, and it reaches the label only after a font file has been given; setting the file
 * replays the kept string. Text and size changes mark the label, and refreshRenderers() scales it
 * to the widget before the next drawing.
 */
#include "ui/TextBMFont.h"

#include "editor/ObjectFactory.h"
#include "text/Label.h"
#include "ui/WidgetImage.h"

#include <new>

namespace engine {
namespace ui {

namespace {

engine::Ref* createTextBMFont()
{
    return TextBMFont::create();
}

// Constructed during static initialization; the name equals the result of getDescription().
const editor::ObjectFactory::TypeInfo textBMFontRegistration("TextBMFont", createTextBMFont);

} // namespace

TextBMFont* TextBMFont::create()
{
    return initAndAutorelease(new (std::nothrow) TextBMFont());
}

TextBMFont::~TextBMFont() = default;

std::string TextBMFont::getDescription() const
{
    return "TextBMFont";
}

void TextBMFont::initRenderer()
{
    _labelBMFontRenderer = Label::create();
    addProtectedChild(_labelBMFontRenderer, -1, -1);
}

Node* TextBMFont::getRenderer()
{
    return _labelBMFontRenderer;
}

const Size& TextBMFont::getRendererSize() const
{
    return _labelBMFontRenderer->getContentSize();
}

void TextBMFont::setFntFile(const std::string& fileName)
{
    if (fileName.empty())
        return;
    _fntFileName = fileName;
    _labelBMFontRenderer->setBMFontFilePath(fileName, Vec2::ZERO);
    // The widget's colour and opacity are given to the label again after the font change, so they
    // need not survive it.
    colorAndOpacityTo(_labelBMFontRenderer);
    // Must be set before setString(), which otherwise returns without touching the label.
    _fntFileHasInit = true;
    setString(_stringValue);
}

void TextBMFont::setString(const std::string& text)
{
    // Also reached from setFntFile() with _stringValue itself as the argument, where this is a
    // harmless self-assignment.
    _stringValue = text;
    if (!_fntFileHasInit)
        return;
    _labelBMFontRenderer->setString(text);
    updateSizeFromRenderer(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::applyColorToRenderer()
{
    colorTo(_labelBMFontRenderer);
}

void TextBMFont::applyOpacityToRenderer()
{
    opacityTo(_labelBMFontRenderer);
}

void TextBMFont::applyColorAndOpacityToRenderer()
{
    colorAndOpacityTo(_labelBMFontRenderer);
}

Widget* TextBMFont::createCloneInstance()
{
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(Widget* model)
{
    if (auto* font = dynamic_cast<TextBMFont*>(model))
    {
        // A model without a font file passes an empty name, which is ignored; the string below is
        // then only stored.
        setFntFile(font->_fntFileName);
        setString(font->_stringValue);
    }
}

void TextBMFont::refreshRenderers()
{
    if (!_labelBMFontRendererAdaptDirty)
        return;
    _labelBMFontRendererAdaptDirty = false;
    WidgetImage::fitByScale(_labelBMFontRenderer, _ignoreSize, _contentSize);
}

} // namespace ui
} // namespace engine
