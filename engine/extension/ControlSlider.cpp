/*
 * Maps a number to a thumb position and back. A touch is converted to the slider's own space,
 * turned into a value by valueForLocation and passed to setValue, which clamps it, lays the
 * sprites out and then notifies listeners. Changes made from code join the same path at setValue,
 * so thumb and progress bar follow the stored value. The four sprites are held by retained
 * pointers, and layout does nothing until all four are set. The selected state marks a drag in
 * progress and decides whether a release sends a last value.
 */
#include "extension/ControlSlider.h"

#include "events/Touch.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace engine::extension {

namespace {

// Retains the new sprite before releasing the old one, in case the old one holds the last other
// reference to it. Setting the same sprite again changes no count, and null empties the slot. Only
// the pointer is swapped: adding the sprite as a child and positioning it is done in
// initWithSprites.
void replaceRetained(Sprite*& slot, Sprite* sprite)
{
    if (slot == sprite)
        return;
    if (sprite)
        sprite->retain();
    if (slot)
        slot->release();
    slot = sprite;
}

} // namespace

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb)
{
    auto* slider = new ControlSlider();
    slider->initWithSprites(background, progress, thumb, selectedThumb);
    slider->autorelease();
    return slider;
}

ControlSlider::~ControlSlider()
{
    // Balances the references taken by replaceRetained.
    safeRelease(_thumbSprite);
    safeRelease(_selectedThumbSprite);
    safeRelease(_progressSprite);
    safeRelease(_backgroundSprite);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb)
{
    // The second thumb shares the first one's texture and rectangle, so the tint sets them apart:
    // a white pixel is drawn as 166 of 255, about 65 percent. The thumb is read before any check,
    // so it must not be null.
    Sprite* selected = Sprite::createWithTexture(thumb->getTexture(), thumb->getTextureRect(), false);
    selected->setColor(Color3B(166, 166, 166));
    return initWithSprites(background, progress, thumb, selected);
}

// All four sprites must be non-null, since they are dereferenced below without a check.
bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb)
{
    if (!Control::init())
        return false;
    ignoreAnchorPointForPosition(false);

    // The slots must be filled before setValue at the end, because needsLayout returns early while
    // one is empty.
    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);
    setSelectedThumbSprite(selectedThumb);

    // Measured from the sprites as the caller passed them, before they are moved below. A 200 by
    // 10 track and a 20 by 30 thumb centred on the same point give a 200 by 30 slider and a half
    // height of 15.
    const Rect box = unionRect(background->getBoundingBox(), thumb->getBoundingBox());
    setContentSize(box.size);
    const float halfHeight = getContentSize().height / 2.0f;

    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(Vec2(getContentSize().width / 2.0f, halfHeight));
    addChild(background);
    // Anchored at its left edge, so the bar stays fixed at x 0 while needsLayout changes its
    // width.
    progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    progress->setPosition(Vec2(0.0f, halfHeight));
    addChild(progress);
    thumb->setPosition(Vec2(0.0f, halfHeight));
    addChild(thumb);
    selectedThumb->setPosition(Vec2(0.0f, halfHeight));
    selectedThumb->setVisible(false);
    addChild(selectedThumb);

    // Assigned directly, not through the setters, which would each send VALUE_CHANGED; only the
    // setValue below does.
    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    setValue(_minimumValue);
    return true;
}

void ControlSlider::setThumbSprite(Sprite* sprite) { replaceRetained(_thumbSprite, sprite); }
void ControlSlider::setSelectedThumbSprite(Sprite* sprite) { replaceRetained(_selectedThumbSprite, sprite); }
void ControlSlider::setProgressSprite(Sprite* sprite) { replaceRetained(_progressSprite, sprite); }
void ControlSlider::setBackgroundSprite(Sprite* sprite) { replaceRetained(_backgroundSprite, sprite); }

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::setValue(float value)
{
    // The setters for the bounds keep the minimum below the maximum, which this clamp relies on.
    _value = std::max(_minimumValue, std::min(_maximumValue, value));
    // Layout runs before the event, so a listener already finds the thumb at the new value.
    needsLayout();
    sendActionsForControlEvents(VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value)
{
    _minimumValue = value;
    // Overwrites an allowed minimum set earlier, so a narrower one has to be set after this call.
    _minimumAllowedValue = value;
    // Pushes the other bound away to keep the range non-empty: with a range of 0 to 1, a minimum
    // of 5 makes the maximum 6, and a value of 0 is then raised to 5.
    if (_minimumValue >= _maximumValue)
        _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value)
{
    _maximumValue = value;
    _maximumAllowedValue = value;
    // The mirror case: with a minimum of 0, a maximum of -3 moves the minimum to -4.
    if (_maximumValue <= _minimumValue)
        _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

bool ControlSlider::isTouchInside(Touch* touch)
{
    // The bounding box is in the parent's coordinates, so the touch is converted to that space and
    // not to the slider's own.
    const Vec2 location = _parent ? _parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    Rect box = getBoundingBox();
    const float thumbWidth = _thumbSprite ? _thumbSprite->getContentSize().width : 0.0f;
    // A centred thumb overhangs the track by half its width at either end, and that half should
    // still be grabbable. A box from 100 to 300 with a 20 wide thumb accepts 90 to 310.
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth / 2.0f;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch)
{
    Vec2 location = convertToNodeSpace(touch->getLocation());
    const float width = _backgroundSprite->getContentSize().width;
    // Dragging past an end holds the thumb at that end.
    location.x = std::max(0.0f, std::min(width, location.x));
    return location;
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    const float width = _backgroundSprite->getContentSize().width;
    // A track without width counts as fraction 0, which avoids a division by zero.
    const float fraction = width > 0.0f ? location.x / width : 0.0f;
    const float value = _minimumValue + fraction * (_maximumValue - _minimumValue);
    // The allowed bounds limit touches only; setValue from code ignores them. With a range of 0 to
    // 100 and an allowed maximum of 60, a touch at three quarters gives 75 and is cut to 60.
    return std::max(_minimumAllowedValue, std::min(_maximumAllowedValue, value));
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*)
{
    sliderMoved(locationFromTouch(touch));
}

void ControlSlider::onTouchEnded(Touch*, Event*)
{
    // The point is a dummy, since sliderEnded ignores its argument.
    sliderEnded(Vec2(0.0f, 0.0f));
}

void ControlSlider::onTouchCancelled(Touch*, Event*)
{
    // Without this the slider would stay selected with the grey thumb showing.
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

void ControlSlider::sliderBegan(const Vec2& location)
{
    setSelected(true);
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    setValue(valueForLocation(location));
}

void ControlSlider::sliderMoved(const Vec2& location)
{
    setValue(valueForLocation(location));
}

void ControlSlider::sliderEnded(const Vec2&)
{
    // Reads the position of the normal thumb, which needsLayout moves even while it is hidden.
    // This must come before setSelected(false), or the check would skip the final event.
    if (isSelected())
        setValue(valueForLocation(_thumbSprite->getPosition()));
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

void ControlSlider::needsLayout()
{
    // Layout can be requested before initWithSprites has filled the slots.
    if (!_thumbSprite || !_selectedThumbSprite || !_backgroundSprite || !_progressSprite)
        return;
    const float range = _maximumValue - _minimumValue;
    const float fraction = range != 0.0f ? (_value - _minimumValue) / range : 0.0f;
    // For a value of 25 in 0 to 100 on a 200 wide track, x is 50: both thumbs move there and the
    // progress bar shows 50 units of its texture.
    const float x = fraction * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPosition(Vec2(x, _thumbSprite->getPositionY()));
    _selectedThumbSprite->setPosition(Vec2(x, _selectedThumbSprite->getPositionY()));

    Rect textureRect = _progressSprite->getTextureRect();
    // Narrowing the texture rectangle crops the bar at the thumb, where scaling would squeeze its
    // image.
    textureRect.size.width = x;
    _progressSprite->setTextureRect(textureRect, _progressSprite->isTextureRectRotated(), textureRect.size);
}

} // namespace engine::extension
