/*
 * Builds a push button from a title label and a background sprite, with titles, colours, labels
 * and sprites kept in tables keyed by state. The setters that fill a table ask for a layout when
 * their state is the current one. needsLayout() then picks that state's entries, or NORMAL's where
 * it has none, fits the button round them and shows them. The touch callbacks change the highlight
 * first and then send the matching control events. Every create() ends up in
 * initWithLabelAndBackgroundSprite().
 */
#include "extension/ControlButton.h"

#include "actions/ScaleTo.h"
#include "extension/Scale9Sprite.h"
#include "text/Label.h"
#include "text/LabelProtocol.h"

namespace engine::extension {

namespace {

// Takes an object fresh from new: on failure it is deleted outright, on success its one reference
// goes to the autorelease pool, so a caller who keeps it must retain it.
template <class T>
T* finish(T* object, bool initialised)
{
    if (!initialised)
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

template <class T>
void replaceRetained(T*& slot, T* object)
{
    if (slot == object)
        return;
    // Retained before the old object is released, which might otherwise take the last reference to
    // the new one with it.
    if (object)
        object->retain();
    if (slot)
        slot->release();
    slot = object;
}

} // namespace

ControlButton::ControlButton() = default;

ControlButton::~ControlButton()
{
    safeRelease(_titleLabel);
    safeRelease(_backgroundSprite);
}

ControlButton* ControlButton::create()
{
    auto* button = new ControlButton();
    return finish(button, button->init());
}

ControlButton* ControlButton::create(Node* label, Scale9Sprite* background)
{
    auto* button = new ControlButton();
    return finish(button, button->initWithLabelAndBackgroundSprite(label, background));
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    auto* button = new ControlButton();
    return finish(button, button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize));
}

ControlButton* ControlButton::create(Scale9Sprite* background)
{
    auto* button = new ControlButton();
    return finish(button, button->initWithBackgroundSprite(background));
}

bool ControlButton::init()
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Helvetica", 12), Scale9Sprite::create());
}

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* background)
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), background);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize)
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize),
                                            Scale9Sprite::create());
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background)
{
    // The label must be a node that also implements LabelProtocol. A null label casts to null, so
    // it is refused here as well, before Control::init() runs.
    auto* text = dynamic_cast<LabelProtocol*>(label);
    if (!text || !background || !Control::init())
        return false;

    _isPushed = false;
    _parentInited = true;
    _doesAdjustBackgroundImage = true;
    needsLayout();
    setPreferredSize(Size(0, 0));
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));

    setTitleLabel(label);
    setBackgroundSprite(background);
    setColor(Color3B::WHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);

    setTitleForState(text->getString(), NORMAL);
    // Read and stored before the label enters its table. Once it is there, a layout paints it with
    // the stored colour, which is white while there is no entry, and the label's own colour would
    // be lost.
    setTitleColorForState(label->getColor(), NORMAL);
    setTitleLabelForState(label, NORMAL);
    setBackgroundSpriteForState(background, NORMAL);

    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

void ControlButton::setTitleLabel(Node* label) { replaceRetained(_titleLabel, label); }
void ControlButton::setBackgroundSprite(Scale9Sprite* sprite) { replaceRetained(_backgroundSprite, sprite); }

void ControlButton::setMargins(int marginH, int marginV)
{
    _marginV = marginV;
    _marginH = marginH;
    needsLayout();
}

void ControlButton::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted)
{
    // Set before the base call, whose needsLayout() already picks entries by state.
    _state = highlighted ? HIGHLIGHTED : NORMAL;
    Control::setHighlighted(highlighted);
    // Without this, a quick press and release would leave two zooms working on the scale at once.
    stopActionByTag(ZOOM_ACTION_TAG);
    needsLayout();
    if (_zoomOnTouchDown)
    {
        // With the ratio set at initialisation, a press grows the button to 1.1 within 0.05
        // seconds. A release, or a highlight while disabled or selected, heads for 1.0.
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? _scaleRatio : 1.0f;
        Action* zoom = ScaleTo::create(0.05f, scale);
        zoom->setTag(ZOOM_ACTION_TAG);
        runAction(zoom);
    }
}

void ControlButton::setPreferredSize(const Size& size)
{
    // Zero by zero means fit the title. A single non-zero side is enough to switch to preferred
    // sizes, as with 200 by 0.
    if (size.width == 0 && size.height == 0)
    {
        _doesAdjustBackgroundImage = true;
    }
    else
    {
        _doesAdjustBackgroundImage = false;
        for (auto& entry : _backgroundSpriteDispatchTable)
            entry.second->setPreferredSize(size);
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& point)
{
    _labelAnchorPoint = point;
    if (_titleLabel)
        _titleLabel->setAnchorPoint(point);
}

std::string ControlButton::getTitleForState(State state)
{
    auto own = _titleDispatchTable.find(state);
    if (own != _titleDispatchTable.end())
        return own->second;
    auto normal = _titleDispatchTable.find(NORMAL);
    return normal != _titleDispatchTable.end() ? normal->second : std::string();
}

void ControlButton::setTitleForState(const std::string& title, State state)
{
    // An empty title removes the entry, so the state falls back: with "Play" for NORMAL and "" for
    // HIGHLIGHTED, both show "Play".
    _titleDispatchTable.erase(state);
    if (!title.empty())
        _titleDispatchTable[state] = title;
    if (getState() == state)
        needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    auto own = _titleColorDispatchTable.find(state);
    if (own != _titleColorDispatchTable.end())
        return own->second;
    auto normal = _titleColorDispatchTable.find(NORMAL);
    return normal != _titleColorDispatchTable.end() ? normal->second : Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    _titleColorDispatchTable[state] = color;
    if (getState() == state)
        needsLayout();
}

Node* ControlButton::getTitleLabelForState(State state)
{
    if (Node* own = _titleLabelDispatchTable.at(state))
        return own;
    return _titleLabelDispatchTable.at(NORMAL);
}

void ControlButton::setTitleLabelForState(Node* label, State state)
{
    // Held while the old entry goes: it may be this very label.
    label->retain();
    if (Node* previous = _titleLabelDispatchTable.at(state))
    {
        removeChild(previous, true);
        _titleLabelDispatchTable.erase(state);
    }
    _titleLabelDispatchTable.insert(state, label);
    // Stays hidden until a layout picks it for the current state.
    label->setVisible(false);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(label, 1);
    label->release();
    if (getState() == state)
        needsLayout();
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state)
{
    // The new label starts at size 12 whatever the old one had, so set a state's font first and
    // its size afterwards.
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, 12), state);
}

std::string ControlButton::getTitleTTFForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : std::string();
}

void ControlButton::setTitleTTFSizeForState(float size, State state)
{
    // A state without its own label resolves to NORMAL's, and then that shared label is the one
    // resized.
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

void ControlButton::setTitleBMFontForState(const std::string& fontFile, State state)
{
    // A font that cannot be loaded leaves the state's label as it was.
    if (Label* label = Label::createWithBMFont(fontFile, getTitleForState(state), TextHAlignment::LEFT, 0, Vec2(0, 0)))
        setTitleLabelForState(label, state);
}

std::string ControlButton::getTitleBMFontForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : std::string();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state)
{
    if (Scale9Sprite* own = _backgroundSpriteDispatchTable.at(state))
        return own;
    return _backgroundSpriteDispatchTable.at(NORMAL);
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state)
{
    // Held for the same reason as a label: the entry being removed may be this very sprite.
    sprite->retain();
    if (Scale9Sprite* previous = _backgroundSpriteDispatchTable.at(state))
    {
        removeChild(previous, true);
        _backgroundSpriteDispatchTable.erase(state);
    }
    _backgroundSpriteDispatchTable.insert(state, sprite);
    sprite->setVisible(false);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(sprite);
    // A sprite registered after setPreferredSize() still takes the stored size.
    if (_preferredSize.width != 0 || _preferredSize.height != 0)
        sprite->setPreferredSize(_preferredSize);
    sprite->release();
    if (getState() == state)
        needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, State state)
{
    if (Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame))
        setBackgroundSpriteForState(sprite, state);
}

void ControlButton::needsLayout()
{
    // Drops the requests that the setters in Control::init() make before the label and sprite are
    // in place.
    if (!_parentInited)
        return;
    // The pair shown so far is hidden first, since the state may pick another one and the old
    // would stay on screen.
    if (_titleLabel)
        _titleLabel->setVisible(false);
    if (_backgroundSprite)
        _backgroundSprite->setVisible(false);
    setLabelAnchorPoint(_labelAnchorPoint);

    const State state = static_cast<State>(getState());
    _currentTitle = getTitleForState(state);
    _currentTitleColor = getTitleColorForState(state);
    setTitleLabel(getTitleLabelForState(state));

    // Provisional, from the previous content size. Label and sprite must share one point before
    // their boxes are joined below, or the distance between them would add to the button's size.
    const Vec2 centre(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
    if (_titleLabel)
    {
        auto* text = dynamic_cast<LabelProtocol*>(_titleLabel);
        // With no title stored, the label keeps the text it has.
        if (text && !_currentTitle.empty())
            text->setString(_currentTitle);
        _titleLabel->setColor(_currentTitleColor);
        _titleLabel->setPosition(centre);
    }

    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (_backgroundSprite)
        _backgroundSprite->setPosition(centre);

    const Size titleSize = _titleLabel ? _titleLabel->getBoundingBox().size : Size(0, 0);
    if (_backgroundSprite)
    {
        if (_doesAdjustBackgroundImage)
        {
            // Margins count on both sides: a title of 100 by 20 with margins 10 and 5 gives 120 by
            // 30.
            _backgroundSprite->setContentSize(
                Size(titleSize.width + _marginH * 2.0f, titleSize.height + _marginV * 2.0f));
        }
        else
        {
            // A side the sprite leaves at zero or less comes from the title, without margins: 200
            // by 0 with a title of 100 by 20 gives 200 by 20.
            Size preferred = _backgroundSprite->getPreferredSize();
            if (preferred.width <= 0)
                preferred.width = titleSize.width;
            if (preferred.height <= 0)
                preferred.height = titleSize.height;
            _backgroundSprite->setContentSize(preferred);
        }
    }

    const Rect titleRect = _titleLabel ? _titleLabel->getBoundingBox() : Rect::ZERO;
    const Rect backgroundRect = _backgroundSprite ? _backgroundSprite->getBoundingBox() : Rect::ZERO;
    // Only the size is kept, so both are centred again in it: for 120 by 30 that is (60, 15).
    setContentSize(unionRect(titleRect, backgroundRect).size);

    const Vec2 newCentre(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
    if (_titleLabel)
    {
        _titleLabel->setPosition(newCentre);
        _titleLabel->setVisible(true);
    }
    if (_backgroundSprite)
    {
        _backgroundSprite->setPosition(newCentre);
        _backgroundSprite->setVisible(true);
    }
}

bool ControlButton::onTouchBegan(Touch* touch, Event*)
{
    // A false return leaves the touch unclaimed, and the button then stays unhighlighted and sends
    // nothing.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*)
{
    // The button may have been disabled or selected since the touch began. The highlight is then
    // dropped without a drag event.
    if (!isEnabled() || !_isPushed || isSelected())
    {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    // The highlight doubles as the memory of whether the last position was inside. After a press,
    // moving inside, outside, outside again and back in sends DRAG_INSIDE, DRAG_EXIT, DRAG_OUTSIDE
    // and DRAG_ENTER.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted())
    {
        setHighlighted(true);
        sendActionsForControlEvents(DRAG_ENTER);
    }
    else if (inside)
    {
        sendActionsForControlEvents(DRAG_INSIDE);
    }
    else if (isHighlighted())
    {
        setHighlighted(false);
        sendActionsForControlEvents(DRAG_EXIT);
    }
    else
    {
        sendActionsForControlEvents(DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    // Sent last, as in the other touch callbacks: a handler may let go of the button, so no member
    // is used afterwards.
    sendActionsForControlEvents(isTouchInside(touch) ? TOUCH_UP_INSIDE : TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(TOUCH_CANCEL);
}

void ControlButton::setOpacity(std::uint8_t opacity)
{
    Control::setOpacity(opacity);
    // Entries of hidden states are updated too, so a later state change shows the same opacity.
    for (auto& entry : _backgroundSpriteDispatchTable)
        entry.second->setOpacity(opacity);
    for (auto& entry : _titleLabelDispatchTable)
        entry.second->setOpacity(opacity);
}

void ControlButton::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    Control::updateDisplayedOpacity(parentOpacity);
    for (auto& entry : _backgroundSpriteDispatchTable)
        entry.second->updateDisplayedOpacity(parentOpacity);
    for (auto& entry : _titleLabelDispatchTable)
        entry.second->updateDisplayedOpacity(parentOpacity);
}

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    // The title colour table is not changed, so the next layout paints the current label from it
    // again.
    for (auto& entry : _backgroundSpriteDispatchTable)
        entry.second->setColor(color);
    for (auto& entry : _titleLabelDispatchTable)
        entry.second->setColor(color);
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor)
{
    Control::updateDisplayedColor(parentColor);
    // Hidden entries are told as well, so they already match the parent's colour when their state
    // comes up.
    for (auto& entry : _backgroundSpriteDispatchTable)
        entry.second->updateDisplayedColor(parentColor);
    for (auto& entry : _titleLabelDispatchTable)
        entry.second->updateDisplayedColor(parentColor);
}

} // namespace engine::extension
