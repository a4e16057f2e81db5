/*
 * Declares a row of two pictures and a text that is built through create and laid out again by
 * SetText.
 */
#pragma once

#include "scene/Node.h"
#include "text/Color3B.h"

#include <string>

namespace engine {
class Label;
class Sprite;
}

// A label between a decoration image and its mirror image, `spacing` points from each.
class KVDecoratedLabel : public engine::Node
{
public:
    static KVDecoratedLabel* create(const std::string& imageName, const std::string& text, const engine::Color3B& color,
                                    int fontStyle, float spacing);

    void SetText(const std::string& text);

    // A change of string or size made through these pointers does not run the layout; text that
    // changes the width goes through SetText.
    engine::Label* GetLabel() const { return mpLabel; }
    engine::Sprite* GetLeftDecoration() const { return mpLeftDecoration; }
    engine::Sprite* GetRightDecoration() const { return mpRightDecoration; }

private:
    KVDecoratedLabel() = default;

    bool init(const std::string& imageName, const std::string& text, const engine::Color3B& color, int fontStyle,
              float spacing);
    void Layout();

    // Counted twice in the node's width, once on either side of the label.
    float mfSpacing = 0.0f;
    // Children, released with the tree.
    engine::Label* mpLabel = nullptr;
    engine::Sprite* mpLeftDecoration = nullptr;
    engine::Sprite* mpRightDecoration = nullptr;
};
