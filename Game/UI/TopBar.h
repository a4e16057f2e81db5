#pragma once

#include "scene/Node.h"

// The scene's top bar with the player's counters.
class TopBar : public engine::Node
{
public:
    void RefreshAll(bool animated);

protected:
    TopBar() = default;
};
