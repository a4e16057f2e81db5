#pragma once

#include <utility>
#include <vector>

// The top bar of the scenes. Refresh requests are only kept until the bar itself exists.
class TopBar
{
public:
    // `mask` selects the counters (1 gold, 32 runes, 64 influence).
    static void Refresh(int mask, int animate);
    static std::vector<std::pair<int, int>>& RefreshRequests();
};
