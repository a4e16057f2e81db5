#pragma once

#include "math/Rect.h"
#include "ui/TextureResType.h"
#include "ui/Widget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Sprite;

namespace ui {

// A bar, a progress image filling it from the left up to the percent, and a ball that the finger
// drags along it. Bar and progress are plain sprites, or nine-slice sprites in nine-slice mode.
class Slider : public Widget
{
public:
    enum class EventType : std::int32_t
    {
        PERCENT_CHANGED = 0,
    };

    using EventSelector = void (Ref::*)(Ref* sender, EventType type);
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();

    std::string getDescription() const override;
    void setIgnoreSize(bool ignore) override;
    // Only the ball takes touches, never the bar.
    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    Node* getRenderer() override { return _barRenderer; }
    const Size& getRendererSize() const override;

    // Empty names leave the image as it is; kinds other than LOCAL and PLIST load nothing.
    virtual void loadBarImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    virtual void loadProgressBarImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    virtual void loadBallImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                TextureResType type = TextureResType::LOCAL);
    virtual void loadBallNormalImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    virtual void loadBallPressedImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    virtual void loadBallDisabledImage(const std::string& name, TextureResType type = TextureResType::LOCAL);

    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setBarCapInsets(const Rect& capInsets);
    const Rect& getBarCapInsets() const { return _barCapInsets; }
    void setProgressBarCapInsets(const Rect& capInsets);
    const Rect& getProgressBarCapInsets() const { return _progressBarCapInsets; }

    // Clamped to 0..100.
    virtual void setPercent(int percent);
    int getPercent() const { return _percent; }

    // The selector runs first, then the callback; the listener is not retained.
    void addEventListener(Ref* listener, EventSelector selector);
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

protected:
    Slider() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void refreshRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void dispatchPercentChangedEvent();
    void fitBarToSize();
    void fitProgressBarToSize();

    Node* _barRenderer = nullptr;      // a Sprite, or a Scale9Sprite in nine-slice mode
    Node* _progressBarRenderer = nullptr; // the same kind as the bar
    Size _progressBarTextureSize;
    Sprite* _ballNormalRenderer = nullptr;
    Sprite* _ballPressedRenderer = nullptr;
    Sprite* _ballDisabledRenderer = nullptr;
    Node* _ballRenderer = nullptr; // holds the three ball looks
    float _barLength = 0.0f;
    std::int32_t _percent = 0;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    std::string _barImageName;
    std::string _progressBarImageName;
    std::string _ballNormalImageName;
    std::string _ballPressedImageName;
    std::string _ballDisabledImageName;
    Rect _barCapInsets;
    Rect _progressBarCapInsets;
    Ref* _eventListener = nullptr; // not retained
    EventSelector _eventSelector = nullptr;
    EventCallback _eventCallback;
    TextureResType _barTexType = TextureResType::LOCAL;
    TextureResType _progressBarTexType = TextureResType::LOCAL;
    TextureResType _ballNormalTexType = TextureResType::LOCAL;
    TextureResType _ballPressedTexType = TextureResType::LOCAL;
    TextureResType _ballDisabledTexType = TextureResType::LOCAL;
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererAdaptDirty = true;

private:
    void addBarRenderers();
    int percentAt(const Vec2& worldPoint) const;
};

} // namespace ui
} // namespace engine
