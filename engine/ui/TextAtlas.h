#pragma once

#include "ui/Widget.h"

#include <string>

namespace engine {

class Label;

namespace ui {

// A text widget drawn from a character-map image: fixed cells, consecutive character codes.
class TextAtlas : public Widget
{
public:
    static TextAtlas* create();

    ~TextAtlas() override;

    std::string getDescription() const override;
    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    // The first byte of `startCharMap` is the code of the map's first cell; empty means code 0.
    virtual void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);
    const std::string& getString() const { return _stringValue; }
    const std::string& getCharMapFileName() const { return _charMapFileName; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    const std::string& getStartCharMap() const { return _startCharMap; }

protected:
    TextAtlas() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void refreshRenderers() override;

    Label* _labelAtlasRenderer = nullptr; // a protected child
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelAtlasRendererAdaptDirty = true;
};

} // namespace ui
} // namespace engine
