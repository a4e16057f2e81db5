#pragma once

#include "ui/Widget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
namespace ui {

class UIENTextField;

// A one-line text input. A touch on it takes the keyboard; what the keyboard does reaches the
// listeners on the next frame, at most one event of each kind per frame.
class TextField : public Widget
{
public:
    enum class EventType : std::int32_t
    {
        ATTACH_WITH_IME = 0,
        DETACH_WITH_IME = 1,
        INSERT_TEXT = 2,
        DELETE_BACKWARD = 3,
    };

    using EventSelector = void (Ref::*)(Ref* sender, EventType type);
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static TextField* create();

    bool init() override;
    std::string getDescription() const override;
    void onEnter() override;
    void update(float dt) override;
    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    // Kept to the length limit, in whole characters.
    virtual void setText(const std::string& text);
    const std::string& getText() const;
    virtual void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const;
    virtual void setFontName(const std::string& name);
    const std::string& getFontName() const;
    virtual void setFontSize(int size);
    int getFontSize() const;

    // The touch area is centred on the anchor point; it applies while switched on.
    virtual void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }
    void setTouchAreaEnabled(bool enabled) { _useTouchArea = enabled; }
    bool isTouchAreaEnabled() const { return _useTouchArea; }

    virtual void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const;
    // Cuts the current text at once when it is longer.
    virtual void setMaxLength(int length);
    int getMaxLength() const;
    virtual void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const;
    // The field may refuse the symbol; the widget keeps the text as given.
    virtual void setPasswordStyleText(const std::string& text);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    virtual void detachKeyboard();

    // The selector runs first, then the callback; the listener is not retained.
    void addEventListener(Ref* listener, EventSelector selector);
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

protected:
    TextField() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void refreshRenderers() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void dispatchTextFieldEvent(EventType type);
    void fitRendererToSize();

    UIENTextField* _renderer = nullptr;
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    Ref* _eventListener = nullptr; // not retained
    EventSelector _eventSelector = nullptr;
    EventCallback _eventCallback;
    std::string _passwordStyleText;
    bool _rendererAdaptDirty = true;

private:
    void rendererChanged();
};

} // namespace ui
} // namespace engine
