#include "UI/TopBar.h"

void TopBar::Refresh(int mask, int animate)
{
    RefreshRequests().emplace_back(mask, animate);
}

std::vector<std::pair<int, int>>& TopBar::RefreshRequests()
{
    static std::vector<std::pair<int, int>> requests;
    return requests;
}
