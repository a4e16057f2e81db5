#pragma once

#include "math/Rect.h"
#include "text/Color3B.h"
#include "ui/TextureResType.h"
#include "ui/Widget.h"

#include <string>

namespace engine {

class Label;

namespace ui {

// A button drawn by a normal, a pressed and a disabled image, each plain or nine-slice, with a
// centred title on top. Without a pressed image the normal one is zoomed (plain) or greyed
// (nine-slice) while pressed; with one and the press action on, the images zoom over 0.05 s.
class Button : public Widget
{
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::LOCAL);

    ~Button() override;

    std::string getDescription() const override;
    bool init() override;
    void setIgnoreSize(bool ignore) override;
    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    virtual void setScale9Enabled(bool enabled);
    // False only when the widget cannot be set up.
    virtual bool initWithImages(const std::string& normalImage, const std::string& pressedImage,
                                const std::string& disabledImage, TextureResType type = TextureResType::LOCAL);

    bool isScale9Enabled() const { return _scale9Enabled; }
    virtual void loadImages(const std::string& normalImage, const std::string& pressedImage,
                            const std::string& disabledImage, TextureResType type = TextureResType::LOCAL);
    // Each ignores an empty name. Only the normal image sets the widget's size.
    virtual void loadNormalImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    virtual void loadPressedImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    virtual void loadDisabledImage(const std::string& name, TextureResType type = TextureResType::LOCAL);

    virtual void setCapInsets(const Rect& capInsets);
    void setNormalCapInsets(const Rect& capInsets);
    void setPressedCapInsets(const Rect& capInsets);
    void setDisabledCapInsets(const Rect& capInsets);
    const Rect& getNormalCapInsets() const { return _capInsetsNormal; }
    const Rect& getPressedCapInsets() const { return _capInsetsPressed; }
    const Rect& getDisabledCapInsets() const { return _capInsetsDisabled; }

    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

    virtual void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    virtual void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    virtual void setTitleFontSize(float size);
    float getTitleFontSize() const;
    virtual void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const;

    const std::string& getNormalFileName() const { return _normalFileName; }
    const std::string& getPressedFileName() const { return _clickedFileName; }
    const std::string& getDisabledFileName() const { return _disabledFileName; }
    Label* getTitleRenderer() const { return _titleRenderer; }

protected:
    Button() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    void applyFlippedX() override;
    void applyFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void refreshRenderers() override;

    // Shows the image on `renderer` and returns its natural size.
    Size loadInto(Node* renderer, const std::string& name, TextureResType type, const Rect& capInsets);
    // Fits one image to the widget; `scaleX`, `scaleY` keep the fitted scale when given.
    void fitImage(Node* renderer, const Size& imageSize, float* scaleX, float* scaleY);
    void addImageRenderers();

    Node* _buttonNormalRenderer = nullptr; // Sprite or Scale9Sprite; the four are protected children
    Node* _buttonClickedRenderer = nullptr;
    Node* _buttonDisableRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    std::string _normalFileName;
    std::string _clickedFileName;
    std::string _disabledFileName;
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
    Rect _capInsetsNormal;
    Rect _capInsetsPressed;
    Rect _capInsetsDisabled;
    TextureResType _normalTexType = TextureResType::LOCAL;
    TextureResType _pressedTexType = TextureResType::LOCAL;
    TextureResType _disabledTexType = TextureResType::LOCAL;
    Size _normalTextureSize;
    Size _pressedTextureSize;
    Size _disabledTextureSize;
    bool _pressedActionEnabled = false;
    Color3B _titleColor = Color3B(255, 255, 255);
    float _normalTextureScaleXInSize = 1.0f;
    float _normalTextureScaleYInSize = 1.0f;
    float _pressedTextureScaleXInSize = 1.0f;
    float _pressedTextureScaleYInSize = 1.0f;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    bool _normalTextureAdaptDirty = true;
    bool _pressedTextureAdaptDirty = true;
    bool _disabledTextureAdaptDirty = true;
};

} // namespace ui
} // namespace engine
