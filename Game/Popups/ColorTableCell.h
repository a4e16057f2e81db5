#pragma once

#include "scene/Node.h"
#include "text/Color3B.h"

namespace engine {
class Sprite;
}

class KVScale9Node;

// One swatch of a colour table: a tinted tile under a frame, a selection border, or in its place
// the add-colour button that leads to the colour offer.
class ColorTableCell : public engine::Node
{
public:
    static constexpr float kSize = 70.0f;

    static ColorTableCell* create();

    virtual bool initWithColor(const engine::Color3B& color);
    const engine::Color3B& getColor() const override { return mcColor; }

    void SetShowsAddButton(bool shows);
    // Press feedback of the swatch and the add-colour button.
    void SetPressed(bool pressed);
    void SetSelected(bool selected);

    bool ShowsAddButton() const { return mbShowsAddButton; }
    bool IsSelected() const;
    engine::Node* GetContainer() const { return mpContainer; }
    KVScale9Node* GetTile() const { return mpTile; }
    KVScale9Node* GetSelectionBorder() const { return mpSelectionBorder; }
    engine::Sprite* GetAddButton() const { return mpAddButton; }

private:
    ColorTableCell() = default;
    bool initCell();

    engine::Color3B mcColor;
    // Children, released with the tree.
    engine::Node* mpContainer = nullptr;
    KVScale9Node* mpTile = nullptr;
    KVScale9Node* mpSelectionBorder = nullptr;
    engine::Sprite* mpAddButton = nullptr;
    bool mbShowsAddButton = false;
};
