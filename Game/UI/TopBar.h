#pragma once

#include "scene/Node.h"

#include <cstdint>

// The counters at the top of the village and kingdom screens. Until the bar is drawn, a
// refresh is only recorded in the lifecycle log.
class TopBar : public engine::Node
{
public:
    // Mask 64: influence.
    static void Refresh(std::int32_t mask, bool flag);
    // Every counter of the bar.
    virtual void RefreshAll(bool animated);

protected:
    TopBar() = default;
};
