#pragma once

#include "scene/Node.h"

namespace engine {
class Sprite;
}

// A bobbing arrow that marks a target; its fades reach the arrow through cascading opacity.
class TutorialArrow : public engine::Node
{
public:
    static TutorialArrow* create();

    bool init() override;

    void FadeIn();
    void FadeOut();

    engine::Sprite* getArrow() const { return mpArrow; }

private:
    engine::Sprite* mpArrow = nullptr;
};
