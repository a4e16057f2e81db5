#pragma once

#include <cstdint>

// The counters at the top of the village and kingdom screens. Until the bar is drawn, a
// refresh is only recorded in the lifecycle log.
class TopBar
{
public:
    // Mask 64: influence.
    static void Refresh(std::int32_t mask, bool flag);
};
