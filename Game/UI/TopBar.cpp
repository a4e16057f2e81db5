#include "UI/TopBar.h"

#include "Foundation/LifecycleLog.h"

#include <string>

void TopBar::Refresh(std::int32_t mask, bool flag)
{
    LifecycleLog::Record("TopBar::Refresh " + std::to_string(mask) + (flag ? " 1" : " 0"));
}

void TopBar::RefreshAll(bool animated)
{
    LifecycleLog::Record(std::string("TopBar::RefreshAll") + (animated ? " 1" : " 0"));
}
