#pragma once

#include "scene/Node.h"

namespace engine {
class Label;
}
class TimerLabel;

// The friends page's gift counter: available over maximum, and below the maximum a "next in"
// caption with a count-down to the next regenerated gift. It refreshes itself when that gift is
// due, as long as it stays in the scene; without a presents manager it shows no gifts.
class GiftMessengerCounter : public engine::Node
{
public:
    static GiftMessengerCounter* create();

    // Owners call it once after creation.
    void Refresh();
    void SetValues(float seconds, int count, int maximum);

    engine::Label* GetCountLabel() const { return mpCountLabel; }
    engine::Label* GetCaption() const { return mpCaption; }
    TimerLabel* GetTimer() const { return mpTimer; }

private:
    GiftMessengerCounter() = default;

    bool init() override;
    engine::Vec2 TopCentreOf(const engine::Node* node) const;

    // Children, released with the tree.
    engine::Label* mpCountLabel = nullptr;
    engine::Label* mpCaption = nullptr;
    TimerLabel* mpTimer = nullptr;
};
