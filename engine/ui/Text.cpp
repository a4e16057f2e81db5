/*
 * Shows a string through a label and fits that label to the widget's size. The setters for text,
 * font, alignment and text area change the label and then call labelChanged(), which passes on the
 * label's new size and marks the fit as stale. refreshRenderers() later does the fit and records
 * the fitted scale, which the normal and pressed looks start from. The font is either a TrueType
 * file or a system font, and _type records which, so that a size change reaches the right setting.
 */
#include "ui/Text.h"

#include "data/FileUtils.h"
#include "editor/ObjectFactory.h"
#include "text/Label.h"

#include <cmath>
#include <limits>
#include <new>

namespace engine {
namespace ui {

namespace {

constexpr std::int32_t RENDERER_Z = -1;
constexpr std::int32_t RENDERER_TAG = -1;

engine::Ref* createText()
{
    return Text::create();
}

// Built during static initialisation; ties the type name to createText().
const editor::ObjectFactory::TypeInfo textRegistration("Text", createText);

// A label dimension from a widget size: a negative or unrepresentable value must not wrap round
// to a huge unsigned box.
unsigned int wholeDimension(float value)
{
    // Written as a negated comparison so that NaN, for which each comparison is false, also ends
    // up as 0.
    if (!(value > 0.0f))
        return 0;
    // As a float the maximum rounds up to 4294967296, so any value that passes this test fits the
    // cast. The cast drops the fraction: 99.7 becomes 99.
    if (value >= static_cast<float>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(value);
}

} // namespace

Text* Text::create()
{
    return initAndAutorelease(new (std::nothrow) Text());
}

Text* Text::create(const std::string& text, const std::string& fontName, int fontSize)
{
    auto* widget = new (std::nothrow) Text();
    if (widget != nullptr && widget->init(text, fontName, fontSize))
    {
        widget->autorelease();
        return widget;
    }
    // Reached with a null pointer too when the allocation failed; deleting null does nothing.
    delete widget;
    return nullptr;
}

Text::~Text() = default;

std::string Text::getDescription() const
{
    return "Label";
}

bool Text::init()
{
    return Widget::init();
}

bool Text::init(const std::string& text, const std::string& fontName, int fontSize)
{
    // Has to succeed first, since _labelRenderer is used right after it.
    if (!Widget::init())
        return false;
    _labelRenderer->setString(text);
    labelChanged();
    // The name goes before the size because it sets _type, which setFontSize() uses to choose
    // between the two kinds of font.
    setFontName(fontName);
    setFontSize(fontSize);
    return true;
}

void Text::initRenderer()
{
    _labelRenderer = Label::create();
    // The label starts on the widget's own font so that what is drawn matches what is reported.
    _labelRenderer->setSystemFontName(_fontName);
    _labelRenderer->setSystemFontSize(static_cast<float>(_fontSize));
    addProtectedChild(_labelRenderer, RENDERER_Z, RENDERER_TAG);
}

Node* Text::getRenderer()
{
    return _labelRenderer;
}

const Size& Text::getRendererSize() const
{
    return _labelRenderer->getContentSize();
}

void Text::labelChanged()
{
    // The size is passed on at once, but scale and position wait for the next refreshRenderers().
    updateSizeFromRenderer(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::setString(const std::string& text)
{
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const
{
    return _labelRenderer->getString();
}

void Text::setFontName(const std::string& name)
{
    // Whether a file of this name exists decides the kind of font. A name such as "Arial" with no
    // such file is taken as a system font.
    if (FileUtils::getInstance()->isFileExist(name))
    {
        // Starts from the label's present configuration so that its other settings survive the
        // change of font.
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = _fontSize;
        _labelRenderer->setTTFConfig(config);
        _type = Type::TTF;
    }
    else
    {
        _labelRenderer->setSystemFontName(name);
        _type = Type::SYSTEM;
    }
    _fontName = name;
    labelChanged();
}

void Text::setFontSize(int size)
{
    if (_type == Type::TTF)
    {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontSize = size;
        _labelRenderer->setTTFConfig(config);
    }
    else
    {
        _labelRenderer->setSystemFontSize(static_cast<float>(size));
    }
    _fontSize = size;
    labelChanged();
}

void Text::setTextAreaSize(const Size& size)
{
    // The label takes whole units, so a width of 99.7 is read back from getTextAreaSize() as 99.
    _labelRenderer->setDimensions(wholeDimension(size.width), wholeDimension(size.height));
    labelChanged();
}

Size Text::getTextAreaSize() const
{
    return Size(static_cast<float>(_labelRenderer->getWidth()), static_cast<float>(_labelRenderer->getHeight()));
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    // The label takes both alignments in one call, so the vertical one is read back and passed
    // unchanged.
    _labelRenderer->setAlignment(alignment, _labelRenderer->getVerticalAlignment());
    labelChanged();
}

TextHAlignment Text::getTextHorizontalAlignment() const
{
    return _labelRenderer->getTextAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _labelRenderer->setAlignment(_labelRenderer->getTextAlignment(), alignment);
    labelChanged();
}

TextVAlignment Text::getTextVerticalAlignment() const
{
    return _labelRenderer->getVerticalAlignment();
}

void Text::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelRendererAdaptDirty = true;
}

void Text::showNormalState()
{
    if (!_touchScaleChangeEnabled)
        return;
    // Goes back to the fitted scale rather than to 1, as a label stretched to a fixed size may
    // have another.
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::showPressedState()
{
    if (!_touchScaleChangeEnabled)
        return;
    // Added to the fitted scale, not to the current one, so repeated presses do not build up. A
    // fitted scale of 2 with an offset of 0.5 gives 2.5.
    _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

void Text::applyFlippedX()
{
    _labelRenderer->setScaleX(_flippedX ? -1.0f : 1.0f);
}

void Text::applyFlippedY()
{
    _labelRenderer->setScaleY(_flippedY ? -1.0f : 1.0f);
}

void Text::applyColorToRenderer()
{
    colorTo(_labelRenderer);
}

void Text::applyOpacityToRenderer()
{
    opacityTo(_labelRenderer);
}

void Text::applyColorAndOpacityToRenderer()
{
    colorAndOpacityTo(_labelRenderer);
}

Widget* Text::createCloneInstance()
{
    return Text::create();
}

void Text::copySpecialProperties(Widget* model)
{
    auto* text = dynamic_cast<Text*>(model);
    // A model of another type leaves this widget unchanged.
    if (text == nullptr)
        return;
    Label* label = text->_labelRenderer;
    // Font name before size, as in init(): the size must go to the kind of font the name selects.
    setFontName(text->_fontName);
    // The model's own size: a TrueType model's label keeps a stale system-font size.
    setFontSize(text->_fontSize);
    _labelRenderer->setString(label->getString());
    labelChanged();
    setTouchScaleChangeEnabled(text->_touchScaleChangeEnabled);
    setTextHorizontalAlignment(label->getTextAlignment());
    setTextVerticalAlignment(label->getVerticalAlignment());
    setTextAreaSize(Size(static_cast<float>(label->getWidth()), static_cast<float>(label->getHeight())));
}

void Text::refreshRenderers()
{
    if (!_labelRendererAdaptDirty)
        return;
    // Cleared before the fit so that the early return for an empty label also counts as done; the
    // next change sets it again.
    _labelRendererAdaptDirty = false;
    if (_ignoreSize)
    {
        // Zero dimensions set no box, so the label takes the natural size of its text.
        _labelRenderer->setDimensions(0, 0);
        _labelRenderer->setScale(1.0f);
        _normalScaleValueX = 1.0f;
        _normalScaleValueY = 1.0f;
    }
    else
    {
        // The box is cut to whole units and the scale below makes up the rest. If the label
        // reports the box as its size, a width of 100.5 gives a box of 100 and a scale of 1.005.
        _labelRenderer->setDimensions(wholeDimension(_size.width), wholeDimension(_size.height));
        const Size textSize = _labelRenderer->getContentSize();
        // Guards the divisions below against a label with no extent, such as one without text.
        if (textSize.width <= 0.0f || textSize.height <= 0.0f)
        {
            _labelRenderer->setScale(1.0f);
            return;
        }
        const float scaleX = _size.width / textSize.width;
        const float scaleY = _size.height / textSize.height;
        _labelRenderer->setScaleX(scaleX);
        _labelRenderer->setScaleY(scaleY);
        // Kept for showNormalState() and showPressedState(), which set the scale again on touch.
        _normalScaleValueX = scaleX;
        _normalScaleValueY = scaleY;
    }
    _labelRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

} // namespace ui
} // namespace engine
