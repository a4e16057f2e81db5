#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <functional>

namespace engine {
class Label;
}
class TimerLabel;

// The friends page's gift counter: available over maximum, and below the maximum a "next in"
// caption with a count-down to the next regenerated gift. It refreshes itself when that gift is
// due, as long as it stays in the scene.
class GiftMessengerCounter : public engine::Node
{
public:
    // What the counter reads of the presents manager, and the current time in seconds.
    struct GiftState
    {
        int available = 0;
        int maximum = 0;
        // Seconds; the largest value while nothing regenerates.
        std::int64_t nextRegeneration = INT64_MAX;
        std::int64_t now = 0;
    };
    using GiftStateSource = std::function<GiftState()>;
    // The presents manager and the time manager connect here; without a source the counter shows
    // no gifts.
    static void SetGiftStateSource(GiftStateSource source);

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
