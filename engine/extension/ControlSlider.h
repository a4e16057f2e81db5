#pragma once

#include "extension/Control.h"

namespace engine {
class Sprite;
}

namespace engine::extension {

// A horizontal slider: a track, a progress bar cut at the thumb, a thumb and a second thumb
// shown while held. Every value set sends VALUE_CHANGED.
class ControlSlider : public Control
{
public:
    // Always answers the slider.
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);

    ~ControlSlider() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // Ends the drag like a release, without a new value.
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;
    void needsLayout() override;
    // The bounding box widened by the thumb's width, half on each side.
    bool isTouchInside(Touch* touch) override;

    // The selected thumb is the thumb's image in grey.
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);
    virtual void setMaximumValue(float value);
    // Clamped into [minimum, maximum]; sends VALUE_CHANGED even when unchanged.
    virtual void setValue(float value);
    virtual void setMinimumValue(float value);
    virtual float getValue() const { return _value; }
    virtual float getMinimumValue() const { return _minimumValue; }
    virtual float getMaximumValue() const { return _maximumValue; }
    virtual float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { _minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { _maximumAllowedValue = value; }
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    virtual void setSelectedThumbSprite(Sprite* sprite);
    virtual Sprite* getProgressSprite() const { return _progressSprite; }
    virtual void setProgressSprite(Sprite* sprite);
    virtual Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Sprite* sprite);

protected:
    ControlSlider() = default;

    Vec2 locationFromTouch(Touch* touch);
    float valueForLocation(const Vec2& location) const;
    void sliderBegan(const Vec2& location);
    void sliderMoved(const Vec2& location);
    void sliderEnded(const Vec2& location);

    float _value = 0.0f;
    float _minimumValue = 0.0f;
    float _maximumValue = 0.0f;
    float _minimumAllowedValue = 0.0f;
    float _maximumAllowedValue = 0.0f;
    Sprite* _thumbSprite = nullptr;         // retained
    Sprite* _selectedThumbSprite = nullptr; // retained
    Sprite* _progressSprite = nullptr;      // retained
    Sprite* _backgroundSprite = nullptr;    // retained
};

} // namespace engine::extension
