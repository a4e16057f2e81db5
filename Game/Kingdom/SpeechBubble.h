#pragma once

#include "math/Size.h"
#include "math/Vec2.h"
#include "scene/Node.h"

namespace engine {
class Sprite;
}

// A stretchable cloud of nine sprite pieces with a tail at its lower left; the banner
// notifications put their text and pictures into it.
class SpeechBubble : public engine::Node
{
public:
    // Added around the content on each axis.
    static constexpr float kMarginWidth = 73.0f;
    static constexpr float kMarginHeight = 56.0f;

    // Autoreleased; null (after a message box) for a graphics type other than 1 or 2.
    static SpeechBubble* create(const engine::Size& contentSize, int graphicsType);

    virtual bool init(const engine::Size& size, int graphicsType);
    virtual bool initWithContentSize(const engine::Size& contentSize, int graphicsType);

    // Where callers put the content: the centre of the fill piece in the bubble's space.
    engine::Vec2 GetContentCenter() const;

    engine::Sprite* GetFill() const { return mpFill; }

protected:
    SpeechBubble() = default;
    using engine::Node::init;

    engine::Sprite* mpTailCorner = nullptr; // children
    engine::Sprite* mpUpperLeft = nullptr;
    engine::Sprite* mpUpperRight = nullptr;
    engine::Sprite* mpLowerRight = nullptr;
    engine::Sprite* mpUpperEdge = nullptr;
    engine::Sprite* mpLowerEdge = nullptr;
    engine::Sprite* mpLeftEdge = nullptr;
    engine::Sprite* mpRightEdge = nullptr;
    engine::Sprite* mpFill = nullptr;
};
