/*
 * A push button drawn with three image renderers, for the normal, pressed and disabled states, and
 * a title label above them. Loading an image remembers its name, hands it to the renderer and
 * marks that renderer dirty; refreshRenderers later fits the dirty ones to the widget's size and
 * records the scales, which the show methods use as the base for the pressed zoom. The renderers
 * are plain sprites or nine-slice sprites according to _scale9Enabled, and the casts throughout
 * rely on that flag and the renderers changing together.
 */
#include "ui/Button.h"

#include "actions/ScaleTo.h"
#include "editor/ObjectFactory.h"
#include "extension/Scale9Sprite.h"
#include "scene/Sprite.h"
#include "text/Label.h"
#include "ui/WidgetImage.h"

#include <new>

namespace engine {
namespace ui {

namespace {

// Images lie under the title, -2 against -1.
constexpr std::int32_t IMAGE_Z = -2;
constexpr std::int32_t TITLE_Z = -1;
constexpr std::int32_t RENDERER_TAG = -1;
constexpr float ZOOM_DURATION = 0.05f;
// Added to the fitted scale, not multiplied: 1.0 grows to 1.1 and 0.5 to 0.6.
constexpr float ZOOM_SCALE = 0.1f;
const Color3B PRESSED_TINT(166, 166, 166);

engine::Ref* createButton()
{
    return Button::create();
}

const editor::ObjectFactory::TypeInfo buttonRegistration("Button", createButton);

// A button may be made before the director, when its images have no action manager yet.
void stopZoom(Node* image)
{
    if (image->getActionManager() != nullptr)
        image->stopAllActions();
}

// With no action manager the end scale is set at once, so the button ends up the same without the
// animation.
void zoomTo(Node* image, float scaleX, float scaleY)
{
    if (image->getActionManager() != nullptr)
    {
        image->runAction(ScaleTo::create(ZOOM_DURATION, scaleX, scaleY));
        return;
    }
    image->setScaleX(scaleX);
    image->setScaleY(scaleY);
}

// The type returned must match _scale9Enabled, because later casts go by that flag.
Node* makeImageRenderer(bool scale9)
{
    if (scale9)
        return extension::Scale9Sprite::create();
    return Sprite::create();
}

} // namespace

Button* Button::create()
{
    return initAndAutorelease(new (std::nothrow) Button());
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type)
{
    auto* button = new (std::nothrow) Button();
    if (button != nullptr && button->initWithImages(normalImage, pressedImage, disabledImage, type))
    {
        button->autorelease();
        return button;
    }
    // Reached with null when the allocation failed, where delete does nothing.
    delete button;
    return nullptr;
}

Button::~Button() = default;

std::string Button::getDescription() const
{
    return "Button";
}

bool Button::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

bool Button::initWithImages(const std::string& normalImage, const std::string& pressedImage,
                            const std::string& disabledImage, TextureResType type)
{
    if (!Widget::init())
        return false;
    loadImages(normalImage, pressedImage, disabledImage, type);
    return true;
}

void Button::addImageRenderers()
{
    addProtectedChild(_buttonNormalRenderer, IMAGE_Z, RENDERER_TAG);
    addProtectedChild(_buttonClickedRenderer, IMAGE_Z, RENDERER_TAG);
    addProtectedChild(_buttonDisableRenderer, IMAGE_Z, RENDERER_TAG);
}

void Button::initRenderer()
{
    _buttonNormalRenderer = Sprite::create();
    _buttonClickedRenderer = Sprite::create();
    _buttonDisableRenderer = Sprite::create();
    _titleRenderer = Label::create();
    // Anchored at its middle, so the position onSizeChanged gives it, the widget's centre, centres
    // the text.
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addImageRenderers();
    addProtectedChild(_titleRenderer, TITLE_Z, RENDERER_TAG);
}

void Button::setIgnoreSize(bool ignore)
{
    // A nine-slice image is stretched to the widget's size, so a request to ignore that size is
    // refused and not recorded either.
    if (_scale9Enabled && ignore)
        return;
    Widget::setIgnoreSize(ignore);
    _prevIgnoreSize = ignore;
}

Node* Button::getRenderer()
{
    if (!_bright)
        return _buttonDisableRenderer;
    switch (_brightStyle)
    {
    case BrightStyle::NORMAL:
        return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT:
        return _buttonClickedRenderer;
    default:
        return nullptr;
    }
}

const Size& Button::getRendererSize() const
{
    return _normalTextureSize;
}

void Button::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled)
        return;
    _brightStyle = BrightStyle::NONE;
    // Changed before the images are reloaded, since loadInto and the inset setters pick their
    // casts by it.
    _scale9Enabled = enabled;
    removeProtectedChild(_buttonNormalRenderer, true);
    removeProtectedChild(_buttonClickedRenderer, true);
    removeProtectedChild(_buttonDisableRenderer, true);
    // All three are replaced before the first load: loadInto applies the flips, which go over all
    // three renderers and cast them by the new flag.
    _buttonNormalRenderer = makeImageRenderer(enabled);
    _buttonClickedRenderer = makeImageRenderer(enabled);
    _buttonDisableRenderer = makeImageRenderer(enabled);
    // The remembered names fill the new renderers; an empty name returns early, so an image never
    // set stays unset.
    loadNormalImage(_normalFileName, _normalTexType);
    loadPressedImage(_clickedFileName, _pressedTexType);
    loadDisabledImage(_disabledFileName, _disabledTexType);
    addImageRenderers();
    if (enabled)
    {
        // Read before the setter changes it, and saved for switching back: a button that ignored
        // its size goes to _ignoreSize false with _prevIgnoreSize true, and switching nine-slice
        // off restores true.
        const bool ignoreBefore = _ignoreSize;
        Widget::setIgnoreSize(false);
        _prevIgnoreSize = ignoreBefore;
    }
    else
    {
        setIgnoreSize(_prevIgnoreSize);
    }
    setNormalCapInsets(_capInsetsNormal);
    setPressedCapInsets(_capInsetsPressed);
    setDisabledCapInsets(_capInsetsDisabled);
    setBright(_bright);
}

void Button::loadImages(const std::string& normalImage, const std::string& pressedImage,
                        const std::string& disabledImage, TextureResType type)
{
    loadNormalImage(normalImage, type);
    loadPressedImage(pressedImage, type);
    loadDisabledImage(disabledImage, type);
}

// The size is read after the load, so it is that of the new image. Flips and colour are put on
// again because the renderer may be newly made and carry neither.
Size Button::loadInto(Node* renderer, const std::string& name, TextureResType type, const Rect& capInsets)
{
    WidgetImage::load(renderer, _scale9Enabled, name, type);
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(renderer)->setCapInsets(capInsets);
    const Size imageSize = renderer->getContentSize();
    applyFlippedX();
    applyFlippedY();
    colorAndOpacityTo(renderer);
    return imageSize;
}

void Button::loadNormalImage(const std::string& name, TextureResType type)
{
    // An empty name keeps the image loaded before.
    if (name.empty())
        return;
    _normalFileName = name;
    _normalTexType = type;
    _normalTextureSize = loadInto(_buttonNormalRenderer, name, type, _capInsetsNormal);
    // Only the normal image is offered as the widget's size; loading the pressed or disabled one
    // leaves that size alone.
    updateSizeFromRenderer(_normalTextureSize);
    _normalTextureLoaded = true;
    _normalTextureAdaptDirty = true;
}

void Button::loadPressedImage(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _clickedFileName = name;
    _pressedTexType = type;
    _pressedTextureSize = loadInto(_buttonClickedRenderer, name, type, _capInsetsPressed);
    // From here on the show methods switch to this picture instead of tinting or enlarging the
    // normal one.
    _pressedTextureLoaded = true;
    _pressedTextureAdaptDirty = true;
}

void Button::loadDisabledImage(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _disabledFileName = name;
    _disabledTexType = type;
    _disabledTextureSize = loadInto(_buttonDisableRenderer, name, type, _capInsetsDisabled);
    _disabledTextureLoaded = true;
    _disabledTextureAdaptDirty = true;
}

void Button::setCapInsets(const Rect& capInsets)
{
    setNormalCapInsets(capInsets);
    setPressedCapInsets(capInsets);
    setDisabledCapInsets(capInsets);
}

void Button::setNormalCapInsets(const Rect& capInsets)
{
    // Kept for plain sprites too, so that switching nine-slice on later can apply it.
    _capInsetsNormal = capInsets;
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_buttonNormalRenderer)->setCapInsets(capInsets);
}

void Button::setPressedCapInsets(const Rect& capInsets)
{
    _capInsetsPressed = capInsets;
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_buttonClickedRenderer)->setCapInsets(capInsets);
}

void Button::setDisabledCapInsets(const Rect& capInsets)
{
    _capInsetsDisabled = capInsets;
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_buttonDisableRenderer)->setCapInsets(capInsets);
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    _titleRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

// Fits in one of three ways: an ignored size leaves a plain sprite at scale 1, a nine-slice sprite
// takes the widget's size as its preferred size with 1 recorded as its scale, and a plain sprite
// is stretched. A 100 by 100 image in a 200 by 50 widget gets the scales 2.0 and 0.5. scaleX and
// scaleY must be both given or both null, as only scaleX is tested.
void Button::fitImage(Node* renderer, const Size& imageSize, float* scaleX, float* scaleY)
{
    if (_ignoreSize)
    {
        if (!_scale9Enabled)
        {
            renderer->setScale(1.0f);
            if (scaleX != nullptr)
                *scaleX = *scaleY = 1.0f;
        }
    }
    else if (_scale9Enabled)
    {
        static_cast<extension::Scale9Sprite*>(renderer)->setPreferredSize(_size);
        if (scaleX != nullptr)
            *scaleX = *scaleY = 1.0f;
    }
    else
    {
        // Guards the division below; the recorded scales and the position stay as they were.
        if (imageSize.width <= 0.0f || imageSize.height <= 0.0f)
        {
            renderer->setScale(1.0f);
            return;
        }
        const float x = _size.width / imageSize.width;
        const float y = _size.height / imageSize.height;
        renderer->setScaleX(x);
        renderer->setScaleY(y);
        if (scaleX != nullptr)
        {
            *scaleX = x;
            *scaleY = y;
        }
    }
    renderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void Button::refreshRenderers()
{
    if (_normalTextureAdaptDirty)
    {
        fitImage(_buttonNormalRenderer, _normalTextureSize, &_normalTextureScaleXInSize, &_normalTextureScaleYInSize);
        _normalTextureAdaptDirty = false;
    }
    if (_pressedTextureAdaptDirty)
    {
        fitImage(_buttonClickedRenderer, _pressedTextureSize, &_pressedTextureScaleXInSize,
                 &_pressedTextureScaleYInSize);
        _pressedTextureAdaptDirty = false;
    }
    if (_disabledTextureAdaptDirty)
    {
        // No scales are kept for the disabled image, as no state zooms it.
        fitImage(_buttonDisableRenderer, _disabledTextureSize, nullptr, nullptr);
        _disabledTextureAdaptDirty = false;
    }
}

void Button::showNormalState()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisableRenderer->setVisible(false);
    if (_pressedTextureLoaded)
    {
        if (_pressedActionEnabled)
        {
            // Any zoom still running is stopped first, or it would go on changing the scale
            // alongside the new one.
            stopZoom(_buttonNormalRenderer);
            stopZoom(_buttonClickedRenderer);
            // Shrinks from the enlarged scale showPressedState left on this renderer; the pressed
            // one is hidden by now and is reset at once.
            zoomTo(_buttonNormalRenderer, _normalTextureScaleXInSize, _normalTextureScaleYInSize);
            _buttonClickedRenderer->setScaleX(_pressedTextureScaleXInSize);
            _buttonClickedRenderer->setScaleY(_pressedTextureScaleYInSize);
        }
    }
    else if (_scale9Enabled)
    {
        // Takes off the tint that showPressedState put on the normal image.
        applyColorAndOpacityToRenderer();
    }
    else
    {
        stopZoom(_buttonNormalRenderer);
        _buttonNormalRenderer->setScaleX(_normalTextureScaleXInSize);
        _buttonNormalRenderer->setScaleY(_normalTextureScaleYInSize);
    }
}

void Button::showPressedState()
{
    if (_pressedTextureLoaded)
    {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisableRenderer->setVisible(false);
        if (_pressedActionEnabled)
        {
            const float x = _pressedTextureScaleXInSize + ZOOM_SCALE;
            const float y = _pressedTextureScaleYInSize + ZOOM_SCALE;
            stopZoom(_buttonNormalRenderer);
            stopZoom(_buttonClickedRenderer);
            zoomTo(_buttonClickedRenderer, x, y);
            // The hidden normal image gets the enlarged scale straight away, so that on release it
            // starts where the pressed one ended: a fitted scale of 1.0 gives 1.1 here and runs
            // back to 1.0.
            _buttonNormalRenderer->setScaleX(x);
            _buttonNormalRenderer->setScaleY(y);
        }
        return;
    }
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(true);
    _buttonDisableRenderer->setVisible(false);
    // With no pressed picture the normal one has to show the press: a nine-slice one is tinted to
    // 166 of 255 in each channel, about 65 percent, and a plain one is enlarged by 0.1.
    if (_scale9Enabled)
    {
        _buttonNormalRenderer->setColor(PRESSED_TINT);
    }
    else
    {
        stopZoom(_buttonNormalRenderer);
        _buttonNormalRenderer->setScaleX(_normalTextureScaleXInSize + ZOOM_SCALE);
        _buttonNormalRenderer->setScaleY(_normalTextureScaleYInSize + ZOOM_SCALE);
    }
}

void Button::showDisabledState()
{
    _buttonNormalRenderer->setVisible(false);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisableRenderer->setVisible(true);
    // Puts back the fitted scales, which a press may have enlarged.
    _buttonNormalRenderer->setScaleX(_normalTextureScaleXInSize);
    _buttonNormalRenderer->setScaleY(_normalTextureScaleYInSize);
    _buttonClickedRenderer->setScaleX(_pressedTextureScaleXInSize);
    _buttonClickedRenderer->setScaleY(_pressedTextureScaleYInSize);
}

// A Sprite has a flip flag of its own; a nine-slice sprite is mirrored by a scale of -1, and so is
// the title in either mode.
void Button::applyFlippedX()
{
    const float scale = _flippedX ? -1.0f : 1.0f;
    _titleRenderer->setScaleX(scale);
    for (Node* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisableRenderer})
    {
        if (_scale9Enabled)
            renderer->setScaleX(scale);
        else
            static_cast<Sprite*>(renderer)->setFlippedX(_flippedX);
    }
}

void Button::applyFlippedY()
{
    const float scale = _flippedY ? -1.0f : 1.0f;
    _titleRenderer->setScaleY(scale);
    for (Node* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisableRenderer})
    {
        if (_scale9Enabled)
            renderer->setScaleY(scale);
        else
            static_cast<Sprite*>(renderer)->setFlippedY(_flippedY);
    }
}

// The title is left out: its colour is its own, set by setTitleColor.
void Button::applyColorToRenderer()
{
    for (Node* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisableRenderer})
        colorTo(renderer);
}

void Button::applyOpacityToRenderer()
{
    for (Node* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisableRenderer})
        opacityTo(renderer);
}

void Button::applyColorAndOpacityToRenderer()
{
    for (Node* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisableRenderer})
        colorAndOpacityTo(renderer);
}

void Button::setTitleText(const std::string& text)
{
    _titleRenderer->setString(text);
}

const std::string& Button::getTitleText() const
{
    return _titleRenderer->getString();
}

void Button::setTitleColor(const Color3B& color)
{
    _titleColor = color;
    _titleRenderer->setColor(color);
}

void Button::setTitleFontSize(float size)
{
    _titleRenderer->setSystemFontSize(size);
}

float Button::getTitleFontSize() const
{
    return _titleRenderer->getSystemFontSize();
}

void Button::setTitleFontName(const std::string& name)
{
    _titleRenderer->setSystemFontName(name);
}

const std::string& Button::getTitleFontName() const
{
    return _titleRenderer->getSystemFontName();
}

Widget* Button::createCloneInstance()
{
    return Button::create();
}

void Button::copySpecialProperties(Widget* model)
{
    // A model of another kind leaves this button as it is.
    auto* button = dynamic_cast<Button*>(model);
    if (button == nullptr)
        return;
    // Set before the switch, because turning nine-slice off applies it as the ignore setting.
    _prevIgnoreSize = button->_prevIgnoreSize;
    setScale9Enabled(button->_scale9Enabled);
    // Switching nine-slice on records this copy's own setting; the model's is the one to keep.
    _prevIgnoreSize = button->_prevIgnoreSize;
    // Loaded after the switch, so that the images go straight into renderers of the model's kind.
    // An image the model lacks has an empty name and changes nothing here.
    loadNormalImage(button->_normalFileName, button->_normalTexType);
    loadPressedImage(button->_clickedFileName, button->_pressedTexType);
    loadDisabledImage(button->_disabledFileName, button->_disabledTexType);
    setNormalCapInsets(button->_capInsetsNormal);
    setPressedCapInsets(button->_capInsetsPressed);
    setDisabledCapInsets(button->_capInsetsDisabled);
    Label* title = button->_titleRenderer;
    setTitleText(title->getString());
    setTitleFontName(title->getSystemFontName());
    setTitleFontSize(title->getSystemFontSize());
    setTitleColor(title->getColor());
    setPressedActionEnabled(button->_pressedActionEnabled);
}

} // namespace ui
} // namespace engine
