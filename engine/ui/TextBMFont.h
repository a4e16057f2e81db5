#pragma once

#include "ui/Widget.h"

#include <string>

namespace engine {

class Label;

namespace ui {

// A text widget in a bitmap font. Text given before the font file is kept and shown once the
// file is set.
class TextBMFont : public Widget
{
public:
    static TextBMFont* create();

    ~TextBMFont() override;

    std::string getDescription() const override;
    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    // An empty name is ignored.
    virtual void setFntFile(const std::string& fileName);
    const std::string& getFntFile() const { return _fntFileName; }
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _stringValue; }

protected:
    TextBMFont() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void refreshRenderers() override;

    Label* _labelBMFontRenderer = nullptr; // a protected child
    bool _fntFileHasInit = false;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererAdaptDirty = true;
};

} // namespace ui
} // namespace engine
