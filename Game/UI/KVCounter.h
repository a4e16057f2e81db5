#pragma once

#include "scene/Node.h"

#include <climits>
#include <cstdint>
#include <string>

namespace engine {
class Label;
class Sprite;
}

// A number (or a caller's text) on a pill-shaped background of two end caps and a stretched
// middle. The pieces and the label sit in a container centred on the counter, so the change
// animations scale it about its centre.
class KVCounter : public engine::Node
{
public:
    enum CounterBackground : std::int32_t
    {
        kBackgroundPlain = 0,
        kBackgroundEnough = 1,
        kBackgroundLacking = 2,
        kBackgroundTile = 3,
    };

    static KVCounter* create(int value, int background, int fontStyle);
    static KVCounter* createWithText(const std::string& text, int background, int fontStyle);

    void SetValue(int value, int background);
    // Animation 0 floats the difference up, 1 pulses, others only redraw.
    void SetValueAnimated(int value, int animation, int background);
    void FitLabelToWidth(float width);
    // Builds the pieces that are missing (existing ones keep their images), sets the text and
    // lays the counter out.
    void Redraw(int background);

    int GetValue() const { return miValue; }
    const std::string& GetText() const { return msText; }
    int GetBackground() const { return meBackground; }
    engine::Node* GetContainer() const { return mpContainer; }
    engine::Label* GetLabel() const { return mpLabel; }
    engine::Sprite* GetLeftCap() const { return mpLeftCap; }
    engine::Sprite* GetMiddle() const { return mpMiddle; }
    engine::Sprite* GetRightCap() const { return mpRightCap; }

private:
    KVCounter() = default;

    bool init(int value, const std::string& text, bool textMode, int background, int fontStyle);
    void BuildPieces();
    void Layout();

    // Children of the container, which is a child of the counter; released with the tree.
    engine::Node* mpContainer = nullptr;
    engine::Sprite* mpLeftCap = nullptr;
    engine::Sprite* mpMiddle = nullptr;
    engine::Sprite* mpRightCap = nullptr;
    engine::Label* mpLabel = nullptr;
    std::int32_t miValue = INT_MIN;
    std::string msText;
    bool mbTextMode = false;
    std::int32_t miFontStyle = 2;
    std::int32_t meBackground = kBackgroundPlain;
};
