/*
 * Draws a value from 0 to 100 as a ball on a bar with a progress image behind the ball, and turns
 * finger drags into that value. A touch goes through percentAt() to setPercent(), which places the
 * ball and cuts or resizes the progress image, and then the change is dispatched. Image, mode and
 * size changes only set dirty flags; refreshRenderers() does the fitting later, bar first, and
 * ends each completed fit in setPercent(). The shared state is _barLength, which stays 0 until the
 * first fit, and _progressBarTextureSize, the uncut size of the progress image.
 */
#include "ui/Slider.h"

#include "editor/ObjectFactory.h"
#include "events/Touch.h"
#include "extension/Scale9Sprite.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <new>

namespace engine {
namespace ui {

namespace {

// The ball has the higher z, so it is drawn over the bar and the progress image.
constexpr std::int32_t BAR_Z = -2;
constexpr std::int32_t BALL_Z = -1;
constexpr std::int32_t RENDERER_TAG = -1;

engine::Ref* createSlider()
{
    return Slider::create();
}

// Built during static initialisation, so the type name is tied to createSlider() without any call
// from other code.
const editor::ObjectFactory::TypeInfo sliderRegistration("Slider", createSlider);

void showImage(Sprite* sprite, const std::string& name, TextureResType type)
{
    // A PLIST name is the name of a sprite frame, a LOCAL name is a texture file. Any other kind
    // leaves the sprite as it was.
    if (type == TextureResType::PLIST)
        sprite->setSpriteFrame(name);
    else if (type == TextureResType::LOCAL)
        sprite->setTexture(name);
}

// The bar and the progress image are plain sprites or nine-slice sprites, by the slider's mode.
void showImage(Node* renderer, bool scale9, const std::string& name, TextureResType type)
{
    // The casts below are unchecked, so the flag must match the real kind of the renderer.
    // setScale9Enabled() keeps this true by replacing both renderers whenever it flips the flag.
    if (!scale9)
    {
        showImage(static_cast<Sprite*>(renderer), name, type);
        return;
    }
    auto* sprite = static_cast<extension::Scale9Sprite*>(renderer);
    if (type == TextureResType::PLIST)
        sprite->initWithSpriteFrameName(name);
    else if (type == TextureResType::LOCAL)
        sprite->initWithFile(name);
}

Node* createBarRenderer(bool scale9)
{
    if (scale9)
        return extension::Scale9Sprite::create();
    return Sprite::create();
}

} // namespace

Slider* Slider::create()
{
    return initAndAutorelease(new (std::nothrow) Slider());
}

std::string Slider::getDescription() const
{
    return "Slider";
}

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

void Slider::initRenderer()
{
    addBarRenderers();

    _ballNormalRenderer = Sprite::create();
    _ballPressedRenderer = Sprite::create();
    _ballDisabledRenderer = Sprite::create();
    _ballRenderer = Node::create();
    if (_ballNormalRenderer == nullptr || _ballPressedRenderer == nullptr || _ballDisabledRenderer == nullptr ||
        _ballRenderer == nullptr)
        return;
    // Starts in the same look as showNormalState(), with one ball image visible.
    _ballPressedRenderer->setVisible(false);
    _ballDisabledRenderer->setVisible(false);
    // The three looks share one parent, so setPercent() moves them together by moving that node.
    _ballRenderer->addChild(_ballNormalRenderer);
    _ballRenderer->addChild(_ballPressedRenderer);
    _ballRenderer->addChild(_ballDisabledRenderer);
    addProtectedChild(_ballRenderer, BALL_Z, RENDERER_TAG);
}

void Slider::addBarRenderers()
{
    // Both are created from the current _scale9Enabled, so the flag has to be set before this
    // runs.
    _barRenderer = createBarRenderer(_scale9Enabled);
    _progressBarRenderer = createBarRenderer(_scale9Enabled);
    // The progress grows from the bar's left end.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, BAR_Z, RENDERER_TAG);
    addProtectedChild(_progressBarRenderer, BAR_Z, RENDERER_TAG);
}

// Images

void Slider::loadBarImage(const std::string& name, TextureResType type)
{
    // This also lets setScale9Enabled() and copySpecialProperties() pass on names that were never
    // set.
    if (name.empty())
        return;
    // Name and kind are kept because a mode change builds an empty renderer and loads the image
    // again from them, and a clone reads them too.
    _barImageName = name;
    _barTexType = type;
    showImage(_barRenderer, _scale9Enabled, name, type);
    // The widget's current tint and opacity are put on the renderer again along with its new
    // image.
    colorAndOpacityTo(_barRenderer);
    _barRendererAdaptDirty = true;
    // The bar image can change the widget's size, which the progress image is fitted to as well.
    _progressBarRendererAdaptDirty = true;
    updateSizeFromRenderer(_barRenderer->getContentSize());
}

void Slider::loadProgressBarImage(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _progressBarImageName = name;
    _progressBarTexType = type;
    showImage(_progressBarRenderer, _scale9Enabled, name, type);
    colorAndOpacityTo(_progressBarRenderer);
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // Must be read here, while the whole image shows. Once setPercent() has cut the texture
    // rectangle, the sprite's content size is that of the cut part, and fitting against it would
    // stretch the image too far.
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarRendererAdaptDirty = true;
}

void Slider::loadBallImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                            TextureResType type)
{
    loadBallNormalImage(normal, type);
    loadBallPressedImage(pressed, type);
    loadBallDisabledImage(disabled, type);
}

void Slider::loadBallNormalImage(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _ballNormalImageName = name;
    _ballNormalTexType = type;
    showImage(_ballNormalRenderer, name, type);
    colorAndOpacityTo(_ballNormalRenderer);
}

void Slider::loadBallPressedImage(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _ballPressedImageName = name;
    _ballPressedTexType = type;
    showImage(_ballPressedRenderer, name, type);
    colorAndOpacityTo(_ballPressedRenderer);
}

void Slider::loadBallDisabledImage(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _ballDisabledImageName = name;
    _ballDisabledTexType = type;
    showImage(_ballDisabledRenderer, name, type);
    colorAndOpacityTo(_ballDisabledRenderer);
}

// Nine-slice mode

void Slider::setScale9Enabled(bool enabled)
{
    // Setting the same mode again must not get past this point: a second enable would overwrite
    // _prevIgnoreSize with the false that the first one forced.
    if (enabled == _scale9Enabled)
        return;
    _scale9Enabled = enabled;
    // A plain sprite cannot turn into a nine-slice one, so both renderers are dropped and built
    // anew. The ball is not touched.
    removeProtectedChild(_barRenderer, true);
    removeProtectedChild(_progressBarRenderer, true);
    addBarRenderers();
    // A mode without images still needs its new renderers fitted.
    _barRendererAdaptDirty = true;
    _progressBarRendererAdaptDirty = true;
    loadBarImage(_barImageName, _barTexType);
    loadProgressBarImage(_progressBarImageName, _progressBarTexType);
    if (enabled)
    {
        // Nine slices stretch to the widget's own size, so the size cannot follow the image.
        _prevIgnoreSize = _ignoreSize;
        // Calls the base directly because the slider's own setIgnoreSize() would record this
        // forced false in _prevIgnoreSize, and leaving the mode could then not restore the earlier
        // setting.
        Widget::setIgnoreSize(false);
    }
    else
    {
        Widget::setIgnoreSize(_prevIgnoreSize);
    }
    // The new renderers know nothing of the stored insets, so these are applied again once the
    // images are loaded. In plain mode the calls only store the same values.
    setBarCapInsets(_barCapInsets);
    setProgressBarCapInsets(_progressBarCapInsets);
}

void Slider::setBarCapInsets(const Rect& capInsets)
{
    _barCapInsets = capInsets;
    // In plain mode the insets are just remembered; they take effect when nine-slice mode is
    // turned on.
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_barRenderer)->setCapInsets(capInsets);
}

void Slider::setProgressBarCapInsets(const Rect& capInsets)
{
    _progressBarCapInsets = capInsets;
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_progressBarRenderer)->setCapInsets(capInsets);
}

void Slider::setIgnoreSize(bool ignore)
{
    // A request to follow the image size is dropped in nine-slice mode and not remembered for
    // later. A request for false goes through, and is then also what leaving the mode restores.
    if (_scale9Enabled && ignore)
        return;
    Widget::setIgnoreSize(ignore);
    _prevIgnoreSize = ignore;
}

// Percent

void Slider::setPercent(int percent)
{
    // Sends no event; only the touch handlers dispatch. Code that sets the percent itself has to
    // tell its listeners itself.
    _percent = std::clamp(percent, 0, 100);
    const float fraction = static_cast<float>(_percent) / 100.0f;
    // Before the first fit _barLength is 0 and the ball sits at the left end. The fit calls this
    // method again with the stored percent, which puts it right.
    const float distance = fraction * _barLength;
    if (_ballRenderer != nullptr)
        _ballRenderer->setPosition(Vec2(distance, _contentSize.height * 0.5f));

    if (_scale9Enabled)
    {
        // Nine slices are resized, not cut, so the end caps stay whole. With a bar 200 long at 25
        // percent the progress is 50 wide.
        static_cast<extension::Scale9Sprite*>(_progressBarRenderer)
            ->setPreferredSize(Size(distance, _progressBarTextureSize.height));
        return;
    }
    // Cut the image rather than squeeze it: only its left part shows.
    auto* progress = static_cast<Sprite*>(_progressBarRenderer);
    Rect rect = progress->getTextureRect();
    // Measured in unscaled image units, since the renderer's scale stretches the result. A 200
    // wide image on a 400 wide slider has scale 2; at 25 percent the cut is 50, drawn 100 wide,
    // which is where the ball stands.
    rect.size.width = _progressBarTextureSize.width * fraction;
    progress->setTextureRect(rect, progress->isTextureRectRotated(), rect.size);
}

// Needs _barLength above 0, which both touch handlers check first. The fraction is dropped, not
// rounded: 199 on a bar of 200 is 99.5 and gives 99, so 100 needs the finger at the right end or
// beyond it.
int Slider::percentAt(const Vec2& worldPoint) const
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    // Clamped before the conversion so that a finger far off the bar cannot overflow it.
    const float percent = std::clamp(local.x / _barLength * 100.0f, 0.0f, 100.0f);
    return static_cast<int>(percent);
}

// Touch

bool Slider::hitTest(const Vec2& worldPoint) const
{
    if (_ballNormalRenderer == nullptr)
        return false;
    // Measured in the normal ball's own space, so its position and scale are accounted for. That
    // image sets the touch area even while the pressed or disabled look is shown in its place.
    const Vec2 local = _ballNormalRenderer->convertToNodeSpace(worldPoint);
    const Size& size = _ballNormalRenderer->getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    // The base goes first: _hitted and _touchBeganPosition are read below, and nothing in this
    // class sets them.
    const bool claimed = Widget::onTouchBegan(touch, event);
    // Before the bar is fitted there is no length to measure the finger against.
    if (_hitted && _barLength > 0.0f)
    {
        // The ball centres on the finger at once. On a bar of 200, pressing a ball at 100 slightly
        // right of its middle, at 108, moves the percent from 50 to 54.
        setPercent(percentAt(_touchBeganPosition));
        dispatchPercentChangedEvent();
    }
    return claimed;
}

// Replaces the base handling without calling it. There is no hit test here, so a drag goes on when
// the finger leaves the ball, and an event is sent for each move even if the percent stays the
// same.
void Slider::onTouchMoved(Touch* touch, Event* event)
{
    _touchMovePosition = touch->getLocation();
    if (_barLength <= 0.0f)
        return;
    setPercent(percentAt(_touchMovePosition));
    dispatchPercentChangedEvent();
}

void Slider::addEventListener(Ref* listener, EventSelector selector)
{
    _eventListener = listener;
    _eventSelector = selector;
}

void Slider::dispatchPercentChangedEvent()
{
    // A handler that removes the slider must not leave the other one a freed sender.
    retain();
    if (_eventListener != nullptr && _eventSelector != nullptr)
        (_eventListener->*_eventSelector)(this, EventType::PERCENT_CHANGED);
    if (_eventCallback)
        _eventCallback(this, EventType::PERCENT_CHANGED);
    release();
}

// Size and fitting

void Slider::onSizeChanged()
{
    // Fitting is left to refreshRenderers(), so several size changes in a row cost one fit.
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererAdaptDirty = true;
}

void Slider::refreshRenderers()
{
    // The bar must come first: fitBarToSize() sets the _barLength that setPercent() uses when the
    // progress image is fitted.
    if (_barRendererAdaptDirty)
    {
        fitBarToSize();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererAdaptDirty)
    {
        fitProgressBarToSize();
        _progressBarRendererAdaptDirty = false;
    }
}

const Size& Slider::getRendererSize() const
{
    // Both results are lasting objects, so the returned reference does not point to a temporary.
    return _barRenderer != nullptr ? _barRenderer->getContentSize() : Size::ZERO;
}

void Slider::fitBarToSize()
{
    const Size size = _contentSize;
    // Set before the early return below, so a slider without a bar image still has a length to
    // drag along.
    _barLength = size.width;
    if (_ignoreSize)
    {
        _barRenderer->setScale(1.0f);
    }
    else if (_scale9Enabled)
    {
        static_cast<extension::Scale9Sprite*>(_barRenderer)->setPreferredSize(size);
    }
    else
    {
        const Size image = _barRenderer->getContentSize();
        // Guards the divisions below. With an image of 100 by 10 and a widget of 300 by 20 the
        // scales are 3 and 2.
        if (image.width <= 0.0f || image.height <= 0.0f)
        {
            _barRenderer->setScale(1.0f);
            return;
        }
        _barRenderer->setScaleX(size.width / image.width);
        _barRenderer->setScaleY(size.height / image.height);
    }
    _barRenderer->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    setPercent(_percent);
}

void Slider::fitProgressBarToSize()
{
    const Size size = _contentSize;
    if (_scale9Enabled)
    {
        if (!_ignoreSize)
        {
            // Takes the full size first so that _progressBarTextureSize holds the full height;
            // setPercent() at the end then narrows the width to the percent.
            static_cast<extension::Scale9Sprite*>(_progressBarRenderer)->setPreferredSize(size);
            _progressBarTextureSize = _progressBarRenderer->getContentSize();
        }
    }
    else
    {
        // Without an image there is nothing to scale, whether the size is ignored or not.
        if (_progressBarTextureSize.width <= 0.0f || _progressBarTextureSize.height <= 0.0f)
        {
            _progressBarRenderer->setScale(1.0f);
            return;
        }
        _progressBarRenderer->setScaleX(size.width / _progressBarTextureSize.width);
        _progressBarRenderer->setScaleY(size.height / _progressBarTextureSize.height);
    }
    // The anchor is at the middle of the left edge, so x is 0 here while the centred bar uses half
    // the width.
    _progressBarRenderer->setPosition(Vec2(0.0f, size.height * 0.5f));
    setPercent(_percent);
}

// Looks

void Slider::showNormalState()
{
    _ballNormalRenderer->setVisible(true);
    _ballPressedRenderer->setVisible(false);
    _ballDisabledRenderer->setVisible(false);
}

void Slider::showPressedState()
{
    _ballNormalRenderer->setVisible(false);
    _ballPressedRenderer->setVisible(true);
    _ballDisabledRenderer->setVisible(false);
}

void Slider::showDisabledState()
{
    _ballNormalRenderer->setVisible(false);
    _ballPressedRenderer->setVisible(false);
    _ballDisabledRenderer->setVisible(true);
}

void Slider::applyColorToRenderer()
{
    // The ball images are coloured one by one, not through their parent node. The casts give the
    // list a single element type.
    for (Node* renderer : {_barRenderer, _progressBarRenderer, static_cast<Node*>(_ballNormalRenderer),
                           static_cast<Node*>(_ballPressedRenderer), static_cast<Node*>(_ballDisabledRenderer)})
        colorTo(renderer);
}

void Slider::applyOpacityToRenderer()
{
    for (Node* renderer : {_barRenderer, _progressBarRenderer, static_cast<Node*>(_ballNormalRenderer),
                           static_cast<Node*>(_ballPressedRenderer), static_cast<Node*>(_ballDisabledRenderer)})
        opacityTo(renderer);
}

void Slider::applyColorAndOpacityToRenderer()
{
    applyColorToRenderer();
    applyOpacityToRenderer();
}

// Cloning

void Slider::copySpecialProperties(Widget* model)
{
    auto* slider = dynamic_cast<Slider*>(model);
    if (slider == nullptr)
        return;
    _prevIgnoreSize = slider->_prevIgnoreSize;
    // The mode comes before the images, as switching it replaces the renderers they are loaded
    // into.
    setScale9Enabled(slider->_scale9Enabled);
    loadBarImage(slider->_barImageName, slider->_barTexType);
    loadProgressBarImage(slider->_progressBarImageName, slider->_progressBarTexType);
    loadBallNormalImage(slider->_ballNormalImageName, slider->_ballNormalTexType);
    loadBallPressedImage(slider->_ballPressedImageName, slider->_ballPressedTexType);
    loadBallDisabledImage(slider->_ballDisabledImageName, slider->_ballDisabledTexType);
    setPercent(slider->_percent);
    // The clone reports to the same listener as the model, and holds it unretained too, so the
    // listener must outlive both.
    _eventListener = slider->_eventListener;
    _eventSelector = slider->_eventSelector;
    _eventCallback = slider->_eventCallback;
}

} // namespace ui
} // namespace engine
