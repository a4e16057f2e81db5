#pragma once

#include "text/FontDefinition.h"
#include "ui/Widget.h"

#include <string>

namespace engine {

class Label;

namespace ui {

// A text widget over one label, in a system font or from a TrueType file, that may zoom while
// pressed. Text and font changes resize the widget at once; the label is fitted before the next
// visit.
class Text : public Widget
{
public:
    enum class Type : std::int32_t
    {
        SYSTEM = 0,
        TTF = 1,
    };

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, int fontSize);

    ~Text() override;

    std::string getDescription() const override;
    bool init() override;
    virtual bool init(const std::string& text, const std::string& fontName, int fontSize);

    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    virtual void setString(const std::string& text);
    const std::string& getString() const;
    // An existing file is taken as a TrueType face, any other name as a system font.
    virtual void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    virtual void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    Type getType() const { return _type; }
    // Negative components count as 0.
    virtual void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    virtual void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    virtual void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    virtual void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }

protected:
    Text() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override {}
    void applyFlippedX() override;
    void applyFlippedY() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void refreshRenderers() override;

    void labelChanged();

    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1.0f;
    float _normalScaleValueY = 1.0f;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr; // a protected child
    bool _labelRendererAdaptDirty = true;
    Type _type = Type::SYSTEM;
};

} // namespace ui
} // namespace engine
