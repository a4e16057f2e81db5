#pragma once

#include "scene/MenuItem.h"
#include "text/Color3B.h"

#include <cstdint>
#include <string>

namespace engine {

// An item showing a text node, which zooms to 1.2 times its scale while pressed and greys out
// while disabled.
class MenuItemLabel : public MenuItem
{
public:
    // The action tag of the press zoom (0xC0C05002 as a signed 32-bit tag).
    static constexpr std::int32_t ZOOM_ACTION_TAG = -1061138430;

    static MenuItemLabel* create(Node* label, const MenuCallback& callback);
    static MenuItemLabel* create(Node* label);

    bool initWithLabel(Node* label, const MenuCallback& callback);

    // Ends the zoom at the scale from before the press, then calls the callback.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    Node* getLabel() const { return _label; }
    // The node becomes a child anchored at (0, 0); the item takes its size.
    void setLabel(Node* label);
    // Needs a label that shows a text; the item takes its new size.
    void setString(const std::string& text);
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

protected:
    MenuItemLabel() = default;

    Color3B _colorBackup;
    float _originalScale = 1.0f;
    Color3B _disabledColor;
    Node* _label = nullptr; // a child while set
};

} // namespace engine
